/*
 * Paints a square emblem pixel by pixel and saves it as an uncompressed bitmap. WriteLogo creates
 * the folder first, then builds the whole file in memory, taking each colour from PixelAt, which
 * tests the pixel's centre against a ring and the bolt's outline. The disk file is opened only
 * once the bytes are complete.
 */
#include "SampleLogo.h"

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <vector>

namespace fs = std::filesystem;

namespace sample_station {
namespace {

struct Colour {
  std::uint8_t r, g, b;
};
constexpr Colour kBack{0, 32, 96};
constexpr Colour kYellow{255, 200, 0};

// The bolt, in picture pixels from the top-left corner.
const double kBolt[][2] = {{60, 12}, {30, 56}, {49, 56}, {40, 89}, {71, 42}, {52, 42}, {64, 12}};

bool InBolt(double x, double y) {
  bool inside = false;
  const size_t n = sizeof kBolt / sizeof kBolt[0];
  for (size_t i = 0, j = n - 1; i < n; j = i++) {
    const double xi = kBolt[i][0], yi = kBolt[i][1], xj = kBolt[j][0], yj = kBolt[j][1];
    // Even-odd test: each edge crossed to the right of the point flips the result. The first
    // condition also skips horizontal edges, so the division never meets zero. At y = 30.5 the
    // edges cross at x = 47.4 and 56.6, so pixels 47 to 56 are inside.
    if ((yi > y) != (yj > y) && x < (xj - xi) * (y - yi) / (yj - yi) + xi) inside = !inside;
  }
  return inside;
}

Colour PixelAt(int x, int y) {
  const double cx = x + 0.5, cy = y + 0.5;
  const double r = std::hypot(cx - kLogoSide / 2.0, cy - kLogoSide / 2.0);
  if ((r >= 42 && r <= 47) || InBolt(cx, cy)) return kYellow;
  return kBack;
}

void Put(std::vector<char>& out, std::uint32_t value, int bytes) {
  // Lowest byte first, as BMP needs on any host: 30054 in 4 bytes becomes 66 75 00 00 hex.
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

}  // namespace

bool WriteLogo(const std::string& root, std::string& error) {
  const fs::path folder = fs::path(root) / "bmp";
  std::error_code ec;
  fs::create_directories(folder, ec);
  const fs::path path = folder / kLogoPicture;
  if (ec) {
    error = "cannot make " + folder.string() + ": " + ec.message();
    return false;
  }
  const int rowBytes = (kLogoSide * 3 + 3) / 4 * 4;
  std::vector<char> bmp{'B', 'M'};
  Put(bmp, static_cast<std::uint32_t>(54 + rowBytes * kLogoSide), 4);
  Put(bmp, 0, 4);
  Put(bmp, 54, 4);
  Put(bmp, 40, 4);
  Put(bmp, kLogoSide, 4);
  Put(bmp, kLogoSide, 4);  // rows bottom to top
  Put(bmp, 1, 2);
  Put(bmp, 24, 2);
  for (int i = 0; i < 6; ++i) Put(bmp, 0, 4);
  for (int y = kLogoSide - 1; y >= 0; --y) {
    for (int x = 0; x < kLogoSide; ++x) {
      const Colour c = PixelAt(x, y);
      bmp.push_back(static_cast<char>(c.b));
      bmp.push_back(static_cast<char>(c.g));
      bmp.push_back(static_cast<char>(c.r));
    }
    for (int pad = kLogoSide * 3; pad < rowBytes; ++pad) bmp.push_back('\0');
  }
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file.write(bmp.data(), static_cast<std::streamsize>(bmp.size()));
  file.close();
  // A failed open, write or final flush leaves the stream in a failed state, so this one test
  // after close covers all three.
  if (!file) {
    error = "cannot write " + path.string();
    return false;
  }
  return true;
}

}  // namespace sample_station
