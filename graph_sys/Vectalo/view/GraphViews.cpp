// The document's side of its views: the registry of view controllers and the update region.
#include "graph/GraphGUI.h"
#include "graph/VGGraph.h"
#include "graph/VGRegion.h"

int CVGGraph::AddGUI(CGraphGUI* gui) {
  while (m_GUIList.Del(gui, nullptr)) {
  }
  m_GUIList.AddLast(gui);
  return 1;
}

int CVGGraph::RemoveGUI(CGraphGUI* gui) {
  m_GUIList.Del(gui, nullptr);
  return 1;
}

void CVGGraph::RemoveAllGUI() {
  // A view may unregister while being detached: walk a copy.
  CEasyList views;
  views.AddList(m_GUIList);
  for (int i = 0; i < views.GetListLen(); ++i) {
    if (auto* gui = static_cast<CGraphGUI*>(views.GetNth(i))) gui->DetachMap(this);
  }
  m_GUIList.DelAll(nullptr);
}

void CVGGraph::RefreshAllGUI(CGraphGUI* except) {
  for (int i = 0; i < m_GUIList.GetListLen(); ++i) {
    auto* gui = static_cast<CGraphGUI*>(m_GUIList.GetNth(i));
    if (gui && gui != except) gui->ReFresh();
  }
}

void CVGGraph::ApplyUpdateRgn() {
  if (m_UpdateRgn.GetRectCount() > 0) RefreshRegion(m_UpdateRgn, nullptr);
}

void CVGGraph::RefreshRegion(CVGRegion& rgn, CGraphGUI* gui) {
  if (gui) {
    gui->RefreshRegion(rgn);
    return;
  }
  for (int i = 0; i < m_GUIList.GetListLen(); ++i) {
    if (auto* view = static_cast<CGraphGUI*>(m_GUIList.GetNth(i))) view->RefreshRegion(rgn);
  }
}
