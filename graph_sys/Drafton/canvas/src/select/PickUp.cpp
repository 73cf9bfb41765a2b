// The pick-up: a press of the selection tool on the selection grabs it to move it, resize it by a
// handle or turn it. The tool decides what the press picks up and hands the drag's state to the
// pick-up's drop (drag/DropTool.h), which takes the input once the press has returned.
#include <algorithm>
#include <initializer_list>
#include <memory>

#include "../drag/DropTool.h"
#include "EasyList.h"
#include "SelectTool.h"
#include "graph/BaseObj.h"
#include "graph/GraphGUI.h"

namespace {

bool IsShapeAmong(int shape, std::initializer_list<int> codes) {
  return std::find(codes.begin(), codes.end(), shape) != codes.end();
}

// The drag of a selected object pressed at a point: 0 when it offers none.
int DragKindFor(CBaseObj* obj, int handle, CFPoint point) {
  const int shape = obj->GetObjectShape();
  if (handle >= 0) {
    if (IsShapeAmong(shape, {SHAPE_POLYLINE, SHAPE_POLYGON, SHAPE_LINKLINE, SHAPE_BUSLINE, SHAPE_POWERLINE, SHAPE_IMAGE,
                             SHAPE_CLOCK, SHAPE_PLUGIN, SHAPE_ATS, SHAPE_ATSNODE, SHAPE_ATSEDGE}))
      return CDropTool::kResize;
    if (IsShapeAmong(shape,
                     {SHAPE_RECT, SHAPE_ROUNDRECT, SHAPE_ELLIPSE, SHAPE_ELLIPSEARC, SHAPE_PIE, SHAPE_GRID, SHAPE_POINT,
                      SHAPE_LINKNODE, SHAPE_BUTTON, SHAPE_METER, SHAPE_COUNTER, SHAPE_CONTAINER, SHAPE_POINTDEVICE,
                      SHAPE_CURVE, SHAPE_BAR, SHAPE_STATUS, SHAPE_SIGN, SHAPE_PIEGRP, SHAPE_YAOKONG})) {
      return handle == 4 ? CDropTool::kTurn : CDropTool::kResize;
    }
    if (IsShapeAmong(shape, {SHAPE_TEXT, SHAPE_YAOCE, SHAPE_REALSTRING})) return CDropTool::kTurn;
    return 0;
  }
  if (IsShapeAmong(shape, {SHAPE_POLYLINE, SHAPE_POLYGON, SHAPE_LINKLINE, SHAPE_BUSLINE, SHAPE_POWERLINE})) {
    return obj->PtInObject(point) ? CDropTool::kMove : 0;
  }
  return CDropTool::kMove;
}

}  // namespace

int CSelectTool::PickUp(UINT flags, CFPoint point) {
  CEasyList& selection = m_Canvas.Selection();
  if (selection.GetListLen() == 0) return 0;
  int result = 0;
  int kind = 0;
  int handle = -1;
  int index = -1;
  CBaseObj* grabbed = nullptr;
  for (int i = 0; i < selection.GetListLen(); ++i) {
    auto* obj = static_cast<CBaseObj*>(selection.GetNth(i));
    if (!obj || !obj->PtInPosition(point)) continue;
    if (flags & MK_SHIFT) {
      CRect r = m_Canvas.RemoveFromSelection(obj);
      if (!r.IsRectEmpty()) {
        m_Canvas.RedrawRect(&r, FALSE);
        m_Canvas.UpdateOverview();
      }
      return 1;
    }
    handle = obj->HitTestHandles(point, &m_Canvas.Transform());
    kind = DragKindFor(obj, handle, point);
    if (kind == 0) continue;
    index = i;
    grabbed = obj;
    result = 1;
    break;
  }
  if (!grabbed || !m_Canvas.SelectionUnlocked()) return result;
  if ((kind == CDropTool::kResize || kind == CDropTool::kTurn) && !m_Canvas.CanHandleDrag(index)) return result;
  if (kind == CDropTool::kMove) {
    m_Canvas.PrepareSelectionMove();
    index = selection.Find(grabbed);
    if (index < 0) return result;
  }
  // The drag's state is the drop's from the press on; the drop takes the input once this press has
  // returned.
  m_Canvas.RequestTool(std::make_unique<CDropTool>(m_Canvas.DropSide(), kind,
                                                   CDropTool::StartState(kind, grabbed, handle, index, point)));
  // The canvas holds the mouse until the next press drops what was picked up. The pointer is not
  // confined: a press outside the canvas (on the property grid, a bar) must reach the canvas as
  // outside, where it ends the pick-up, not be pulled onto the canvas's edge and drop there.
  m_Canvas.HoldMouse();
  return result;
}
