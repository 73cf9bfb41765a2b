// The layer tree: binding, filling, visibility and the removal of layers.
#include "Drafton/LayerTree.h"

#include <cstring>
#include <string>

#include "Drafton/DraftonApp.h"
#include "Drafton/DraftonDoc.h"
#include "Drafton/MainFrm.h"
#include "Drafton/ViewWnd.h"
#include "EasyList.h"
#include "graph/FeatureLayer.h"
#include "graph/GroupLayer.h"
#include "graph/VGGraph.h"

namespace {

constexpr int kLayerImage = 0;
constexpr int kGroupImage = 1;
constexpr int kRootImage = 2;
// Marks the root item. Read as a signed number it is negative, which IsRootItem tests for, while
// ItemLayer accepts only positive data as a layer pointer.
constexpr DWORD_PTR kRootData = static_cast<DWORD_PTR>(-1);

// Brackets around a name mark the work layer in the tree.
std::string Bracketed(const char* name) { return std::string("[") + name + "]"; }

bool IsFeature(CVGLayer* layer) { return layer != nullptr && layer->GetLayerType() == LAYER_TYPE_FEATURE; }
bool IsGroup(CVGLayer* layer) { return layer != nullptr && layer->GetLayerType() == LAYER_TYPE_GROUP; }

// The layer and, for a group, every layer below it.
void Subtree(CVGLayer* layer, CEasyList& out) {
  // The layer itself goes first, so for a plain layer the list holds just that one entry.
  out.AddLast(layer);
  if (IsGroup(layer)) static_cast<CGroupLayer*>(layer)->CollectSubtree(out);
}

}  // namespace

CLayerTreeCtrl::~CLayerTreeCtrl() { delete m_pDragImage; }

// Gives null for no item, for the root and for an item without data, so callers can pass on
// whatever the tree returns.
CVGLayer* CLayerTreeCtrl::ItemLayer(HTREEITEM item) const {
  if (item == nullptr) return nullptr;
  const auto data = static_cast<intptr_t>(GetItemData(item));
  return data <= 0 ? nullptr : reinterpret_cast<CVGLayer*>(data);
}

BOOL CLayerTreeCtrl::IsRootItem(HTREEITEM item) const {
  return item != nullptr && static_cast<intptr_t>(GetItemData(item)) < 0;
}

// Returns the position of the first match, or -1. Upper and lower case differ, and empty list
// entries are skipped.
int CLayerTreeCtrl::FindLayerByName(CEasyList* list, const char* name) {
  if (list == nullptr || name == nullptr) return -1;
  for (int i = 0; i < list->GetListLen(); ++i) {
    auto* layer = static_cast<CVGLayer*>(list->GetNth(i));
    if (layer != nullptr && std::strcmp(layer->GetLayerName(), name) == 0) return i;
  }
  return -1;
}

void CLayerTreeCtrl::AttachView(CViewWnd* canvas) {
  Detach();
  if (canvas == nullptr) return;
  m_pCanvas = canvas;
  m_pGraph = canvas->GetGraphGUI()->GetAttachedMap();
  // Has to be set before FillTree, which returns at once while the tree is not attached.
  m_bAttached = 1;
  FillTree();
}

void CLayerTreeCtrl::Detach() {
  if (!m_bAttached) return;
  // A running drag is ended while the canvas and display pointers are still set; they are cleared
  // right after.
  if (m_bDragging) EndDrag();
  m_pCanvas = nullptr;
  m_pGraph = nullptr;
  m_bDragging = FALSE;
  m_bAttached = 0;
  m_hWorkLayerItem = nullptr;
  // Detach can also run when the window is already gone, and then there are no items to delete.
  if (GetSafeHwnd() != nullptr) DeleteAllItems();
}

void CLayerTreeCtrl::MarkModified() {
  if (g_pDoc != nullptr) g_pDoc->MarkDisplayModified(m_pGraph);
}

// Picks the layer that the tree marks as current: the display's work layer or, if none is set, the
// first feature layer of the canvas. That fallback is not made the display's work layer here. May
// return null.
CFeatureLayer* CLayerTreeCtrl::PrepareWorkLayer() {
  CFeatureLayer* layer = m_pGraph != nullptr ? m_pGraph->GetWorkLayer() : nullptr;
  if (layer == nullptr) {
    CEasyList layers;
    m_pCanvas->GetFeatureLayers(0, &layers, FALSE, 0);
    if (layers.GetListLen() > 0) layer = static_cast<CFeatureLayer*>(layers.GetNth(0));
  }
  // Editable so that new objects can go into it; whether it is selectable is the engineer's choice
  // (the layer table's 可选 column), which a fill of the tree must not undo.
  if (layer != nullptr) layer->SetEditable(1);
  return layer;
}

HTREEITEM CLayerTreeCtrl::AddLayerItem(HTREEITEM parent, CVGLayer* layer, CVGLayer* workLayer) {
  const bool current = layer == workLayer;
  const std::string text = current ? Bracketed(layer->GetLayerName()) : std::string(layer->GetLayerName());
  HTREEITEM item = InsertItem(text.c_str(), kLayerImage, kLayerImage, parent, TVI_LAST);
  SetItemData(item, reinterpret_cast<DWORD_PTR>(layer));
  EnsureVisible(item);
  // The box shows visibility: checked means open.
  SetCheck(item, layer->IsClosed() ? FALSE : TRUE);
  if (current) m_hWorkLayerItem = item;
  return item;
}

// Adds the group's own item first, then its children below it, calling itself for groups within
// groups. The Chinese brackets set a group apart from the work layer's square ones.
void CLayerTreeCtrl::AddGroupItems(HTREEITEM parent, CGroupLayer* group, CVGLayer* workLayer) {
  const std::string text = std::string("【") + group->GetLayerName() + "】";
  HTREEITEM item = InsertItem(text.c_str(), kGroupImage, kGroupImage, parent, TVI_LAST);
  // ItemLayer reads the data back as CVGLayer*, so the group pointer has to be stored as that
  // type.
  SetItemData(item, reinterpret_cast<DWORD_PTR>(static_cast<CVGLayer*>(group)));
  EnsureVisible(item);
  if (!group->IsClosed()) {
    SetCheck(item, TRUE);
    // An open group also checks the box above it, so the root is checked as soon as one top-level
    // group is open.
    SetCheck(parent, TRUE);
  } else {
    SetCheck(item, FALSE);
  }
  for (int i = 0; i < group->Count(); ++i) {
    CVGLayer* child = group->Layer(i);
    if (child == nullptr) continue;
    if (IsGroup(child)) AddGroupItems(item, static_cast<CGroupLayer*>(child), workLayer);
    else AddLayerItem(item, child, workLayer);
  }
}

void CLayerTreeCtrl::FillTree() {
  if (!m_bAttached || m_pGraph == nullptr || GetSafeHwnd() == nullptr) return;
  CFeatureLayer* workLayer = PrepareWorkLayer();
  DeleteAllItems();
  // Deleting the items makes the old handle invalid. AddLayerItem sets it again when it meets the
  // work layer.
  m_hWorkLayerItem = nullptr;
  HTREEITEM root = InsertItem("图层控制", kRootImage, kRootImage, TVI_ROOT, TVI_LAST);
  SetItemData(root, kRootData);
  // The root starts unchecked and is checked by the first open layer found below: with three
  // closed layers and no groups it stays unchecked.
  SetCheck(root, FALSE);
  CEasyList* layers = m_pGraph->GetAllLayers();
  for (int i = 0; i < layers->GetListLen(); ++i) {
    auto* layer = static_cast<CVGLayer*>(layers->GetNth(i));
    if (layer == nullptr) continue;
    const int type = layer->GetLayerType();
    // Types 1 to 3 become plain items and groups become branches; a layer of another type gets no
    // item.
    if (type >= 1 && type <= 3) {
      AddLayerItem(root, layer, workLayer);
      if (!layer->IsClosed()) SetCheck(root, TRUE);
    } else if (type == LAYER_TYPE_GROUP) {
      AddGroupItems(root, static_cast<CGroupLayer*>(layer), workLayer);
    }
  }
}

// Opens or closes a layer and, for a group, everything below it. Feature layers also become
// selectable and editable together with their visibility.
void CLayerTreeCtrl::SetLayerVisible(CVGLayer* layer, int show) {
  if (!m_bAttached || layer == nullptr) return;
  if (show) layer->OpenLayer();
  else layer->CloseLayer();
  if (IsGroup(layer)) {
    auto* group = static_cast<CGroupLayer*>(layer);
    for (int i = 0; i < group->Count(); ++i) {
      if (CVGLayer* child = group->Layer(i)) SetLayerVisible(child, show);
    }
    return;
  }
  if (!IsFeature(layer)) return;
  auto* feature = static_cast<CFeatureLayer*>(layer);
  // A layer of kind 0 holds what has no kind of its own: only the current one follows the box.
  if (feature->GetFeatureType() == 0 && feature != m_pGraph->GetWorkLayer()) return;
  feature->SetSelectable(show ? 1 : 0);
  feature->SetEditable(show ? 1 : 0);
}

// Takes the objects of these layers out of the canvas's selection. It must run while the objects
// still exist, so DeleteLayer calls it before removing anything.
void CLayerTreeCtrl::Unselect(CEasyList* featureLayers) {
  for (int i = 0; featureLayers != nullptr && i < featureLayers->GetListLen(); ++i) {
    auto* layer = static_cast<CVGLayer*>(featureLayers->GetNth(i));
    if (!IsFeature(layer)) continue;
    const CEasyList* objects = static_cast<CFeatureLayer*>(layer)->GetObjects();
    for (int j = 0; j < objects->GetListLen(); ++j) {
      m_pCanvas->DropFromSelection(static_cast<CBaseObj*>(objects->GetNth(j)));
    }
  }
}

// Checks everything first, then clears the pointers to the layer, then removes it, and last picks
// a new work layer. It returns 1 only for a removed feature layer; a removed group gives 0, as a
// refusal does.
int CLayerTreeCtrl::DeleteLayer(CVGLayer* layer, CGroupLayer* group) {
  ASSERT(layer != nullptr);
  if (!m_bAttached || layer == nullptr || m_pGraph == nullptr) return 0;
  if (group != nullptr && !IsGroup(group)) return 0;
  if (!IsFeature(layer) && !IsGroup(layer)) return 0;

  CEasyList gone;
  // Collected now, because the subtree can no longer be walked once the group has been emptied.
  Subtree(layer, gone);
  CEasyList* home = group != nullptr ? group->GetAllLayers() : m_pGraph->GetAllLayers();
  // The layer must stand directly in the given group or, without a group, at the top level of the
  // display.
  if (home->Find(layer) < 0) return 0;
  // The display refuses to lose its last top-level layer (and says so): nothing else may change.
  if (group == nullptr && home->GetListLen() <= 1) {
    m_pGraph->RemoveLayer(layer->GetLayerName());
    return 0;
  }

  CFeatureLayer* work = m_pGraph->GetWorkLayer();
  bool pickNew = false;
  int position = -1;
  if (work != nullptr && gone.Find(static_cast<CVGLayer*>(work)) >= 0) {
    CEasyList featureLayers;
    m_pCanvas->GetFeatureLayers(0, &featureLayers, FALSE, 0);
    // The position is noted before the removal so that the neighbour can take over. With A, B, C
    // and work layer B it is 1; afterwards the list is A, C, and position 1 gives C.
    position = featureLayers.Find(static_cast<CVGLayer*>(work));
    pickNew = true;
  }

  // The objects go with the layer: the undo steps, the pending lists and the hit lists of the
  // canvas must not keep pointing at them.
  CEasyList featureLayers;
  if (IsGroup(layer)) featureLayers.AddList(static_cast<CGroupLayer*>(layer)->GetAllFeatureLayers());
  else featureLayers.AddLast(layer);
  Unselect(&featureLayers);
  m_pCanvas->ForgetObjects();
  // The display keeps plain pointers to its layers besides its lists.
  for (int i = 0; i < gone.GetListLen(); ++i) {
    // Repeated until nothing is found, because a layer may stand in the opened list more than
    // once.
    while (m_pGraph->GetOpenedLayerList()->Del(gone.GetNth(i), nullptr)) {
    }
  }
  // The display must let go of the work layer before it is freed. PickWorkLayer sets the next one
  // at the end.
  if (pickNew) m_pGraph->SetWorkLayer(nullptr);

  int result = 0;
  if (IsFeature(layer)) {
    if (group != nullptr) {
      group->RemoveLayer(layer);
      // A layer taken out of a group is deleted here, while the display's RemoveLayer is followed
      // by no delete. The two branches cannot be merged.
      delete layer;
    } else {
      m_pGraph->RemoveLayer(layer->GetLayerName());
    }
    result = 1;
  } else {
    auto* removed = static_cast<CGroupLayer*>(layer);
    // The group's contents go first, while the group is still in its place; the empty group
    // follows.
    removed->Delete();
    if (group != nullptr) {
      group->RemoveLayer(removed);
      delete removed;
    } else {
      m_pGraph->RemoveLayer(removed->GetLayerName());
    }
  }
  m_pCanvas->NotifySelectionChanged();
  if (pickNew) PickWorkLayer(position);
  return result;
}

// Makes the layer now at the given position the work layer, or the last one when the position lies
// outside the list. If C at position 2 was removed from A, B, C, two layers remain and B is taken.
void CLayerTreeCtrl::PickWorkLayer(int position) {
  CEasyList layers;
  m_pCanvas->GetFeatureLayers(0, &layers, FALSE, 0);
  const int count = layers.GetListLen();
  m_hWorkLayerItem = nullptr;
  // With no feature layer left the display stays without a work layer, and no message is sent.
  if (count == 0) return;
  CVGLayer* chosen;
  if (count == 1) chosen = static_cast<CVGLayer*>(layers.GetNth(0));
  else if (position < 0 || position >= count) chosen = static_cast<CVGLayer*>(layers.GetNth(count - 1));
  else chosen = static_cast<CVGLayer*>(layers.GetNth(position));
  // When the display does not accept the name, the main window is not told, so its pane does not
  // show a work layer that was never set.
  if (chosen == nullptr || !m_pGraph->SetWorkLayer(chosen->GetLayerName())) return;
  m_pCanvas->EnableLayer(chosen);
  if (CWnd* main = AfxGetMainWnd()) main->SendMessage(WM_WORK_LAYER_CHANGED, 0, reinterpret_cast<LPARAM>(chosen));
}
