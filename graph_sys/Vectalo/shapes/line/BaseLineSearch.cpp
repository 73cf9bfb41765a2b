// The three area searches of the line base, on the stored vertices. A polygon adds its closing
// segment and its interior.
#include "compat/diag.h"
#include "graph/BaseLine.h"
#include "graph/GeoFunctions.h"

namespace {

// Calls visit(a, b) for each segment until it returns true; a polygon's closing segment is last.
template <typename Visit>
bool AnySegment(const CFPoint* v, int n, bool closed, Visit visit) {
  // Stopping at i + 1 < n keeps v[i + 1] in range; with one vertex or none nothing is visited.
  for (int i = 0; i + 1 < n; ++i) {
    if (visit(v[i], v[i + 1])) return true;
  }
  return closed && n >= 2 && visit(v[n - 1], v[0]);
}

}  // namespace

// Mode 1 asks for a line wholly inside r; other modes accept contact or overlap.
int CBaseLine::SearchByBox(CFRect r, int mode) {
  const int n = PointCount();
  ASSERT(n >= 2);
  if (n < 1) return 0;
  r.NormalizeRect();
  const CFRect box = GetPosition(0);
  // Boxes that are fully apart end the search early; boxes that share just an edge go on to the
  // exact tests.
  if (r.left > box.right || r.right < box.left || r.top > box.bottom || r.bottom < box.top) return 0;
  const bool closed = m_nObjectShape == SHAPE_POLYGON;
  if (mode == 1) {
    for (int i = 0; i < n; ++i) {
      if (!r.PtInRect(m_pPoints[i])) return 0;
    }
    // With all vertices inside, a segment that LineIntersectRect still reports against the border
    // turns the result to 0.
    return AnySegment(m_pPoints, n, closed, [&](CFPoint a, CFPoint b) { return LineIntersectRect(a, b, r, 0) != 0; })
               ? 0
               : 1;
  }
  if (AnySegment(m_pPoints, n, closed, [&](CFPoint a, CFPoint b) { return LineIntersectRect(a, b, r, 1) != 0; })) {
    return 1;
  }
  // No segment met r, so r lies entirely inside or entirely outside the polygon, and its centre
  // can speak for the whole rectangle.
  return closed && n >= 3 && PointInPolygon(r.CenterPoint(), m_pPoints, n) ? 1 : 0;
}

int CBaseLine::SearchByCircle(CFPoint c, double radius, int mode) {
  const int n = PointCount();
  if (n < 1) return 0;
  const bool closed = m_nObjectShape == SHAPE_POLYGON;
  if (mode == 1) {
    for (int i = 0; i < n; ++i) {
      const CFSize d = m_pPoints[i] - c;
      // Comparing squares avoids a root. An offset of (3, 4) with radius 5 gives 25 > 25, which is
      // false, so a vertex on the circle is inside. Vertices are enough here: a segment between
      // two points of a disc stays in the disc.
      if (d.cx * d.cx + d.cy * d.cy > radius * radius) return 0;
    }
    return 1;
  }
  if (AnySegment(m_pPoints, n, closed,
                 [&](CFPoint a, CFPoint b) { return LineIntersectCircle(a, b, c, radius, 1) != 0; })) {
    return 1;
  }
  // Catches a circle lying within the polygon without reaching its outline.
  return closed && n >= 3 && PointInPolygon(c, m_pPoints, n) ? 1 : 0;
}

int CBaseLine::SearchByPolygon(int count, CFPoint* poly, int mode) {
  const int n = PointCount();
  if (n < 1 || !poly || count < 3) return 0;
  const bool closed = m_nObjectShape == SHAPE_POLYGON;
  if (mode == 1) {
    for (int i = 0; i < n; ++i) {
      if (!PointInPolygon(m_pPoints[i], poly, count)) return 0;
    }
    // The search polygon may be concave, so a segment can leave it although both ends are inside;
    // the segments are therefore checked as well as the vertices.
    return AnySegment(m_pPoints, n, closed,
                      [&](CFPoint a, CFPoint b) { return LineIntersectPolygon(a, b, poly, count, 0) != 0; })
               ? 0
               : 1;
  }
  if (AnySegment(m_pPoints, n, closed,
                 [&](CFPoint a, CFPoint b) { return LineIntersectPolygon(a, b, poly, count, 1) != 0; })) {
    return 1;
  }
  // Without a crossing, all of poly is on one side of the outline, so its first vertex is enough.
  return closed && n >= 3 && PointInPolygon(poly[0], m_pPoints, n) ? 1 : 0;
}
