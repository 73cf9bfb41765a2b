// Pasting the copy buffer at a point, drawing order of object lists, collecting by shape, and
// selecting the whole display.
#include <algorithm>
#include <utility>
#include <vector>

#include "Drafton/CopyBuffer.h"
#include "Drafton/ViewWnd.h"
#include "graph/BaseObj.h"
#include "graph/FeatureLayer.h"
#include "graph/HotLink.h"
#include "graph/PowerBase.h"
#include "graph/ScriptLink.h"
#include "graph/VGGraph.h"

// Turns the copy buffer's contents into selected objects on the display, and supplies the list
// work around it: ordering by drawing position, collecting by shape, selecting all. A paste takes
// fresh lists from the buffer, measures their common bound, then moves, adds and links the objects
// one by one, and finally reconnects them or strips their connections. The link lists belong to
// the paste and are freed on both ways out once filled. All four methods reach the display through
// GetWndMap and do without it when it is null; selecting all still clears the old selection then.
void CViewWnd::PasteObjects(int x, int y) {
  CVGGraph* graph = GetWndMap();
  if (!graph) return;
  CEasyList objects, hotLinks, scriptLinks;
  g_CopyBuffer.Paste(objects, hotLinks, scriptLinks);
  if (objects.GetListLen() == 0 || !objects.GetNth(0)) {
    CCopyBuffer::DeleteObjList(objects);
    for (int i = 0; i < hotLinks.GetListLen(); ++i) delete static_cast<CHotLink*>(hotLinks.GetNth(i));
    for (int i = 0; i < scriptLinks.GetListLen(); ++i) delete static_cast<CScriptLink*>(scriptLinks.GetNth(i));
    return;
  }
  CFRect bound;
  bool any = false;
  for (int i = 0; i < objects.GetListLen(); ++i) {
    auto* obj = static_cast<CBaseObj*>(objects.GetNth(i));
    if (!obj) continue;
    CFRect r = obj->GetPosition(0);
    r.NormalizeRect();
    // A rectangle without width or height is given 4 units, so that it counts in the union. A
    // vertical line at x = 10 counts as 8 to 12; pasted at x = 50 the offset is 42 and the line
    // lands at 52.
    if (r.Width() < 1e-8) {
      r.left -= 2.0;
      r.right += 2.0;
    } else if (r.Height() < 1e-8) {
      r.top -= 2.0;
      r.bottom += 2.0;
    }
    if (!any) bound = r;
    else bound.UnionRect(&bound, &r);
    any = true;
  }
  bound.NormalizeRect();
  CPoint client(x, y);
  CFPoint at;
  m_GraphGUI.ClientToMap(&client, &at);
  // The set's left edge and upper edge (the larger y) come to the point.
  const CFSize offset(at.x - bound.left, at.y - bound.bottom);

  CEasyList added;
  std::vector<CBaseObj*> refused;
  for (int i = 0; i < objects.GetListLen(); ++i) {
    auto* obj = static_cast<CBaseObj*>(objects.GetNth(i));
    if (!obj) continue;
    // Taken before AddNewObject, because the buffered links name the object by its old type and
    // id, while the new links must carry what it has afterwards.
    const short oldType = obj->GetFeatureType();
    const unsigned oldId = obj->GetObjectID();
    obj->MoveObject(offset);
    // A copy keeps its look wherever it lands: its own style.
    obj->SetDispMode(1);
    if (!AddNewObject(obj)) {
      refused.push_back(obj);
      continue;
    }
    added.AddLast(obj);
    for (int k = 0; k < hotLinks.GetListLen(); ++k) {
      auto* link = static_cast<CHotLink*>(hotLinks.GetNth(k));
      if (link->GetFeatureID() != oldType || link->GetObjectID() != oldId) continue;
      // Through the object: another layer may hold an object of the same type and id.
      graph->AddHotLink(obj, link->LinkType(), link->LinkString(), link->LinkNote());
    }
    for (int k = 0; k < scriptLinks.GetListLen(); ++k) {
      auto* link = static_cast<CScriptLink*>(scriptLinks.GetNth(k));
      if (link->GetFeatureID() != oldType || link->GetObjectID() != oldId) continue;
      // A copy is attached to the new object, so the buffered record keeps its old type and id for
      // the comparisons still to come.
      CScriptLink copy(*link);
      copy.AttachObject(obj->GetFeatureType(), obj->GetObjectID());
      graph->AddScriptLink(copy);
    }
  }
  for (int i = 0; i < hotLinks.GetListLen(); ++i) delete static_cast<CHotLink*>(hotLinks.GetNth(i));
  for (int i = 0; i < scriptLinks.GetListLen(); ++i) delete static_cast<CScriptLink*>(scriptLinks.GetNth(i));
  // Reconnecting needs the whole set: one refused object is enough to leave all the added copies
  // unconnected.
  if (refused.empty()) {
    g_CopyBuffer.RelinkPasted(objects);
  } else {
    // Records that still name buffered ids would join the copies to objects they were never
    // connected to: the added copies go in unconnected, the refused ones are freed.
    for (int i = 0; i < added.GetListLen(); ++i) {
      if (auto* links = static_cast<CBaseObj*>(added.GetNth(i))->Link()) links->RemoveAll();
    }
    for (CBaseObj* obj : refused) obj->Delete();
  }
  if (added.GetListLen() > 0) SelectObjectList(&added);
  UpdateOverview();
}

// Rebuilds the list layer by layer, and within a layer by position. With layers [a, b, c] and [d,
// e], the list e, c, a becomes a, c, e.
void CViewWnd::SortByDrawOrder(CEasyList* list) {
  CVGGraph* graph = GetWndMap();
  if (!list || list->GetListLen() < 2 || !graph) return;
  CEasyList* layers = graph->GetAllFeatureLayers();
  if (!layers) return;
  CEasyList sorted;
  for (int l = 0; l < layers->GetListLen(); ++l) {
    auto* layer = static_cast<CFeatureLayer*>(layers->GetNth(l));
    const CEasyList* objects = layer ? layer->GetObjects() : nullptr;
    if (!objects) continue;
    std::vector<std::pair<int, void*>> held;
    for (int i = 0; i < list->GetListLen(); ++i) {
      const int at = objects->Find(list->GetNth(i));
      if (at >= 0) held.emplace_back(at, list->GetNth(i));
    }
    std::sort(held.begin(), held.end());
    for (const auto& entry : held) sorted.AddLast(entry.second);
  }
  // Objects in no layer keep their place after the others rather than being lost.
  for (int i = 0; i < list->GetListLen(); ++i) {
    if (sorted.Find(list->GetNth(i)) < 0) sorted.AddLast(list->GetNth(i));
  }
  // Only the list is emptied here; the objects must live on, since the sorted list puts the same
  // pointers back.
  list->DelAll(nullptr);
  list->AddList(&sorted);
}

void CViewWnd::CollectObjectsByShape(int shape, int layerSelector, CEasyList* out) {
  if (!out) return;
  out->DelAll(nullptr);
  CVGGraph* graph = GetWndMap();
  CEasyList* layers = graph ? graph->GetAllFeatureLayers() : nullptr;
  if (!layers) return;
  int count = layers->GetListLen();
  // The selector counts for these two shapes only. With four layers, 3 searches just the first, 0
  // and -1 search all four, and -2 searches none.
  if (shape == SHAPE_POINT || shape == SHAPE_POINTDEVICE) {
    if (layerSelector > 0) count = std::min(count, 1);
    else if (layerSelector < -1) count = 0;
  }
  for (int l = 0; l < count; ++l) {
    auto* layer = static_cast<CFeatureLayer*>(layers->GetNth(l));
    const CEasyList* objects = layer ? layer->GetObjects() : nullptr;
    for (int i = 0; objects && i < objects->GetListLen(); ++i) {
      auto* obj = static_cast<CBaseObj*>(objects->GetNth(i));
      if (obj && obj->GetObjectShape() == shape) out->AddLast(obj);
    }
  }
}

void CViewWnd::SelectAll() {
  // The old selection goes first, so it stays cleared even when no display or no selectable object
  // is found.
  CRect cleared = ClearSelection();
  if (!cleared.IsRectEmpty()) RedrawRect(&cleared, FALSE);
  UpdateOverview();
  CVGGraph* graph = GetWndMap();
  CEasyList* layers = graph ? graph->GetAllFeatureLayers() : nullptr;
  if (!layers) return;
  CEasyList all;
  for (int l = 0; l < layers->GetListLen(); ++l) {
    auto* layer = static_cast<CFeatureLayer*>(layers->GetNth(l));
    if (!layer || layer->IsClosed() || !layer->IsSelectable()) continue;
    all.AddList(layer->GetObjects());
  }
  // Works on the gathered list, not on the layers' own lists, so dropping a shape here takes
  // nothing off the display.
  FilterUnselectable(&all);
  if (all.GetListLen() == 0) return;
  AddListToSelection(&all);
  SelectionChanged();
  RefreshPropertyView();
}
