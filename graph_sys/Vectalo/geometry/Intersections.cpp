// Distances between points and segments, and where segments, rectangles and circles meet.
#include <algorithm>
#include <cmath>

#include "compat/diag.h"
#include "graph/GeoFunctions.h"

namespace {

// Measures distances and finds crossings with plain coordinate arithmetic. The segment tests rest
// on CrossingParameters, which solves for the crossing of two endless lines, and on Within01,
// which limits that crossing to the segments themselves, ends included. Rectangles are handled as
// four sides after a cheap bounding box test. Circles use the distance to the segment or, for the
// crossing points, the foot of the perpendicular from the centre.
double Length(double dx, double dy) { return std::sqrt(dx * dx + dy * dy); }

// The line A*x + B*y + E = 0 through a and b.
struct LineEquation {
  double A;
  double B;
  double E;
};

LineEquation LineThrough(const CFPoint& a, const CFPoint& b) {
  const double A = b.y - a.y;
  const double B = a.x - b.x;
  // (A, B) is perpendicular to a-b and (-B, A) is b - a, neither scaled to length 1, so users
  // divide by A*A + B*B or its root.
  return {A, B, -B * a.y - A * a.x};
}

// Where on a1-a2 (r) and on b1-b2 (s) the two lines cross; false for parallel lines.
bool CrossingParameters(const CFPoint& a1, const CFPoint& a2, const CFPoint& b1, const CFPoint& b2, double& r,
                        double& s) {
  const double d = (a2.x - a1.x) * (b2.y - b1.y) - (a2.y - a1.y) * (b2.x - b1.x);
  if (d == 0) return false;
  // For (0,0)-(4,4) and (0,4)-(4,0), d is -32 and both r and s come to -16 / -32 = 0.5, the middle
  // of each segment.
  r = ((a1.y - b1.y) * (b2.x - b1.x) - (a1.x - b1.x) * (b2.y - b1.y)) / d;
  s = ((a1.y - b1.y) * (a2.x - a1.x) - (a1.x - b1.x) * (a2.y - a1.y)) / d;
  return true;
}

bool Within01(double t) { return t >= 0 && t <= 1; }

// Closed overlap of the segment's bounding box with the rectangle.
bool BoxTouchesRect(const CFPoint& p1, const CFPoint& p2, const CFRect& rc) {
  return std::min(p1.x, p2.x) <= rc.right && std::max(p1.x, p2.x) >= rc.left && std::min(p1.y, p2.y) <= rc.bottom &&
         std::max(p1.y, p2.y) >= rc.top;
}

}  // namespace

double distancePointLine(CFPoint& p, CFPoint& a, CFPoint& b) {
  // A segment of no length would make squared zero and the division for t meaningless.
  if (a.x == b.x && a.y == b.y) return Length(p.x - a.x, p.y - a.y);
  const double abX = b.x - a.x;
  const double abY = b.y - a.y;
  const double squared = abX * abX + abY * abY;
  const double t = ((p.x - a.x) * abX + (p.y - a.y) * abY) / squared;
  // t is the place of the perpendicular foot along a-b; outside 0 to 1 the nearest point is an end
  // of the segment.
  if (t < 0) return Length(p.x - a.x, p.y - a.y);
  if (t > 1) return Length(p.x - b.x, p.y - b.y);
  // The cross product over the length of a-b. For p (3,5) and a-b from (0,0) to (4,0) it is 20 /
  // 16 * 4 = 5.
  return std::fabs((a.y - p.y) * abX - (a.x - p.x) * abY) / squared * std::sqrt(squared);
}

double distanceLineLine(CFPoint& a1, CFPoint& a2, CFPoint& b1, CFPoint& b2) {
  if (a1.x == a2.x && a1.y == a2.y) return distancePointLine(a1, b1, b2);
  if (b1.x == b2.x && b1.y == b2.y) return distancePointLine(b2, a1, a2);
  double r = 0;
  double s = 0;
  if (CrossingParameters(a1, a2, b1, b2, r, s) && Within01(r) && Within01(s)) return 0;
  // Segments that do not cross are nearest at an end of one of them, so four point distances
  // suffice. This also covers parallel segments, for which CrossingParameters gives no answer.
  return std::min({distancePointLine(b1, a1, a2), distancePointLine(b2, a1, a2), distancePointLine(a2, b1, b2),
                   distancePointLine(a1, b1, b2)});
}

int LineIntersectLine(CFPoint a1, CFPoint a2, CFPoint b1, CFPoint b2, CFPoint* out) {
  double r = 0;
  double s = 0;
  if (!CrossingParameters(a1, a2, b1, b2, r, s) || !Within01(r) || !Within01(s)) return 0;
  if (out != nullptr) *out = CFPoint(a1.x + r * (a2.x - a1.x), a1.y + r * (a2.y - a1.y));
  return 1;
}

// out needs room for two points. A segment wholly inside the rectangle crosses no side and gives
// 0, and one through the top-left corner meets two sides there, so that point is stored twice. The
// box test expects left <= right and top <= bottom.
int LineIntersectRect(CFPoint p1, CFPoint p2, CFRect rc, CFPoint* out, int& count) {
  count = 0;
  ASSERT(out != nullptr);
  if (!BoxTouchesRect(p1, p2, rc)) return 0;
  const CFPoint topLeft(rc.left, rc.top);
  const CFPoint topRight(rc.right, rc.top);
  const CFPoint bottomLeft(rc.left, rc.bottom);
  const CFPoint bottomRight(rc.right, rc.bottom);
  const CFPoint sides[4][2] = {{topLeft, bottomLeft}, {topLeft, topRight}, {topRight, bottomRight},
                               {bottomLeft, bottomRight}};
  for (int side = 0; side < 4; ++side) {
    // The left and top sides always report; the right and bottom ones only while there is room
    // for a second point, so out never holds more than 2.
    if (side >= 2 && count >= 2) break;
    CFPoint meeting;
    if (LineIntersectLine(p1, p2, sides[side][0], sides[side][1], &meeting)) {
      if (out != nullptr) out[count] = meeting;
      ++count;
    }
  }
  return count > 0;
}

int LineIntersectRect(CFPoint p1, CFPoint p2, CFRect rc, int inside) {
  // A segment wholly inside crosses no side, so with inside set its ends are tested first.
  if (inside && (rc.PtInRect(p1) || rc.PtInRect(p2))) return 1;
  if (!BoxTouchesRect(p1, p2, rc)) return 0;
  const CFPoint topLeft(rc.left, rc.top);
  const CFPoint topRight(rc.right, rc.top);
  const CFPoint bottomLeft(rc.left, rc.bottom);
  const CFPoint bottomRight(rc.right, rc.bottom);
  return LineIntersectLine(p1, p2, topLeft, bottomLeft, nullptr) ||
         LineIntersectLine(p1, p2, topLeft, topRight, nullptr) ||
         LineIntersectLine(p1, p2, topRight, bottomRight, nullptr) ||
         LineIntersectLine(p1, p2, bottomLeft, bottomRight, nullptr);
}

CFPoint GetVerticalFootToLine(CFPoint a, CFPoint b, CFPoint p) {
  ASSERT(a.x != b.x || a.y != b.y);
  if (a.x == b.x && a.y == b.y) return a;  // the line shrinks to a point
  const LineEquation line = LineThrough(a, b);
  // D is the dot product of p with b - a. For a (0,0), b (4,0) and p (3,5), D is 12 and squared is
  // 16, which gives the foot (3,0).
  const double D = line.A * p.y - line.B * p.x;
  const double squared = line.A * line.A + line.B * line.B;
  return CFPoint(-(D * line.B + line.A * line.E) / squared, (D * line.A - line.E * line.B) / squared);
}

// Works on the endless line through a and b, so the points may lie beyond either end. out needs
// room for two; a tangent line has h = 0 and stores the same point twice.
int GetInterPtsOfLineAndCircle(CFPoint a, CFPoint b, CFPoint c, double r, CFPoint* out) {
  if (out == nullptr || r < 0 || (a.x == b.x && a.y == b.y)) return 0;
  const LineEquation line = LineThrough(a, b);
  const double dist = std::fabs(line.A * c.x + line.B * c.y + line.E) / std::sqrt(line.A * line.A + line.B * line.B);
  if (dist > r) return 0;
  const CFPoint foot = GetVerticalFootToLine(a, b, c);
  // Half the chord, by Pythagoras: radius 5 and distance 3 give 4. The test of dist against r
  // keeps the root from a negative number.
  const double h = std::sqrt(r * r - dist * dist);
  const double length = Length(b.x - a.x, b.y - a.y);
  const double ux = (b.x - a.x) / length;
  const double uy = (b.y - a.y) / length;
  out[0] = CFPoint(foot.x + ux * h, foot.y + uy * h);
  out[1] = CFPoint(foot.x - ux * h, foot.y - uy * h);
  return 1;
}

int LineIntersectCircle(CFPoint a, CFPoint b, CFPoint c, double r, int inside) {
  ASSERT(r > 0);
  if (inside && (Length(a.x - c.x, a.y - c.y) < r || Length(b.x - c.x, b.y - c.y) < r)) return 1;
  // The distance is to the segment, not the endless line, and the comparison is strict, so merely
  // touching the circle does not count.
  return distancePointLine(c, a, b) < r;
}
