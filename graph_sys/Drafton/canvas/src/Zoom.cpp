// Zoom and pan modes and the whole-display and 1:1 views. Every zoom a click or command makes is a
// view-extent undo step holding the view before it; panning and the wheel record nothing.
#include "Drafton/CanvasHost.h"
#include "Drafton/EditorDefaults.h"
#include "Drafton/URCommand.h"
#include "Drafton/ViewWnd.h"
#include "graph/VGGraph.h"

namespace {

// Changes the view by mode clicks, whole and 1:1 commands and pan steps, and keeps the zoom text
// in line with the scale. m_ZoomMode decides what a click does; the zoom window also keeps its
// progress in m_ZoomClicks, m_ZoomStart and m_ZoomEnd, which ToggleZoomMode and the second click
// reset. The zooming methods read the scale and centre before they touch the view, since the undo
// command needs those earlier values.
void ShowZoom(CGraphGUI& gui) {
  if (CCanvasHost* host = GetCanvasHost()) host->SetZoomText(gui.GetCurScale());
}

}  // namespace

void CViewWnd::ToggleZoomMode(int mode) {
  // A zoom box still shown goes with the mode it belongs to.
  if (m_ZoomMode == 2 && m_ZoomBoxShown) DrawZoomBox(m_ZoomEnd);
  m_ZoomBoxShown = FALSE;
  m_ZoomClicks = 0;
  // Choosing the active mode again switches it off: mode 2 while in mode 2 gives 0.
  m_ZoomMode = m_ZoomMode == mode ? 0 : mode;
}

void CViewWnd::ZoomModeClick(CPoint* point) {
  if (!point || !m_GraphGUI.GetAttachedMap()) return;
  const double scale = m_GraphGUI.GetCurScale();
  const double zoom = scale > 0 ? 100.0 / scale : 0.0;
  CFPoint centre;
  m_GraphGUI.GetCurPos(&centre);
  const double maxZoom = g_EditorDefaults.m_dMaxZoom;
  const double minZoom = g_EditorDefaults.m_dMinZoom;
  // Meant to run after the zoom: the text then shows the new scale, while centre and scale still
  // hold the view read at the top.
  auto record = [&]() {
    ShowZoom(m_GraphGUI);
    m_URCmdStack.Add(new CURViewExtentCommand(centre, scale, &m_GraphGUI, ""), 1);
  };
  switch (m_ZoomMode) {
    // Panning only starts here: the start point is kept and the mouse captured, with no undo step.
    case 1:
      m_ZoomEnd = m_ZoomStart = *point;
      SetCapture();
      return;
    case 2: {
      if (m_ZoomClicks == 0) {
        m_ZoomEnd = m_ZoomStart = *point;
        m_ZoomClicks = 1;
        return;
      }
      // The shown box is drawn again at its old corner to remove it, so this must come before
      // m_ZoomEnd takes the new point.
      if (m_ZoomBoxShown) DrawZoomBox(m_ZoomEnd);
      m_ZoomBoxShown = FALSE;
      m_ZoomEnd = *point;
      // The zoom window is used once per choice of the command.
      m_ZoomMode = 0;
      m_ZoomClicks = 0;
      CRect box(m_ZoomStart, m_ZoomEnd);
      box.NormalizeRect();
      // The horizontal direction chooses the zoom: from x 100 to 300 zooms in, from 300 to 100
      // zooms out.
      const bool inward = m_ZoomStart.x < m_ZoomEnd.x;
      const bool outward = m_ZoomStart.x > m_ZoomEnd.x;
      // Outside the limits only the way back is open. With limits of 10 and 1000 percent, at 1200
      // an inward box is refused and an outward one goes ahead; at 5 it is the reverse.
      if ((zoom < minZoom || zoom > maxZoom) && ((inward && zoom > minZoom) || (outward && zoom < maxZoom))) {
        CRect area = box;
        // A rectangle's right and bottom edges lie outside it, so one more pixel takes in the
        // whole outline.
        area.InflateRect(1, 1);
        RedrawRect(&area, TRUE);
        return;
      }
      if (inward) {
        m_GraphGUI.ZoomBox(box, true);
      } else if (outward) {
        m_GraphGUI.ZoomBox(box, false);
      }
      record();
      return;
    }
    case 3:
    case 4: {
      // The limit is tested on the view before the step, so a click exactly at the limit still
      // zooms once more.
      if (m_ZoomMode == 3 ? zoom > maxZoom : zoom < minZoom) return;
      CRect client;
      GetClientRect(&client);
      m_GraphGUI.SetPage(&client);
      CFPoint p;
      m_GraphGUI.ClientToMap(point, &p);
      // Zooming in shrinks the scale (the percentage is 100 / scale).
      if (m_ZoomMode == 3) {
        m_GraphGUI.ZoomOut(&p);
      } else {
        m_GraphGUI.ZoomIn(&p);
      }
      record();
      return;
    }
    default: return;
  }
}

void CViewWnd::OnZoomAll() {
  if (!m_GraphGUI.GetAttachedMap()) return;
  const double scale = m_GraphGUI.GetCurScale();
  CFPoint centre;
  m_GraphGUI.GetCurPos(&centre);
  m_GraphGUI.ZoomAll();
  ShowZoom(m_GraphGUI);
  m_URCmdStack.Add(new CURViewExtentCommand(centre, scale, &m_GraphGUI, ""), 1);
  UpdateOverview();
}

void CViewWnd::OnZoomActual() {
  if (!m_GraphGUI.GetAttachedMap() || !m_hWnd) return;
  const double scale = m_GraphGUI.GetCurScale();
  CFPoint centre;
  m_GraphGUI.GetCurPos(&centre);
  CRect client;
  GetClientRect(&client);
  // Half the client size becomes the centre at scale 1: a client of 800 by 600 gives (400, 300).
  m_GraphGUI.SetPara(CFPoint(client.Width() / 2.0, client.Height() / 2.0), 1.0);
  m_GraphGUI.SetScale(1.0);
  m_GraphGUI.ReDraw(1);
  Invalidate(FALSE);
  ShowZoom(m_GraphGUI);
  m_URCmdStack.Add(new CURViewExtentCommand(centre, scale, &m_GraphGUI, ""), 1);
  UpdateOverview();
}

void CViewWnd::OnPanStep(UINT id) {
  if (!m_GraphGUI.GetAttachedMap()) return;
  CPoint from(0, 0), to(0, 0);
  // Each known id shifts one axis by 10; an unknown id leaves before the view or the overview is
  // touched.
  switch (id) {
    case 32858: to.x = -10; break;
    case 32859: to.x = 10; break;
    case 32860: to.y = -10; break;
    case 32861: to.y = 10; break;
    default: return;
  }
  m_GraphGUI.Pan(from, to, 0);
  UpdateOverview();
}

void CViewWnd::OnUpdateZoomWindow(CCmdUI* ui) {
  ui->Enable(m_MapZoomable && !m_MapPanOnly);
  ui->SetCheck(m_ZoomMode == 2);
}

void CViewWnd::OnUpdateZoomIn(CCmdUI* ui) {
  ui->Enable(m_MapZoomable);
  ui->SetCheck(m_ZoomMode == 3);
}

void CViewWnd::OnUpdateZoomOut(CCmdUI* ui) {
  ui->Enable(m_MapZoomable);
  ui->SetCheck(m_ZoomMode == 4);
}

void CViewWnd::OnUpdatePanMode(CCmdUI* ui) {
  ui->Enable(m_MapZoomable);
  // The check mark is held back while either vertex mode is on, even if m_ZoomMode is 1.
  ui->SetCheck(m_ZoomMode == 1 && !m_AddVertexMode && !m_DelVertexMode);
}
