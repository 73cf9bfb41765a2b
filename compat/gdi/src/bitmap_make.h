// Making bitmap objects: device-dependent ones on owned surfaces and DIB sections whose 32-bit
// pixels the caller can reach directly.
#pragma once

#include "dib_codec.h"
#include "gdi_objects.h"

namespace compat::gdi {

HBITMAP NewBitmap(std::unique_ptr<PixelSurface> surface, int bitsPixel);
// pixels: initial image (may be null: all black). bitsOut receives the DIB memory.
HBITMAP NewDibSection(const DibFormat& format, const PixelSurface* pixels, void** bitsOut);
// A surface scaled to a new size by nearest pixels.
std::unique_ptr<PixelSurface> Scaled(const PixelSurface& src, int width, int height);

}  // namespace compat::gdi
