// Section bitmaps for memory device contexts, a window's client area as a bitmap, and bitmaps as
// packed DIB blocks and BMP files.
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "afxgdi.h"
#include "afxwin.h"
#include "compat/paths.h"
#include "graph/GraphUtil.h"

namespace {

constexpr int kInfoHeaderSize = static_cast<int>(sizeof(BITMAPINFOHEADER));
constexpr int kFileHeaderSize = 14;
constexpr int kMaxSystemPaletteEntries = 256;

// Rows are padded to a multiple of four bytes: 5 pixels at 24 bits are 120 bits, (120 + 31) / 32 =
// 4 words, so 16 bytes instead of 15.
int PaddedRowSize(int bits, int width) { return ((bits * width + 31) / 32) * 4; }

// Depths a packed DIB can have.
int DibDepth(int bits) {
  if (bits <= 1) return 1;
  if (bits <= 4) return 4;
  if (bits <= 8) return 8;
  if (bits <= 24) return 24;
  return 32;
}

void PutU16(unsigned char* at, unsigned v) {
  at[0] = static_cast<unsigned char>(v);
  at[1] = static_cast<unsigned char>(v >> 8);
}
void PutU32(unsigned char* at, unsigned v) {
  PutU16(at, v & 0xFFFF);
  PutU16(at + 2, v >> 16);
}

}  // namespace

HBITMAP VGCreateBitmap(HDC dc, int width, int height, unsigned planes, unsigned bitCount) {
  // Depths up to 8 bits are read with a colour table; give them a grey ramp rather than let the
  // section maker read past the header.
  std::vector<unsigned char> bytes(sizeof(BITMAPINFOHEADER) + sizeof(RGBQUAD) * 256, 0);
  auto& info = *reinterpret_cast<BITMAPINFO*>(bytes.data());
  if (bitCount <= 8) {
    const unsigned entries = 1u << bitCount;
    auto* table = reinterpret_cast<RGBQUAD*>(bytes.data() + sizeof(BITMAPINFOHEADER));
    for (unsigned i = 0; i < entries; ++i) {
      // Spreads the entries evenly from 0 to 255: 4 bits give 16 greys in steps of 17, 1 bit gives
      // black and white. A depth of 0 gives a single entry, and the test avoids dividing by zero.
      const auto grey = static_cast<BYTE>(entries > 1 ? i * 255 / (entries - 1) : 0);
      table[i] = RGBQUAD{grey, grey, grey, 0};
    }
  }
  BITMAPINFOHEADER& h = info.bmiHeader;
  h.biSize = kInfoHeaderSize;
  h.biWidth = width;
  h.biHeight = height;
  h.biPlanes = static_cast<WORD>(planes);
  h.biBitCount = static_cast<WORD>(bitCount);
  h.biCompression = BI_RGB;
  h.biSizeImage = static_cast<DWORD>(height * PaddedRowSize(static_cast<int>(bitCount), width) * static_cast<int>(planes));
  void* bits = nullptr;
  return CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
}

// Copies part of the client area into a new bitmap. cx and cy are in-out: they are cut to what
// lies inside the client area, so the caller must use the returned values. On a return of 0,
// *bitmap and *palette are not written; on 1 the caller owns both objects.
int GetClientDDB(CWnd* window, int x, int y, int& cx, int& cy, CBitmap** bitmap, CPalette** palette) {
  if (window == nullptr || bitmap == nullptr) return 0;
  CRect client;
  window->GetClientRect(&client);
  if (x >= client.Width() || y >= client.Height()) return 0;
  // For a client area 300 wide, x = 250 and cx = 100 leave cx = 50.
  if (x + cx > client.Width()) cx = client.Width() - x;
  if (y + cy > client.Height()) cy = client.Height() - y;

  CClientDC windowDc(window);
  auto copy = std::make_unique<CBitmap>();
  if (!copy->CreateCompatibleBitmap(&windowDc, cx, cy)) return 0;
  CDC memory;
  if (memory.CreateCompatibleDC(&windowDc)) {
    CBitmap* previous = memory.SelectObject(copy.get());
    memory.BitBlt(0, 0, cx, cy, &windowDc, x, y, SRCCOPY);
    // The bitmap has to be out of the memory context before it is handed over, because GDI does
    // not let a bitmap be selected into two contexts at once.
    memory.SelectObject(previous);
  }
  *bitmap = copy.release();

  if (palette != nullptr) {
    *palette = nullptr;
    // Only palette-based displays have a system palette to copy; on others *palette stays null.
    if (windowDc.GetDeviceCaps(RASTERCAPS) & RC_PALETTE) {
      int entries = windowDc.GetDeviceCaps(SIZEPALETTE);
      if (entries > kMaxSystemPaletteEntries) entries = kMaxSystemPaletteEntries;
      if (entries < 0) entries = 0;
      // LOGPALETTE already holds one entry, so the buffer has room for one more than needed and is
      // valid even with zero entries.
      std::vector<unsigned char> bytes(sizeof(LOGPALETTE) + sizeof(PALETTEENTRY) * static_cast<size_t>(entries));
      auto* logical = reinterpret_cast<LOGPALETTE*>(bytes.data());
      logical->palVersion = 0x300;
      logical->palNumEntries = static_cast<WORD>(
          GetSystemPaletteEntries(windowDc, 0, static_cast<UINT>(entries), logical->palPalEntry));
      auto made = std::make_unique<CPalette>();
      // Ownership passes on only when creation succeeds; otherwise the CPalette is freed here and
      // *palette stays null.
      if (made->CreatePalette(logical)) *palette = made.release();
    }
  }
  return 1;
}

// Builds one block holding the info header, the colour table and the pixel rows, in that order.
// The caller owns it and releases it with DibBlockFree. The value put in headerSize is the offset
// of the pixels within the block, which WriteDIB needs.
HGLOBAL DDBToDIB(HBITMAP bitmap, CPalette* palette, int* headerSize, int* rowSize, int* bytesPerPixel) {
  BITMAP description{};
  if (bitmap == nullptr || GetObject(bitmap, sizeof description, &description) != static_cast<int>(sizeof description)) {
    return nullptr;
  }
  // Planes times bits gives the real depth, rounded up to one a packed DIB can have: a 16-bit
  // bitmap becomes 24-bit.
  const int depth = DibDepth(description.bmPlanes * description.bmBitsPixel);
  // Only depths up to 8 carry a table: 8 bits need 256 entries of 4 bytes, 1024 in all, so the
  // pixels start at 40 + 1024 = 1064.
  const int tableSize = depth < 16 ? (1 << depth) * static_cast<int>(sizeof(RGBQUAD)) : 0;
  const int row = PaddedRowSize(depth, description.bmWidth);
  // Sizes need the magnitude, while biHeight below keeps the sign.
  const int height = description.bmHeight < 0 ? -description.bmHeight : description.bmHeight;
  // For 5 by 3 pixels at 24 bits this is 40 + 0 + 16 * 3 = 88 bytes.
  const size_t total = static_cast<size_t>(kInfoHeaderSize + tableSize) + static_cast<size_t>(row) * height;
  HGLOBAL block = DibBlockAlloc(total);
  if (block == nullptr) return nullptr;

  auto* bytes = static_cast<unsigned char*>(DibBlockLock(block));
  auto* info = reinterpret_cast<BITMAPINFO*>(bytes);
  BITMAPINFOHEADER& h = info->bmiHeader;
  h.biSize = kInfoHeaderSize;
  h.biWidth = description.bmWidth;
  h.biHeight = description.bmHeight;
  h.biPlanes = 1;
  h.biBitCount = static_cast<WORD>(depth);
  h.biCompression = BI_RGB;
  h.biSizeImage = static_cast<DWORD>(row * height);
  if (headerSize) *headerSize = kInfoHeaderSize + tableSize;
  if (rowSize) *rowSize = row;
  // Whole bytes only: 1-bit and 4-bit bitmaps report 0.
  if (bytesPerPixel) *bytesPerPixel = depth / 8;

  HDC screen = GetDC(nullptr);
  HPALETTE previous = nullptr;
  // The palette has to be selected and realized before GetDIBits, which uses the context's palette
  // to turn the pixels of a palette-based bitmap into colours.
  if (palette != nullptr && palette->GetSafeHandle() != nullptr) {
    previous = SelectPalette(screen, static_cast<HPALETTE>(palette->GetSafeHandle()), FALSE);
    RealizePalette(screen);
  }
  GetDIBits(screen, bitmap, 0, static_cast<UINT>(height), bytes + kInfoHeaderSize + tableSize, info, DIB_RGB_COLORS);
  // GetDIBits may describe the bitmap in its own terms; the block keeps the layout made above.
  h.biSize = kInfoHeaderSize;
  h.biBitCount = static_cast<WORD>(depth);
  h.biSizeImage = static_cast<DWORD>(row * height);
  // The screen context gets its former palette back before it is released.
  if (previous != nullptr) {
    SelectPalette(screen, previous, FALSE);
    RealizePalette(screen);
  }
  ReleaseDC(nullptr, screen);
  return block;
}

// The block must come from DibBlockAlloc, since its length is read from the header stored in front
// of the bytes. It is only read here and stays with the caller.
int WriteDIB(char* fileName, HGLOBAL dib, int headerSize) {
  if (dib == nullptr || fileName == nullptr) return 0;
  const size_t blockSize = DibBlockSize(dib);
  // Filled with zeros, so the reserved file header bytes 6 to 9, which are not written below, are
  // already right.
  std::string bytes(kFileHeaderSize + blockSize, '\0');
  auto* at = reinterpret_cast<unsigned char*>(&bytes[0]);
  PutU16(at, 0x4D42);  // "BM"
  PutU32(at + 2, static_cast<unsigned>(blockSize + kFileHeaderSize));
  // Offset of the pixels from the start of the file: with an 8-bit table, 14 + 1064 = 1078. A
  // headerSize that does not match the block would make readers take the pixels from the wrong
  // place.
  PutU32(at + 10, static_cast<unsigned>(kFileHeaderSize + headerSize));
  std::memcpy(at + kFileHeaderSize, DibBlockLock(dib), blockSize);
  return compat::WriteFileAtomically(fileName, bytes) ? 1 : 0;
}
