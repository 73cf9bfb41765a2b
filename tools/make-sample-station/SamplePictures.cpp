/*
 * Generates two bitmaps from colour functions instead of stored images. WritePictures makes the
 * folder, then hands each size and pixel function to WriteBmp, which assembles header and rows in
 * memory before writing. The pixel functions count y downwards from the top, while the file stores
 * the bottom row first, so WriteBmp walks y backwards. Failures come back as false with the
 * message in error, which success leaves untouched.
 */
#include "SamplePictures.h"

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <vector>

namespace fs = std::filesystem;

namespace sample_station {
namespace {

struct Colour {
  std::uint8_t r, g, b;
};
constexpr Colour kBack{0, 32, 96};
constexpr Colour kYellow{255, 200, 0};
constexpr Colour kSky{90, 160, 230};
constexpr Colour kHill{40, 150, 60};
constexpr Colour kSun{255, 210, 40};

constexpr int kDemoWidth = 64;
constexpr int kDemoHeight = 48;

// The bolt, in picture pixels from the top-left corner.
const double kBolt[][2] = {{60, 12}, {30, 56}, {49, 56}, {40, 89}, {71, 42}, {52, 42}, {64, 12}};

bool InBolt(double x, double y) {
  bool inside = false;
  const size_t n = sizeof kBolt / sizeof kBolt[0];
  for (size_t i = 0, j = n - 1; i < n; j = i++) {
    const double xi = kBolt[i][0], yi = kBolt[i][1], xj = kBolt[j][0], yj = kBolt[j][1];
    if ((yi > y) != (yj > y) && x < (xj - xi) * (y - yi) / (yj - yi) + xi) inside = !inside;
  }
  return inside;
}

Colour LogoPixel(int x, int y) {
  const double cx = x + 0.5, cy = y + 0.5;
  const double r = std::hypot(cx - kLogoSide / 2.0, cy - kLogoSide / 2.0);
  // The bolt's corners lie within about 41 pixels of the centre, so a gap of background stays
  // between it and the ring, which starts at 42.
  if ((r >= 42 && r <= 47) || InBolt(cx, cy)) return kYellow;
  return kBack;
}

// Hills over the lower half, the sun high on the right: the picture fills its object wherever
// the palette or a display stretches it.
Colour DemoPixel(int x, int y) {
  const double cx = x + 0.5, cy = y + 0.5;
  // The crest stays between y = 24 and 36. The sun's disc ends at y = 20, so the hills, though
  // tested first, never cut into it. In column 0 the crest is about 30.3, making row 30 the first
  // green one.
  const double hill = 30 + 6 * std::sin(cx / 9.0);
  if (cy >= hill) return kHill;
  if (std::hypot(cx - 46, cy - 13) <= 7) return kSun;
  return kSky;
}

void Put(std::vector<char>& out, std::uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

bool WriteBmp(const fs::path& path, int width, int height, const std::function<Colour(int, int)>& pixel,
              std::string& error) {
  // BMP rows must fill a multiple of 4 bytes. Width 64 gives 192 and needs no padding; width 65
  // would give 195, rounded up to 196 with one zero byte added below.
  const int rowBytes = (width * 3 + 3) / 4 * 4;
  std::vector<char> bmp{'B', 'M'};
  Put(bmp, static_cast<std::uint32_t>(54 + rowBytes * height), 4);
  Put(bmp, 0, 4);
  Put(bmp, 54, 4);
  Put(bmp, 40, 4);
  Put(bmp, static_cast<std::uint32_t>(width), 4);
  Put(bmp, static_cast<std::uint32_t>(height), 4);  // rows bottom to top
  Put(bmp, 1, 2);
  Put(bmp, 24, 2);
  for (int i = 0; i < 6; ++i) Put(bmp, 0, 4);
  for (int y = height - 1; y >= 0; --y) {
    for (int x = 0; x < width; ++x) {
      const Colour c = pixel(x, y);
      // The format stores blue first, the reverse of the field order in Colour.
      bmp.push_back(static_cast<char>(c.b));
      bmp.push_back(static_cast<char>(c.g));
      bmp.push_back(static_cast<char>(c.r));
    }
    for (int pad = width * 3; pad < rowBytes; ++pad) bmp.push_back('\0');
  }
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file.write(bmp.data(), static_cast<std::streamsize>(bmp.size()));
  file.close();
  if (!file) {
    error = "cannot write " + path.string();
    return false;
  }
  return true;
}

}  // namespace

bool WritePictures(const std::string& root, std::string& error) {
  const fs::path folder = fs::path(root) / "bmp";
  std::error_code ec;
  fs::create_directories(folder, ec);
  if (ec) {
    error = "cannot make " + folder.string() + ": " + ec.message();
    return false;
  }
  // The second picture is tried only if the first succeeds; if the second fails, the first stays
  // on disk.
  return WriteBmp(folder / kLogoPicture, kLogoSide, kLogoSide, LogoPixel, error) &&
         WriteBmp(folder / kPaletteDemoPicture, kDemoWidth, kDemoHeight, DemoPixel, error);
}

}  // namespace sample_station
