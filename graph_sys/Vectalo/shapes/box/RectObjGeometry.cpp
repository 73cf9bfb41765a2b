// The rectangle's geometry on its four rotated corners: outline, handles, hit tests, cursors and
// the three region searches.
#include <algorithm>
#include <cmath>

#include "afxgdi.h"
#include "compat/wnd/cursor_api.h"
#include "graph/GeoFunctions.h"
#include "graph/Global.h"
#include "graph/ObjCursors.h"
#include "graph/PaintInfo.h"
#include "graph/RectObj.h"
#include "graph/TransDriver.h"

namespace {

// Far outside every display: where handles the object does not have are placed.
constexpr double kFarCoordinate = -268435457.0;

constexpr int kCursorMove = 4;

int RectCursorEntry(int handle) {
  if (handle >= 0 && handle <= 3) return handle;
  return handle == 4 ? 5 : kCursorMove;
}

}  // namespace

// The order runs round the box: left top, right top, right bottom, left bottom. The searches below
// take i and (i + 1) % 4 as an edge, and drawing relies on the same numbering, for instance for
// the brush origin at corner 3.
void CRectObj::GetRotatedCorners(CFPoint corners[4]) {
  const FRECT& r = m_BaseInfo.rcPosition;
  corners[0] = CFPoint(r.left, r.top);
  corners[1] = CFPoint(r.right, r.top);
  corners[2] = CFPoint(r.right, r.bottom);
  corners[3] = CFPoint(r.left, r.bottom);
  CalcRotatePointArray(corners, nullptr, 4);
}

void CRectObj::GetOutlinePts(CFPoint* out) { GetRotatedCorners(out); }

CFPoint CRectObj::BoxHandlePos(UINT index) {
  const CFRect r = GetObjectRect();
  switch (index) {
    case 0: return CFPoint(r.left, r.top);
    case 1: return CFPoint(r.right, r.top);
    case 2: return CFPoint(r.right, r.bottom);
    case 3: return CFPoint(r.left, r.bottom);
    // Handle 4 lies inside the box at half height, an eighth of the width from the right edge: a
    // box from (0, 0) to (80, 40) has it at (70, 20).
    case 4: return CFPoint(r.right - r.Width() / 8, r.top + r.Height() / 2);
    default:
      return CFPoint(kFarCoordinate - _objpaintinfo.nHandleWidth, kFarCoordinate - _objpaintinfo.nHandleHeight);
  }
}

CFPoint CRectObj::GetHandlePos(UINT index) {
  CFPoint p = BoxHandlePos(index);
  CalcRotatePointArray(&p, nullptr, 1);
  return p;
}

int CRectObj::PtNearHandle(CFPoint point) {
  // Handles only count while a selected object is being edited.
  if (m_nStatus != OBJECT_STATUS_SELECTED || !CGlobal::m_IsPaintFlag) return 0;
  // The reach is in world units: with 3, a handle at (10, 10) answers within the square from 7 to
  // 13.
  const double e = CGlobal::dbExt;
  for (UINT i = 0; i < GetHandleCount(); ++i) {
    const CFPoint h = GetHandlePos(i);
    if (CFRect(h.x - e, h.y - e, h.x + e, h.y + e).PtInRect(point)) return 1;
  }
  return 0;
}

int CRectObj::PtInObject(CFPoint point) {
  CFPoint corners[4];
  GetRotatedCorners(corners);
  if (PointInPolygon(point, corners, 4)) return 1;
  return PtNearHandle(point);
}

// Returns the number of the first handle in the given order that is hit, or -1, so the order
// decides between overlapping handles. The comparison is made in client pixels; without a driver,
// world coordinates are taken as pixels.
int CRectObj::HitTestHandlesInOrder(CFPoint point, CTransDriver* driver, const UINT* order, int count) {
  CFRect bounds = GetPosition(0);
  CRect client;
  if (driver) {
    driver->MapToClient(&bounds, &client);
  } else {
    client = CRect(RoundHalfUpToInt(bounds.left), RoundHalfUpToInt(bounds.top), RoundHalfUpToInt(bounds.right),
                   RoundHalfUpToInt(bounds.bottom));
    client.NormalizeRect();
  }
  // Handles of objects this small would cover the whole object.
  if (std::max(client.Width(), client.Height()) <= _objpaintinfo.nHandleWidth) return -1;

  // The point was passed by value, so mapping it in place does not reach the caller.
  if (driver) driver->MapToClient(&point, nullptr, 1);
  const CPoint at = point.PNT();
  for (int i = 0; i < count; ++i) {
    CFPoint h = GetHandlePos(order[i]);
    if (driver) driver->MapToClient(&h, nullptr, 1);
    if (GetPointRect(h).PtInRect(at)) return static_cast<int>(order[i]);
  }
  return -1;
}

int CRectObj::HitTestHandles(CFPoint point, CTransDriver* driver) {
  static const UINT kOrder[] = {0, 1, 2, 3, 4};
  return HitTestHandlesInOrder(point, driver, kOrder, 5);
}

// Returns 1 when the object claims the point and 0 when it does not. A handle whose entry is
// outside the table still returns 1 but leaves the cursor unchanged.
int CRectObj::SetCursorWith(CFPoint point, CTransDriver* driver, int (*entryForHandle)(int handle)) {
  if (m_nStatus == OBJECT_STATUS_NORMAL || !CanDrawNow() || !PtInPosition(point)) return 0;
  const int handle = HitTestHandles(point, driver);
  if (handle == -1) {
    if (PtInObject(point) != 1) return 0;
    ::SetCursor(_objCursors[kCursorMove]);
    return 1;
  }
  const int entry = entryForHandle(handle);
  if (entry >= 0 && entry < OBJ_CURSOR_COUNT) ::SetCursor(_objCursors[entry]);
  return 1;
}

int CRectObj::SetCursor(CFPoint point, CTransDriver* driver) { return SetCursorWith(point, driver, RectCursorEntry); }

int CRectObj::SearchByBox(CFRect box, int mode) {
  box.NormalizeRect();
  CFPoint c[4];
  GetRotatedCorners(c);
  // Mode 1 asks for the whole rectangle inside the box; other modes accept any contact.
  if (mode == 1) {
    for (int i = 0; i < 4; ++i) {
      if (!box.PtInRect(c[i]) || LineIntersectRect(c[i], c[(i + 1) % 4], box, 0)) return 0;
    }
    return 1;
  }
  for (int i = 0; i < 4; ++i) {
    if (LineIntersectRect(c[i], c[(i + 1) % 4], box, 1)) return 1;
  }
  // No edge met the box, but the box may still lie entirely inside the rectangle, where its centre
  // is enough to tell: a box of 40..60 within 0..100 is found through (50, 50).
  return PointInPolygon(box.CenterPoint(), c, 4) ? 1 : 0;
}

int CRectObj::SearchByCircle(CFPoint centre, double radius, int mode) {
  CFPoint c[4];
  GetRotatedCorners(c);
  if (mode == 1) {
    // A circle is convex, so four corners within the radius put the whole rectangle inside and no
    // edge test is needed. A corner exactly on the circle counts: 3 across and 4 down with radius
    // 5 passes.
    for (const CFPoint& p : c) {
      if (std::hypot(p.x - centre.x, p.y - centre.y) > radius) return 0;
    }
    return 1;
  }
  for (int i = 0; i < 4; ++i) {
    if (LineIntersectCircle(c[i], c[(i + 1) % 4], centre, radius, 1)) return 1;
  }
  return PointInPolygon(centre, c, 4) ? 1 : 0;
}

int CRectObj::SearchByPolygon(int count, CFPoint* points, int mode) {
  if (points == nullptr || count < 3) return 0;
  CFPoint c[4];
  GetRotatedCorners(c);
  if (mode == 1) {
    for (int i = 0; i < 4; ++i) {
      // The polygon may have notches, so an edge can leave it although both its corners are
      // inside; the crossing test catches that.
      if (!PointInPolygon(c[i], points, count) || LineIntersectPolygon(c[i], c[(i + 1) % 4], points, count, 0)) {
        return 0;
      }
    }
    return 1;
  }
  for (int i = 0; i < 4; ++i) {
    if (LineIntersectPolygon(c[i], c[(i + 1) % 4], points, count, 1)) return 1;
  }
  // As no edge met the polygon, any one of its points tells whether it lies inside the rectangle.
  return PointInPolygon(points[0], c, 4) ? 1 : 0;
}
