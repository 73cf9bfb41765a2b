// BMP files: the headers are checked here, the pixels are decoded by the drawing layer's DIB code.
#include <algorithm>
#include <cstring>

#include "Decoders.h"
#include "afxgdi.h"

namespace picture {

namespace {

constexpr size_t kFileHeaderBytes = 14;
// What the drawing layer reads of a BITMAPINFO: header, 256 colours and three masks.
constexpr size_t kInfoBytes = sizeof(BITMAPINFOHEADER) + 256 * sizeof(RGBQUAD) + 12;

template <typename T>
T Read(const std::string& bytes, size_t at) {
  T value;
  std::memcpy(&value, bytes.data() + at, sizeof value);
  return value;
}

}  // namespace

bool DecodeBmp(const std::string& bytes, DecodedPicture& out) {
  if (bytes.size() < kFileHeaderBytes + 12 || bytes[0] != 'B' || bytes[1] != 'M') return false;
  const DWORD bitsAt = Read<DWORD>(bytes, 10);
  const DWORD infoSize = Read<DWORD>(bytes, kFileHeaderBytes);
  long width = 0;
  long height = 0;
  int bitCount = 0;
  if (infoSize == 12) {
    width = Read<WORD>(bytes, 18);
    height = Read<WORD>(bytes, 20);
    bitCount = Read<WORD>(bytes, 24);
  } else if (infoSize >= sizeof(BITMAPINFOHEADER) && bytes.size() >= kFileHeaderBytes + sizeof(BITMAPINFOHEADER)) {
    width = Read<LONG>(bytes, 18);
    const LONG rows = Read<LONG>(bytes, 22);
    if (rows == INT32_MIN) return false;
    height = rows < 0 ? -static_cast<long>(rows) : rows;
    bitCount = Read<WORD>(bytes, 28);
  } else {
    return false;
  }
  if (width <= 0 || height <= 0 || bitCount <= 0 || bitCount > 32 || !SizeAllowed(width, height)) return false;
  const size_t rowBytes = ((static_cast<size_t>(width) * static_cast<size_t>(bitCount) + 31) / 32) * 4;
  if (bitsAt < kFileHeaderBytes + infoSize || bitsAt > bytes.size() ||
      bytes.size() - bitsAt < rowBytes * static_cast<size_t>(height)) {
    return false;
  }

  // The drawing layer reads a fixed amount of header: give it a copy that ends where the file does.
  std::vector<BYTE> info(kInfoBytes, 0);
  std::memcpy(info.data(), bytes.data() + kFileHeaderBytes, std::min(kInfoBytes, bytes.size() - kFileHeaderBytes));
  BITMAPINFOHEADER shape{};
  shape.biSize = sizeof shape;
  shape.biWidth = static_cast<LONG>(width);
  shape.biHeight = static_cast<LONG>(height);
  shape.biPlanes = 1;
  shape.biBitCount = 32;

  HDC dc = CreateCompatibleDC(nullptr);
  if (dc == nullptr) return false;
  // No device context here: one of a memory DC would make the bitmap monochrome.
  HBITMAP bitmap = CreateDIBitmap(nullptr, &shape, CBM_INIT, bytes.data() + bitsAt,
                                  reinterpret_cast<const BITMAPINFO*>(info.data()), DIB_RGB_COLORS);
  bool read = false;
  if (bitmap != nullptr) {
    BITMAPINFO wanted{};
    wanted.bmiHeader = shape;
    wanted.bmiHeader.biHeight = -shape.biHeight;  // rows top to bottom
    out.pixels.assign(static_cast<size_t>(width) * static_cast<size_t>(height), 0);
    read = GetDIBits(dc, bitmap, 0, static_cast<UINT>(height), out.pixels.data(), &wanted, DIB_RGB_COLORS) ==
           static_cast<int>(height);
    DeleteObject(bitmap);
  }
  DeleteDC(dc);
  if (!read) return false;
  for (std::uint32_t& pixel : out.pixels) pixel &= 0xFFFFFF;
  out.width = static_cast<unsigned>(width);
  out.height = static_cast<unsigned>(height);
  return true;
}

}  // namespace picture
