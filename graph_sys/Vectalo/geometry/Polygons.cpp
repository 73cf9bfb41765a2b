// Polygons and polylines: containment, crossing, length and area.
#include <cmath>

#include "compat/diag.h"
#include "graph/GeoFunctions.h"

int PointInPolygon(CFPoint p, CFPoint* pts, int n) {
  ASSERT(pts != nullptr && n >= 3);
  if (pts == nullptr || n < 3) return 0;
  bool inside = false;
  for (int i = 0, j = n - 1; i < n; j = i++) {
    const CFPoint& pi = pts[i];
    const CFPoint& pj = pts[j];
    if ((pi.y <= p.y && p.y < pj.y) || (pj.y <= p.y && p.y < pi.y)) {
      const double edgeX = pi.x + (pj.x - pi.x) * (p.y - pi.y) / (pj.y - pi.y);
      if (p.x < edgeX) inside = !inside;
    }
  }
  return inside;
}

int LineIntersectPolygon(CFPoint a, CFPoint b, CFPoint* pts, int n, int inside) {
  ASSERT(pts != nullptr && n >= 3);
  if (pts == nullptr || n < 3) return 0;
  if (inside && (PointInPolygon(a, pts, n) || PointInPolygon(b, pts, n))) return 1;
  for (int i = 0, j = n - 1; i < n; j = i++) {
    if (LineIntersectLine(a, b, pts[i], pts[j], nullptr)) return 1;
  }
  return 0;
}

int RectIntersectPolygon(CFRect& rc, CFPoint* pts, int n) {
  ASSERT(pts != nullptr && n >= 3);
  if (pts == nullptr || n < 3) return 0;
  rc.NormalizeRect();
  const CFPoint corners[4] = {CFPoint(rc.left, rc.top), CFPoint(rc.right, rc.top), CFPoint(rc.right, rc.bottom),
                              CFPoint(rc.left, rc.bottom)};
  // Every side, with the corners inside the polygon counting: a polygon that covers the whole
  // rectangle, or crosses any one of its sides, meets it.
  for (int k = 0; k < 4; ++k) {
    if (LineIntersectPolygon(corners[k], corners[(k + 1) % 4], pts, n, 1)) return 1;
  }
  // A polygon lying wholly inside the rectangle crosses no side.
  for (int i = 0; i < n; ++i) {
    if (rc.Overlaps(pts[i])) return 1;
  }
  return 0;
}

double GetPlineLength(CFPoint* pts, int n) {
  if (pts == nullptr || n < 2) return 0.0;
  double length = 0;
  for (int i = 1; i < n; ++i) length += std::hypot(pts[i].x - pts[i - 1].x, pts[i].y - pts[i - 1].y);
  return length;
}

double GetRegionArea(CFPoint* pts, int n) {
  if (pts == nullptr || n < 3) return 0.0;
  double twiceArea = 0;
  for (int i = 1; i + 1 < n; ++i) {
    const double x1 = pts[i].x - pts[0].x;
    const double y1 = pts[i].y - pts[0].y;
    const double x2 = pts[i + 1].x - pts[0].x;
    const double y2 = pts[i + 1].y - pts[0].y;
    twiceArea += x1 * y2 - x2 * y1;
  }
  return -twiceArea / 2;
}
