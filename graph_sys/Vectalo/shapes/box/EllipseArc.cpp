// The elliptic arc's geometry: its points, flips, extent, handles and hit tests.
#include <algorithm>
#include <new>

#include "graph/EllipseArc.h"
#include "graph/GeoFunctions.h"
#include "graph/Global.h"

namespace {

constexpr int kDefaultStart = 45;
constexpr int kDefaultEnd = 135;
// Normalised angles lie in 0..360, so an arc asks for at most 361 points and fits.
constexpr int kArcCapacity = 364;

// Negative angles come up by whole turns; above 360 they go down to their remainder (360 stays).
int NormaliseDegree(int degree) {
  // The remainder of a negative number is zero or negative in C++, hence the second step: -30
  // stays -30 and becomes 330, while -720 gives 0 at once.
  if (degree < 0) {
    degree %= 360;
    if (degree < 0) degree += 360;
  }
  // 360 has to survive: an arc from 270 to 360 would otherwise become 270 to 0 and ask for a
  // negative number of points.
  if (degree > 360) degree %= 360;
  return degree;
}

// Entry 4 of the cursor table is the move cursor, so handle 4 takes entry 5. The two angle handles
// share entry 6, and -1 leaves the cursor as it is.
int ArcCursorEntry(int handle) {
  if (handle >= 0 && handle <= 3) return handle;
  if (handle == 4) return 5;
  if (handle == 5 || handle == 6) return 6;
  return -1;
}

}  // namespace

CEllipseArc::CEllipseArc() : CRectObj() {
  m_nObjectShape = SHAPE_ELLIPSEARC;
  InitEArcInfo();
}

CEllipseArc::CEllipseArc(const CFRect& rect) : CRectObj(rect) {
  m_nObjectShape = SHAPE_ELLIPSEARC;
  InitEArcInfo();
}

CEllipseArc::~CEllipseArc() = default;

void CEllipseArc::InitEArcInfo() {
  m_nStartDegree = m_nShadowStartDegree = kDefaultStart;
  m_nEndDegree = m_nShadowEndDegree = kDefaultEnd;
}

// Asks for one point per degree with both ends included, so 45 to 135 asks for 91. The points are
// taken on the upright ellipse and rotated afterwards, and the vector is cut to the number really
// produced. Drawing, extent and hit tests all start from here.
std::vector<CFPoint> CEllipseArc::ArcPoints() {
  const int a = NormaliseDegree(m_nStartDegree);
  const int b = NormaliseDegree(m_nEndDegree);
  std::vector<CFPoint> points(kArcCapacity);
  const int n = GetEllipsePointArray(GetObjectRect(), a, b - a + 1, 1, points.data(), kArcCapacity);
  points.resize(static_cast<size_t>(n));
  if (n > 0) CalcRotatePointArray(points.data(), nullptr, n);
  return points;
}

// The smallest upright rectangle around the given points; the pie passes its sector through the
// same code. Unless bare is set, a line wider than 1 adds its whole scaled width on every side:
// width 3 at base scale 2 adds 6.
CFRect CEllipseArc::BoundsOf(const std::vector<CFPoint>& arc, int bare) {
  std::vector<CFPoint> points = arc;
  // While a selected object is being edited, the extent covers the rotated box instead of the arc,
  // so that it takes in the box corners where handles sit. GetRotatedCorners writes four points,
  // hence the resize.
  if (m_nStatus == OBJECT_STATUS_SELECTED && CGlobal::m_IsPaintFlag) {
    points.resize(4);
    GetRotatedCorners(points.data());
  }
  if (points.empty()) return GetObjectRect();
  CFRect r(points[0].x, points[0].y, points[0].x, points[0].y);
  for (const CFPoint& p : points) {
    r.left = std::min(r.left, p.x);
    r.right = std::max(r.right, p.x);
    r.top = std::min(r.top, p.y);
    r.bottom = std::max(r.bottom, p.y);
  }
  if (!bare && m_LineStyle.m_width > 1) {
    const double grow = m_LineStyle.m_width * CGlobal::basescale;
    r.InflateRect(grow, grow);
  }
  r.NormalizeRect();
  return r;
}

CFRect CEllipseArc::GetPosition(int bare) { return BoundsOf(ArcPoints(), bare); }

void CEllipseArc::HoriFlip() {
  const int start = m_nStartDegree;
  m_nStartDegree = 180 - m_nEndDegree;
  m_nEndDegree = 180 - start;
}

// The same exchange about the horizontal axis: 30..100 becomes 260..330.
void CEllipseArc::VertFlip() {
  const int start = m_nStartDegree;
  m_nStartDegree = 360 - m_nEndDegree;
  m_nEndDegree = 360 - start;
}

void CEllipseArc::HoriFlipShadow() {
  const int start = m_nShadowStartDegree;
  m_nShadowStartDegree = 180 - m_nShadowEndDegree;
  m_nShadowEndDegree = 180 - start;
}

void CEllipseArc::VertFlipShadow() {
  const int start = m_nShadowStartDegree;
  m_nShadowStartDegree = 360 - m_nShadowEndDegree;
  m_nShadowEndDegree = 360 - start;
}

CBaseObj* CEllipseArc::Clone() {
  auto* copy = new (std::nothrow) CEllipseArc(CFRect(m_BaseInfo.rcPosition));
  if (copy) {
    RectClone(copy);
    copy->m_nStartDegree = m_nStartDegree;
    copy->m_nEndDegree = m_nEndDegree;
    copy->m_nShadowStartDegree = m_nShadowStartDegree;
    copy->m_nShadowEndDegree = m_nShadowEndDegree;
  }
  return copy;
}

int CEllipseArc::SetObjectProp(CBaseObj* source) {
  if (!CRectObj::SetObjectProp(source)) return 0;
  // A source that is no arc still counts as success and leaves the angles alone. A pie passes the
  // cast too, because it derives from the arc.
  if (auto* arc = dynamic_cast<CEllipseArc*>(source)) {
    m_nStartDegree = arc->m_nStartDegree;
    m_nEndDegree = arc->m_nEndDegree;
    m_nShadowStartDegree = arc->m_nShadowStartDegree;
    m_nShadowEndDegree = arc->m_nShadowEndDegree;
  }
  return 1;
}

// Returns 1 only if every arc point lies within rect, with points on its edges counted as inside;
// a partial overlap gives 0. The rect must have left <= right and top <= bottom, as it is not
// normalised here.
int CEllipseArc::IntersectRect(CFRect rect) {
  for (const CFPoint& p : ArcPoints()) {
    if (p.x < rect.left || p.x > rect.right || p.y < rect.top || p.y > rect.bottom) return 0;
  }
  return 1;
}

int CEllipseArc::PtInObject(CFPoint point) {
  std::vector<CFPoint> points = ArcPoints();
  // Inside the segment between the arc and its chord.
  if (points.size() >= 3 && PointInPolygon(point, points.data(), static_cast<int>(points.size()))) return 1;
  return PtNearHandle(point);
}

CFPoint CEllipseArc::GetHandlePos(UINT index) {
  CFPoint p;
  // Handles 5 and 6 sit at the ends of the arc. They are found on the upright ellipse like the box
  // handles, so the one rotation below serves all of them.
  if (index == 5) {
    p = EllipsePoint(GetObjectRect(), m_nStartDegree);
  } else if (index == 6) {
    p = EllipsePoint(GetObjectRect(), m_nEndDegree);
  } else {
    p = BoxHandlePos(index);
  }
  CalcRotatePointArray(&p, nullptr, 1);
  return p;
}

int CEllipseArc::HitTestHandles(CFPoint point, CTransDriver* driver) {
  // The angle handles are tried first, so they stay reachable where they overlap a box handle.
  static const UINT kOrder[] = {5, 6, 0, 1, 2, 3, 4};
  return HitTestHandlesInOrder(point, driver, kOrder, 7);
}

int CEllipseArc::SetCursor(CFPoint point, CTransDriver* driver) { return SetCursorWith(point, driver, ArcCursorEntry); }

int CEllipseArc::GetOutlinePtNums() { return static_cast<int>(ArcPoints().size()); }

// The caller provides room for GetOutlinePtNums() points, and the angles and the box must not
// change between the two calls, since each works the points out anew.
void CEllipseArc::GetOutlinePts(CFPoint* out) {
  const std::vector<CFPoint> points = ArcPoints();
  std::copy(points.begin(), points.end(), out);
}
