// Rotating points and measuring directions.
#include <cmath>

#include "common/Angles.h"
#include "compat/diag.h"
#include "graph/GeoFunctions.h"

namespace {

// Rotates points about a centre by whole degrees and measures directions in whole degrees. Both
// array versions share RotateAll, and the Store overloads fit the result to the point type,
// cutting integer points to whole coordinates. RotatePoint goes through the array version with a
// single point.
void Store(CFPoint& to, double x, double y) { to = CFPoint(x, y); }
void Store(CPoint& to, double x, double y) { to = CPoint(TruncateToInt(x), TruncateToInt(y)); }

template <typename Point>
int RotateAll(Point* src, Point* dst, int n, int angle, const Point& centre) {
  ASSERT(src != nullptr || n <= 0);
  if (src == nullptr) return n <= 0 ? 1 : 0;
  angle = vectalo::NormalizeDegrees(angle);
  if (angle == 0) {
    if (dst != nullptr && dst != src) {
      for (int i = 0; i < n; ++i) dst[i] = src[i];
    }
    return 1;
  }
  const double radians = vectalo::DegreesToRadians(angle);
  const double cosA = std::cos(radians);
  const double sinA = std::sin(radians);
  // Without dst the points are turned in place; dx and dy are both taken before the store, so
  // overwriting src[i] does no harm.
  Point* target = dst != nullptr ? dst : src;
  for (int i = 0; i < n; ++i) {
    const double dx = static_cast<double>(src[i].x) - centre.x;
    const double dy = static_cast<double>(src[i].y) - centre.y;
    Store(target[i], dx * cosA - dy * sinA + centre.x, dx * sinA + dy * cosA + centre.y);
  }
  return 1;
}

}  // namespace

int RotatePointArray(CFPoint* src, CFPoint* dst, int n, int angle, CFPoint centre) {
  return RotateAll(src, dst, n, angle, centre);
}

int RotatePointArray(CPoint* src, CPoint* dst, int n, int angle, CPoint centre) {
  return RotateAll(src, dst, n, angle, centre);
}

CFPoint RotatePoint(CFPoint p, int angle, CFPoint centre) {
  CFPoint rotated = p;
  RotatePointArray(&rotated, nullptr, 1, angle, centre);
  return rotated;
}

int GetLineXAngle(CFPoint p1, CFPoint p2) {
  if (p1.x == p2.x && p1.y == p2.y) return 0;
  if (p1.x == p2.x) return p1.y > p2.y ? 90 : 270;
  if (p1.y == p2.y) return p1.x > p2.x ? 0 : 180;
  // t is the angle to the x axis without signs, cut to whole degrees; the quadrant then places it.
  // From p2 (2,1) to p1 (0,0), t is 26 and the result 206.
  const int t =
      static_cast<int>(std::atan2(std::fabs(p1.y - p2.y), std::fabs(p1.x - p2.x)) * 180 / vectalo::kPi);
  const bool right = p1.x > p2.x;
  const bool above = p1.y > p2.y;
  if (right) return above ? t : 360 - t;
  return above ? 180 - t : 180 + t;
}

// The difference is not brought back into 0 to 360: a at 270 and b at 0 give -270.
int GetP3Angle(CFPoint vertex, CFPoint a, CFPoint b) { return GetLineXAngle(b, vertex) - GetLineXAngle(a, vertex); }
