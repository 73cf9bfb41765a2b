// Hit tests, handles, outline and cursor of the line base: they work on rotated copies of the
// vertices.
#include <memory>

#include "compat/diag.h"
#include "compat/wnd/cursor_api.h"
#include "graph/BaseLine.h"
#include "graph/GeoFunctions.h"
#include "graph/Global.h"
#include "graph/ObjCursors.h"
#include "graph/PaintInfo.h"
#include "graph/TransDriver.h"

namespace {

// Index into _objCursors, used while the pointer is over a handle.
constexpr int kCrossCursor = 6;
constexpr int kMoveCursor = 4;

// Measures p against each stored segment and stops at the first one nearer than CGlobal::dbExt.
// Fewer than two vertices give no segment and so no hit. A polygon's closing segment is not among
// those tested.
bool NearSomeSegment(CFPoint p, CFPoint* v, int n) {
  for (int i = 0; i + 1 < n; ++i) {
    if (distancePointLine(p, v[i], v[i + 1]) < CGlobal::dbExt) return true;
  }
  return false;
}

}  // namespace

int CBaseLine::AndRect(CFRect r) { return CBaseObj::AndRect(r); }

// Tests containment rather than mere contact: one rotated vertex outside r gives 0, while a vertex
// exactly on an edge still counts as inside.
int CBaseLine::IntersectRect(CFRect r) {
  r.NormalizeRect();
  std::unique_ptr<CFPoint[]> v(NewRotatedCopy());
  if (!v) return 0;
  for (int i = 0; i < PointCount(); ++i) {
    if (v[i].x < r.left || v[i].x > r.right || v[i].y < r.top || v[i].y > r.bottom) return 0;
  }
  return 1;
}

int CBaseLine::PtInObject(CFPoint p) {
  std::unique_ptr<CFPoint[]> v(NewRotatedCopy());
  if (!v) return 0;  // without the working copy nothing can be said to be hit
  const int count = PointCount();
  // The handles of a selected line are tried first, each as a square reaching dbExt to every side
  // of its vertex, so a handle hit counts even where the shape test below would miss.
  if (m_nStatus == OBJECT_STATUS_SELECTED && CGlobal::m_IsPaintFlag) {
    const double e = CGlobal::dbExt;
    for (UINT i = 0; i < GetHandleCount(); ++i) {
      const CFPoint h = GetHandlePos(i);
      if (h.x - e <= p.x && p.x <= h.x + e && h.y - e <= p.y && p.y <= h.y + e) return 1;
    }
  }
  // A polygon is hit through its interior, so it never reaches the segment test.
  if (m_nObjectShape == SHAPE_POLYGON) return count >= 3 && PointInPolygon(p, v.get(), count) ? 1 : 0;
  return NearSomeSegment(p, v.get(), count) ? 1 : 0;
}

// Leaves the int reference untouched and ignores the float; only the distance to the segments
// decides.
int CBaseLine::IsPointOnLine(CFPoint p, int&, float) {
  std::unique_ptr<CFPoint[]> v(NewRotatedCopy());
  if (!v) return 0;
  return NearSomeSegment(p, v.get(), PointCount()) ? 1 : 0;
}

CFPoint CBaseLine::GetHandlePos(UINT i) {
  ASSERT(i < GetHandleCount());
  if (i >= GetHandleCount()) return GetNoPoint();
  // Only this local copy is turned, so the stored vertex keeps its unrotated position.
  CFPoint h = m_pPoints[i];
  CalcRotatePointArray(&h, nullptr, 1);
  return h;
}

// out must have room for PointCount() points; it is left untouched for a line without vertices.
void CBaseLine::GetOutlinePts(CFPoint* out) {
  if (!out || PointCount() < 1) return;
  CalcRotatePointArray(m_pPoints, out, PointCount());
}

// Returns the index of the handle under p, or -1. With a driver, the box, p and the handles are
// all mapped to client coordinates before they are compared.
int CBaseLine::HitTestHandles(CFPoint p, CTransDriver* td) {
  CFRect position = GetPosition(0);
  CRect client;
  if (td) {
    td->MapToClient(&position, &client);
  } else {
    client.SetRect(RoundHalfUpToInt(position.left), RoundHalfUpToInt(position.top), RoundHalfUpToInt(position.right),
                   RoundHalfUpToInt(position.bottom));
    client.NormalizeRect();
  }
  // An object no larger than one handle offers none, so it can still be picked by its body.
  if (std::max(client.Width(), client.Height()) <= _objpaintinfo.nHandleWidth) return -1;
  if (td) td->MapToClient(&p, nullptr, 1);
  const CPoint at = p.PNT();
  // Where handles overlap, the lowest index wins.
  for (UINT i = 0; i < GetHandleCount(); ++i) {
    CFPoint h = GetHandlePos(i);
    if (td) td->MapToClient(&h, nullptr, 1);
    if (GetPointRect(h).PtInRect(at)) return static_cast<int>(i);
  }
  return -1;
}

int CBaseLine::SetCursor(CFPoint p, CTransDriver* td) {
  if (m_nStatus == OBJECT_STATUS_NORMAL || !CanDrawNow() || !PtInPosition(p)) return 0;
  // Handles go before the body because they sit on the vertices, where the body test would usually
  // succeed too.
  if (HitTestHandles(p, td) >= 0) {
    ::SetCursor(_objCursors[kCrossCursor]);
    return 1;
  }
  if (PtInObject(p) == 1) {
    ::SetCursor(_objCursors[kMoveCursor]);
    return 1;
  }
  return 0;
}
