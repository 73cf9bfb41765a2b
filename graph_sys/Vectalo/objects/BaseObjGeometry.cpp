// Position, rotation, overlap and hit tests, moving, sizing and zooming of the root display object.
#include <algorithm>

#include "compat/diag.h"
#include "graph/BaseObj.h"

#include "common/ResizedBox.h"
#include "graph/GeoFunctions.h"
#include "graph/Global.h"
#include "graph/PaintInfo.h"

namespace {

struct Corners {
  CFPoint points[4];
};

Corners CornersOf(const FRECT& r) {
  return {{CFPoint(r.left, r.top), CFPoint(r.right, r.top), CFPoint(r.right, r.bottom), CFPoint(r.left, r.bottom)}};
}

// Needs at least one point, since the first one seeds the bounds.
CFRect BoundsOf(const CFPoint* points, int n) {
  CFRect bounds(points[0].x, points[0].y, points[0].x, points[0].y);
  for (int i = 1; i < n; ++i) {
    bounds.left = std::min(bounds.left, points[i].x);
    bounds.right = std::max(bounds.right, points[i].x);
    bounds.top = std::min(bounds.top, points[i].y);
    bounds.bottom = std::max(bounds.bottom, points[i].y);
  }
  return bounds;
}

}  // namespace

// Keeps the stored angle within 0 to 359: -90 becomes 270 and 725 becomes 5.
void CBaseObj::SetRotateAngle(short angle) {
  int a = angle;
  while (a < 0) a += 360;
  m_BaseInfo.nRotateAngle = static_cast<short>(a % 360);
}

void CBaseObj::SetObjectRect(const CFRect& r) {
  CFRect position(r);
  position.NormalizeRect();
  m_BaseInfo.rcPosition = position;
}

CFRect CBaseObj::GetParentPosition() { return m_pParent ? m_pParent->GetPosition(0) : GetPosition(0); }

// The object's own turn comes first, about its own centre, then the turns of its parents from the
// inside out. With a null out the points are changed in place. Even a mere query through here
// resets the stored angle of an object that cannot rotate.
int CBaseObj::CalcRotatePointArray(CFPoint* pts, CFPoint* out, int n) {
  if (!CanRotate()) m_BaseInfo.nRotateAngle = 0;
  if (out && out != pts) std::copy(pts, pts + n, out);
  CFPoint* points = out ? out : pts;
  if (m_BaseInfo.nRotateAngle != 0) {
    RotatePointArray(points, nullptr, n, m_BaseInfo.nRotateAngle, GetObjectRect().CenterPoint());
  }
  if (m_pParent) m_pParent->CalcRotatePointArray(points, nullptr, n);
  return 1;
}

// Undoes CalcRotatePointArray, so the steps run in reverse: outermost parent first, own turn last
// with the opposite angle.
int CBaseObj::InvertRotatePointArray(CFPoint* pts, CFPoint* out, int n) {
  if (!CanRotate()) m_BaseInfo.nRotateAngle = 0;
  if (out && out != pts) std::copy(pts, pts + n, out);
  CFPoint* points = out ? out : pts;
  if (m_pParent) m_pParent->InvertRotatePointArray(points, nullptr, n);
  if (m_BaseInfo.nRotateAngle != 0) {
    RotatePointArray(points, nullptr, n, -m_BaseInfo.nRotateAngle, GetObjectRect().CenterPoint());
  }
  return 1;
}

// The bounds of the turned corners, not the stored rectangle: 0 to 100 by 0 to 20 at 90 degrees
// gives x 40 to 60 and y -40 to 60. Unless bare is set, a line wider than 1 adds its full scaled
// width on each side.
CFRect CBaseObj::GetPosition(int bare) {
  Corners corners = CornersOf(m_BaseInfo.rcPosition);
  CalcRotatePointArray(corners.points, nullptr, 4);
  CFRect bounds = BoundsOf(corners.points, 4);
  if (!bare && m_LineStyle.m_width > 1) {
    const double grow = m_LineStyle.m_width * CGlobal::basescale;
    bounds.InflateRect(grow, grow);
  }
  return bounds;
}

// Compares upright bounds, so a turned object can count as overlapping where only its bounding box
// reaches r. Touching edges count as overlap.
int CBaseObj::AndRect(CFRect r) {
  r.NormalizeRect();
  Corners corners = CornersOf(m_BaseInfo.rcPosition);
  CalcRotatePointArray(corners.points, nullptr, 4);
  const CFRect box = BoundsOf(corners.points, 4);
  if (box.right < r.left || box.left > r.right || box.bottom < r.top || box.top > r.bottom) return 0;
  return 1;
}

// Gives 1 only when all four turned corners lie in r, borders included; a partial overlap gives 0.
int CBaseObj::IntersectRect(CFRect r) {
  r.NormalizeRect();
  Corners corners = CornersOf(m_BaseInfo.rcPosition);
  CalcRotatePointArray(corners.points, nullptr, 4);
  for (const CFPoint& p : corners.points) {
    if (p.x < r.left || p.x > r.right || p.y < r.top || p.y > r.bottom) return 0;
  }
  return 1;
}

int CBaseObj::PtInPosition(CFPoint p) {
  Corners corners = CornersOf(m_BaseInfo.rcPosition);
  CalcRotatePointArray(corners.points, nullptr, 4);
  CFRect box = BoundsOf(corners.points, 4);
  // The margin lets a click just beside a thin object still hit it.
  box.InflateRect(CGlobal::dbExt, CGlobal::dbExt);
  return box.PtInRect(p) ? 1 : 0;
}

int CBaseObj::CanDrawNow() {
  ASSERT(m_nObjectShape != SHAPE_NONE);
  // While the paint flag is set, hidden objects are drawn as well.
  return (m_BaseInfo.bVisible || CGlobal::m_IsPaintFlag) ? 1 : 0;
}

// The root object has no handles or end points. Callers test the result with IsNoPoint, as
// ACT_ChangeLength and ACT_ChangeAngle do.
CFPoint CBaseObj::GetHandlePos(UINT) { return GetNoPoint(); }
CFPoint CBaseObj::GetStartPoint() { return GetNoPoint(); }
CFPoint CBaseObj::GetEndPoint() { return GetNoPoint(); }

int CBaseObj::MoveObject(CFSize d) {
  ASSERT(m_nObjectShape != SHAPE_NONE);
  if (m_BaseInfo.bLock) return 0;
  CFRect position = GetObjectRect();
  position.OffsetRect(d);
  m_BaseInfo.rcPosition = position;
  return 1;
}

// Returns the size really taken, which can differ from the one asked for.
CFSize CBaseObj::ChangeSize(CFSize size) {
  ASSERT(m_nObjectShape != SHAPE_NONE);
  CFRect r = ResizedBox(GetObjectRect(), size, m_BaseInfo.nRotateAngle != 0);
  // A link node stays square, with the smaller side deciding: a request for 30 by 20 gives 20 by
  // 20 about the new centre.
  if (m_nObjectShape == SHAPE_LINKNODE) {
    const CFPoint centre = r.CenterPoint();
    const double half = std::min(size.cx, size.cy) / 2;
    r.SetRect(centre.x - half, centre.y - half, centre.x + half, centre.y + half);
  }
  r.NormalizeRect();
  m_BaseInfo.rcPosition = r;
  return r.Size();
}

// Grows evenly about the centre: width 100 with sx 1.5 gains 25 on each side and becomes 150. A
// factor of 1 changes nothing.
int CBaseObj::ZoomObject(double sx, double sy) {
  CFRect r = GetObjectRect();
  r.InflateRect((sx - 1) * r.Width() / 2, (sy - 1) * r.Height() / 2);
  m_BaseInfo.rcPosition = r;
  return 1;
}

CRect CBaseObj::GetPointRect(CFPoint p) {
  // Adding 0.5 before the cut rounds non-negative coordinates to the nearest pixel: 10.6 becomes
  // 11.
  const int x = static_cast<int>(p.x + 0.5);
  const int y = static_cast<int>(p.y + 0.5);
  CRect rect(x, y, x, y);
  rect.InflateRect(_objpaintinfo.nHandleWidth / 2, _objpaintinfo.nHandleHeight / 2);
  return rect;
}
