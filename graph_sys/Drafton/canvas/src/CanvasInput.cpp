// The canvas under the mouse and keys: which tool a press, release, move, wheel turn or key goes
// to. The current tool (CanvasTool.h) takes what reaches it; the modes not yet moved behind the
// tool interface are tested in a fixed order around it (vertex editing, the current tool, break,
// creation, drag, selection for a left press). Choosing a tool is the one reset (SetTool).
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

void CViewWnd::SetTool(std::unique_ptr<CCanvasTool> tool) {
  if (m_pTool) {
    m_pTool->Cancel();
  } else {
    m_pSelectTool->Cancel();
  }
  m_pTool = std::move(tool);
}

void CViewWnd::DropFinishedTool() {
  if (m_pTool && m_pTool->Finished()) SetTool(nullptr);
}

void CViewWnd::EndOtherTools() {
  ShowSnapMark(FALSE, nullptr);
  if (m_DrawTool) {
    EndCreation();
    m_DrawTool = 0;
    m_CreateState = 0;
  }
  // The box or polygon under way goes; the polygon tool stays the selection tool.
  m_pSelectTool->Cancel();
}

// Left press ------------------------------------------------------------------------------------------

void CViewWnd::OnLButtonDown(UINT flags, CPoint point) {
  if (CCanvasHost* host = GetCanvasHost()) host->AttachGraph(this);
  CWnd::OnLButtonDown(flags, point);
  if (m_hWnd && ::GetFocus() != m_hWnd) SetFocus();
  if (m_pTool) {
    m_pTool->Press(flags, point);
    DropFinishedTool();
    return;
  }
  if (m_DrawTool) {
    SnapToGrid(&point);
    if (m_DrawTool == SHAPE_TERM) {
      TerminalToolClick(flags, point.x, point.y);
    } else {
      CreatePointObject(flags, point.x, point.y);
    }
    return;
  }
  m_pSelectTool->Press(flags, point);
  if (m_pSelectTool->Mode() != CSelectTool::kNone) PickForTopoCheck(flags, point.x, point.y);
}

// Left release ----------------------------------------------------------------------------------------

void CViewWnd::OnLButtonUp(UINT flags, CPoint point) {
  SnapToGrid(&point);
  CWnd::OnLButtonUp(flags, point);
  if (m_pTool) {
    m_pTool->Release(flags, point);
    return;
  }
  m_pSelectTool->Release(flags, point);
}

// Right press -----------------------------------------------------------------------------------------

void CViewWnd::OnRButtonDown(UINT flags, CPoint point) {
  CWnd::OnRButtonDown(flags, point);
  if (m_pTool) {
    // Only leaves the tool; what it showed goes with it.
    SetTool(nullptr);
    return;
  }
  if (m_DrawTool) {
    EndPointEntry(flags, point.x, point.y);
    return;
  }
  m_pSelectTool->RightPress(flags, point);
}

// Mouse move ------------------------------------------------------------------------------------------

void CViewWnd::OnMouseMove(UINT flags, CPoint point) {
  SnapToGrid(&point);
  if (CCanvasHost* host = GetCanvasHost()) {
    CFPoint map;
    m_GraphGUI.ClientToMap(&point, &map);
    host->SetCoordText(map);
  }
  CWnd::OnMouseMove(flags, point);
  if (m_pTool) {
    m_pTool->Move(flags, point);
    return;
  }
  if (m_DrawTool) {
    ::SetCursor(::LoadCursor(AfxGetInstanceHandle(), MAKEINTRESOURCE(167)));
    TrackRubberBand(flags, point.x, point.y);
    return;
  }
  m_pSelectTool->Move(flags, point);
}

// Wheel -----------------------------------------------------------------------------------------------

BOOL CViewWnd::OnMouseWheel(UINT flags, short delta, CPoint point) {
  if (m_pTool) m_pTool->Wheel(flags, delta);
  return CWnd::OnMouseWheel(flags, delta, point);
}

// Keys ------------------------------------------------------------------------------------------------

void CViewWnd::OnKeyDown(UINT key, UINT repeat, UINT flags) {
  if (key != VK_ESCAPE && m_pTool && m_pTool->Key(key)) return;
  switch (key) {
    case VK_ESCAPE:
      if (CCanvasHost* host = GetCanvasHost()) host->ExitFullScreen();
      // The operation under way ends first: with the tool already dropped a half-drawn figure,
      // its points and the capture would stay behind.
      EndOperation();
      m_DrawTool = 0;
      m_CreateState = 0;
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
      if (g_EditorDefaults.m_bContinuousCreate) {
        if (m_DrawTool) EndOperation();
        m_DrawTool = 0;
        m_CreateState = 0;
      }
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
  if (m_pTool && m_pTool->DoubleClick(flags, point)) return;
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

// The terminal tool -----------------------------------------------------------------------------------

void CViewWnd::TerminalToolClick(UINT flags, int x, int y) {
  if (!m_hWnd || !m_GraphGUI.GetAttachedMap()) return;
  CRect client;
  GetClientRect(&client);
  if (!client.PtInRect(CPoint(x, y))) return;
  m_DrawTool = 0;
  if (m_SelList.GetListLen() > 0) {
    CEasyList all;
    for (int i = 0; i < m_SelList.GetListLen(); ++i) all.AddLast(m_SelList.GetNth(i));
    CRect r = RemoveListFromSelection(&all);
    if (!r.IsRectEmpty()) RedrawRect(&r, FALSE);
    all.DelAll(nullptr);
  }
  OnLButtonDown(flags, CPoint(x, y));
  if (m_SelList.GetListLen() == 1) {
    auto* obj = static_cast<CBaseObj*>(m_SelList.GetNth(0));
    const int shape = obj->GetObjectShape();
    if (shape == SHAPE_POINTDEVICE || shape == SHAPE_BUSLINE || shape == SHAPE_POWERLINE || shape == SHAPE_SIGN) {
      CPoint at(x, y);
      m_GraphGUI.ClientToMap(&at, &m_MenuPoint);
      m_MenuTermId = 0;
      if (shape == SHAPE_POWERLINE) {
        const int end = GetNearerLineEnd(&m_MenuPoint, obj);
        m_MenuTermId = end < 0 ? 0 : end;
      }
      OnTermMeasure();
    }
  }
  m_DrawTool = SHAPE_TERM;
  FinishCreation(FALSE, FALSE);
}
