// The canvas under the mouse and keys. Every press, release, move, wheel turn, key and double click
// goes to the current tool (CanvasTool.h): the tool chosen last, or the selection tool while no
// other is chosen. Choosing a tool is the one reset (SetTool): the tool that goes is cancelled, so
// no tool reasons about another's state. What the tool leaves (the canvas's keys, the properties a
// double click opens) is the canvas's own.
#include <cmath>
#include <utility>
#include <vector>

#include "CanvasTool.h"
#include "select/SelectTool.h"

#include "Drafton/CanvasDialogs.h"
#include "Drafton/CanvasHost.h"
#include "Drafton/CopyBuffer.h"
#include "Drafton/EditorDefaults.h"
#include "Drafton/ViewWnd.h"
#include "graph/BaseObj.h"

namespace {

CCanvasDialogs g_CanvasDialogs;

bool CtrlHeld() { return (::GetKeyState(VK_CONTROL) & 0x8000) != 0; }

}  // namespace

void SetCanvasDialogs(const CCanvasDialogs& dialogs) { g_CanvasDialogs = dialogs; }
const CCanvasDialogs& GetCanvasDialogs() { return g_CanvasDialogs; }

// Choosing tools -------------------------------------------------------------------------------------

CCanvasTool& CViewWnd::CurrentTool() const { return m_pTool ? *m_pTool : *m_pSelectTool; }

void CViewWnd::SetTool(std::unique_ptr<CCanvasTool> tool) {
  CurrentTool().Cancel();
  m_pTool = std::move(tool);
  AnnounceDrawTool();
}

void CViewWnd::RequestTool(std::unique_ptr<CCanvasTool> tool) {
  if (!m_bInPress) {
    SetTool(std::move(tool));
    return;
  }
  m_pRequestedTool = std::move(tool);
  m_bToolRequested = true;
}

void CViewWnd::RoutePress(UINT flags, CPoint point) {
  m_bInPress = true;
  CurrentTool().Press(flags, point);
  m_bInPress = false;
  if (m_bToolRequested) {
    m_bToolRequested = false;
    SetTool(std::move(m_pRequestedTool));
  }
  DropFinishedTool();
}

void CViewWnd::DropFinishedTool() {
  // A tool used up has nothing under way: it goes without a reset.
  if (m_pTool && m_pTool->Finished()) m_pTool.reset();
  AnnounceDrawTool();
}

void CViewWnd::AnnounceDrawTool() {
  if (CCanvasHost* host = GetCanvasHost()) host->DrawToolChanged(this, ChosenDrawTool());
}

void CViewWnd::EndOperation() {
  ShowSnapMark(FALSE, nullptr);
  if (m_pTool) {
    SetTool(nullptr);
    return;
  }
  m_pSelectTool->Escape();
}

void CViewWnd::ConfineMouse() {
  if (!m_hWnd) return;
  CRect client;
  GetClientRect(&client);
  ClientToScreen(&client);
  ::ClipCursor(&client);
  SetCapture();
}

void CViewWnd::FreeMouse() {
  if (::GetCapture() == m_hWnd) ::ReleaseCapture();
  ::ClipCursor(nullptr);
}

void CViewWnd::RedrawFeedback(const CRect& clip) {
  if (!m_hWnd) return;
  CClientDC dc(this);
  CRgn region;
  region.CreateRectRgnIndirect(&clip);
  dc.SelectClipRgn(&region);
  CurrentTool().RedrawFeedback(&dc);
  if (m_SnapMarkShown && m_GraphGUI.GetAttachedMap()) DrawSnapFigure(&dc, m_SnapMarkPoint);
  dc.SelectClipRgn(nullptr);
}

// The mouse -------------------------------------------------------------------------------------------

void CViewWnd::OnLButtonDown(UINT flags, CPoint point) {
  if (CCanvasHost* host = GetCanvasHost()) host->AttachGraph(this);
  CWnd::OnLButtonDown(flags, point);
  if (m_hWnd && ::GetFocus() != m_hWnd) SetFocus();
  RoutePress(flags, point);
}

void CViewWnd::OnLButtonUp(UINT flags, CPoint point) {
  SnapToGrid(&point);
  CWnd::OnLButtonUp(flags, point);
  CurrentTool().Release(flags, point);
  DropFinishedTool();
}

void CViewWnd::OnRButtonDown(UINT flags, CPoint point) {
  CWnd::OnRButtonDown(flags, point);
  // A tool that does not take the right press is left; what it showed goes with it.
  if (!CurrentTool().RightPress(flags, point)) {
    SetTool(nullptr);
    return;
  }
  DropFinishedTool();
}

void CViewWnd::OnMouseMove(UINT flags, CPoint point) {
  SnapToGrid(&point);
  if (CCanvasHost* host = GetCanvasHost()) {
    CFPoint map;
    m_GraphGUI.ClientToMap(&point, &map);
    host->SetCoordText(map);
  }
  CWnd::OnMouseMove(flags, point);
  CurrentTool().Move(flags, point);
}

// Wheel -----------------------------------------------------------------------------------------------

BOOL CViewWnd::OnMouseWheel(UINT flags, short delta, CPoint point) {
  CurrentTool().Wheel(flags, delta);
  return CWnd::OnMouseWheel(flags, delta, point);
}

// Keys ------------------------------------------------------------------------------------------------

void CViewWnd::OnKeyDown(UINT key, UINT repeat, UINT flags) {
  if (key != VK_ESCAPE && CurrentTool().Key(key)) return;
  switch (key) {
    case VK_ESCAPE:
      if (CCanvasHost* host = GetCanvasHost()) host->ExitFullScreen();
      EndOperation();
      return;
    case VK_LEFT:
    case VK_UP:
    case VK_RIGHT:
    case VK_DOWN:
      // With Ctrl the view pans by one step (32858 to 32861); alone the keys nudge the selection.
      if (CtrlHeld()) {
        OnPanStep(key == VK_LEFT ? 32858 : key == VK_RIGHT ? 32859 : key == VK_UP ? 32860 : 32861);
        return;
      }
      NudgeSelection(key, g_EditorDefaults.m_nNudgeStep);
      return;
    case VK_DELETE: DeleteSelection(); return;
    case VK_F3:
      // Turning continuous creation off leaves the drawing tool.
      if (g_EditorDefaults.m_bContinuousCreate && DrawToolCode()) SetTool(nullptr);
      g_EditorDefaults.m_bContinuousCreate = !g_EditorDefaults.m_bContinuousCreate;
      return;
    case VK_F4: ToggleOrthoDraw(); return;
    case VK_F5:
      m_ShowGrid = !m_ShowGrid;
      Invalidate(TRUE);
      return;
    case VK_F6: g_EditorDefaults.m_bGridSnap = !g_EditorDefaults.m_bGridSnap; return;
    case VK_F7: RedrawAll(); return;
    case VK_F8:
      if (GetCanvasDialogs().windowManager) GetCanvasDialogs().windowManager(this);
      return;
    case 'C':
    case 'X':
      if (!CtrlHeld()) return;
      if (m_SelList.GetListLen() > 0) {
        SortByDrawOrder(&m_SelList);
        g_CopyBuffer.Copy(m_SelList, GetWndMap());
      } else {
        g_CopyBuffer.Clear();
      }
      if (key == 'X') DeleteSelection();
      return;
    case 'V': {
      if (!CtrlHeld()) return;
      CPoint at(0, 0);
      if (g_CopyBuffer.CanPaste()) {
        const CRect bound = m_SelList.GetListLen() > 0 ? GetSelectionBound() : CRect(0, 0, 0, 0);
        at = CPoint(bound.left + 30, bound.top + 30);
      }
      // Entries an earlier action left pending are its own step, not lost.
      RecordPendingSteps();
      PasteObjects(at.x, at.y);
      if (m_PendingAddList.GetListLen() > 0) PushAddRmCommand();
      return;
    }
    case 'Z': UndoStep(); return;
    case 'D': RedoStep(); return;
    case 'F': OnFind(); return;
    case 'A': SelectAll(); return;
    default: break;
  }
  CWnd::OnKeyDown(key, repeat, flags);
}

// Double click ----------------------------------------------------------------------------------------

void CViewWnd::OnLButtonDblClk(UINT flags, CPoint point) {
  if (CurrentTool().DoubleClick(flags, point)) return;
  const int count = m_SelList.GetListLen();
  if (count == 0) return;
  auto* first = static_cast<CBaseObj*>(m_SelList.GetNth(0));
  CEasyList objects;
  if (count > 1) {
    const char* refusal = nullptr;
    if (first->GetObjectShape() == SHAPE_PLUGIN) {
      refusal = "插件不能一起修改!";
    } else {
      for (int i = 1; i < count && !refusal; ++i) {
        if (static_cast<CBaseObj*>(m_SelList.GetNth(i))->GetObjectShape() != first->GetObjectShape()) {
          refusal = "所选对象类型不一致!";
        }
      }
    }
    if (refusal) {
      MessageBox(refusal, "提示", MB_OK | MB_ICONINFORMATION);
      DeselectAll();
      FreeMouse();
      RedrawAll();
      return;
    }
    for (int i = 0; i < count; ++i) objects.AddLast(m_SelList.GetNth(i));
  }
  DeselectAll();
  ::SetCursor(::LoadCursor(nullptr, IDC_ARROW));
  FreeMouse();
  // A pick-up the first click made is put down.
  if (m_pTool && m_pTool->IsSelectionGesture()) SetTool(nullptr);
  m_pSelectTool->Choose(CSelectTool::kPick);
  if (GetCanvasDialogs().objectProperties) {
    GetCanvasDialogs().objectProperties(this, first, count > 1 ? &objects : nullptr);
  }
  objects.DelAll(nullptr);
  if (CCanvasHost* host = GetCanvasHost()) host->UpdateGraphBars(1);
  RedrawAll();
  if (m_hWnd) SetFocus();
  CWnd::OnLButtonDblClk(flags, point);
}
