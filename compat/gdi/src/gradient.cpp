// GradientFill: rectangles shaded across or down, triangles shaded between their corners.
#include "paint.h"

#include "compat/gdi/bitmap_functions.h"

#include <algorithm>
#include <cmath>

using namespace compat::gdi;

namespace {

// The interpolated channels are 16-bit values, and the surface takes their high bytes, so 0x8000
// becomes 0x80. The clamp comes before the conversion because rounding in the weights can push a
// channel slightly below 0 or above 65535, and a negative double has no defined unsigned value.
std::uint32_t Pixel(double r, double g, double b) {
  auto c = [](double v) { return static_cast<std::uint32_t>(std::clamp(v, 0.0, 65535.0)) >> 8; };
  return (c(r) << 16) | (c(g) << 8) | c(b);
}

// The callers walk boxes or rows limited only by the clip's bounding box, so each pixel is still
// tested against the clip itself before it is written.
void PutPixel(Painter& p, int x, int y, std::uint32_t v) {
  if (p.Visible(x, y)) p.Surface()->WriteRow(y)[x] = p.Mono() ? ToMono(v) : v;
}

}  // namespace

// Mesh entries are checked and drawn one after another: a bad index returns FALSE but leaves the
// shapes before it on the surface. A DC with nothing to paint on counts as success.
BOOL GradientFill(HDC h, const TRIVERTEX* v, ULONG count, const void* mesh, ULONG meshCount, ULONG mode) {
  DcObj* dc = FindDc(h);
  if (!dc || !v || !mesh || mode > GRADIENT_FILL_TRIANGLE) return FALSE;
  Painter painter(*dc);
  if (!painter.Ready()) return TRUE;
  // Corners snap to whole surface pixels, so shapes sharing a vertex meet on the same edge. The
  // index is not checked here; callers compare it with count first.
  auto at = [&](ULONG i) {
    PointF d = LogicalToSurface(*dc, v[i].x, v[i].y);
    return PointF{std::round(d.x), std::round(d.y)};
  };
  if (mode == GRADIENT_FILL_TRIANGLE) {
    const auto* tris = static_cast<const GRADIENT_TRIANGLE*>(mesh);
    for (ULONG t = 0; t < meshCount; ++t) {
      ULONG idx[3] = {tris[t].Vertex1, tris[t].Vertex2, tris[t].Vertex3};
      if (idx[0] >= count || idx[1] >= count || idx[2] >= count) return FALSE;
      PointF p[3] = {at(idx[0]), at(idx[1]), at(idx[2])};
      // Twice the signed area. Its sign cancels in the weights below, so either winding works, and
      // a triangle without area is skipped before anything is divided by it.
      double area = (p[1].x - p[0].x) * (p[2].y - p[0].y) - (p[2].x - p[0].x) * (p[1].y - p[0].y);
      if (area == 0) continue;
      Region cover = FillPolygons({PointList{p[0], p[1], p[2]}}, ALTERNATE, painter.Bounds());
      for (const Band& band : cover.Bands())
        for (int y = band.y0; y < band.y1; ++y)
          for (const Span& s : band.spans)
            for (int x = s.x0; x < s.x1; ++x) {
              // Barycentric weights of the pixel's point.
              double w1 = ((p[1].x - x) * (p[2].y - y) - (p[2].x - x) * (p[1].y - y)) / area;
              // For corners (0,0), (4,0), (0,4) the area term is 16, and the pixel (1,1) gets
              // weights 0.5, 0.25 and 0.25.
              double w2 = ((p[2].x - x) * (p[0].y - y) - (p[0].x - x) * (p[2].y - y)) / area;
              double w3 = 1 - w1 - w2;
              const TRIVERTEX &a = v[idx[0]], &b = v[idx[1]], &c = v[idx[2]];
              PutPixel(painter, x, y,
                       Pixel(w1 * a.Red + w2 * b.Red + w3 * c.Red, w1 * a.Green + w2 * b.Green + w3 * c.Green,
                             w1 * a.Blue + w2 * b.Blue + w3 * c.Blue));
            }
    }
    return TRUE;
  }
  const auto* rects = static_cast<const GRADIENT_RECT*>(mesh);
  for (ULONG r = 0; r < meshCount; ++r) {
    if (rects[r].UpperLeft >= count || rects[r].LowerRight >= count) return FALSE;
    const TRIVERTEX* a = &v[rects[r].UpperLeft];
    const TRIVERTEX* b = &v[rects[r].LowerRight];
    PointF pa = at(rects[r].UpperLeft), pb = at(rects[r].LowerRight);
    int x0 = static_cast<int>(std::min(pa.x, pb.x)), x1 = static_cast<int>(std::max(pa.x, pb.x));
    int y0 = static_cast<int>(std::min(pa.y, pb.y)), y1 = static_cast<int>(std::max(pa.y, pb.y));
    // The colours run from the vertex on the left (top) to the one on the right (bottom).
    bool horizontal = mode == GRADIENT_FILL_RECT_H;
    // Only the vertex pointers swap, since x0..x1 and y0..y1 are already sorted.
    if ((horizontal && pa.x > pb.x) || (!horizontal && pa.y > pb.y)) std::swap(a, b);
    int length = horizontal ? x1 - x0 : y1 - y0;
    if (length <= 0) continue;
    // Only the part within the clip is visited; the colour still runs over the whole rectangle.
    const RECT& clip = painter.Bounds();
    int yFrom = std::max(y0, static_cast<int>(clip.top)), yTo = std::min(y1, static_cast<int>(clip.bottom));
    int xFrom = std::max(x0, static_cast<int>(clip.left)), xTo = std::min(x1, static_cast<int>(clip.right));
    // Tested first because a negative row count would wrap to a huge unsigned one.
    if (yFrom < yTo) CountRasterWork(static_cast<unsigned long long>(yTo - yFrom));
    for (int y = yFrom; y < yTo; ++y)
      for (int x = xFrom; x < xTo; ++x) {
        // The first and the last pixel take the two vertex colours exactly.
        double t = length > 1 ? static_cast<double>(horizontal ? x - x0 : y - y0) / (length - 1) : 0;
        // With a length of 5, t runs 0, 0.25, 0.5, 0.75, 1; a length of 1 shows only the first
        // colour.
        PutPixel(painter, x, y,
                 Pixel(a->Red + (b->Red - a->Red) * t, a->Green + (b->Green - a->Green) * t,
                       a->Blue + (b->Blue - a->Blue) * t));
      }
  }
  return TRUE;
}
