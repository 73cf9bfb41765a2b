// The program's own cursors (.cur data) as the two-colour cursors an X server shows.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace compat::x11 {

struct TwoColourCursor {
  int width = 0;
  int height = 0;
  int hotX = 0;
  int hotY = 0;
  std::vector<std::uint8_t> shown;  // per pixel, rows top-down: 1 where the cursor covers the screen
  std::vector<std::uint8_t> dark;   // per pixel: 1 for the dark colour, 0 for the light one
};

// The image closest to 32 x 32 of a .cur (or .ico) file whose images are bitmaps; false for a PNG
// image or damaged bytes (every count, size and offset is checked against the bytes there are).
// Pixels that invert the screen show dark.
bool DecodeCursorFile(const std::string& bytes, TwoColourCursor& out);

}  // namespace compat::x11
