// Choosing the zoom and pan tool, the whole-display and 1:1 views and the pan steps. Every zoom a
// command makes is a view-extent undo step holding the view before it; panning records nothing.
#include <memory>

#include "../ToolSide.h"
#include "ZoomTool.h"
#include "Drafton/CanvasHost.h"
#include "Drafton/EditorDefaults.h"
#include "Drafton/URCommand.h"
#include "Drafton/ViewWnd.h"
#include "graph/VGGraph.h"

void CViewWnd::ToggleZoomMode(int mode) {
  // Choosing a mode is choosing the tool: whatever another tool had under way ends (SetTool).
  PutZoomTool(GetZoomMode() == mode ? 0 : mode);
}

int CViewWnd::GetZoomMode() const {
  const auto* zoom = ChosenToolAs<CZoomTool>();
  return zoom ? zoom->Mode() : 0;
}

void CViewWnd::PutZoomTool(int mode) {
  if (mode) {
    SetTool(std::make_unique<CZoomTool>(Tools(), mode));
  } else if (ChosenToolAs<CZoomTool>()) {
    SetTool(nullptr);
  }
}

void CViewWnd::OnZoomAll() {
  if (!m_GraphGUI.GetAttachedMap()) return;
  const double scale = m_GraphGUI.GetCurScale();
  CFPoint centre;
  m_GraphGUI.GetCurPos(&centre);
  m_GraphGUI.ZoomAll();
  CZoomTool::ShowZoom(m_GraphGUI);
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
  m_GraphGUI.SetPara(CFPoint(client.Width() / 2.0, client.Height() / 2.0), 1.0);
  m_GraphGUI.SetScale(1.0);
  m_GraphGUI.ReDraw(1);
  Invalidate(FALSE);
  CZoomTool::ShowZoom(m_GraphGUI);
  m_URCmdStack.Add(new CURViewExtentCommand(centre, scale, &m_GraphGUI, ""), 1);
  UpdateOverview();
}

void CViewWnd::OnPanStep(UINT id) {
  if (!m_GraphGUI.GetAttachedMap()) return;
  CPoint from(0, 0), to(0, 0);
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
  ui->SetCheck(GetZoomMode() == 2);
}

void CViewWnd::OnUpdateZoomIn(CCmdUI* ui) {
  ui->Enable(m_MapZoomable);
  ui->SetCheck(GetZoomMode() == 3);
}

void CViewWnd::OnUpdateZoomOut(CCmdUI* ui) {
  ui->Enable(m_MapZoomable);
  ui->SetCheck(GetZoomMode() == 4);
}

void CViewWnd::OnUpdatePanMode(CCmdUI* ui) {
  ui->Enable(m_MapZoomable);
  ui->SetCheck(GetZoomMode() == 1);
}
