// BMP files and packed DIBs: the bitmap loader, and the pattern-brush maker given what follows the
// file header as a block of its exact size.
#include "afxgdi.h"

#include <cstdint>
#include <cstring>
#include <memory>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  compat::RegisterBitmapResource("FUZZ", data, size);
  if (HBITMAP bitmap = LoadBitmap(nullptr, "FUZZ")) DeleteObject(bitmap);
  if (size > 14) {
    std::unique_ptr<std::uint8_t[]> block(new std::uint8_t[size - 14]);
    std::memcpy(block.get(), data + 14, size - 14);
    if (HBRUSH brush = compat::CreateDIBPatternBrushFromBlock(block.get(), size - 14, DIB_RGB_COLORS)) {
      compat::PixelSurface surface(8, 8, 0);
      HDC dc = compat::CreateSurfaceDC(&surface, POINT{0, 0}, RECT{0, 0, 8, 8});
      RECT all{0, 0, 8, 8};
      FillRect(dc, &all, brush);
      DeleteDC(dc);
      DeleteObject(brush);
    }
  }
  return 0;
}
