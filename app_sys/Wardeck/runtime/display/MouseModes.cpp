// Mouse modes of a display window: zoom by click, zoom by box, pan by drag, the view commands
// that choose them or move the display, and the right button as the way out of any of them.
#include "afxgdi.h"
#include "command/OperatorCommandTable.h"
#include "compat/wnd/cursor_api.h"
#include "display/GWnd.h"
#include "display/WndSettings.h"

namespace {

using wardeck::command::IdOf;
using wardeck::command::DisplayViewCommand;

// The mode cursors: the program's own pictures when it has them, else distinct system ones.
HCURSOR ModeCursor(int mode) {
  // The index is the mouse mode: 1 enlarges by click, 2 reduces by click, 3 zooms to a box and 4
  // pans. Entry 0 only keeps the numbers aligned.
  static const struct {
    UINT resource;
    LPCSTR fallback;
  } cursors[] = {{0, nullptr}, {283, IDC_UPARROW}, {282, IDC_IBEAM}, {134, IDC_CROSS}, {132, IDC_SIZEALL}};
  // Normal mode has no cursor of its own; the null lets OnSetCursor go on to the hand or the
  // default.
  if (mode < 1 || mode > 4) return nullptr;
  HCURSOR cursor = ::LoadCursor(AfxGetResourceHandle(), MAKEINTRESOURCE(cursors[mode].resource));
  return cursor ? cursor : ::LoadCursor(nullptr, cursors[mode].fallback);
}

// The commands that change a display's scale, which a display that may not zoom offers none of.
bool ChangesScale(UINT id) {
  // The whole display, the natural scale and the view history are not in this set, so they are not
  // refused on a display that may not zoom.
  return id == IdOf(DisplayViewCommand::Enlarge) || id == IdOf(DisplayViewCommand::Reduce) ||
         id == IdOf(DisplayViewCommand::ZoomBoxMode);
}

}  // namespace

bool CGWnd::MayZoom() { return m_Graph.IsMapZoomable() != 0; }

// One earlier mode is kept for the right button to swap with. Choosing pan from normal mode leaves
// 4 current and 0 previous.
void CGWnd::SetMouseMode(int mode) {
  m_nPrevMouseMode = m_nMouseMode;
  m_nMouseMode = mode;
}

void CGWnd::SetZoomBoxMode() { SetMouseMode(3); }
void CGWnd::SetPanMode() { SetMouseMode(4); }

void CGWnd::SetNormalMode() {
  SetMouseMode(0);
  // Windows asks for a cursor when the mouse moves, so without this call the old mode's picture
  // would stay until then.
  if (GetSafeHwnd()) OnSetCursor(this, HTCLIENT, 0);
}

void CGWnd::OnViewCommand(UINT id) {
  if (m_pView) m_pView->SetNextOperation(0);
  // The two toggles keep their mode until the switch, which compares it to tell on from off.
  // Resetting it here for them too would make a second choice turn the mode on again.
  if (id != IdOf(DisplayViewCommand::PanMode) && id != IdOf(DisplayViewCommand::ZoomBoxMode)) SetNormalMode();
  // Without a loaded display or drawing memory no command goes further, home and back included,
  // though the pending operation and the mode have been reset by now.
  if (!m_szFilePath[0] || !m_GraphGUI.hasInitMem()) return;
  if (ChangesScale(id) && !MayZoom()) return;
  const int step = wardeck_display::MoveStep();
  CPoint origin(0, 0);
  CPoint to(0, 0);
  switch (id) {
    // A move command is a pan like a drag from (0,0) to the step. Client y grows downward, so a
    // step of 50 upward is (0,-50).
    case IdOf(DisplayViewCommand::MoveUp): to = CPoint(0, -step); m_GraphGUI.Pan(origin, to, 1); break;
    case IdOf(DisplayViewCommand::MoveDown): to = CPoint(0, step); m_GraphGUI.Pan(origin, to, 1); break;
    case IdOf(DisplayViewCommand::MoveLeft): to = CPoint(-step, 0); m_GraphGUI.Pan(origin, to, 1); break;
    case IdOf(DisplayViewCommand::MoveRight): to = CPoint(step, 0); m_GraphGUI.Pan(origin, to, 1); break;
    case IdOf(DisplayViewCommand::PanMode):
      if (m_nMouseMode == 4) {
        SetNormalMode();
      } else {
        SetPanMode();
      }
      break;
    case IdOf(DisplayViewCommand::Enlarge):  // ZoomOut enlarges
      // The command zooms once now and leaves the mode on, so that each later press zooms again
      // through ModePress.
      m_nMouseMode = 1;
      m_GraphGUI.ZoomOut(nullptr);
      break;
    case IdOf(DisplayViewCommand::Reduce):
      m_nMouseMode = 2;
      m_GraphGUI.ZoomIn(nullptr);
      break;
    case IdOf(DisplayViewCommand::WholeDisplay): m_GraphGUI.ZoomAll(); break;
    case IdOf(DisplayViewCommand::ZoomBoxMode):
      if (m_nMouseMode == 3) {
        SetNormalMode();
      } else {
        SetZoomBoxMode();
      }
      break;
    case IdOf(DisplayViewCommand::Navigator): ShowNaviDialog(TRUE); break;
    case IdOf(DisplayViewCommand::Layers): ShowLayerDialog(TRUE); break;
    case IdOf(DisplayViewCommand::PreviousView): m_GraphGUI.Undo(); break;
    case IdOf(DisplayViewCommand::NextView): m_GraphGUI.Redo(); break;
    case IdOf(DisplayViewCommand::Home): if (m_pView) m_pView->GoHomeDisplay(); break;
    case IdOf(DisplayViewCommand::Back): if (m_pView) m_pView->GoBackDisplay(); break;
    case IdOf(DisplayViewCommand::Forward): if (m_pView) m_pView->GoForwardDisplay(); break;
    case IdOf(DisplayViewCommand::NaturalScale): ShowNaturalScale(FALSE); break;
    default: break;
  }
}

void CGWnd::OnUpdateViewCommand(CCmdUI* pCmdUI) {
  if (!m_szFilePath[0]) return;
  const UINT id = pCmdUI->m_nID;
  if (id == IdOf(DisplayViewCommand::PanMode)) pCmdUI->SetCheck(m_nMouseMode == 4);
  if (id == IdOf(DisplayViewCommand::ZoomBoxMode)) pCmdUI->SetCheck(m_nMouseMode == 3);
  // This test has to come before the range below, which ends at ZoomBoxMode and would enable that
  // command on a display that may not zoom. The range also relies on the numeric order of the
  // command ids.
  if (ChangesScale(id)) {
    pCmdUI->Enable(MayZoom());
  } else if ((id >= IdOf(DisplayViewCommand::MoveUp) && id <= IdOf(DisplayViewCommand::ZoomBoxMode)) ||
      id == IdOf(DisplayViewCommand::Layers) || id == IdOf(DisplayViewCommand::Home) ||
      id == IdOf(DisplayViewCommand::NaturalScale)) {
    pCmdUI->Enable(TRUE);
  } else if (id == IdOf(DisplayViewCommand::PreviousView)) {
    pCmdUI->Enable(m_GraphGUI.hasInitMem() && m_GraphGUI.CanUndo());
  } else if (id == IdOf(DisplayViewCommand::NextView)) {
    pCmdUI->Enable(m_GraphGUI.hasInitMem() && m_GraphGUI.CanRedo());
  }
}

void CGWnd::DrawZoomBox(CRect box) {
  if (!GetSafeHwnd()) return;
  CClientDC dc(this);
  CPen pen(PS_DASH, 1, RGB(0, 0, 0));
  CPen* oldPen = dc.SelectObject(&pen);
  CBrush* oldBrush = static_cast<CBrush*>(dc.SelectStockObject(NULL_BRUSH));
  // With a black pen this mode inverts the pixels under the line, so drawing the same box a second
  // time erases it. ModeMove and ModeRelease depend on that.
  const int oldMode = dc.SetROP2(R2_NOTXORPEN);
  dc.Rectangle(&box);
  dc.SetROP2(oldMode);
  dc.SelectObject(oldBrush);
  // The pen is destroyed before the device context, so it must be out of the context by then.
  dc.SelectObject(oldPen);
}

// True means the mode has used up the press, and OnLButtonDown then starts no hit walk or operator
// action.
bool CGWnd::ModePress(CPoint point) {
  switch (m_nMouseMode) {
    case 1: if (m_GraphGUI.hasInitMem()) m_GraphGUI.ZoomOut(nullptr); return true;
    case 2: if (m_GraphGUI.hasInitMem()) m_GraphGUI.ZoomIn(nullptr); return true;
    case 3:
    case 4:
      m_bButtonHeld = 1;
      m_ptPress = point;
      m_ptCurrent = point;
      // Capture brings the release here even when it happens outside the window. The held flag,
      // the capture and the script pause begin together and are ended together, in ModeRelease or
      // CancelModes.
      SetCapture();
      if (m_pView) m_pView->PauseScripts(true);
      return true;
    default:
      return false;
  }
}

void CGWnd::ModeMove(CPoint point) {
  if (!m_bButtonHeld) return;
  if (m_nMouseMode == 3) {
    CRect old(m_ptPress, m_ptCurrent);
    old.NormalizeRect();
    // Erases the box of the previous move before the new one is drawn. The corners are put in
    // order first, as a drag from (200,150) to (120,90) runs up and to the left.
    DrawZoomBox(old);
    m_ptCurrent = point;
    CRect box(m_ptPress, m_ptCurrent);
    box.NormalizeRect();
    DrawZoomBox(box);
  } else if (m_nMouseMode == 4 && m_GraphGUI.hasInitMem()) {
    m_GraphGUI.Pan(m_ptCurrent, point, 1);
    // Each pan covers only the way since the last move; leaving the start at the press point would
    // add the earlier part again.
    m_ptCurrent = point;
  }
}

void CGWnd::ModeRelease() {
  if (m_bButtonHeld && m_nMouseMode == 3) {
    // The box ends at the last move handled, not at the release point, so it is the one on screen
    // and drawing it again erases it.
    CRect box(m_ptPress, m_ptCurrent);
    box.NormalizeRect();
    DrawZoomBox(box);
    // Both sides must exceed 30 pixels, so a plain click or a slip of the hand zooms nothing. The
    // second argument is the drag's direction: from x 200 to 120 it is false.
    if (box.Width() > 30 && box.Height() > 30 && m_GraphGUI.hasInitMem()) {
      m_GraphGUI.ZoomBox(box, m_ptPress.x <= m_ptCurrent.x);
    }
  } else if (m_bButtonHeld && m_nMouseMode == 4 && m_GraphGUI.hasInitMem()) {
    m_GraphGUI.ReDraw(0);
  }
  // Tested apart from the mode, so that capture and pause also end when the mode changed during
  // the drag.
  if (m_bButtonHeld) {
    m_bButtonHeld = 0;
    ::ReleaseCapture();
    if (m_pView) m_pView->PauseScripts(false);
  }
}

// Windows sends a double click in place of the second press, which ModePress therefore never sees;
// zooming here makes both clicks count. In pan mode it returns to normal.
void CGWnd::ModeDoubleClick() {
  if (!m_GraphGUI.hasInitMem()) return;
  if (m_nMouseMode == 1) {
    m_GraphGUI.ZoomOut(nullptr);
  } else if (m_nMouseMode == 2) {
    m_GraphGUI.ZoomIn(nullptr);
  } else if (m_nMouseMode == 4) {
    SetNormalMode();
  }
}

bool CGWnd::CancelModes() {
  // Read before the operation is cleared below, since a waiting operation alone is reason enough
  // to return true.
  const bool pick = m_pView && m_pView->NextOperation() != 0;
  if (m_nMouseMode == 0 && !pick) return false;
  m_nMouseMode = 0;
  // Cleared as well, or the next right click would swap the cancelled mode back in.
  m_nPrevMouseMode = 0;
  if (m_pView) m_pView->SetNextOperation(0);
  if (m_bButtonHeld) {
    m_bButtonHeld = 0;
    ::ReleaseCapture();
    if (m_pView) m_pView->PauseScripts(false);
  }
  return true;
}

// Swaps the current and previous modes: from pan with normal before it, one click gives normal and
// a second one pan again.
void CGWnd::OnRButtonUp(UINT nFlags, CPoint point) {
  const int mode = m_nMouseMode;
  m_nMouseMode = m_nPrevMouseMode;
  m_nPrevMouseMode = mode;
  OnSetCursor(this, HTCLIENT, 0);
  CWnd::OnRButtonUp(nFlags, point);
}

BOOL CGWnd::OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message) {
  if (HCURSOR cursor = ModeCursor(m_nMouseMode)) {
    ::SetCursor(cursor);
    return TRUE;
  }
  // The hand depends on the record of the last handled move. Windows asks for the cursor ahead of
  // the move message, so the picture follows one move behind.
  if (m_nMouseMode == 0 && COperatorCommands::PickModeApplies(m_MoveHit, m_pView ? m_pView->PickMode() : 0)) {
    // The program's hand cursor (135) when it carries one, else the system's.
    HCURSOR hand = AfxGetApp() ? AfxGetApp()->LoadCursor(135) : nullptr;
    if (!hand) hand = ::LoadCursor(nullptr, IDC_HAND);
    if (hand) {
      ::SetCursor(hand);
      return TRUE;
    }
  }
  return CWnd::OnSetCursor(pWnd, nHitTest, message);
}
