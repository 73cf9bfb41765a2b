// The layer bar's commands on the tree's selected item: visibility, the layer table, the current
// layer, new layers and the removal of layers and groups.
#include <cstdlib>
#include <ctime>
#include <string>

#include "Drafton/EditorDefaults.h"
#include "Drafton/LayerAttDlg.h"
#include "Drafton/LayerBar.h"
#include "Drafton/LayerDispApply.h"
#include "Drafton/LayerNew.h"
#include "Drafton/MainFrm.h"
#include "Drafton/binding/LayerActionDlgs.h"
#include "Drafton/ViewWnd.h"
#include "app_ids.h"
#include "graph/BrushStyle.h"
#include "graph/FeatureLayer.h"
#include "graph/FeatureManage.h"
#include "graph/GroupLayer.h"
#include "graph/LibGlobals.h"
#include "graph/LineStyle.h"
#include "graph/VGGraph.h"

namespace {

bool IsType(CVGLayer* layer, LAYER_TYPE type) { return layer != nullptr && layer->GetLayerType() == type; }

bool InCatalogue(int featureType) {
  CEasyList* kinds = g_FeatureMan.GetAllFeature();
  for (int i = 0; kinds != nullptr && i < kinds->GetListLen(); ++i) {
    auto* kind = static_cast<_featureinfo*>(kinds->GetNth(i));
    if (kind != nullptr && kind->nFID == featureType) return true;
  }
  return false;
}

bool AskYesNo(const char* question) {
  return MessageBox(nullptr, question, "提示", MB_YESNO | MB_ICONQUESTION) == IDYES;
}

// The brackets of the current-layer item come off again.
std::string WithoutBrackets(std::string text) {
  const size_t first = text.find_first_not_of(" \t");
  const size_t last = text.find_last_not_of(" \t");
  if (first == std::string::npos) return std::string();
  text = text.substr(first, last - first + 1);
  if (text.size() >= 2 && text.front() == '[' && text.back() == ']') text = text.substr(1, text.size() - 2);
  return text;
}

}  // namespace

void CQueryThemeBar::OnToggleVisible() {
  if (!m_wndTree.IsAttached()) return;
  HTREEITEM item = m_wndTree.GetSelectedItem();
  if (item == nullptr) return;
  const BOOL show = m_wndTree.GetCheck(item) ? FALSE : TRUE;
  m_wndTree.SetCheck(item, show);
  SetItemVisible(item, show);
  RedrawCanvas();
}

void CQueryThemeBar::OnLayerTable() {
  if (!m_wndTree.IsAttached()) return;
  CVGLayer* layer = m_wndTree.ItemLayer(m_wndTree.GetSelectedItem());
  CVGGraph* graph = m_wndTree.GetGraph();
  if (!IsType(layer, LAYER_TYPE_FEATURE) || graph == nullptr) return;
  bool changed = false;
  const INT_PTR answer = drafton::EditLayerTable(m_wndTree.GetCanvas(), &changed);
  // The table changes the layers as the engineer edits them: a change stays (as one undo step)
  // whatever the table answers, and the display file must get it.
  if (changed) m_wndTree.MarkModified();
  if (answer == IDOK) {
    if (CFeatureLayer* work = graph->GetWorkLayer()) g_EditorDefaults.m_LineStyle = work->GetLineStyle();
  }
  if (answer == IDOK || changed) {
    if (CWnd* main = AfxGetMainWnd()) main->SendMessage(WM_LAYER_STYLE_CHANGED, 0, 0);
  }
}

void CQueryThemeBar::OnLayerDisplaySheet() {
  if (!m_wndTree.IsAttached()) return;
  CVGLayer* layer = m_wndTree.ItemLayer(m_wndTree.GetSelectedItem());
  if (!IsType(layer, LAYER_TYPE_FEATURE)) return;
  drafton::EditLayerDisplay(m_wndTree.GetCanvas(), static_cast<CFeatureLayer*>(layer), this);
}

void CQueryThemeBar::OnSetWorkLayer() {
  if (!m_wndTree.IsAttached()) return;
  HTREEITEM item = m_wndTree.GetSelectedItem();
  if (item == nullptr || m_wndTree.ItemHasChildren(item)) return;
  CVGLayer* layer = m_wndTree.ItemLayer(item);
  CVGGraph* graph = m_wndTree.GetGraph();
  if (!IsType(layer, LAYER_TYPE_FEATURE) || graph == nullptr) return;
  auto* feature = static_cast<CFeatureLayer*>(layer);
  g_EditorDefaults.m_LineStyle = feature->GetLineStyle();
  const int featureType = feature->GetFeatureType();
  if (featureType < 0 || featureType > drafton::kMaxFeatureLayers) return;
  const bool alreadyCurrent = graph->GetWorkLayer() == feature;
  const int wasClosed = feature->IsClosed(), wasSelectable = feature->IsSelectable();
  if (!graph->SetWorkLayer(feature->GetLayerName())) return;
  m_wndTree.GetCanvas()->EnableLayer(feature);
  // The display file names its current layer and keeps whether each layer is shown and selectable.
  if (!alreadyCurrent || wasClosed != feature->IsClosed() || wasSelectable != feature->IsSelectable()) {
    m_wndTree.MarkModified();
  }
  m_wndTree.SetItemText(item, (std::string("[") + feature->GetLayerName() + "]").c_str());
  if (CWnd* main = AfxGetMainWnd()) main->SendMessage(WM_WORK_LAYER_CHANGED, 0, reinterpret_cast<LPARAM>(layer));
  HTREEITEM old = m_wndTree.GetWorkLayerItem();
  if (old != nullptr && old != item) {
    m_wndTree.SetItemText(old, WithoutBrackets(static_cast<LPCSTR>(m_wndTree.GetItemText(old))).c_str());
  }
  m_wndTree.SetWorkLayerItem(item);
}

void CQueryThemeBar::OnDeleteLayer() {
  if (!m_wndTree.IsAttached()) return;
  if (!AskYesNo("是否真的要删除此图层？")) return;
  HTREEITEM item = m_wndTree.GetSelectedItem();
  if (item == nullptr || m_wndTree.ItemHasChildren(item)) return;
  CVGLayer* layer = m_wndTree.ItemLayer(item);
  HTREEITEM parent = m_wndTree.GetParentItem(item);
  if (layer == nullptr || parent == nullptr) return;
  CVGLayer* holder = m_wndTree.ItemLayer(parent);
  if (!m_wndTree.IsRootItem(parent) && !IsType(holder, LAYER_TYPE_GROUP)) return;
  auto* group = m_wndTree.IsRootItem(parent) ? nullptr : static_cast<CGroupLayer*>(holder);
  if (!m_wndTree.DeleteLayer(layer, group)) return;
  m_wndTree.DeleteItem(item);
  m_wndTree.MarkModified();
  RedrawCanvas();
}

void CQueryThemeBar::OnDeleteLayerGroup() {
  if (!m_wndTree.IsAttached()) return;
  HTREEITEM item = m_wndTree.GetSelectedItem();
  if (item == nullptr || m_wndTree.IsRootItem(item)) return;
  if (!AskYesNo("是否真的要删除此图层组？")) return;
  CVGLayer* layer = m_wndTree.ItemLayer(item);
  HTREEITEM parent = m_wndTree.GetParentItem(item);
  if (layer == nullptr || parent == nullptr) return;
  CVGLayer* holder = m_wndTree.ItemLayer(parent);
  if (!m_wndTree.IsRootItem(parent) && !IsType(holder, LAYER_TYPE_GROUP)) return;
  auto* group = m_wndTree.IsRootItem(parent) ? nullptr : static_cast<CGroupLayer*>(holder);
  CEasyList* home = group != nullptr ? group->GetAllLayers() : m_wndTree.GetGraph()->GetAllLayers();
  m_wndTree.DeleteLayer(layer, group);
  // A group the display refused to remove keeps its item.
  if (home->Find(layer) >= 0) return;
  m_wndTree.DeleteItem(item);
  m_wndTree.MarkModified();
  RedrawCanvas();
}

void CQueryThemeBar::OnNewLayer() {
  if (!m_wndTree.IsAttached()) return;
  HTREEITEM item = m_wndTree.GetSelectedItem();
  CVGGraph* graph = m_wndTree.GetGraph();
  if (item == nullptr || graph == nullptr) return;
  CVGLayer* holder = m_wndTree.ItemLayer(item);
  const bool atRoot = m_wndTree.IsRootItem(item);
  if (!atRoot && !IsType(holder, LAYER_TYPE_GROUP)) return;
  m_wndTree.SetCheck(item, TRUE);
  if (drafton::NewLayerFeatureType(graph) < 0) {
    AfxMessageBox("图层最大不要超过32个!");
    return;
  }
  // The engineer names the layer and chooses a group or a layer of a feature kind in the new-layer
  // dialog, rather than taking a made-up "New Layer n" of the first free kind: a layer's name and
  // kind are what the runtime and the bindings go by, and a group can be made here too.
  CDlgNewLayer dialog(graph, AfxGetMainWnd());
  if (dialog.DoModal() != IDOK) return;
  CString typed = dialog.m_strName;
  typed.Trim();
  const std::string name = static_cast<LPCSTR>(typed);
  const bool group = dialog.m_nLayerType == 0;
  if (!group && !InCatalogue(dialog.m_nKindCode)) return;

  CVGLayer* layer = nullptr;
  if (atRoot) {
    const int index = graph->AddLayer(name.c_str(), group ? LAYER_TYPE_GROUP : LAYER_TYPE_FEATURE,
                                      group ? 0 : dialog.m_nKindCode, 0);
    layer = static_cast<CVGLayer*>(graph->GetAllLayers()->GetNth(index));
  } else if (group) {
    layer = new CGroupLayer(name.c_str());
    layer->AttachMap(graph);
    static_cast<CGroupLayer*>(holder)->AddLayer(layer);
  } else {
    layer = new CFeatureLayer(name.c_str(), static_cast<FT_TYPE>(dialog.m_nKindCode));
    layer->AttachMap(graph);
    static_cast<CGroupLayer*>(holder)->AddLayer(layer);
  }
  // The dialog refused every name the display holds, so the display made a new layer.
  if (!IsType(layer, group ? LAYER_TYPE_GROUP : LAYER_TYPE_FEATURE)) return;
  const std::string kept = layer->GetLayerName();
  const std::string text = group ? "【" + kept + "】" : kept;
  HTREEITEM added = m_wndTree.InsertItem(text.c_str(), group ? 1 : 0, group ? 1 : 0, item, TVI_LAST);
  m_wndTree.SetItemData(added, reinterpret_cast<DWORD_PTR>(layer));
  m_wndTree.EnsureVisible(added);
  m_wndTree.SetCheck(added, TRUE);
  m_wndTree.SelectItem(added);
  if (!group) {
    // The layer has its colour before it becomes current, since making it current copies its pen
    // into the defaults the next object is drawn with.
    std::srand(static_cast<unsigned>(std::time(nullptr)));
    const COLORREF colour = drafton::NewLayerColour([] { return std::rand(); });
    auto* feature = static_cast<CFeatureLayer*>(layer);
    feature->SetLineStyle(CLineStyle(0, colour, 1));
    CBrushStyle brush(colour, -1);
    brush.m_hollowFlag = 1;
    feature->SetBrushStyle(brush);
    OnSetWorkLayer();
  }
  m_wndTree.MarkModified();
}
