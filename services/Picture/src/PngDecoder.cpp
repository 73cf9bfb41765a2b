// PNG files through libpng's simplified reader (every colour type, 8 or 16 bits, palettes).
#include <png.h>

#include "Decoders.h"

namespace picture {

bool DecodePng(const std::string& bytes, DecodedPicture& out) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) return false;
  if (!SizeAllowed(image.width, image.height)) {
    png_image_free(&image);
    return false;
  }
  // Transparent parts are laid on white, as the pictures show on the displays' usual background.
  image.format = PNG_FORMAT_BGRA;
  image.flags = 0;
  std::vector<std::uint32_t> pixels(static_cast<size_t>(image.width) * image.height);
  if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) {
    png_image_free(&image);
    return false;
  }
  for (std::uint32_t& pixel : pixels) {
    // BGRA in memory is 0xAARRGGBB on this little-endian machine.
    const std::uint32_t alpha = pixel >> 24;
    std::uint32_t rgb = 0;
    for (int shift = 0; shift < 24; shift += 8) {
      const std::uint32_t channel = (pixel >> shift) & 0xFF;
      rgb |= ((channel * alpha + 255 * (255 - alpha) + 127) / 255) << shift;
    }
    pixel = rgb;
  }
  out.width = image.width;
  out.height = image.height;
  out.pixels = std::move(pixels);
  return true;
}

}  // namespace picture
