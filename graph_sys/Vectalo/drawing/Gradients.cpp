// Gradient fills of triangles and rectangles; GradientFill takes 16-bit channels.
#include "afxgdi.h"
#include "compat/diag.h"
#include "graph/GraphUtil.h"

namespace {

// Shifting by 8 puts each 8-bit channel in the high byte of the 16-bit one, so 0x80 becomes 0x8000
// and 0xFF becomes 0xFF00. The last field, alpha, stays 0.
TRIVERTEX Vertex(int x, int y, COLORREF c) {
  return TRIVERTEX{x, y, static_cast<COLOR16>(GetRValue(c) << 8), static_cast<COLOR16>(GetGValue(c) << 8),
                   static_cast<COLOR16>(GetBValue(c) << 8), 0};
}

// Averages each channel on its own as an int, so a sum above 255 cannot carry into the next
// channel. Halves round down: 255 and 0 give 127.
COLORREF Mean(COLORREF a, COLORREF b) {
  return RGB((GetRValue(a) + GetRValue(b)) >> 1, (GetGValue(a) + GetGValue(b)) >> 1,
             (GetBValue(a) + GetBValue(b)) >> 1);
}

}  // namespace

int GradientTriangle(HDC dc, POINT* points, int count, COLORREF c1, COLORREF c2, COLORREF c3) {
  ASSERT(count == 3 && points != nullptr);
  if (count != 3 || points == nullptr) return 0;
  TRIVERTEX v[3] = {Vertex(points[0].x, points[0].y, c1), Vertex(points[1].x, points[1].y, c2),
                    Vertex(points[2].x, points[2].y, c3)};
  GRADIENT_TRIANGLE mesh{0, 1, 2};
  return GradientFill(dc, v, 3, &mesh, 1, GRADIENT_FILL_TRIANGLE);
}

int GradientRectangle(HDC dc, int left, int top, int right, int bottom, COLORREF c1, COLORREF c2, int direction) {
  const COLORREF mean = Mean(c1, c2);
  TRIVERTEX v[4] = {Vertex(left, top, c1), Vertex(right, bottom, c2), Vertex(left, bottom, mean),
                    Vertex(right, top, mean)};
  // Angles half a turn apart share a case: 225 leaves 45. A remainder with no case, such as 30 or
  // -45, draws nothing and returns 0.
  switch (direction % 180) {
    case 0: {
      // Only the first two vertices are passed, opposite corners that span the whole rectangle.
      GRADIENT_RECT rect{0, 1};
      return GradientFill(dc, v, 2, &rect, 1, GRADIENT_FILL_RECT_H);
    }
    case 90: {
      GRADIENT_TRIANGLE mesh[2] = {{0, 1, 2}, {0, 1, 3}};
      return GradientFill(dc, v, 4, mesh, 2, GRADIENT_FILL_TRIANGLE);
    }
    case 135:
      // Mirrored left to right: colour 1 at the top-right corner.
      v[0] = Vertex(right, top, c1);
      v[1] = Vertex(left, bottom, c2);
      v[2] = Vertex(right, bottom, mean);
      v[3] = Vertex(left, top, mean);
      // The mesh below fits unchanged, because slots 2 and 3 again hold the two mean corners that
      // form the shared diagonal.
      [[fallthrough]];
    case 45: {
      // Split along the diagonal of the two mean corners, so the colour changes across it.
      GRADIENT_TRIANGLE mesh[2] = {{0, 2, 3}, {1, 2, 3}};
      return GradientFill(dc, v, 4, mesh, 2, GRADIENT_FILL_TRIANGLE);
    }
    default:
      return 0;
  }
}
