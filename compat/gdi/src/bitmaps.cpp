// Bitmap creation and DIB pixel transfer.
#include "bitmap_make.h"
#include "dc.h"

#include "compat/gdi/bitmap_functions.h"

#include <algorithm>
#include <cstring>

using namespace compat::gdi;
using compat::PixelSurface;

namespace compat::gdi {

// Takes over the surface and returns the handle of a registered object that holds it. bitsPixel
// only records the depth, since the surface has 32-bit pixels either way; nothing is converted
// here, so a caller passing 1 must supply pixels that are already black or white.
HBITMAP NewBitmap(std::unique_ptr<PixelSurface> surface, int bitsPixel) {
  auto* b = new BitmapObj();
  b->surface = std::move(surface);
  b->bitsPixel = bitsPixel;
  return static_cast<HBITMAP>(RegisterObject(b));
}

// Keeps the section's pixels in one of two ways. At 32 bits the surface is a view on dibBits, so
// drawing and the caller's own writes meet in the same memory. At other depths the surface owns
// separate pixels, and dibBits holds them encoded in the DIB's format.
HBITMAP NewDibSection(const DibFormat& f, const PixelSurface* pixels, void** bitsOut) {
  auto* b = new BitmapObj();
  b->dibSection = true;
  b->topDown = f.topDown;
  b->bitsPixel = f.bitCount;
  b->colorTable = f.colors;
  // Fresh zero pages: a new section is black (bits of zeros) without being cleared, and takes
  // memory only where it is drawn.
  b->dibBits = PixelMemory(f.ImageBytes());
  if (f.bitCount == 32) {
    // The caller's memory is the surface: rows run bottom-up unless the height was negative.
    auto* first = reinterpret_cast<std::uint32_t*>(b->dibBits.data());
    // The surface counts rows from the top, so bottom-up memory starts at its last row and steps
    // backwards: at 10 x 3 the top row begins at pixel 20 with a stride of -10, and row 2 lands on
    // pixel 0.
    if (f.topDown)
      b->surface = std::make_unique<PixelSurface>(f.width, f.height, first, f.width);
    else
      b->surface = std::make_unique<PixelSurface>(f.width, f.height, first + static_cast<size_t>(f.height - 1) * f.width,
                                                  -static_cast<std::ptrdiff_t>(f.width));
  } else {
    b->surface = std::make_unique<PixelSurface>(f.width, f.height, 0);
  }
  // ReadRow checks no bounds, so the initial image must be at least as wide and high as the
  // format.
  if (pixels)
    for (int y = 0; y < f.height; ++y)
      for (int x = 0; x < f.width; ++x) b->surface->WriteRow(y)[x] = pixels->ReadRow(y)[x];
  // Black is all zero bits at 16 and 24 bits, as the memory already is; colour-table depths hold
  // the index of the entry nearest black.
  if (f.bitCount != 32 && (pixels != nullptr || f.bitCount <= 8)) EncodeDib(*b->surface, f, 0, f.height, b->dibBits.data());
  // The pointer leads into the bitmap object's own buffer, so it is good only while that buffer
  // lives.
  if (bitsOut) *bitsOut = b->dibBits.data();
  return static_cast<HBITMAP>(RegisterObject(b));
}

// Maps each target pixel back to a source pixel, rounding down: shrinking 4 columns to 2 takes
// columns 0 and 2, and the result stays below the source size. The products are formed in long
// long so that they cannot overflow before the division. An empty source gives a black surface.
std::unique_ptr<PixelSurface> Scaled(const PixelSurface& src, int width, int height) {
  auto out = std::make_unique<PixelSurface>(width, height, 0);
  if (src.Width() <= 0 || src.Height() <= 0) return out;
  for (int y = 0; y < height; ++y) {
    int sy = static_cast<int>(static_cast<long long>(y) * src.Height() / height);
    for (int x = 0; x < width; ++x) {
      int sx = static_cast<int>(static_cast<long long>(x) * src.Width() / width);
      out->WriteRow(y)[x] = src.ReadRow(sy)[sx];
    }
  }
  return out;
}

}  // namespace compat::gdi

namespace {

// Longest side accepted, in pixels. Two such sides make 2^30 pixels, which still fits an int, but
// their bytes do not, hence the size_t arithmetic on row sizes.
constexpr int kMaxSide = 1 << 15;

bool SaneSize(int w, int h) { return w > 0 && h > 0 && w <= kMaxSide && h <= kMaxSide; }

HBITMAP OnePixelMono() { return NewBitmap(std::make_unique<PixelSurface>(1, 1, 0), 1); }

}  // namespace

// Expands the caller's packed rows into 32-bit pixels. Only monochrome keeps its depth; 4, 8, 16
// and 24 bits are accepted as input but give a 32-bit bitmap.
HBITMAP CreateBitmap(int width, int height, UINT planes, UINT bitsPerPixel, const void* bits) {
  // Must come before SaneSize, which refuses zero: an empty size yields a 1 x 1 monochrome bitmap
  // instead of a failure.
  if (width == 0 || height == 0) return OnePixelMono();
  if (!SaneSize(width, height) || planes != 1) return nullptr;
  int bpp = static_cast<int>(bitsPerPixel);
  if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 16 && bpp != 24 && bpp != 32) return nullptr;
  auto surface = std::make_unique<PixelSurface>(width, height, 0);
  if (bits) {
    // Device-dependent rows are padded to 16 bits and run top-down.
    size_t rowBytes = ((static_cast<size_t>(width) * bpp + 15) / 16) * 2;
    // For example, 3 pixels at 24 bits are 72 bits, rounded up to five 16-bit words, so a row
    // takes 10 bytes.
    const auto* p = static_cast<const std::uint8_t*>(bits);
    for (int y = 0; y < height; ++y) {
      const std::uint8_t* row = p + rowBytes * y;
      for (int x = 0; x < width; ++x) {
        std::uint32_t v = 0;
        switch (bpp) {
          // The leftmost pixel is the highest bit of its byte, and a set bit is white.
          case 1: v = ((row[x / 8] >> (7 - x % 8)) & 1) ? 0xFFFFFF : 0; break;
          case 24: v = (row[x * 3 + 2] << 16) | (row[x * 3 + 1] << 8) | row[x * 3]; break;
          case 32: std::memcpy(&v, row + x * 4, 4); v &= 0xFFFFFF; break;
          case 16: {
            WORD w16;
            // Copied out rather than read through a cast pointer, because the caller's buffer need
            // not be aligned.
            std::memcpy(&w16, row + x * 2, 2);
            // Five bits per channel move to the top of each byte and the low three bits stay zero,
            // so a full 31 becomes 0xF8.
            v = (((w16 >> 10) & 0x1F) << 19) | (((w16 >> 5) & 0x1F) << 11) | ((w16 & 0x1F) << 3);
            break;
          }
          default: {
            // 4 and 8 bits come without a colour table, so the index is taken as a grey level. At
            // 4 bits, pixel 1 starts at bit 4 and is the low half of byte 0; index 5 gives 5 * 255
            // / 15 = 85.
            int bitPos = x * bpp;
            unsigned idx = (row[bitPos / 8] >> (8 - bpp - bitPos % 8)) & ((1u << bpp) - 1);
            unsigned grey = idx * 255 / ((1u << bpp) - 1);
            v = (grey << 16) | (grey << 8) | grey;
          }
        }
        surface->WriteRow(y)[x] = v;
      }
    }
  }
  return NewBitmap(std::move(surface), bpp == 1 ? 1 : 32);
}

HBITMAP CreateBitmapIndirect(const BITMAP* bm) {
  if (!bm) return nullptr;
  return CreateBitmap(bm->bmWidth, bm->bmHeight, bm->bmPlanes, bm->bmBitsPixel, bm->bmBits);
}

HBITMAP CreateCompatibleBitmap(HDC h, int width, int height) {
  DcObj* dc = FindDc(h);
  if (!dc) return nullptr;
  if (width == 0 || height == 0) return OnePixelMono();
  if (!SaneSize(width, height)) return nullptr;
  // Compatible with a memory DC means compatible with the bitmap in it: monochrome for a new one.
  int bpp = dc->Mono() ? 1 : 32;
  return NewBitmap(std::make_unique<PixelSurface>(width, height, 0), bpp);
}

HBITMAP CreateDiscardableBitmap(HDC dc, int width, int height) { return CreateCompatibleBitmap(dc, width, height); }

HBITMAP CreateDIBSection(HDC h, const BITMAPINFO* info, UINT usage, void** bits, HANDLE, DWORD) {
  // Cleared first so that every failure below leaves the caller a null pointer.
  if (bits) *bits = nullptr;
  // A null DC is accepted, but a handle that is given must be a valid DC.
  if (h && !FindDc(h)) return nullptr;
  DibFormat f;
  if (!ParseDibHeader(info, kMaxDibInfoBytes, f, usage == DIB_PAL_COLORS)) return nullptr;
  // 32-bit section memory serves directly as the surface, with no conversion step, so only masks
  // matching the 0x00RRGGBB pixel are accepted.
  if (f.bitCount == 32 && f.compression == BI_BITFIELDS &&
      !(f.masks[0] == 0xFF0000 && f.masks[1] == 0xFF00 && f.masks[2] == 0xFF))
    return nullptr;
  return NewDibSection(f, nullptr, bits);
}

HBITMAP CreateDIBitmap(HDC h, const BITMAPINFOHEADER* header, DWORD init, const void* bits, const BITMAPINFO* info,
                       UINT usage) {
  DcObj* dc = FindDc(h);
  if (!header) return nullptr;
  // The bitmap's size comes from header, while the pixels are described by info; where the two
  // differ, Scaled fits the image to the header's size.
  int width = header->biWidth, height = header->biHeight < 0 ? -header->biHeight : header->biHeight;
  if (!SaneSize(width, height)) return nullptr;
  // The bitmap is compatible with the DC (colour for a window DC), whatever the DIB's depth.
  bool mono = dc && dc->Mono();
  std::unique_ptr<PixelSurface> surface;
  // Without the flag, the bits or their description, the bitmap starts black.
  if ((init & CBM_INIT) && bits && info) {
    DibFormat f;
    if (!ParseDibHeader(info, kMaxDibInfoBytes, f, usage == DIB_PAL_COLORS)) return nullptr;
    surface = DecodeDib(f, static_cast<const std::uint8_t*>(bits));
    surface = Scaled(*surface, width, height);
  } else {
    surface = std::make_unique<PixelSurface>(width, height, 0);
  }
  if (mono)
    for (int y = 0; y < height; ++y) {
      // Only pure white stays white; 0xFEFEFE already turns black.
      std::uint32_t* row = surface->WriteRow(y);
      for (int x = 0; x < width; ++x) row[x] = (row[x] & 0xFFFFFF) == 0xFFFFFF ? 0xFFFFFF : 0;
    }
  return NewBitmap(std::move(surface), mono ? 1 : 32);
}

// Works in three ways: null bits with a zero bit count describe the bitmap, null bits with a depth
// set complete the header for that format, and non-null bits also receive the encoded rows. The
// header is both input and output.
int GetDIBits(HDC h, HBITMAP hbm, UINT startScan, UINT scanLines, LPVOID bits, LPBITMAPINFO info, UINT usage) {
  auto* bmp = Find<BitmapObj>(hbm, ObjKind::Bitmap);
  if (!FindDc(h) || !bmp || !info || info->bmiHeader.biSize < sizeof(BITMAPINFOHEADER)) return 0;
  BITMAPINFOHEADER& hdr = info->bmiHeader;
  const PixelSurface& s = *bmp->surface;
  if (!bits && hdr.biBitCount == 0) {
    // Describe the bitmap as it is.
    hdr.biWidth = s.Width();
    hdr.biHeight = s.Height();
    hdr.biPlanes = 1;
    hdr.biBitCount = static_cast<WORD>(bmp->bitsPixel);
    hdr.biCompression = BI_RGB;
    // DIB rows are padded to 32 bits: 10 pixels at 24 bits are 240 bits, so 8 DWORDs or 32 bytes a
    // row.
    hdr.biSizeImage = static_cast<DWORD>(((static_cast<size_t>(s.Width()) * bmp->bitsPixel + 31) / 32) * 4 * s.Height());
    hdr.biClrUsed = 0;
    hdr.biClrImportant = 0;
    return s.Height();
  }
  if (hdr.biWidth <= 0 || hdr.biHeight == 0) {
    hdr.biWidth = s.Width();
    hdr.biHeight = s.Height();
  }
  hdr.biPlanes = 1;
  DibFormat f;
  if (!ParseDibHeader(info, kMaxDibInfoBytes, f, false)) return 0;
  if (f.bitCount <= 8) {
    // The colour table is an output: the bitmap's own, or the default one for the depth.
    std::vector<RGBQUAD> table = (bmp->bitsPixel == f.bitCount && !bmp->colorTable.empty())
                                     ? bmp->colorTable
                                     : DefaultColorTable(f.bitCount);
    // The caller's info must have room for the whole table after its header.
    if (usage != DIB_PAL_COLORS) std::copy(table.begin(), table.end(), info->bmiColors);
    // Encoding uses the same table that was handed out, so the indices written match the colours
    // the caller sees.
    f.colors = table;
  }
  hdr.biSizeImage = static_cast<DWORD>(f.ImageBytes());
  if (!bits) return s.Height();
  // Has to precede the subtraction below, which is unsigned and would wrap round. With height 100
  // and startScan 90, a request for 20 rows is then cut to 10.
  if (startScan >= static_cast<UINT>(f.height)) return 0;
  int lines = static_cast<int>(std::min<UINT>(scanLines, f.height - startScan));
  f.width = std::min(f.width, kMaxSide);
  EncodeDib(s, f, static_cast<int>(startScan), lines, static_cast<std::uint8_t*>(bits));
  return lines;
}

// Decodes the supplied rows into a temporary surface, then copies the part that overlaps the
// bitmap; pixels beyond the DIB's width keep their old values. The DC is not used.
int SetDIBits(HDC, HBITMAP hbm, UINT startScan, UINT scanLines, const void* bits, const BITMAPINFO* info, UINT usage) {
  auto* bmp = Find<BitmapObj>(hbm, ObjKind::Bitmap);
  DibFormat f;
  if (!bmp || !bits || !ParseDibHeader(info, kMaxDibInfoBytes, f, usage == DIB_PAL_COLORS)) return 0;
  // The bits hold scanLines rows starting at startScan (from the bottom for bottom-up DIBs).
  if (startScan >= static_cast<UINT>(f.height)) return 0;
  int lines = static_cast<int>(std::min<UINT>(scanLines, f.height - startScan));
  // The buffer begins at row startScan, not at row 0 of the DIB, so it is decoded as an image of
  // its own that is only lines high.
  DibFormat band = f;
  band.height = lines;
  auto decoded = DecodeDib(band, static_cast<const std::uint8_t*>(bits));
  PixelSurface& s = *bmp->surface;
  for (int i = 0; i < lines; ++i) {
    int scan = static_cast<int>(startScan) + i;
    // Bottom-up rows are counted from the bottom in both the DIB and the band. With height 10,
    // startScan 2 and 3 lines, i = 0 goes to row 7 and comes from decoded row 2, the lowest of the
    // band.
    int y = f.topDown ? scan : f.height - 1 - scan;
    int srcY = f.topDown ? i : lines - 1 - i;
    // Rows outside the bitmap are skipped but still count in the returned number.
    if (y < 0 || y >= s.Height()) continue;
    for (int x = 0; x < std::min(f.width, s.Width()); ++x) {
      std::uint32_t v = decoded->ReadRow(srcY)[x];
      s.WriteRow(y)[x] = bmp->Mono() ? (((v & 0xFFFFFF) == 0xFFFFFF) ? 0xFFFFFF : 0) : v;
    }
  }
  return lines;
}

// Packs the pixels top-down as 1-bit or 32-bit rows padded to 16 bits, then copies as many bytes
// as fit; the cut may fall inside a row. With null bits it returns the full size needed.
LONG GetBitmapBits(HBITMAP hbm, LONG size, LPVOID bits) {
  auto* bmp = Find<BitmapObj>(hbm, ObjKind::Bitmap);
  if (!bmp || size < 0) return 0;
  const PixelSurface& s = *bmp->surface;
  int bpp = bmp->Mono() ? 1 : 32;
  size_t rowBytes = ((static_cast<size_t>(s.Width()) * bpp + 15) / 16) * 2;
  size_t total = rowBytes * s.Height();
  if (!bits) return static_cast<LONG>(total);
  std::vector<std::uint8_t> out(total, 0);
  for (int y = 0; y < s.Height(); ++y)
    for (int x = 0; x < s.Width(); ++x) {
      std::uint32_t v = s.ReadRow(y)[x] & 0xFFFFFF;
      if (bpp == 1) {
        // Any colour but black sets the bit, which relies on monochrome surfaces holding only
        // black and white.
        if (v) out[rowBytes * y + x / 8] |= static_cast<std::uint8_t>(0x80 >> (x % 8));
      } else {
        std::memcpy(&out[rowBytes * y + x * 4], &v, 4);
      }
    }
  size_t n = std::min(total, static_cast<size_t>(size));
  std::memcpy(bits, out.data(), n);
  return static_cast<LONG>(n);
}

LONG SetBitmapBits(HBITMAP hbm, DWORD size, const void* bits) {
  auto* bmp = Find<BitmapObj>(hbm, ObjKind::Bitmap);
  if (!bmp || !bits) return 0;
  PixelSurface& s = *bmp->surface;
  int bpp = bmp->Mono() ? 1 : 32;
  size_t rowBytes = ((static_cast<size_t>(s.Width()) * bpp + 15) / 16) * 2;
  const auto* p = static_cast<const std::uint8_t*>(bits);
  // Only whole rows are taken: with 4-byte rows, 10 bytes set 2 rows and the call returns 8.
  int rows = static_cast<int>(std::min<size_t>(s.Height(), size / rowBytes));
  for (int y = 0; y < rows; ++y)
    for (int x = 0; x < s.Width(); ++x) {
      if (bpp == 1) {
        s.WriteRow(y)[x] = ((p[rowBytes * y + x / 8] >> (7 - x % 8)) & 1) ? 0xFFFFFF : 0;
      } else {
        std::uint32_t v;
        std::memcpy(&v, p + rowBytes * y + x * 4, 4);
        // The top byte is dropped, because surface pixels keep it zero.
        s.WriteRow(y)[x] = v & 0xFFFFFF;
      }
    }
  return static_cast<LONG>(rows * rowBytes);
}
