// PNG images held in memory (the PNG-coded entries of icon files), alpha kept.
#include "icon_codec.h"

#include <png.h>

#include <vector>

namespace compat::gdi {

std::unique_ptr<PixelSurface> DecodePngBytes(const std::uint8_t* data, std::size_t size, int maxSide) {
  // Decoding has two steps: the begin call reads the header and fills in the size, and the finish
  // call writes the pixels in the format chosen between them.
  if (!data || size == 0) return nullptr;
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&image, data, size)) return nullptr;
  image.format = PNG_FORMAT_BGRA;  // little-endian words 0xAARRGGBB
  // Checked before the buffer is allocated, so a header cannot ask for more than maxSide squared
  // pixels; a side equal to maxSide is accepted.
  if (image.width == 0 || image.height == 0 || image.width > static_cast<png_uint_32>(maxSide) ||
      image.height > static_cast<png_uint_32>(maxSide)) {
    png_image_free(&image);
    return nullptr;
  }
  int width = static_cast<int>(image.width), height = static_cast<int>(image.height);
  std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width) * height);
  // A row stride of 0 means tightly packed rows, which the y * width + x indexing below depends
  // on.
  if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) {
    png_image_free(&image);
    return nullptr;
  }
  auto out = std::make_unique<PixelSurface>(width, height, 0);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) out->WriteRow(y)[x] = pixels[static_cast<std::size_t>(y) * width + x];
  return out;
}

}  // namespace compat::gdi
