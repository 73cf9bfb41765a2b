// Stretching the lit disc into a button: the disc's quadrants become the corners, its rows and columns next to the
// centre become the edges, and the pixel next to the centre fills the inside.
#include <algorithm>

#include "graph/KVGraphics.h"

CKVGraphics::PixelBuffer CKVGraphics::PrepareButton(int width, int height, const PixelBuffer& disc, int radius) {
  if (width <= 0 || height <= 0) return {};
  const int r = std::max(0, std::min(radius, std::min(width, height) / 2));
  const int side = 2 * r + 1;
  if (disc.size() < static_cast<size_t>(side) * side) return {};
  // The row and column just past the centre; a one-pixel disc has only its centre.
  const int inner = std::min(r + 1, 2 * r);
  auto discAt = [&](int row, int col) { return disc[static_cast<size_t>(row) * side + col]; };

  PixelBuffer button(static_cast<size_t>(width) * height);
  auto at = [&](int row, int col) -> DWORD& { return button[static_cast<size_t>(row) * width + col]; };

  for (int row = 0; row < height; ++row) {
    // The disc row that this button row copies.
    int discRow = inner;
    if (row < r)
      discRow = row;
    else if (row >= height - r)
      discRow = 2 * r - (height - 1 - row);
    for (int col = 0; col < width; ++col) {
      int discCol = inner;
      if (col < r)
        discCol = col;
      else if (col >= width - r)
        discCol = 2 * r - (width - 1 - col);
      at(row, col) = discAt(discRow, discCol);
    }
  }
  return button;
}
