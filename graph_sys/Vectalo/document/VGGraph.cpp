// The display document: life cycle, layers, work layer, routing of objects and links, view marks,
// scripts and the linked display names of the reserved bytes.
#include "graph/VGGraph.h"

#include <cstdlib>
#include <cstring>

#include "afxgdi.h"
#include "compat/diag.h"
#include "compat/gbk.h"
#include "compat/wnd/modal.h"
#include "graph/BaseObj.h"
#include "graph/FeatureLayer.h"
#include "graph/GroupLayer.h"
#include "graph/HotLink.h"
#include "graph/RunPath.h"
#include "graph/ScriptLink.h"
#include "graph/ViewMark.h"

namespace {

// Keeps an ordered list of layers that the document owns, and answers requests by finding the
// right layer and passing the work on. NewPic empties the document through InitGraph, adds
// starting layers and opens it; the destructor ends in the same FreeGraph. Objects, hot links and
// script links live in feature layers, so their methods first choose a layer by feature type, by
// the work layer rule or by searching for the object. The lists of feature and vector layers are
// shared members rebuilt on each request, so a returned list holds only until the next one.
void DeleteLayer(void* entry) { delete static_cast<CVGLayer*>(entry); }
void DeleteMark(void* entry) { delete static_cast<CViewMark*>(entry); }

// Runs during static initialisation and hands the library a callback that reads a document's
// background colour. The constant exists only to carry that call; its value 1 has no use.
const int g_backgroundReader = [] {
  vectalo::SetDocumentBackgroundReader([](CVGGraph* graph) { return static_cast<COLORREF>(graph->GetBKGColor()); });
  return 1;
}();

// The arguments are pointers to list entries, hence the double indirection. A missing layer or one
// that is not a feature layer counts as type 0. With types 3 and 9 the result is 1, with 9 and 3
// it is -1.
int CompareFeatureType(const void* first, const void* second) {
  auto* a = *static_cast<CVGLayer* const*>(first);
  auto* b = *static_cast<CVGLayer* const*>(second);
  const int ta = a && a->GetLayerType() == LAYER_TYPE_FEATURE ? static_cast<CFeatureLayer*>(a)->GetFeatureType() : 0;
  const int tb = b && b->GetLayerType() == LAYER_TYPE_FEATURE ? static_cast<CFeatureLayer*>(b)->GetFeatureType() : 0;
  return tb > ta ? 1 : -1;
}

// A null name matches nothing, not even another null, so layers without a name never count as
// duplicates of each other.
bool SameName(const char* a, const char* b) { return a && b && std::strcmp(a, b) == 0; }

}  // namespace

// Clears the whole structure first, so every field not set below starts as zero, the view count
// and the background bitmap name included. The bound covers the same 2000 by 2000 area as the
// paper.
void CVGGraph::InitMapPara(_mappara& head) {
  std::memset(&head, 0, sizeof head);
  gbk::CopyToField(head.szVersion, MAP_VERSION_SIZE, kCurrentMapVersion);
  head.nPaperLength = 2000;
  head.nPaperWidth = 2000;
  head.rcBound = FRECT{0, 0, 2000, 2000};
  head.bZoomable = 1;
  head.bMovable = 1;
  // Mode 2 stretches the bitmap over the whole client rectangle in DrawBackGround.
  head.nBkBmpMode = 2;
  head.bShowBkColor = 1;
  head.crBkColor = GetSysColor(COLOR_WINDOW);
  // ActiveMap copies this value into the library's base scale before each drawing pass.
  head.dNominalScale = 1.0;
}

// Zeroed reserved bytes make each linked display name read as empty until SetLinkedPicName fills
// it.
CVGGraph::CVGGraph() : m_rcClient(0, 0, 0, 0) {
  std::memset(m_Reserved, 0, sizeof m_Reserved);
  InitMapPara(m_MapPara);
}

// FreeGraph leaves the scripts alone, because InitGraph also calls it and an emptied document
// keeps them. They therefore need their own call here.
CVGGraph::~CVGGraph() {
  FreeGraph();
  FreeScripts();
}

// Walks the addresses of the three data pointers, so that each is both freed and set to null. The
// blocks must come from malloc, as those made by SetScript do.
void CVGGraph::FreeScripts() {
  for (char** data : {&m_ScriptDataload, &m_ScriptDatarun, &m_ScriptDataclose}) {
    std::free(*data);
    *data = nullptr;
  }
  // Blocks the editor put in directly are freed above; owned ones are the same blocks or gone.
  m_ScriptOwnedload = m_ScriptOwnedrun = m_ScriptOwnedclose = nullptr;
  m_ScriptSizeload = m_ScriptSizerun = m_ScriptSizeclose = 0;
  m_ScriptLenload = m_ScriptLenrun = m_ScriptLenclose = 0;
}

void CVGGraph::FreeGraph() {
  // Views go first, so that nothing shows objects that are being deleted.
  RemoveAllGUI();
  RemoveAllLayer();
  RemoveAllVWMarks();
  // The handle is cleared after deletion because FreeGraph can run more than once, from InitGraph
  // and then from the destructor, and the bitmap must be deleted only once.
  if (m_hBackBmp) {
    DeleteObject(m_hBackBmp);
    m_hBackBmp = nullptr;
  }
}

// The trees are released while the layer list still names its layers; after FreeGraph there would
// be nothing left to walk. Head settings other than the view count, and the scripts, stay as they
// are.
void CVGGraph::InitGraph() {
  FreeQuadTree();
  FreeGraph();
  m_pWorkLayer = nullptr;
  m_OpenedLayerList.DelAll(nullptr);
  m_bOpened = 0;
}

void CVGGraph::ClosePic() { InitGraph(); }

// The second argument is not used. A type outside 0 to 5 still gives an opened document, only
// without layers, and the result is 1 in every case.
int CVGGraph::NewPic(VG_MAP_TYPE type, const char*) {
  InitGraph();
  switch (type) {
    case 0: New_GIS_Pic(); break;
    case 1: New_XTT_Pic(); break;
    case 2: New_CZT_Pic(); break;
    case 3: New_DXT_Pic(); break;
    case 4: New_JMT_Pic(); break;
    case 5: New_GCT_Pic(); break;
    default: break;
  }
  m_bOpened = 1;
  // Has to follow the layer set-up, since it visits the layers that are in the list at this
  // moment.
  BuildQuadTree();
  return 1;
}

// The order of the names is the stacking order. Each layer goes to the end of the list and DrawPic
// draws from the end to the start, so the first name, at index 0, is painted last and lies on top.
void CVGGraph::New_GIS_Pic() {
  for (const char* name : {"装饰图层", "电力设施层", "道路及中心线层", "建筑", "其他背景"}) AddLayer(name, 1, 0, 0);
}
void CVGGraph::New_XTT_Pic() {
  AddLayer("装饰图层", 1, 0, 0);
  AddLayer("电力设施层", 1, 0, 0);
}
void CVGGraph::New_CZT_Pic() { New_XTT_Pic(); }
void CVGGraph::New_DXT_Pic() { New_XTT_Pic(); }
void CVGGraph::New_JMT_Pic() { AddLayer("装饰图层", 1, 0, 0); }
void CVGGraph::New_GCT_Pic() { AddLayer("装饰图层", 1, 0, 0); }

// Head, background, reserved names ---------------------------------------------------------------

void CVGGraph::SetBackBmpName(const char* name) {
  ASSERT(name != nullptr);
  std::memset(m_MapPara.szBkBmpName, 0, MAP_BMPNAME_SIZE);
  gbk::CopyToField(m_MapPara.szBkBmpName, MAP_BMPNAME_SIZE, name);
  LoadBackBmp(RunPathFile("bmp", m_MapPara.szBkBmpName).c_str());
}

// The old bitmap goes first, so a null or empty path serves to remove the background. If loading
// fails the handle stays null and DrawBackGround paints the colour alone.
void CVGGraph::LoadBackBmp(const char* path) {
  if (m_hBackBmp) {
    DeleteObject(m_hBackBmp);
    m_hBackBmp = nullptr;
  }
  if (!path || !*path) return;
  m_hBackBmp = static_cast<HBITMAP>(LoadImage(nullptr, path, IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE));
}

// The reserved bytes are cut into LINKED_PIC_COUNT fields of equal size, and index 2 starts at
// twice LINKED_PIC_NAME_SIZE. An index out of range gives an empty string.
CString CVGGraph::GetLinkedPicName(int index) {
  if (index < 0 || index >= LINKED_PIC_COUNT) return CString();
  const char* field = reinterpret_cast<const char*>(m_Reserved + index * LINKED_PIC_NAME_SIZE);
  char name[LINKED_PIC_NAME_SIZE];
  // A name may fill its field with no closing NUL, so strnlen stops the read at the field's end
  // instead of running into the next name.
  gbk::CopyToField(name, sizeof name, std::string_view(field, strnlen(field, LINKED_PIC_NAME_SIZE)));
  return CString(name);
}

int CVGGraph::SetLinkedPicName(int index, const char* name) {
  if (index < 0 || index >= LINKED_PIC_COUNT) return 0;
  char* field = reinterpret_cast<char*>(m_Reserved + index * LINKED_PIC_NAME_SIZE);
  // Clearing the field first keeps the tail of a longer old name from remaining behind a shorter
  // new one.
  std::memset(field, 0, LINKED_PIC_NAME_SIZE);
  gbk::CopyToField(field, LINKED_PIC_NAME_SIZE, name);
  return 1;
}

// Scripts -----------------------------------------------------------------------------------------

void CVGGraph::SetScript(unsigned& length, char*& data, char*& owned, unsigned& size, const char* source) {
  if (!source || length == 0) return;
  // One byte more than the text, so that the block always ends with a NUL.
  auto* block = static_cast<char*>(std::malloc(static_cast<std::size_t>(length) + 1));
  if (!block) return;
  std::memcpy(block, source, length);
  block[length] = '\0';
  // The old block is released only after the copy is made. A failed allocation thus keeps the old
  // script, and a source that points into the old block is still readable while it is copied.
  std::free(data);
  data = owned = block;
  size = length;
}

// Limits the length to what the block really holds. If SetScript stored 100 bytes and length has
// since become 250, the answer is 100. When data is no longer the owned block, its size is unknown
// here and the given length is used.
unsigned CVGGraph::WritableScriptLength(unsigned length, const char* data, const char* ownedData, unsigned size) {
  if (!data) return 0;
  if (data == ownedData && length > size) return size;
  return length;
}

// Layers ------------------------------------------------------------------------------------------

CEasyList* CVGGraph::GetAllFeatureLayers() {
  m_FeatureLayerList.DelAll(nullptr);
  for (int i = 0; i < m_LayerList.GetListLen(); ++i) {
    auto* layer = static_cast<CVGLayer*>(m_LayerList.GetNth(i));
    if (!layer) continue;
    if (layer->GetLayerType() == LAYER_TYPE_FEATURE) m_FeatureLayerList.AddLast(layer);
    if (layer->GetLayerType() == LAYER_TYPE_GROUP) {
      m_FeatureLayerList.AddList(static_cast<CGroupLayer*>(layer)->GetAllFeatureLayers());
    }
  }
  return &m_FeatureLayerList;
}

// Follows the same pattern as GetAllFeatureLayers with its own list, so filling one does not
// disturb the other.
CEasyList* CVGGraph::GetAllVectorLayers() {
  m_VectorLayerList.DelAll(nullptr);
  for (int i = 0; i < m_LayerList.GetListLen(); ++i) {
    auto* layer = static_cast<CVGLayer*>(m_LayerList.GetNth(i));
    if (!layer) continue;
    const int type = layer->GetLayerType();
    if (type == 1 || type == 3 || type == 5 || type == 6) m_VectorLayerList.AddLast(layer);
    if (type == LAYER_TYPE_GROUP) {
      m_VectorLayerList.AddList(static_cast<CGroupLayer*>(layer)->GetAllVectorLayers());
    }
  }
  return &m_VectorLayerList;
}

// A top-level layer of the same name is reused: its index is returned and nothing is created.
// Otherwise the new layer gets the greatest top-level id plus one, so ids 1, 4 and 2 lead to 5,
// and an empty list to 1.
int CVGGraph::AddLayer(const char* name, LAYER_TYPE type, int featureType, int sorted) {
  short greatest = 0;
  for (int i = 0; i < m_LayerList.GetListLen(); ++i) {
    auto* layer = static_cast<CVGLayer*>(m_LayerList.GetNth(i));
    if (!layer) continue;
    if (SameName(layer->GetLayerName(), name)) return i;
    if (layer->GetLayerId() > greatest) greatest = layer->GetLayerId();
  }
  CVGLayer* layer;
  if (type == LAYER_TYPE_FEATURE) {
    layer = new CFeatureLayer;
  } else if (type == LAYER_TYPE_GROUP) {
    layer = new CGroupLayer;
  } else {
    layer = new CVGLayer;
  }
  layer->Set(static_cast<unsigned>(static_cast<short>(greatest + 1)), CString(name ? name : ""), 0, 0.1, 5.0);
  layer->AttachMap(this);
  if (type == LAYER_TYPE_FEATURE) static_cast<CFeatureLayer*>(layer)->SetFeatureInfo(static_cast<FT_TYPE>(featureType));
  // CompareFeatureType reads the feature type, so the type has to be set before a sorted
  // insertion.
  if (sorted) {
    m_LayerList.AddSorted(layer, CompareFeatureType, 1);
  } else {
    m_LayerList.AddLast(layer);
  }
  return m_LayerList.GetListLen() - 1;
}

// Ownership passes to the document only if the layer is taken. When the layer at the returned
// index is a different one, a layer with that name or id was already present and the caller still
// owns the argument.
int CVGGraph::AddLayer(CVGLayer* layer) {
  if (!layer) return -1;
  short greatest = 0;
  for (int i = 0; i < m_LayerList.GetListLen(); ++i) {
    auto* present = static_cast<CVGLayer*>(m_LayerList.GetNth(i));
    if (!present) continue;
    if (present == layer || SameName(present->GetLayerName(), layer->GetLayerName()) ||
        present->GetLayerId() == layer->GetLayerId()) {
      return i;
    }
    if (present->GetLayerId() > greatest) greatest = present->GetLayerId();
  }
  layer->AttachMap(this);
  // The id the layer came with serves only for the duplicate test above. Once accepted, the layer
  // is renumbered to follow the greatest id in the list.
  layer->SetLayerId(static_cast<short>(greatest + 1));
  m_LayerList.AddLast(layer);
  return m_LayerList.GetListLen() - 1;
}

// Must run before the layer is deleted, because it asks a group for its subtree and compares live
// pointers.
void CVGGraph::ForgetLayers(CVGLayer* layer) {
  // A removed group takes its whole subtree with it: none of it may stay referenced.
  CEasyList gone;
  gone.AddLast(layer);
  if (layer->GetLayerType() == LAYER_TYPE_GROUP) static_cast<CGroupLayer*>(layer)->CollectSubtree(gone);
  for (int i = 0; i < gone.GetListLen(); ++i) {
    void* entry = gone.GetNth(i);
    // Repeats until nothing is removed, so a layer entered in the opened list more than once
    // leaves no entry behind.
    while (m_OpenedLayerList.Del(entry, nullptr)) {
    }
    // The work layer pointer is first turned into its base class pointer, the form in which layers
    // are stored as untyped entries, so that both sides compare the same address.
    if (entry == static_cast<void*>(static_cast<CVGLayer*>(m_pWorkLayer))) m_pWorkLayer = nullptr;
  }
  // These lists are emptied rather than searched, since their getters fill them again on the next
  // request.
  m_FeatureLayerList.DelAll(nullptr);
  m_VectorLayerList.DelAll(nullptr);
}

// Looks at top-level layers only. The last remaining layer is refused with a message, so the user
// cannot empty the list this way; RemoveAllLayer has no such limit.
int CVGGraph::RemoveLayer(const char* name) {
  if (!name) return 0;
  if (m_LayerList.GetListLen() <= 1) {
    AfxMessageBox("最后一个图层不能删除!", MB_OK);
    return 0;
  }
  for (int i = 0; i < m_LayerList.GetListLen(); ++i) {
    auto* layer = static_cast<CVGLayer*>(m_LayerList.GetNth(i));
    if (!layer || !SameName(layer->GetLayerName(), name)) continue;
    ForgetLayers(layer);
    // Unlinks the entry without a delete callback, and the layer is then deleted by hand. Passing
    // DeleteLayer here as well would delete it twice.
    m_LayerList.DeleteNth(i, 1, nullptr);
    delete layer;
    return 1;
  }
  return 0;
}

// All layers are closed before the first one is deleted, so no layer closes while a neighbour is
// already gone. The borrowed lists and the work layer pointer are cleared because their targets no
// longer exist.
void CVGGraph::RemoveAllLayer() {
  m_FeatureLayerList.DelAll(nullptr);
  m_VectorLayerList.DelAll(nullptr);
  for (int i = m_LayerList.GetListLen() - 1; i >= 0; --i) {
    auto* layer = static_cast<CVGLayer*>(m_LayerList.GetNth(i));
    if (layer) layer->CloseLayer();
  }
  m_LayerList.DelAll(DeleteLayer);
  m_OpenedLayerList.DelAll(nullptr);
  m_pWorkLayer = nullptr;
}

// Tries the remembered layer, then a feature layer whose id is WORK_LAYER_ID, then the first
// feature layer, which receives that id. The id is thus the lasting mark and the pointer a
// shortcut to it. Null means that there is no feature layer.
CFeatureLayer* CVGGraph::GetWorkLayer() {
  if (m_pWorkLayer) return m_pWorkLayer;
  CEasyList* layers = GetAllFeatureLayers();
  if (layers->GetListLen() == 0) return nullptr;
  for (int i = 0; i < layers->GetListLen(); ++i) {
    auto* layer = static_cast<CFeatureLayer*>(layers->GetNth(i));
    if (layer && layer->GetLayerId() == WORK_LAYER_ID) return m_pWorkLayer = layer;
  }
  m_pWorkLayer = static_cast<CFeatureLayer*>(layers->GetNth(0));
  if (m_pWorkLayer) m_pWorkLayer->SetLayerId(WORK_LAYER_ID);
  return m_pWorkLayer;
}

int CVGGraph::SetWorkLayer(const char* name) {
  if (!name) {
    // Cleared, the work layer is chosen again by GetWorkLayer's rule: no layer keeps the mark that
    // would make it found again.
    if (m_pWorkLayer) m_pWorkLayer->SetLayerId(0);
    m_pWorkLayer = nullptr;
    CEasyList* layers = GetAllFeatureLayers();
    for (int i = 0; i < layers->GetListLen(); ++i) {
      auto* layer = static_cast<CFeatureLayer*>(layers->GetNth(i));
      if (layer && layer->GetLayerId() == WORK_LAYER_ID) layer->SetLayerId(0);
    }
    return 0;
  }
  // The old work layer gives up its id before another takes it, so that GetWorkLayer cannot find
  // two marked layers. Naming the current work layer changes nothing.
  if (m_pWorkLayer) {
    if (SameName(m_pWorkLayer->GetLayerName(), name)) return 1;
    m_pWorkLayer->SetLayerId(0);
  }
  CEasyList* layers = GetAllFeatureLayers();
  CFeatureLayer* chosen = nullptr;
  for (int i = 0; i < layers->GetListLen() && !chosen; ++i) {
    auto* layer = static_cast<CFeatureLayer*>(layers->GetNth(i));
    if (layer && SameName(layer->GetLayerName(), name)) chosen = layer;
  }
  // An unknown name falls back to the first feature layer. A result of 1 therefore says that a
  // work layer is set, not that it has the requested name.
  if (!chosen) chosen = static_cast<CFeatureLayer*>(layers->GetNth(0));
  if (!chosen) {
    m_pWorkLayer = nullptr;
    return 0;
  }
  m_pWorkLayer = chosen;
  chosen->SetEditable(1);
  chosen->SetLayerId(WORK_LAYER_ID);
  return 1;
}

// Top-level layers of every kind are tried first and the feature layers inside groups second, so a
// top-level layer wins over a nested one of the same name.
CVGLayer* CVGGraph::GetLayer(const char* name) {
  if (!name) return nullptr;
  for (int i = 0; i < m_LayerList.GetListLen(); ++i) {
    auto* layer = static_cast<CVGLayer*>(m_LayerList.GetNth(i));
    if (layer && SameName(layer->GetLayerName(), name)) return layer;
  }
  CEasyList* layers = GetAllFeatureLayers();
  for (int i = 0; i < layers->GetListLen(); ++i) {
    auto* layer = static_cast<CVGLayer*>(layers->GetNth(i));
    if (layer && SameName(layer->GetLayerName(), name)) return layer;
  }
  return nullptr;
}

// Type 0 means no particular type and never matches here; callers send it to GetWorkLayer instead.
// If several layers share a type, the first in list order is used.
CFeatureLayer* CVGGraph::GetFeatureLayer(FT_TYPE type) {
  if (type == 0) return nullptr;
  CEasyList* layers = GetAllFeatureLayers();
  for (int i = 0; i < layers->GetListLen(); ++i) {
    auto* layer = static_cast<CFeatureLayer*>(layers->GetNth(i));
    if (layer && layer->GetFeatureType() == type) return layer;
  }
  return nullptr;
}

int CVGGraph::GetLayerIndex(const char* name) {
  if (!name) return -1;
  for (int i = 0; i < m_LayerList.GetListLen(); ++i) {
    auto* layer = static_cast<CVGLayer*>(m_LayerList.GetNth(i));
    if (layer && SameName(layer->GetLayerName(), name)) return i;
  }
  return -1;
}

// Unlinks the layer without deleting it and inserts it again. Moving index 3 by -2 puts it at
// index 1, and a target at or below zero puts it at the front.
int CVGGraph::AdjustLayerOrder(const char* name, int offset) {
  const int i = GetLayerIndex(name);
  if (i < 0) return 0;
  void* layer = m_LayerList.GetNth(i);
  const int n = m_LayerList.GetListLen();
  m_LayerList.DeleteNth(i, 1, nullptr);
  // Added in a wider type, because a very large offset used to mean "to the end" could overflow an
  // int.
  const long long target = static_cast<long long>(i) + offset;
  if (target >= n) {
    m_LayerList.AddLast(layer);
  } else if (target <= 0) {
    m_LayerList.AddNth(0, layer);
  } else {
    m_LayerList.AddNth(static_cast<int>(offset > 0 ? target - 1 : target), layer);
  }
  return 1;
}

int CVGGraph::IsImageLayerClosed() {
  // No layer class of the library carries the image type, so no image layer is ever open.
  return 1;
}

// The index counts from one and refers to the opened layers, not to the document's layer list. The
// layer becomes selectable in both cases, but area selection still passes over it while it is
// closed.
int CVGGraph::SetVgLayerVisiable(int index, int visible) {
  auto* layer = static_cast<CFeatureLayer*>(m_OpenedLayerList.GetNth(index - 1));
  if (index < 1 || !layer) return 0;
  if (visible) {
    layer->OpenLayer();
  } else {
    layer->CloseLayer();
  }
  layer->SetSelectable(1);
  return 1;
}

int CVGGraph::GetVgLayerVisiable(int index) {
  auto* layer = static_cast<CFeatureLayer*>(m_OpenedLayerList.GetNth(index - 1));
  return index >= 1 && layer && !layer->IsClosed() ? 1 : 0;
}

void CVGGraph::BuildQuadTree() {
  for (int i = 0; i < m_LayerList.GetListLen(); ++i) {
    auto* layer = static_cast<CVGLayer*>(m_LayerList.GetNth(i));
    if (layer) layer->BuildQuadTree();
  }
}

void CVGGraph::FreeQuadTree() {
  for (int i = 0; i < m_LayerList.GetListLen(); ++i) {
    auto* layer = static_cast<CVGLayer*>(m_LayerList.GetNth(i));
    if (layer && layer->GetLayerType() == LAYER_TYPE_FEATURE) static_cast<CFeatureLayer*>(layer)->FreeQuadTree();
  }
}

// Copies feature layers into this document and returns how many targets received something. The
// flag created becomes 1 if at least one layer was added; it is not a count. The passed list
// should not be this document's own feature layer list, which the lookups below rebuild.
int CVGGraph::CopyFromGraph(CEasyList& layers, int createMissing, int& created, CEasyList* copied) {
  created = 0;
  if (copied) copied->DelAll(nullptr);
  if (!m_bOpened || layers.GetListLen() == 0) return 0;
  int count = 0;
  for (int i = 0; i < layers.GetListLen(); ++i) {
    auto* source = static_cast<CVGLayer*>(layers.GetNth(i));
    if (!source || source->GetLayerType() != LAYER_TYPE_FEATURE) continue;
    auto* from = static_cast<CFeatureLayer*>(source);
    CFeatureLayer* target = nullptr;
    // A typed source is matched by type whatever its name. An untyped one is matched by name, and
    // only a feature layer will do as its target.
    if (from->GetFeatureType() != 0) {
      target = GetFeatureLayer(from->GetFeatureType());
    } else {
      CVGLayer* named = GetLayer(from->GetLayerName());
      if (named && named->GetLayerType() == LAYER_TYPE_FEATURE) target = static_cast<CFeatureLayer*>(named);
    }
    if (!target && createMissing) {
      target = new CFeatureLayer(from->GetLayerName(), from->GetFeatureType());
      const int index = AddLayer(target);
      // Compares pointers because AddLayer also returns a valid index when it finds a layer
      // already present. In that case the new layer still belongs to this method.
      if (m_LayerList.GetNth(index) != target) {
        // A layer of that name or id is present: the new one was not taken.
        delete target;
        target = nullptr;
      } else {
        created = 1;
      }
    }
    if (target && target->CopyFrom(from, copied) > 0) ++count;
  }
  // The copied objects may reach beyond the old extent, so the bound in the head is computed
  // again.
  if (count) ReCalcMapBound();
  return count;
}

// Objects ----------------------------------------------------------------------------------------

int CVGGraph::AddAObject(CBaseObj* obj) {
  if (!obj || GetAllFeatureLayers()->GetListLen() == 0) return 0;
  const FT_TYPE type = obj->GetFeatureType();
  // Types 0 to 254 go to the work layer, and any other value to the layer of exactly that type. An
  // object of type 12 lands in the work layer, one of type 300 only in a layer of type 300;
  // without one the result is 0.
  if (type >= 0 && type <= 254) {
    CFeatureLayer* work = GetWorkLayer();
    return work ? work->AddAObject(obj) : 0;
  }
  CFeatureLayer* layer = GetFeatureLayer(type);
  return layer ? layer->AddAObject(obj) : 0;
}

int CVGGraph::MoveObject(CBaseObj* obj, CFRect& oldRect, CFRect& newRect) {
  ASSERT(obj != nullptr);
  if (!obj || GetAllFeatureLayers()->GetListLen() == 0) return 0;
  CFeatureLayer* layer = obj->GetFeatureType() == 0 ? GetWorkLayer() : GetFeatureLayer(obj->GetFeatureType());
  return layer ? layer->MoveObject(obj, oldRect, newRect) : 0;
}

int CVGGraph::RemoveAObject(CBaseObj* obj) {
  CFeatureLayer* work = GetWorkLayer();
  return work ? work->RemoveAObject(obj) : 0;
}

int CVGGraph::RemoveAObject(short featureType, unsigned id) {
  if (GetAllFeatureLayers()->GetListLen() == 0) return 0;
  if (featureType == 0) {
    CFeatureLayer* work = GetWorkLayer();
    // A work layer that has a feature type of its own is left alone, since type 0 asks for an
    // untyped layer.
    return work && work->GetFeatureType() == 0 ? work->RemoveAObject(id) : 0;
  }
  CFeatureLayer* layer = GetFeatureLayer(featureType);
  return layer ? layer->RemoveAObject(id) : 0;
}

CBaseObj* CVGGraph::FindObject(short featureType, unsigned id) {
  CFeatureLayer* layer = featureType == 0 ? GetWorkLayer() : GetFeatureLayer(featureType);
  return layer ? layer->FindObject(id) : nullptr;
}

// Searches only the opened layers, in their order, and returns the first object with that name.
// The object remains the property of its layer.
CBaseObj* CVGGraph::GetObjectbyname(const char* name) {
  if (!name) return nullptr;
  for (int i = 0; i < m_OpenedLayerList.GetListLen(); ++i) {
    auto* layer = static_cast<CFeatureLayer*>(m_OpenedLayerList.GetNth(i));
    const CEasyList* objects = layer ? layer->GetObjects() : nullptr;
    for (int j = 0; objects && j < objects->GetListLen(); ++j) {
      auto* obj = static_cast<CBaseObj*>(objects->GetNth(j));
      if (obj && SameName(obj->GetObjectName(), name)) return obj;
    }
  }
  return nullptr;
}

// Hot links and script links ------------------------------------------------------------------------

// A hot link lives in the feature layer holding its object, whatever that layer's own feature type,
// so that it is written with the object's layer and attached to the object again when read.
int CVGGraph::AddHotLink(CBaseObj* obj, unsigned char type, const char* target, const char* note) {
  if (!obj) return 0;
  // The layer that holds the object comes first; if none does, the overload below searches by type
  // and id. A missing note is replaced by the target.
  if (CFeatureLayer* layer = FindObjectLayer(obj))
    return layer->AddHotLink(obj->GetFeatureType(), obj->GetObjectID(), type, target, note ? note : target);
  return AddHotLink(obj->GetFeatureType(), obj->GetObjectID(), type, target, note);
}

// Uses the script link search to find the layer, as both kinds of link belong beside their object.
int CVGGraph::AddHotLink(short featureType, unsigned id, unsigned char type, const char* target, const char* note) {
  if (GetAllFeatureLayers()->GetListLen() == 0) return 0;
  CFeatureLayer* layer = ScriptLinkLayer(featureType, id);
  return layer ? layer->AddHotLink(featureType, id, type, target, note ? note : target) : 0;
}

// Finds the layer that holds the link, not the object. A type of zero or more asks for that one
// link, and -1 accepts any link of the object.
CFeatureLayer* CVGGraph::HotLinkLayer(short featureType, unsigned id, int type) {
  auto has = [featureType, id, type](CFeatureLayer* layer) {
    if (!layer) return false;
    if (type >= 0) return layer->GetOneHotLink(featureType, id, static_cast<unsigned char>(type)) != nullptr;
    CEasyList links;
    layer->GetObjHotLinks(featureType, id, links);
    const bool any = links.GetListLen() > 0;
    // The links belong to the layer, so the temporary list drops them without deleting them.
    links.DelAll(nullptr);
    return any;
  };
  // Resolved before the list is fetched, because both lookups may refill the shared feature layer
  // list that the loop below walks.
  CFeatureLayer* byType = featureType == 0 ? GetWorkLayer() : GetFeatureLayer(featureType);
  if (has(byType)) return byType;
  CEasyList* layers = GetAllFeatureLayers();
  for (int i = 0; i < layers->GetListLen(); ++i) {
    auto* layer = static_cast<CFeatureLayer*>(layers->GetNth(i));
    if (has(layer)) return layer;
  }
  return nullptr;
}

// Clears the links in one layer only, the first that HotLinkLayer finds. If none has a link, the
// layer chosen by type gives the result.
int CVGGraph::RemoveHotLink(short featureType, unsigned id) {
  if (GetAllFeatureLayers()->GetListLen() == 0) return 0;
  CFeatureLayer* layer = HotLinkLayer(featureType, id, -1);
  if (!layer) layer = featureType == 0 ? GetWorkLayer() : GetFeatureLayer(featureType);
  return layer ? layer->RemoveHotLink(featureType, id) : 0;
}

int CVGGraph::RemoveOneHotLink(short featureType, unsigned id, unsigned char type) {
  if (GetAllFeatureLayers()->GetListLen() == 0) return 0;
  CFeatureLayer* layer = HotLinkLayer(featureType, id, type);
  if (!layer) layer = GetWorkLayer();
  return layer ? layer->RemoveOneHotLink(featureType, id, type) : 0;
}

int CVGGraph::RemoveOneHotLink(CBaseObj* obj, unsigned char type) {
  if (!obj) return 0;
  if (CFeatureLayer* layer = FindObjectLayer(obj))
    return layer->RemoveOneHotLink(obj->GetFeatureType(), obj->GetObjectID(), type);
  return RemoveOneHotLink(obj->GetFeatureType(), obj->GetObjectID(), type);
}

CHotLink* CVGGraph::GetOneHotLink(short featureType, unsigned id, unsigned char type) {
  if (GetAllFeatureLayers()->GetListLen() == 0) return nullptr;
  CFeatureLayer* layer = HotLinkLayer(featureType, id, type);
  return layer ? layer->GetOneHotLink(featureType, id, type) : nullptr;
}

// Prefers the layer holding the object, then a layer with a link for it, and finally the work
// layer.
int CVGGraph::GetObjHotLinks(CBaseObj* obj, CEasyList& list) {
  if (!obj || GetAllFeatureLayers()->GetListLen() == 0) return 0;
  CFeatureLayer* layer = FindObjectLayer(obj);
  if (!layer) layer = HotLinkLayer(obj->GetFeatureType(), obj->GetObjectID(), -1);
  if (!layer) layer = GetWorkLayer();
  return layer ? layer->GetObjHotLinks(obj->GetFeatureType(), obj->GetObjectID(), list) : 0;
}

// Closed layers are skipped, so a link that is not shown cannot be hit. Where links overlap, the
// first in layer order is returned, and its layer keeps it.
CHotLink* CVGGraph::GetHotLink(CFPoint point) {
  CEasyList* layers = GetAllFeatureLayers();
  for (int i = 0; i < layers->GetListLen(); ++i) {
    auto* layer = static_cast<CFeatureLayer*>(layers->GetNth(i));
    if (!layer || layer->IsClosed()) continue;
    CEasyList* links = layer->GetHotLinkList();
    for (int j = 0; j < links->GetListLen(); ++j) {
      auto* link = static_cast<CHotLink*>(links->GetNth(j));
      if (link && link->IsActive(point)) return link;
    }
  }
  return nullptr;
}

// Checks the type as well as the id, because layers may hold objects with equal ids: a search for
// type 300 and id 7 must not stop at an object 7 of type 0.
CFeatureLayer* CVGGraph::ScriptLinkLayer(short featureType, unsigned id) {
  CFeatureLayer* byType = featureType == 0 ? GetWorkLayer() : GetFeatureLayer(featureType);
  auto holds = [featureType, id](CFeatureLayer* layer) {
    CBaseObj* obj = layer ? layer->FindObject(id) : nullptr;
    return obj && obj->GetFeatureType() == featureType;
  };
  if (holds(byType)) return byType;
  // A device drawn in a layer of another type, or a plain shape in a feature layer.
  CEasyList* layers = GetAllFeatureLayers();
  for (int i = 0; i < layers->GetListLen(); ++i) {
    auto* layer = static_cast<CFeatureLayer*>(layers->GetNth(i));
    if (holds(layer)) return layer;
  }
  // A link whose object is gone stays where its type puts it.
  return byType;
}

CScriptLink* CVGGraph::GetOneScriptLink(short featureType, unsigned id) {
  if (GetAllFeatureLayers()->GetListLen() == 0) return nullptr;
  CFeatureLayer* layer = ScriptLinkLayer(featureType, id);
  return layer ? layer->GetOneScriptLink(featureType, id) : nullptr;
}

int CVGGraph::AddScriptLink(CScriptLink& link) {
  if (GetAllFeatureLayers()->GetListLen() == 0) return 0;
  CFeatureLayer* layer = ScriptLinkLayer(link.GetFeatureID(), link.GetObjectID());
  return layer ? layer->AddScriptLink(link) : 0;
}

int CVGGraph::RemoveScriptLink(short featureType, unsigned id) {
  if (GetAllFeatureLayers()->GetListLen() == 0) return 0;
  CFeatureLayer* layer = ScriptLinkLayer(featureType, id);
  return layer ? layer->RemoveScriptLink(featureType, id) : 0;
}

// Gathers pointers to links that the layers continue to own, so the caller must not delete them.
// With no feature layer the list is left as it was passed in.
int CVGGraph::GetAllScriptLinks(CEasyList& list) {
  CEasyList* layers = GetAllFeatureLayers();
  if (layers->GetListLen() == 0) return 0;
  list.DelAll(nullptr);
  for (int i = 0; i < layers->GetListLen(); ++i) {
    auto* layer = static_cast<CFeatureLayer*>(layers->GetNth(i));
    if (layer) list.AddList(layer->GetScriptList());
  }
  return list.GetListLen() > 0 ? 1 : 0;
}

// View marks --------------------------------------------------------------------------------------

void CVGGraph::AddVWMark(const char* name, CFRect& rect) {
  auto* mark = new CViewMark;
  mark->SetName(name);
  mark->SetViewRect(rect);
  m_ViewMarkList.AddLast(mark);
  m_MapPara.nViewCount = static_cast<short>(m_ViewMarkList.GetListLen());
}

CViewMark* CVGGraph::GetVWMark(const char* name) {
  if (!name) return nullptr;
  for (int i = 0; i < m_ViewMarkList.GetListLen(); ++i) {
    auto* mark = static_cast<CViewMark*>(m_ViewMarkList.GetNth(i));
    if (mark && std::strcmp(mark->Name(), name) == 0) return mark;
  }
  return nullptr;
}

void CVGGraph::UpdateVWMark(const char* name, CFRect& rect) {
  if (CViewMark* mark = GetVWMark(name)) mark->SetViewRect(rect);
}

void CVGGraph::UpdateVWMark(const char* name, const char* newName) {
  if (CViewMark* mark = GetVWMark(name)) mark->SetName(newName);
}

void CVGGraph::RemoveVWMark(const char* name) {
  if (CViewMark* mark = GetVWMark(name)) {
    // The entry is unlinked without a callback and the mark deleted afterwards, so it is deleted
    // once. Only the first mark of that name goes.
    m_ViewMarkList.Del(mark, nullptr);
    delete mark;
  }
  m_MapPara.nViewCount = static_cast<short>(m_ViewMarkList.GetListLen());
}

void CVGGraph::RemoveVWMark(int index) {
  // Here the callback deletes the mark while its entry is removed. An index out of range removes
  // nothing.
  if (index >= 0 && index < m_ViewMarkList.GetListLen()) m_ViewMarkList.DeleteNth(index, 1, DeleteMark);
  m_MapPara.nViewCount = static_cast<short>(m_ViewMarkList.GetListLen());
}

void CVGGraph::RemoveAllVWMarks() {
  m_ViewMarkList.DelAll(DeleteMark);
  m_MapPara.nViewCount = 0;
}
