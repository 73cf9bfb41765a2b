// The drag's state at its pick-up: the points the outline and the drop start from, by the grabbed
// object's kind and handle.
#include <algorithm>
#include <initializer_list>

#include "DropTool.h"
#include "graph/BaseObj.h"

namespace {

bool IsStartShape(int shape, std::initializer_list<int> codes) {
  return std::find(codes.begin(), codes.end(), shape) != codes.end();
}

}  // namespace

CDragState CDropTool::StartState(int kind, CBaseObj* grabbed, int handle, int index, CFPoint point) {
  CDragState d;
  d.handle = handle;
  d.index = index;
  if (kind == CDropTool::kMove) {
    // Both points begin at the press, so the offset between them is zero until the pointer moves.
    d.start = d.last = point;
    return d;
  }
  CBaseObj* g = grabbed;
  // Without an object or a handle, the state goes back holding just handle and index.
  if (!g || (kind != CDropTool::kResize && kind != CDropTool::kTurn) || d.handle < 0) return d;
  const UINT h = static_cast<UINT>(d.handle);
  d.last = g->GetHandlePos(h);
  // A turn needs no fixed point here, so start and ref keep their initial values.
  if (kind == CDropTool::kTurn) return d;
  const int shape = g->GetObjectShape();
  // The count is checked first because 0 - 1 would wrap around in unsigned arithmetic.
  const UINT last = g->GetHandleCount() > 0 ? g->GetHandleCount() - 1 : 0;
  if (IsStartShape(shape, {SHAPE_POLYLINE, SHAPE_LINKLINE, SHAPE_ATSEDGE, SHAPE_BUSLINE, SHAPE_POWERLINE})) {
    // An end vertex has one neighbour, so ref stays unset for the first and last handles.
    if (h == 0) {
      d.start = g->GetHandlePos(1);
    } else {
      d.start = g->GetHandlePos(h - 1);
      if (h != last) d.ref = g->GetHandlePos(h + 1);
    }
  } else if (shape == SHAPE_POLYGON) {
    // A polygon is closed, so its neighbours wrap around: with 5 handles, handle 0 gets start from
    // 4 and ref from 1.
    d.start = g->GetHandlePos(h == 0 ? last : h - 1);
    d.ref = g->GetHandlePos(h == last ? 0 : h + 1);
  } else if ((shape == SHAPE_ROUNDRECT && h == 5) ||
             (IsStartShape(shape, {SHAPE_ELLIPSEARC, SHAPE_PIE}) && (h == 5 || h == 6))) {
    d.start = d.last;
  } else {
    // For corners 0 to 3 this is the opposite corner: 1 gives 3, and 3 gives 1.
    d.start = g->GetHandlePos((h + 2) % 4);
  }
  return d;
}
