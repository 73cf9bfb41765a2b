// Joining power lines and new lines: the acceptance rules of a power-line join, a link line ending
// on the middle of another (split with a new node), and the drivers that join both ends of a line
// just drawn to what the snap search finds under them.
#include <cmath>
#include <vector>

#include "Drafton/NewObjectDefaults.h"
#include "LinksRoom.h"
#include "compat/wnd/modal.h"
#include "graph/BaseLine.h"
#include "graph/BaseObj.h"
#include "graph/DevPowerLine.h"
#include "graph/LinkNode.h"
#include "graph/PointObj.h"

namespace {

// Gives 0 for anything that is not a power line, so callers need no test of the kind first.
int LayMode(CBaseObj* obj) {
  auto* power = dynamic_cast<CDevPowerLine*>(obj);
  return power ? power->GetLayMode() : 0;
}

bool IsEndVertex(CBaseObj* line, int v) { return v == 0 || v == line->GetOutlinePtNums() - 1; }

}  // namespace

// Only a point device is asked whether its nearest link point is still free. The other kinds
// answer yes here, and the join itself looks at their ends.
int CViewWnd::CanLinkAt(CBaseObj* obj, CFPoint* point) {
  if (!obj || !point) return 0;
  switch (obj->GetObjectShape()) {
    case SHAPE_POINTDEVICE: {
      const int k = NearestLinkPoint(point, obj);
      return k >= 0 && IsLinkPointFree(k, obj) ? 1 : 0;
    }
    case SHAPE_LINKNODE:
    case SHAPE_LINKLINE:
    case SHAPE_BUSLINE:
    case SHAPE_POWERLINE: return 1;
    default: return 0;
  }
}

int CViewWnd::CanLinkPowerLineTo(CBaseObj* line, CBaseObj* target, CFPoint* point, BOOL atEnd) {
  if (!line || !target || !point || line == target) return 0;
  // A cable may join only by one of its own ends.
  if (LayMode(line) != 0 && !atEnd) return 0;
  switch (target->GetObjectShape()) {
    case SHAPE_POINTDEVICE: {
      const int k = NearestLinkPoint(point, target);
      return k >= 0 && IsLinkPointFree(k, target) ? 1 : 0;
    }
    case SHAPE_POWERLINE: {
      // A copy and no inserting, so the question leaves both the caller's point and the target as
      // they are.
      CFPoint at = *point;
      const int t = HitOrInsertVertex(&at, target, FALSE);
      const bool targetEnd = t >= 0 && IsEndVertex(target, t);
      // A middle vertex may only meet another power line's end. An end may meet a line with lay
      // mode 0 anywhere, but a cable only at its ends.
      if (!atEnd) return targetEnd ? 1 : 0;
      return LayMode(target) == 0 || targetEnd ? 1 : 0;
    }
    case SHAPE_LINKNODE:
    // Nodes and bus bars take line ends, not middle vertices.
    case SHAPE_BUSLINE: return atEnd ? 1 : 0;
    default: return 0;
  }
}

// The point must lie on a handle of the line; that vertex is the one joined. Returns 0 when the
// rules of CanLinkPowerLineTo, or a connection already there, stand against it.
BYTE CViewWnd::LinkPowerLineTo(CBaseObj* line, CFPoint* point, CBaseObj* target, BOOL moveLine) {
  if (!line || !point || !target || line->GetObjectShape() != SHAPE_POWERLINE || !line->Link() || !target->Link())
    return 0;
  const int v = HitOrInsertVertex(point, line, FALSE);
  if (v < 0 || !IsLinkPointFree(v, line)) return 0;
  const BOOL atEnd = IsEndVertex(line, v);
  if (!CanLinkPowerLineTo(line, target, point, atEnd)) return 0;
  int k;
  if (target->GetObjectShape() == SHAPE_POWERLINE) {
    // A line end meeting the middle of a power line puts a vertex into it there.
    k = HitOrInsertVertex(point, target, atEnd);
    if (k < 0 || !IsLinkPointFree(k, target)) return 0;
  } else {
    // For other targets the index is looked up first, and the point is then set to the exact
    // meeting place for whichever side moves.
    k = FindLinkIndexAt(point, target);
    if (k < 0) return 0;
    GetLinkPosition(line, point, v, target, k, moveLine);
  }
  if (moveLine) {
    MoveLineEnd(line, point, v, FALSE);
  } else {
    MoveSymbolToLinkPoint(target, k, point);
  }
  // The vertex goes into the line's record and the target's own index into the target's record, so
  // that each side can find the other.
  AddLinkRecord(line, target, v);
  AddLinkRecord(target, line, k);
  RedrawObject(line, FALSE);
  RedrawObject(target, FALSE);
  return 1;
}

// Cuts the target at the point and joins three ends to a new node there: the given line and both
// halves of the target.
void CViewWnd::InsertLinkNodeAt(CBaseObj* line, CFPoint* point, int, CBaseObj* target) {
  if (!line || !point || !target) return;
  const double r = m_SnapHalf;
  auto* node = new CLinkNode(CFRect(point->x - r, point->y - r, point->x + r, point->y + r));
  node->SetFeatureType(static_cast<FT_TYPE>(GetShapeFeatureType(SHAPE_LINKNODE, 0)));
  SetNewObjectDefaults(&m_GraphGUI, node);
  // The node must be accepted before the target is cut: a refusal changes nothing.
  if (!CanAddObject(node)) {
    node->Delete();
    return;
  }
  CBaseObj* first = nullptr;
  CBaseObj* second = nullptr;
  // A failed cut leaves no use for the node, which has not been added to the graph yet and is
  // deleted.
  if (!BreakLinkLine(target, point, &first, &second)) {
    node->Delete();
    return;
  }
  if (!AddNewObject(node)) {
    node->Delete();
    return;
  }
  const CFPoint at = node->GetPosition(0).CenterPoint();
  for (CBaseObj* piece : {line, first, second}) {
    // Each piece joins with its end nearest to the node's centre. The copy is renewed because each
    // join writes its final position back.
    CFPoint p = at;
    LinkLinkLineToObject(piece, &p, node, TRUE);
  }
}

BYTE CViewWnd::LinkLineEndTo(CBaseObj* line, CFPoint* point, CBaseObj* target) {
  if (!line || !point || !target || line == target) return 0;
  const int end = GetNearerLineEnd(point, line);
  if (end < 0 || !IsLinkPointFree(end, line)) return 0;
  // The end segment is extended to the target's outline; without a crossing the point stays as
  // given.
  GetLinkPosition(line, point, end, target, 0, TRUE);
  MoveLineEnd(line, point, end, FALSE);
  // The target is cut only where the meeting point lies away from its ends.
  if (!IsNearLineEnd(target, point)) InsertLinkNodeAt(line, point, end, target);
  return 1;
}

// Returns 1 only if something was connected at that point. The array is fetched just for its
// count.
BYTE CViewWnd::UnlinkAtPoint(CFPoint* point, CBaseObj* obj) {
  const int i = FindLinkIndexAt(point, obj);
  if (i < 0) return 0;
  CBaseObj** linked = nullptr;
  const int n = GetLinkedObjectsAt(obj, linked, i);
  delete[] linked;
  if (n <= 0) return 0;
  RemovePointLinks(obj, i);
  return 1;
}

// Picks the device's link point for one half of a cut line: second means the half begins at the
// cut, otherwise it ends there.
int CViewWnd::LinkPointNearLineEnd(CBaseObj* line, CBaseObj* device, BOOL second) {
  auto* base = dynamic_cast<CBaseLine*>(line);
  auto* symbol = dynamic_cast<CPointObj*>(device);
  if (!base || !symbol || base->GetOutlinePtNums() < 2) return -1;
  // The vertex next to the cut is used, not the cut end itself: both halves meet at the same
  // place, so their tips could not tell two link points apart. For a half of two vertices this is
  // its far end.
  const int index = second ? 1 : base->GetOutlinePtNums() - 2;
  if (symbol->GetLinkNum() < 1) return -1;
  CFPoint at = base->GetPointPos(index);
  return NearestLinkPoint(&at, device);
}

// The partners of the target that have a handle at the point (lines ending there too).
static std::vector<CBaseObj*> PartnersAt(CViewWnd* canvas, CBaseObj* target, CBaseObj* line, CFPoint* point) {
  std::vector<CBaseObj*> out;
  CBaseObj** linked = nullptr;
  const int n = canvas->GetLinkedObjects(target, linked);
  for (int i = 0; i < n; ++i) {
    CBaseObj* other = linked[i];
    // The line itself is no partner to join, and the target is left out because the callers join
    // it separately.
    if (other == line || other == target) continue;
    if (other->HitTestHandles(*point, canvas->GetGraphGUI()) < 0) continue;
    out.push_back(other);
  }
  delete[] linked;
  return out;
}

// Joins one end of a link line to whatever the snap search finds under the point, then tries the
// target's partners that have a handle there.
void CViewWnd::LinkLinkLineEndAt(CBaseObj* line, CFPoint* point) {
  if (!line || !point || line->GetObjectShape() != SHAPE_LINKLINE) return;
  CBaseObj* target = SearchSnapTarget(point, line->GetFeatureType(), line);
  if (!target) return;
  // Gathered before the first join, which may cut the target and change its connections.
  const std::vector<CBaseObj*> others = PartnersAt(this, target, line, point);
  if (target->GetObjectShape() == SHAPE_LINKLINE) {
    LinkLineEndTo(line, point, target);
  } else {
    LinkLinkLineToObject(line, point, target, TRUE);
  }
  // Each of these joins checks the line's end again, so once it holds a record the remaining ones
  // are refused.
  for (CBaseObj* other : others) {
    if (other->GetObjectShape() == SHAPE_LINKLINE) {
      LinkLineEndTo(line, point, other);
    } else {
      LinkLinkLineToObject(line, point, other, TRUE);
    }
  }
}

void CViewWnd::LinkPowerLineEndAt(CBaseObj* line, CFPoint* point) {
  if (!line || !point || line->GetObjectShape() != SHAPE_POWERLINE) return;
  CBaseObj* target = SearchSnapTarget(point, line->GetFeatureType(), line);
  if (!target) return;
  const auto join = [&](CBaseObj* other) {
    if (other->GetObjectShape() == SHAPE_LINKLINE) {
      // A link line found here changes roles: its end is joined to the power line, since
      // LinkPowerLineTo does not accept a link line as target.
      LinkLinkLineToObject(other, point, line, TRUE);
    } else {
      LinkPowerLineTo(line, point, other, TRUE);
    }
  };
  // The partners come before the target itself, and all of them share the same point, which each
  // join may adjust.
  for (CBaseObj* other : PartnersAt(this, target, line, point)) join(other);
  join(target);
}

void CViewWnd::LinkNewLinkLine(CBaseObj* line) {
  auto* base = dynamic_cast<CBaseLine*>(line);
  if (!base || line->GetObjectShape() != SHAPE_LINKLINE || base->GetOutlinePtNums() < 1) return;
  // Both ends are read into copies, because the join moves the point it is given to the final
  // meeting place.
  CFPoint first = base->GetPointPos(0);
  LinkLinkLineEndAt(line, &first);
  CFPoint last = base->GetPointPos(base->GetOutlinePtNums() - 1);
  LinkLinkLineEndAt(line, &last);
}

void CViewWnd::LinkNewPowerLine(CBaseObj* line) {
  auto* base = dynamic_cast<CBaseLine*>(line);
  if (!base || line->GetObjectShape() != SHAPE_POWERLINE || base->GetOutlinePtNums() < 1) return;
  CFPoint first = base->GetPointPos(0);
  LinkPowerLineEndAt(line, &first);
  CFPoint last = base->GetPointPos(base->GetOutlinePtNums() - 1);
  LinkPowerLineEndAt(line, &last);
  // Only a message: the joins made above stay in place.
  if (AreLineEndsOnSameObject(line)) AfxMessageBox("线路的两端连接在同一个对象上。!", MB_OK | MB_ICONEXCLAMATION);
}

// The line keeps its place here; a point device is moved onto it instead.
BYTE CViewWnd::LinkLineToObject(CBaseObj* obj, CBaseObj* line, CFPoint* point) {
  if (!obj || !line || !point) return 0;
  if (line->GetObjectShape() == SHAPE_LINKLINE) return LinkLinkLineToObject(line, point, obj, FALSE);
  if (line->GetObjectShape() == SHAPE_POWERLINE) return LinkPowerLineTo(line, point, obj, FALSE);
  return 0;
}

// Puts a device into a link line: the line is cut at the device's centre and each half joined to a
// link point. With link points at (-2,0) and (2,0) on a line from (-10,0) to (10,0), the first
// half takes the left point and the second the right one.
void CViewWnd::LinkDeviceToCutLinkLine(CBaseObj* device, CBaseObj* line) {
  if (!device || !line || line->GetObjectShape() != SHAPE_LINKLINE) return;
  CFPoint centre = device->GetPosition(0).CenterPoint();
  // Only a device that offers a link point to each half is placed on the line: otherwise the
  // line would be cut and its halves left hanging.
  if (NearestLinkPoint(&centre, device) < 0) return;
  CBaseObj* a = nullptr;
  CBaseObj* b = nullptr;
  if (!BreakLinkLine(line, &centre, &a, &b)) return;
  const int ka = LinkPointNearLineEnd(a, device, FALSE);
  const int kb = LinkPointNearLineEnd(b, device, TRUE);
  auto* symbol = dynamic_cast<CPointObj*>(device);
  if (ka >= 0) {
    CFPoint at = symbol->GetLinkPoint(ka);
    // The half's end moves to the link point, so the device stays where it was placed.
    LinkLinkLineToObject(a, &at, device, TRUE);
  }
  if (kb >= 0) {
    CFPoint at = symbol->GetLinkPoint(kb);
    LinkLinkLineToObject(b, &at, device, TRUE);
  }
}

// The point is taken by value, since the join would write its result back into it.
void CViewWnd::LinkMovedDevice(CBaseObj* device, CBaseObj* target, CFPoint at) {
  if (device && target) LinkLineToObject(device, target, &at);
}

// Drops the connections of the vertex being dragged; no new join is made here.
void CViewWnd::RelinkDraggedVertex(CBaseObj* line, int vertex) {
  auto* base = dynamic_cast<CBaseLine*>(line);
  if (!base || vertex < 0 || vertex >= line->GetOutlinePtNums()) return;
  const int n = line->GetOutlinePtNums();
  int end = vertex;
  if (line->GetObjectShape() == SHAPE_LINKLINE) {
    // Inner vertices of a link line carry no connections, so dragging one changes nothing.
    if (vertex != 0 && vertex != n - 1) return;
    // Turns the vertex into an end number: on a line of four vertices, vertex 3 becomes end 1. For
    // a power line the vertex index is used as it is.
    end = vertex == 0 ? 0 : 1;
  } else if (line->GetObjectShape() != SHAPE_POWERLINE) {
    return;
  }
  // The end's connections go on both sides; the other end's stay.
  if (!IsLinkPointFree(end, line)) RemovePointLinks(line, end);
}
