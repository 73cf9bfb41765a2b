// The pick-up: a press of the selection tool on the selection grabs it to move it, resize it by a
// handle or turn it, and makes the pick-up's drop (DropTool.h) the current tool; and the points the
// drag's outline and its drop start from.
#include <algorithm>
#include <initializer_list>
#include <memory>

#include "DragRoom.h"
#include "DropTool.h"
#include "graph/BaseObj.h"

namespace {

bool IsAnyOf(int shape, std::initializer_list<int> codes) {
  return std::find(codes.begin(), codes.end(), shape) != codes.end();
}

// The drag of a selected object pressed at a point: 0 when it offers none.
int DragKindFor(CBaseObj* obj, int handle, CFPoint point) {
  const int shape = obj->GetObjectShape();
  if (handle >= 0) {
    if (IsAnyOf(shape, {SHAPE_POLYLINE, SHAPE_POLYGON, SHAPE_LINKLINE, SHAPE_BUSLINE, SHAPE_POWERLINE, SHAPE_IMAGE,
                        SHAPE_CLOCK, SHAPE_PLUGIN, SHAPE_ATS, SHAPE_ATSNODE, SHAPE_ATSEDGE}))
      return CDropTool::kResize;
    if (IsAnyOf(shape,
                {SHAPE_RECT, SHAPE_ROUNDRECT, SHAPE_ELLIPSE, SHAPE_ELLIPSEARC, SHAPE_PIE, SHAPE_GRID, SHAPE_POINT,
                 SHAPE_LINKNODE, SHAPE_BUTTON, SHAPE_METER, SHAPE_COUNTER, SHAPE_CONTAINER, SHAPE_POINTDEVICE,
                 SHAPE_CURVE, SHAPE_BAR, SHAPE_STATUS, SHAPE_SIGN, SHAPE_PIEGRP, SHAPE_YAOKONG})) {
      return handle == 4 ? CDropTool::kTurn : CDropTool::kResize;
    }
    if (IsAnyOf(shape, {SHAPE_TEXT, SHAPE_YAOCE, SHAPE_REALSTRING})) return CDropTool::kTurn;
    return 0;
  }
  if (IsAnyOf(shape, {SHAPE_POLYLINE, SHAPE_POLYGON, SHAPE_LINKLINE, SHAPE_BUSLINE, SHAPE_POWERLINE})) {
    return obj->PtInObject(point) ? CDropTool::kMove : 0;
  }
  return CDropTool::kMove;
}

}  // namespace

int CViewWnd::BeginDragAt(UINT flags, CFPoint point, int* picked) {
  if (picked) *picked = 0;
  if (ChosenToolAs<CDropTool>()) SetTool(nullptr);
  if (m_SelList.GetListLen() == 0) return 0;
  int result = 0;
  int kind = 0;
  int handle = -1;
  int index = -1;
  CBaseObj* grabbed = nullptr;
  for (int i = 0; i < m_SelList.GetListLen(); ++i) {
    auto* obj = static_cast<CBaseObj*>(m_SelList.GetNth(i));
    if (!obj || !obj->PtInPosition(point)) continue;
    if (flags & MK_SHIFT) {
      CRect r = RemoveFromSelection(obj);
      if (!r.IsRectEmpty()) {
        RedrawRect(&r, FALSE);
        UpdateOverview();
      }
      return 1;
    }
    handle = obj->HitTestHandles(point, &m_GraphGUI);
    kind = DragKindFor(obj, handle, point);
    if (kind == 0) continue;
    index = i;
    grabbed = obj;
    result = 1;
    break;
  }
  if (!grabbed || !AreAllUnlocked(&m_SelList)) return result;
  if ((kind == CDropTool::kResize || kind == CDropTool::kTurn) && !CanHandleDrag(&m_SelList, index)) return result;
  if (kind == CDropTool::kMove) {
    PrepareMoveSelection(&m_SelList, nullptr);
    index = m_SelList.Find(grabbed);
    if (index < 0) return result;
  }
  // The drag's state is the drop's from the press on.
  auto drop = std::make_unique<CDropTool>(Tools(), kind);
  drop->State().handle = handle;
  drop->State().index = index;
  drop->RecordStart(point);
  // The selection tool's press picks up: the drop takes the input once that press has returned.
  RequestTool(std::move(drop));
  if (picked) *picked = kind;
  // The canvas holds the mouse until the next press drops what was picked up. The pointer is not
  // confined: a press outside the canvas (on the property grid, a bar) must reach the canvas as
  // outside, where it ends the pick-up, not be pulled onto the canvas's edge and drop there.
  if (m_hWnd) SetCapture();
  return result;
}

void CDropTool::RecordStart(CFPoint point) {
  const int kind = m_DragKind;
  CDragState& d = m_State;
  if (kind == CDropTool::kMove) {
    d.start = d.last = point;
    return;
  }
  auto* g = d.index >= 0 ? static_cast<CBaseObj*>(m_Canvas.Selection().GetNth(d.index)) : nullptr;
  if (!g || (kind != CDropTool::kResize && kind != CDropTool::kTurn) || d.handle < 0) return;
  const UINT h = static_cast<UINT>(d.handle);
  d.last = g->GetHandlePos(h);
  if (kind == CDropTool::kTurn) return;
  const int shape = g->GetObjectShape();
  const UINT last = g->GetHandleCount() > 0 ? g->GetHandleCount() - 1 : 0;
  if (IsAnyOf(shape, {SHAPE_POLYLINE, SHAPE_LINKLINE, SHAPE_ATSEDGE, SHAPE_BUSLINE, SHAPE_POWERLINE})) {
    if (h == 0) {
      d.start = g->GetHandlePos(1);
    } else {
      d.start = g->GetHandlePos(h - 1);
      if (h != last) d.ref = g->GetHandlePos(h + 1);
    }
  } else if (shape == SHAPE_POLYGON) {
    d.start = g->GetHandlePos(h == 0 ? last : h - 1);
    d.ref = g->GetHandlePos(h == last ? 0 : h + 1);
  } else if ((shape == SHAPE_ROUNDRECT && h == 5) ||
             (IsAnyOf(shape, {SHAPE_ELLIPSEARC, SHAPE_PIE}) && (h == 5 || h == 6))) {
    d.start = d.last;
  } else {
    d.start = g->GetHandlePos((h + 2) % 4);
  }
}
