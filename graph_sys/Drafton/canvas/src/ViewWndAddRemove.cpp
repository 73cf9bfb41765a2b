// Adding objects to and removing them from the canvas's display, and recording what one action
// added and removed as one undo step that gives back exactly what was there.
#include <cstdio>
#include <cstring>
#include <string>

#include "Drafton/CanvasHost.h"
#include "Drafton/CopyBuffer.h"
#include "Drafton/PublicEdit.h"
#include "Drafton/URCommand.h"
#include "Drafton/ViewWnd.h"
#include "compat/diag.h"
#include "graph/BaseObj.h"
#include "graph/FeatureLayer.h"
#include "graph/ImageObj.h"
#include "graph/VGGraph.h"

namespace {

bool IsGeneralLayer(CFeatureLayer* layer) {
  return layer && layer->GetFeatureType() >= 0 && layer->GetFeatureType() <= 32;
}

}  // namespace

CStepContext& CViewWnd::Step() {
  StopLocate();  // the flash may not outlive an object this action frees
  if (!m_pStep) m_pStep = std::make_shared<CStepContext>();
  if (!m_pStep->HasBegun()) m_pStep->Begin(GetWndMap());
  return *m_pStep;
}

void CViewWnd::DropStep() {
  for (CBaseObj* obj : m_Dropped) obj->Delete();
  m_Dropped.clear();
  m_pStep.reset();
}

void CViewWnd::NoteChange(CBaseObj* obj) {
  if (!obj || m_PendingAddList.Find(obj) >= 0 || m_PendingRemoveList.Find(obj) >= 0) return;
  Step().NoteBefore(obj);
}

void CViewWnd::NoteAttrChange(CBaseObj* obj) {
  if (!obj) return;
  CBaseObj* copy = obj->Clone();
  if (!copy) return;
  Step().NoteBefore(obj);
  m_ChangedList.AddLast(obj);
  m_AttrCopyList.AddLast(copy);
}

int CViewWnd::CanAddObject(CBaseObj* obj) {
  ASSERT(obj != nullptr);
  CVGGraph* graph = GetWndMap();
  ASSERT(graph != nullptr);
  CFeatureLayer* work = graph ? graph->GetWorkLayer() : nullptr;
  if (!obj || !IsGeneralLayer(work)) {
    ShowInfo("添加对象失败,对象所属图层不存在!");
    return 0;
  }
  if (!work->IsEditable()) {
    ShowInfo("添加对象失败,对象所属图层不可编辑!");
    return 0;
  }
  return 1;
}

int CViewWnd::AddObjectToMap(CBaseObj* obj) {
  CVGGraph* graph = GetWndMap();
  const int result = graph && obj ? graph->AddAObject(obj) : 0;
  if (!result) TRACE("%s", "添加对象失败");
  return result;
}

int CViewWnd::CanRemoveObject(CBaseObj* obj) {
  CVGGraph* graph = GetWndMap();
  CFeatureLayer* work = graph ? graph->GetWorkLayer() : nullptr;
  if (!IsGeneralLayer(work)) {
    ShowInfo("删除对象失败,对象所属图层非当前层!");
    return 0;
  }
  if (!obj || work->GetObjects()->Find(obj) < 0) {
    ShowInfo("删除对象失败!");
    return 0;
  }
  return 1;
}

int CViewWnd::RemoveObjectFromMap(CBaseObj* obj) {
  CVGGraph* graph = GetWndMap();
  const int result = graph && obj ? graph->RemoveAObject(obj) : 0;
  if (!result) TRACE("%s", "删除对象失败");
  return result;
}

int CViewWnd::RemoveObject(CBaseObj* obj, BOOL keep) {
  ASSERT(obj != nullptr);
  if (!obj || !CanRemoveObject(obj)) return 0;
  CObjectPlace place;
  int result = 0;
  if (keep) {
    Step();
    // Taken out with its links and its place, so that undo puts it back exactly.
    result = GetWndMap()->TakeOutObject(obj, place);
    if (!result) TRACE("%s", "删除对象失败");
  } else {
    result = RemoveObjectFromMap(obj);
  }
  if (!result) return 0;
  if (obj->GetObjectShape() == SHAPE_IMAGE) {
    auto* image = dynamic_cast<CImageObj*>(obj);
    if (image && image->IsGif()) obj->RemoveObject();
  }
  MarkCanvasModified();
  m_SelList.Del(obj, nullptr);
  m_HitList.Del(obj, nullptr);
  m_CycleList.Del(obj, nullptr);
  if (keep) {
    if (m_PendingAddList.Del(obj, nullptr)) {
      // Added and removed within one action: it belongs to neither step and goes at its end.
      m_Dropped.push_back(obj);
    } else {
      m_PendingRemoveList.AddLast(obj);
      m_PendingPlaces[obj] = std::move(place);
    }
  } else {
    // A removal for good leaves no record; the recorded steps could no longer give back the
    // display as it was (and one of them may hold the object), so the history ends here.
    m_PendingAddList.Del(obj, nullptr);
    StopLocate();
    m_URCmdStack.Clear();
    obj->Delete();
  }
  return result;
}

int CViewWnd::RemoveObjectsFromMap(CEasyList* objects) {
  ASSERT(objects != nullptr);
  if (!objects) return 0;
  for (int i = 0; i < objects->GetListLen(); ++i) {
    auto* obj = static_cast<CBaseObj*>(objects->GetNth(i));
    if (obj && !RemoveObjectFromMap(obj)) return 0;
  }
  return 1;
}

BOOL CViewWnd::AddNewObject(CBaseObj* obj) {
  ASSERT(obj != nullptr);
  if (!obj) return FALSE;
  // The object keeps the display mode its maker gave it: a drawn one the editor defaults' (its
  // layer's style or its own, as 随层创建 says), a copy its own style.
  if (!CanAddObject(obj)) return FALSE;
  Step();
  const int result = AddObjectToMap(obj);
  if (!result) return FALSE;
  TakeNewObject(obj, GetWndMap()->GetWorkLayer());
  return TRUE;
}

BOOL CViewWnd::AddNewObjectToLayer(CBaseObj* obj, CFeatureLayer* layer) {
  CVGGraph* graph = GetWndMap();
  CEasyList* layers = graph ? graph->GetAllFeatureLayers() : nullptr;
  if (!obj || !layer || !layers || layers->Find(layer) < 0) return FALSE;
  if (!layer->IsEditable() || layer->IsFrozen()) return FALSE;
  // A copy merged in keeps its look in a layer of another style.
  obj->SetDispMode(1);
  Step();
  if (!layer->AddAObject(obj)) return FALSE;
  TakeNewObject(obj, layer);
  return TRUE;
}

void CViewWnd::TakeNewObject(CBaseObj* obj, CFeatureLayer* layer) {
  CVGGraph* graph = GetWndMap();
  int layerIndex = 0;
  if (CEasyList* layers = graph->GetAllFeatureLayers()) {
    const int found = layers->Find(layer);
    if (found > 0) layerIndex = found;
  }
  char head[32];
  char tail[16];
  std::snprintf(head, sizeof head, "%d_", m_WndIndex);
  std::string name = head;
  std::snprintf(head, sizeof head, "%d_", layerIndex);
  name += head;
  name += static_cast<const char*>(GetObjectTypeName(obj->GetObjectShape()));
  std::snprintf(tail, sizeof tail, "_%d", static_cast<int>(obj->GetObjectID()));
  name += tail;
  obj->SetObjectName(name.c_str());
  m_PendingAddList.AddLast(obj);
  MarkCanvasModified();
}

void CViewWnd::AddNewObjects(CEasyList* objects, BOOL redraw) {
  if (!objects) return;
  for (int i = 0; i < objects->GetListLen(); ++i) {
    if (auto* obj = static_cast<CBaseObj*>(objects->GetNth(i))) AddNewObject(obj);
  }
  if (redraw) RedrawObjects(objects, FALSE);
}

void CViewWnd::GetFeatureLayers(int firstOnly, CEasyList* out, BOOL all, int) {
  if (!out) return;
  out->DelAll(nullptr);
  CVGGraph* graph = GetWndMap();
  ASSERT(graph != nullptr);
  CEasyList* layers = graph ? graph->GetAllFeatureLayers() : nullptr;
  if (!layers) return;
  for (int i = 0; i < layers->GetListLen(); ++i) {
    void* layer = layers->GetNth(i);
    if (!layer) continue;
    out->AddLast(layer);
    if (!all && firstOnly) break;
  }
}

int CViewWnd::GetShapeFeatureType(int shape, int deviceFeatureType) {
  switch (shape) {
    case SHAPE_POINT:
    case SHAPE_POINTDEVICE: return deviceFeatureType;
    case SHAPE_LINKNODE: return 51;
    case SHAPE_LINKLINE: return 52;
    case SHAPE_BUSLINE: return 2;
    case SHAPE_POWERLINE: return 21;
    case SHAPE_YAOCE: return 53;
    case SHAPE_STATUS: return 253;
    case SHAPE_SIGN: return 252;
    default: return 0;
  }
}

void CViewWnd::PushAddRmCommand(CURCommand* first, const char* name) {
  if (CURCommand* macro = TakeAddRemoveCommand(first, name)) RecordEdit(macro);
}

CURCommand* CViewWnd::TakeAddRemoveCommand(CURCommand* first, const char* name) {
  if (m_PendingRemoveList.GetListLen() == 0 && m_PendingAddList.GetListLen() == 0 && first == nullptr) {
    // Nothing to record (what was added and removed again is gone).
    DropStep();
    return nullptr;
  }
  std::shared_ptr<CStepContext> step = m_pStep ? m_pStep : std::make_shared<CStepContext>();
  step->Finish(GetWndMap(), m_Dropped);
  auto* macro = new CURCommandList(name != nullptr ? name : "ADD_Macro");
  if (first != nullptr) macro->Add(first);
  MovePendingInto(macro, step);
  for (CBaseObj* obj : m_Dropped) obj->Delete();
  m_Dropped.clear();
  m_pStep.reset();
  return macro;
}

void CViewWnd::MovePendingInto(CURCommandList* macro, const std::shared_ptr<CStepContext>& context) {
  CURAddRmCommand* removed = nullptr;
  CURAddRmCommand* added = nullptr;
  if (m_PendingRemoveList.GetListLen() > 0) {
    removed = new CURAddRmCommand(&m_PendingRemoveList, this, 0, "DEL");
    for (auto& held : m_PendingPlaces) removed->AdoptPlace(held.first, std::move(held.second));
    m_PendingRemoveList.DelAll(nullptr);
  }
  if (m_PendingAddList.GetListLen() > 0) {
    added = new CURAddRmCommand(&m_PendingAddList, this, 1, "ADD");
    m_PendingAddList.DelAll(nullptr);
  }
  m_PendingPlaces.clear();
  // Undo runs "ADD" before "DEL": the action's other edits are given back after the last of them,
  // and put on again after the last redo.
  if (context) {
    if (removed && added) {
      removed->SetContext(context, true, false);
      added->SetContext(context, false, true);
    } else if (removed || added) {
      (removed ? removed : added)->SetContext(context, true, true);
    }
  }
  if (removed) macro->Add(removed);
  if (added) macro->Add(added);
}

void CViewWnd::UpdateMapBound(CFRect* rect) {
  CVGGraph* graph = GetWndMap();
  if (!graph || !rect) return;
  const CFRect bound = graph->GetMapBound();
  if (rect->left < bound.left || rect->right > bound.right || rect->top < bound.top || rect->bottom > bound.bottom) {
    // Within an action under way the step keeps the bounds from before it.
    if (m_pStep || m_ChangedList.GetListLen() > 0 || m_PendingAddList.GetListLen() > 0 ||
        m_PendingRemoveList.GetListLen() > 0) {
      Step();
    }
    graph->ReCalcMapBound();
  }
}
