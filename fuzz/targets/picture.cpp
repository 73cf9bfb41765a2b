// The picture loader: the input read as each format it knows, and drawn once when it loads.
#include "PictureLoader.h"
#include "afxgdi.h"
#include "fuzz_support.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::InputFile file(data, size, ".img");
  compat::PixelSurface surface(16, 16, 0);
  HDC dc = compat::CreateSurfaceDC(&surface, POINT{0, 0}, RECT{0, 0, 16, 16});
  for (unsigned type : {CxImage::FormatUnknown, CxImage::FormatBmp, CxImage::FormatGif, CxImage::FormatJpeg,
                        CxImage::FormatPng}) {
    CxImage image(type);
    if (image.Load(file.Path(), type) && image.IsValid()) image.Draw(dc, RECT{0, 0, 16, 16});
  }
  DeleteDC(dc);
  return 0;
}
