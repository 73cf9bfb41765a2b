// pngdiff A.png B.png: prints how many pixels differ between two pictures of the same size and
// the box holding them ("0" alone when none). Exit 0 when both were read, 1 otherwise.
#include <algorithm>
#include <cstdio>

#include "compat/gdi/surface.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: pngdiff A.png B.png\n");
    return 2;
  }
  compat::PixelSurface a(0, 0), b(0, 0);
  if (!a.ReadPng(argv[1]) || !b.ReadPng(argv[2])) {
    std::fprintf(stderr, "pngdiff: cannot read %s\n", a.Width() == 0 ? argv[1] : argv[2]);
    return 1;
  }
  if (a.Width() != b.Width() || a.Height() != b.Height()) {
    std::fprintf(stderr, "pngdiff: %dx%d and %dx%d differ in size\n", a.Width(), a.Height(), b.Width(), b.Height());
    return 1;
  }
  long changed = 0;
  int left = a.Width(), top = a.Height(), right = -1, bottom = -1;
  for (int y = 0; y < a.Height(); ++y) {
    for (int x = 0; x < a.Width(); ++x) {
      if (a.ReadRow(y)[x] == b.ReadRow(y)[x]) continue;
      ++changed;
      left = std::min(left, x), right = std::max(right, x);
      top = std::min(top, y), bottom = std::max(bottom, y);
    }
  }
  if (changed == 0) std::printf("0\n");
  else std::printf("%ld in (%d,%d)-(%d,%d)\n", changed, left, top, right + 1, bottom + 1);
  return 0;
}
