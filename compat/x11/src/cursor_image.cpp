// .cur files: a directory of images, each a bitmap (the colour image over an AND mask) with a
// hot spot in its directory entry.
#include "compat/x11/cursor_image.h"

#include <algorithm>
#include <cstdlib>

namespace compat::x11 {

namespace {

// Turns the raw bytes of an icon or cursor file into two per-pixel maps: where the cursor covers
// the screen, and which of two colours it has there. DecodeCursorFile picks one directory entry,
// checks that its bitmap fits the data, and then walks the pixels. It reads through Read, which
// checks no bounds itself, so the size checks have to stay ahead of the reads they cover. A false
// return comes before the output is touched.
constexpr int kMaxSide = 256;

// Starts at the highest byte, so the little-endian bytes 20 01 give 0x0120. The caller vouches
// that at + count lies inside bytes; count is at most 4.
std::uint32_t Read(const std::string& bytes, std::size_t at, int count) {
  std::uint32_t value = 0;
  for (int i = count - 1; i >= 0; --i) value = value << 8 | static_cast<unsigned char>(bytes[at + static_cast<std::size_t>(i)]);
  return value;
}

}  // namespace

bool DecodeCursorFile(const std::string& bytes, TwoColourCursor& out) {
  if (bytes.size() < 6 || Read(bytes, 0, 2) != 0) return false;
  std::uint32_t type = Read(bytes, 2, 2), count = Read(bytes, 4, 2);
  if ((type != 1 && type != 2) || count == 0 || 6 + static_cast<std::size_t>(count) * 16 > bytes.size()) return false;
  // The entry whose width is closest to the usual 32.
  std::size_t entry = 6;
  int bestDistance = 1 << 30;
  for (std::uint32_t i = 0; i < count; ++i) {
    std::size_t at = 6 + static_cast<std::size_t>(i) * 16;
    int width = static_cast<int>(Read(bytes, at, 1));
    if (width == 0) width = 256;
    // Strictly less: of widths 16 and 48, both 16 away, the one listed first wins.
    if (std::abs(width - 32) < bestDistance) {
      bestDistance = std::abs(width - 32);
      entry = at;
    }
  }
  std::size_t offset = Read(bytes, entry + 12, 4), length = Read(bytes, entry + 8, 4);
  // Testing offset first keeps the subtraction from wrapping; 40 bytes cover the header fields
  // read below.
  if (offset >= bytes.size() || length > bytes.size() - offset || length < 40) return false;
  if (bytes.compare(offset, 4, "\x89PNG") == 0) return false;
  std::size_t headerSize = Read(bytes, offset, 4);
  int width = static_cast<int>(static_cast<std::int32_t>(Read(bytes, offset + 4, 4)));
  // The stored height counts colour rows and mask rows together, so a 32-row cursor says 64. A
  // negative height is refused below.
  int height = static_cast<int>(static_cast<std::int32_t>(Read(bytes, offset + 8, 4))) / 2;
  int bits = static_cast<int>(Read(bytes, offset + 14, 2));
  std::uint32_t compression = Read(bytes, offset + 16, 4);
  if (headerSize < 40 || headerSize > length || compression != 0 || width <= 0 || height <= 0 || width > kMaxSide ||
      height > kMaxSide || (bits != 1 && bits != 4 && bits != 8 && bits != 24 && bits != 32)) {
    return false;
  }
  std::size_t paletteSize = 0;
  if (bits <= 8) {
    std::uint32_t used = Read(bytes, offset + 32, 4);
    paletteSize = used != 0 && used <= (1u << bits) ? used : (1u << bits);
  }
  // Rows are padded to 4 bytes: 33 pixels at 1 bit take (33 + 31) / 32 * 4 = 8 bytes.
  std::size_t xorStride = (static_cast<std::size_t>(width) * bits + 31) / 32 * 4;
  std::size_t andStride = (static_cast<std::size_t>(width) + 31) / 32 * 4;
  std::size_t palette = offset + headerSize;
  std::size_t xorStart = palette + paletteSize * 4;
  std::size_t andStart = xorStart + xorStride * height;
  if (andStart + andStride * height > offset + length) return false;
  // An icon file's entries hold planes and bit counts where a cursor file's hold the hot spot.
  out.hotX = type == 2 ? std::min(static_cast<int>(Read(bytes, entry + 4, 2)), width - 1) : 0;
  out.hotY = type == 2 ? std::min(static_cast<int>(Read(bytes, entry + 6, 2)), height - 1) : 0;
  out.width = width;
  out.height = height;
  out.shown.assign(static_cast<std::size_t>(width) * height, 0);
  out.dark.assign(static_cast<std::size_t>(width) * height, 0);
  for (int y = 0; y < height; ++y) {
    std::size_t row = static_cast<std::size_t>(height - 1 - y);  // bottom-up
    for (int x = 0; x < width; ++x) {
      std::uint32_t rgb = 0;
      std::size_t at = xorStart + row * xorStride;
      if (bits <= 8) {
        std::size_t bit = static_cast<std::size_t>(x) * bits;
        // The leftmost pixel is in the high bits. At 4 bits, x = 3 starts at bit 12: byte 1, shift
        // 0, the low half.
        unsigned index = (static_cast<unsigned char>(bytes[at + bit / 8]) >> (8 - bits - bit % 8)) & ((1u << bits) - 1);
        rgb = index < paletteSize ? Read(bytes, palette + index * 4, 3) : 0;
      } else {
        rgb = Read(bytes, at + static_cast<std::size_t>(x) * (bits / 8), 3);
      }
      unsigned char andByte = static_cast<unsigned char>(bytes[andStart + row * andStride + static_cast<std::size_t>(x) / 8]);
      bool transparent = (andByte >> (7 - x % 8)) & 1;
      // The weights add up to 100, so the result stays within 0 to 255. Pure red gives 76 and
      // counts as dark, pure green 150 and counts as light.
      unsigned brightness = (((rgb >> 16) & 0xFF) * 30 + ((rgb >> 8) & 0xFF) * 59 + (rgb & 0xFF) * 11) / 100;
      std::size_t pixel = static_cast<std::size_t>(y) * width + x;
      // Transparent and black keeps the screen; transparent with colour inverts it, shown dark here.
      out.shown[pixel] = !transparent || rgb != 0;
      out.dark[pixel] = transparent || brightness < 128;
    }
  }
  return true;
}

}  // namespace compat::x11
