// Joining a line end to a device, bus bar, node or line: the connection point on each side, the
// placing of the end, and the records on both partners. Everything that can refuse is checked
// before anything changes, so a refused join leaves both objects as they were.
#include <cmath>
#include <vector>

#include "LinksRoom.h"
#include "graph/BaseLine.h"
#include "graph/BaseObj.h"
#include "graph/DevPowerLine.h"
#include "graph/GeoFunctions.h"
#include "graph/Global.h"
#include "graph/PointObj.h"

namespace {

double Dist(const CFPoint& a, const CFPoint& b) { return std::hypot(a.x - b.x, a.y - b.y); }

CBaseLine* AsLine(CBaseObj* obj) { return dynamic_cast<CBaseLine*>(obj); }

// A power line laid as cable joins only at its ends.
bool IsCable(CBaseObj* obj) {
  auto* power = dynamic_cast<CDevPowerLine*>(obj);
  return power && power->GetLayMode() != 0;
}

}  // namespace

// Gives an end number, 0 or 1, not a vertex index; -1 without a point or a line of two vertices.
// On (0,0), (5,0), (10,0) the point (7,0) is 7 from the first and 3 from the last, so the answer
// is 1 although the last vertex is 2. A tie gives 0.
int CViewWnd::GetNearerLineEnd(CFPoint* point, CBaseObj* line) {
  CBaseLine* base = AsLine(line);
  if (!point || !base || base->GetOutlinePtNums() < 2) return -1;
  const double first = Dist(*point, base->GetPointPos(0));
  const double last = Dist(*point, base->GetPointPos(base->GetOutlinePtNums() - 1));
  return first <= last ? 0 : 1;
}

BYTE CViewWnd::IsLineEndFreeAt(CBaseObj* line, CFPoint* point) {
  if (!line || !point) return 0;
  const int shape = line->GetObjectShape();
  if (shape != SHAPE_LINKLINE && shape != SHAPE_POWERLINE) return 0;
  CBaseLine* base = AsLine(line);
  if (!base || base->GetOutlinePtNums() < 2) return 0;
  // A link line is judged by its nearer end at any distance, a power line only by a handle at the
  // point. No vertex is inserted, so asking changes nothing.
  const int end = shape == SHAPE_LINKLINE ? GetNearerLineEnd(point, line) : HitOrInsertVertex(point, line, FALSE);
  return end >= 0 && IsLinkPointFree(end, line) ? 1 : 0;
}

// There is no distance limit: a symbol with link points always yields one, and -1 means it has
// none or is not a point object.
int CViewWnd::NearestLinkPoint(CFPoint* point, CBaseObj* device) {
  auto* symbol = dynamic_cast<CPointObj*>(device);
  if (!point || !symbol) return -1;
  const int n = symbol->GetLinkNum();
  int best = -1;
  double bestDist = 0;
  for (int i = 0; i < n; ++i) {
    const double d = Dist(*point, symbol->GetLinkPoint(i));
    if (best < 0 || d < bestDist) {  // ties keep the first
      best = i;
      bestDist = d;
    }
  }
  return best;
}

// Returns the vertex under the point. With insert set, a point within 4.0 of a segment gets a new
// vertex there and is itself moved onto it.
int CViewWnd::HitOrInsertVertex(CFPoint* point, CBaseObj* line, BOOL insert) {
  CBaseLine* base = AsLine(line);
  if (!point || !base) return -1;
  const int hit = line->HitTestHandles(*point, &m_GraphGUI);
  if (hit >= 0) return hit;
  if (!insert) return -1;
  const int n = base->GetOutlinePtNums();
  for (int i = 0; i + 1 < n; ++i) {
    CFPoint a = base->GetPointPos(i);
    CFPoint b = base->GetPointPos(i + 1);
    if (distancePointLine(*point, a, b) > 4.0) continue;
    const double d1 = Dist(*point, a);
    const double d2 = Dist(*point, b);
    // The share t / (t + 1) equals d1 / (d1 + d2). With distances 3 and 1, t is 3 and the vertex
    // lies three quarters of the way from a to b.
    const double t = d2 < 1e-8 ? 0 : d1 / d2;
    const CFPoint at(a.x + (b.x - a.x) * t / (t + 1), a.y + (b.y - a.y) * t / (t + 1));
    // Noted before AddPoint, so that the step holds the line without the new vertex.
    NoteChange(line);
    if (!base->AddPoint(at, i + 1)) return -1;
    *point = at;
    return i + 1;
  }
  return -1;
}

// The meaning of the index depends on the shape: 0 for a node or bus bar, the end number for a
// link line, the vertex for a power line, the link point number for a device. Records store it in
// this form. -1 means nothing to join.
int CViewWnd::FindLinkIndexAt(CFPoint* point, CBaseObj* obj) {
  if (!point || !obj) return -1;
  switch (obj->GetObjectShape()) {
    case SHAPE_LINKNODE:
    case SHAPE_BUSLINE: return 0;
    case SHAPE_LINKLINE: return GetNearerLineEnd(point, obj);
    case SHAPE_POWERLINE: return HitOrInsertVertex(point, obj, FALSE);
    case SHAPE_POINTDEVICE: return NearestLinkPoint(point, obj);
    default: return -1;
  }
}

void CViewWnd::MoveLineEnd(CBaseObj* line, CFPoint* point, int k, BYTE whole) {
  CBaseLine* base = AsLine(line);
  if (!base || !point || base->GetOutlinePtNums() == 0) return;
  // For a link line k is an end number, so 1 on a line of four vertices becomes vertex 3. For
  // other lines k is the vertex itself.
  if (line->GetObjectShape() == SHAPE_LINKLINE && k != 0) k = base->GetOutlinePtNums() - 1;
  if (k < 0 || k >= base->GetOutlinePtNums()) return;
  NoteChange(line);
  const CFPoint at = base->GetPointPos(k);
  if (whole) {
    // The whole line shifts by the distance that brings vertex k onto the point; otherwise only
    // that vertex moves and the line changes shape.
    line->MoveObject(CFSize(point->x - at.x, point->y - at.y));
  } else {
    CFPoint to = *point;
    base->SetPointPos(k, to);
  }
}

// Shifts the whole symbol until link point k lies on the point. Only the old place is repainted
// here; the joins redraw the object afterwards.
void CViewWnd::MoveSymbolToLinkPoint(CBaseObj* obj, int k, CFPoint* point) {
  auto* symbol = dynamic_cast<CPointObj*>(obj);
  if (!symbol || obj->GetObjectShape() != SHAPE_POINTDEVICE || k < 0 || !point || k >= symbol->GetLinkNum()) return;
  CRect before = DeviceRect(obj);
  const CFPoint at = symbol->GetLinkPoint(k);
  NoteChange(obj);
  obj->MoveObject(CFSize(point->x - at.x, point->y - at.y));
  before.InflateRect(3, 3);
  RedrawRect(&before, FALSE);
}

// The line through a and b counts as endless, while c to d is a true segment. With a (0,0), b
// (1,0), c (5,-1) and d (5,1), t is 5 and u is 0.5, so the crossing (5,0) beyond b is accepted.
// This lets a line end that stops short be extended to its target.
int CViewWnd::IntersectLineSegment(const CFPoint& a, const CFPoint& b, const CFPoint& c, const CFPoint& d,
                                   CFPoint* out) {
  const double rx = b.x - a.x, ry = b.y - a.y;
  const double sx = d.x - c.x, sy = d.y - c.y;
  const double denom = rx * sy - ry * sx;
  // Parallel directions, or a segment of no length, have no single crossing, and the division
  // below would fail.
  if (std::fabs(denom) < 1e-12) return 0;
  const double t = ((c.x - a.x) * sy - (c.y - a.y) * sx) / denom;
  const double u = ((c.x - a.x) * ry - (c.y - a.y) * rx) / denom;
  constexpr double eps = 1e-9;
  (void)t;
  if (u < -eps || u > 1 + eps) return 0;
  if (out) *out = CFPoint(a.x + t * rx, a.y + t * ry);
  return 1;
}

// Sets the point to the place where both sides will meet: the line's present end when the line
// stays, the target's connection point when the end moves.
void CViewWnd::GetLinkPosition(CBaseObj* line, CFPoint* point, int end, CBaseObj* obj, int index, BOOL moveEnd) {
  CBaseLine* base = AsLine(line);
  if (!base || !point || base->GetOutlinePtNums() < 2) return;
  const int n = base->GetOutlinePtNums();
  const int k = line->GetObjectShape() == SHAPE_LINKLINE ? (end == 0 ? 0 : n - 1) : end;
  if (k < 0 || k >= n) return;
  if (!moveEnd) {
    *point = base->GetPointPos(k);
    return;
  }
  if (!obj) return;
  if (obj->GetObjectShape() == SHAPE_POINTDEVICE) {
    if (auto* symbol = dynamic_cast<CPointObj*>(obj)) *point = symbol->GetLinkPoint(index);
    return;
  }
  if (obj->GetObjectShape() == SHAPE_LINKNODE) {
    *point = obj->GetPosition(0).CenterPoint();
    return;
  }
  // The result is not read: without a crossing the point keeps the value the caller gave.
  FindLinkPointOnTarget(line, end, obj, point);
}

int CViewWnd::FindLinkPointOnTarget(CBaseObj* line, int end, CBaseObj* target, CFPoint* out) {
  CBaseLine* base = AsLine(line);
  if (!base || !target || end < 0 || base->GetOutlinePtNums() < 2) return 0;
  const int n = base->GetOutlinePtNums();
  const int k = line->GetObjectShape() == SHAPE_LINKLINE ? (end == 0 ? 0 : n - 1) : end;
  if (k >= n) return 0;
  const CFPoint tip = base->GetPointPos(k);
  // The neighbouring vertex sets the direction in which the end segment is extended.
  const CFPoint inner = base->GetPointPos(k == 0 ? 1 : k - 1);
  const int m = target->GetOutlinePtNums();
  if (m < 2) return 0;
  std::vector<CFPoint> outline(static_cast<size_t>(m));
  target->GetOutlinePts(outline.data());
  for (int i = 0; i + 1 < m; ++i) {
    // The first outline segment crossed wins, in outline order and not by distance.
    if (IntersectLineSegment(inner, tip, outline[i], outline[i + 1], out)) return 1;
  }
  return 0;
}

// Joins the line's nearer end to the object. With moveEnd the end goes to the object; without it
// the line stays and a point device moves to the end.
BYTE CViewWnd::LinkLinkLineToObject(CBaseObj* line, CFPoint* point, CBaseObj* obj, BOOL moveEnd) {
  if (!line || !point || !obj || line == obj || line->GetObjectShape() != SHAPE_LINKLINE) return 0;
  if (!IsLinkableShape(obj->GetObjectShape()) || !obj->Link() || !line->Link()) return 0;
  const int end = GetNearerLineEnd(point, line);
  if (end < 0 || !IsLinkPointFree(end, line)) return 0;
  const int index = FindLinkIndexAt(point, obj);
  if (index < 0) return 0;
  // The partner's side must take the record too: a link line's end holds one partner only.
  if (obj->GetObjectShape() == SHAPE_LINKLINE && !IsLinkPointFree(index, obj)) return 0;
  // On a cable only the first and last vertex may take a connection.
  if (IsCable(obj) && index != 0 && index != AsLine(obj)->GetOutlinePtNums() - 1) return 0;
  CFPoint at = *point;
  GetLinkPosition(line, &at, end, obj, index, moveEnd);
  if (moveEnd) {
    MoveLineEnd(line, &at, end, FALSE);
  } else {
    MoveSymbolToLinkPoint(obj, index, &at);
  }
  // Both sides get a record, each with its own index; the deleting and following code depends on
  // finding the pair.
  AddLinkRecord(line, obj, end);
  AddLinkRecord(obj, line, index);
  *point = at;
  RedrawObject(line, FALSE);
  RedrawObject(obj, FALSE);
  return 1;
}
