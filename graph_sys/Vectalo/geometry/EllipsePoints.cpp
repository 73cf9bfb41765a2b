// Points on ellipses and rounded-rectangle outlines.
#include <cmath>
#include <cstdlib>

#include "common/Angles.h"
#include "graph/GeoFunctions.h"

namespace {

// The ellipse as its centre and half sizes: doubles for world rectangles, integer halves for
// client rectangles.
struct EllipseFrame {
  double centerX;
  double centerY;
  double halfWidth;
  double halfHeight;
};

EllipseFrame FrameOf(const CFRect& rc) {
  const double hw = rc.Width() / 2;
  const double hh = rc.Height() / 2;
  return {rc.left + hw, rc.top + hh, hw, hh};
}

EllipseFrame FrameOf(const CRect& rc) {
  // In 64 bits: the sides of a damaged rectangle may lie at opposite ends of the int range.
  const long long hw = (static_cast<long long>(rc.right) - rc.left) / 2;
  const long long hh = (static_cast<long long>(rc.bottom) - rc.top) / 2;
  return {static_cast<double>(rc.left + hw), static_cast<double>(rc.top + hh), static_cast<double>(hw),
          static_cast<double>(hh)};
}

void Store(CFPoint& to, double x, double y) { to = CFPoint(x, y); }
void Store(CPoint& to, double x, double y) { to = CPoint(TruncateToInt(x), TruncateToInt(y)); }

// Cosine and sine of whole degrees 0..719 (a start below 360 plus a sweep of at most 360), each
// computed once exactly as a point's own call would: the points are the same to the last bit.
struct DegreeTable {
  static constexpr int kSize = 720;
  double cosine[kSize];
  double sine[kSize];
  DegreeTable() {
    for (int d = 0; d < kSize; ++d) {
      const double radians = vectalo::DegreesToRadians(d);
      cosine[d] = std::cos(radians);
      sine[d] = std::sin(radians);
    }
  }
};

const DegreeTable& Degrees() {
  static const DegreeTable table;
  return table;
}

template <typename Point>
int FillEllipse(const EllipseFrame& frame, int start, int sweep, int step, Point* pts, int capacity) {
  if (pts == nullptr || capacity < 1 || step < 1) return 0;
  if (sweep == 0) sweep = 1;
  if (sweep > 360) sweep %= 360;
  while (sweep < -360) sweep += 360;
  const int whole = (sweep >= 0 ? sweep : sweep + 360) / step;
  const int rest = std::abs(sweep) % step;
  const int total = whole + (rest > 0 ? 1 : 0);
  if (capacity < total) return 0;
  start = vectalo::NormalizeDegrees(start);
  const DegreeTable& table = Degrees();
  auto put = [&](int index, int degrees) {
    double cosine, sine;
    if (degrees >= 0 && degrees < DegreeTable::kSize) {
      cosine = table.cosine[degrees];
      sine = table.sine[degrees];
    } else {
      const double radians = vectalo::DegreesToRadians(degrees);
      cosine = std::cos(radians);
      sine = std::sin(radians);
    }
    Store(pts[index], frame.centerX + frame.halfWidth * cosine, frame.centerY + frame.halfHeight * sine);
  };
  for (int i = 0; i < whole; ++i) put(i, start + i * step);
  if (rest > 0) put(whole, start + whole * step + rest);
  return total;
}

// The four corner arcs of a 36-point corner ellipse (0, 10, .., 350 degrees) pushed out to the
// corners of the rectangle; the points at 90, 180 and 270 degrees are used twice, once to end an
// arc and once to start the next, so each pair forms a straight side.
constexpr int kCornerPoints = 36;
constexpr int kOutlinePoints = kCornerPoints + 4;

template <typename Point, typename Offset>
void SpreadCorners(const Point* e, Offset dx, Offset dy, Point* pts) {
  const int n = kCornerPoints;
  auto moved = [](const Point& p, Offset ox, Offset oy) {
    Point q = p;
    q.x += ox;
    q.y += oy;
    return q;
  };
  for (int k = 0; k <= n / 4; ++k) pts[k] = moved(e[k], dx, dy);
  for (int k = n / 4; k <= n / 2; ++k) pts[k + 1] = moved(e[k], -dx, dy);
  for (int k = n / 2; k <= 3 * n / 4; ++k) pts[k + 2] = moved(e[k], -dx, -dy);
  for (int k = 3 * n / 4; k <= n - 1; ++k) pts[k + 3] = moved(e[k], dx, -dy);
  pts[n + 3] = moved(e[0], dx, -dy);
}

}  // namespace

CPoint EllipsePoint(CRect rc, int angle) {
  const EllipseFrame frame = FrameOf(rc);
  const double radians = vectalo::DegreesToRadians(angle);
  return CPoint(TruncateToInt(std::cos(radians) * frame.halfWidth + frame.centerX),
                TruncateToInt(std::sin(radians) * frame.halfHeight + frame.centerY));
}

CFPoint EllipsePoint(CFRect rc, int angle) {
  const EllipseFrame frame = FrameOf(rc);
  const double radians = vectalo::DegreesToRadians(angle);
  return CFPoint(std::cos(radians) * frame.halfWidth + frame.centerX,
                 std::sin(radians) * frame.halfHeight + frame.centerY);
}

int GetEllipsePointArray(CFRect rc, int start, int sweep, int step, CFPoint* pts, int capacity) {
  return FillEllipse(FrameOf(rc), start, sweep, step, pts, capacity);
}

int GetEllipsePointArray(CRect rc, int start, int sweep, int step, CFPoint* pts, int capacity) {
  return FillEllipse(FrameOf(rc), start, sweep, step, pts, capacity);
}

int GetEllipsePointArray(CRect rc, int start, int sweep, int step, CPoint* pts, int capacity) {
  return FillEllipse(FrameOf(rc), start, sweep, step, pts, capacity);
}

int GetRoundRectPointArray(CFRect rc, CFPoint corner, CFPoint* pts, int capacity) {
  if (pts == nullptr || capacity < kOutlinePoints) return 0;
  CFRect cornerRect(-corner.x / 2, -corner.y / 2, corner.x / 2, corner.y / 2);
  cornerRect.OffsetRect(rc.CenterPoint());
  CFPoint ellipse[kCornerPoints];
  if (GetEllipsePointArray(cornerRect, 0, 360, 10, ellipse, kCornerPoints) != kCornerPoints) return 0;
  SpreadCorners(ellipse, (rc.Width() - corner.x) / 2, (rc.Height() - corner.y) / 2, pts);
  return kOutlinePoints;
}

namespace {

template <typename Point>
int RoundRectOnIntegers(const CRect& rc, const CPoint& corner, Point* pts, int capacity) {
  if (pts == nullptr || capacity < kOutlinePoints) return 0;
  CRect cornerRect(-corner.x / 2, -corner.y / 2, corner.x / 2, corner.y / 2);
  cornerRect.OffsetRect(rc.CenterPoint());
  Point ellipse[kCornerPoints];
  if (GetEllipsePointArray(cornerRect, 0, 360, 10, ellipse, kCornerPoints) != kCornerPoints) return 0;
  SpreadCorners(ellipse, (rc.Width() - corner.x) / 2, (rc.Height() - corner.y) / 2, pts);
  return kOutlinePoints;
}

}  // namespace

int GetRoundRectPointArray(CRect rc, CPoint corner, CFPoint* pts, int capacity) {
  return RoundRectOnIntegers(rc, corner, pts, capacity);
}

int GetRoundRectPointArray(CRect rc, CPoint corner, CPoint* pts, int capacity) {
  return RoundRectOnIntegers(rc, corner, pts, capacity);
}
