// Drawing checks: how devices are connected, devices drawn more than once, and devices bound to no
// device of the model database.
#include "Drafton/DrawingChecks.h"
#include "Drafton/PublicEdit.h"
#include <memory>

#include "ChecksRoom.h"
#include "TopoPickTool.h"
#include "../ToolSide.h"
#include "canvas_ids.h"
#include "graph/BaseObj.h"
#include "graph/VGGraph.h"

namespace {

// The feature layers of the canvas's display; null when it has none.
CEasyList* FeatureLayersOf(CGraphGUI& gui) {
  CVGGraph* graph = gui.GetAttachedMap();
  CEasyList* layers = graph ? graph->GetAllFeatureLayers() : nullptr;
  return layers && layers->GetListLen() > 0 ? layers : nullptr;
}

}  // namespace

void CViewWnd::CheckConnections() {
  CEasyList* layers = FeatureLayersOf(m_GraphGUI);
  if (!layers || !m_hWnd) return;
  char code[80] = {};
  if (m_SelList.GetListLen() == 1) GetObjDevCode(static_cast<CBaseObj*>(m_SelList.GetNth(0)), code);
  // One dialog per canvas: a second use raises it with the new code.
  if (auto* open = static_cast<CDlgCheckTopo*>(m_TopoDlg)) {
    if (code[0]) open->ShowDeviceLinks(code, 0);
    open->SetWindowPos(&CWnd::wndTop, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_SHOWWINDOW);
    open->SetActiveWindow();
    return;
  }
  auto* dialog = new CDlgCheckTopo(layers, code, this);
  if (!dialog->Create(IDD_CHECK_TOPO, this)) {
    delete dialog;
    return;
  }
  m_TopoDlg = dialog;
  dialog->ShowWindow(SW_SHOW);
  dialog->CenterWindow();
}

void CViewWnd::CheckDuplicateDevices() {
  CEasyList* layers = FeatureLayersOf(m_GraphGUI);
  if (!layers) return;
  CDlgDupDevice dialog(layers, nullptr);
  dialog.m_pCanvas = this;
  dialog.DoModal();
}

void CViewWnd::CheckDeviceData() {
  CEasyList* layers = FeatureLayersOf(m_GraphGUI);
  if (!layers) return;
  CEasyList unbound;
  for (const auto& found : CollectDevices(layers)) {
    if (found.second.empty()) unbound.AddLast(found.first);
  }
  if (unbound.GetListLen() == 0) {
    AfxMessageBox("无未关联数据的设备!", MB_OK | MB_ICONINFORMATION);
    return;
  }
  LocateObject(&unbound, 8);
  unbound.DelAll(nullptr);
}

void CViewWnd::EnableTopoCheckPick(BOOL on) {
  if ((IsTopoCheckPickOn() != 0) == (on != FALSE)) return;
  // The selection tool's gesture ends; its mode goes on in the tool that stands in for it.
  m_pSelectTool->Cancel();
  if (on) {
    m_pSelectTool = std::make_unique<CTopoPickTool>(Tools(), *m_pSelectTool);
  } else {
    m_pSelectTool = std::make_unique<CSelectTool>(Tools(), *m_pSelectTool);
  }
}

int CViewWnd::IsTopoCheckPickOn() const {
  return dynamic_cast<const CTopoPickTool*>(m_pSelectTool.get()) != nullptr ? 1 : 0;
}

int CViewWnd::PickForTopoCheck(UINT, int, int) {
  if (!m_TopoDlg || m_SelList.GetListLen() != 1) return 0;
  char code[80] = {};
  if (!GetObjDevCode(static_cast<CBaseObj*>(m_SelList.GetNth(0)), code)) return 0;
  static_cast<CDlgCheckTopo*>(m_TopoDlg)->ShowDeviceLinks(code, 0);
  return 1;
}

void CViewWnd::TopoCheckDialogGone(CWnd* dialog) {
  if (dialog && dialog == m_TopoDlg) {
    m_TopoDlg = nullptr;
    EnableTopoCheckPick(FALSE);
  }
}

void CViewWnd::CloseTopoCheckDialog() {
  auto* dialog = static_cast<CDlgCheckTopo*>(m_TopoDlg);
  m_TopoDlg = nullptr;
  EnableTopoCheckPick(FALSE);
  if (dialog) dialog->CanvasGone();
}
