// Selecting by click, box and polygon, the tests before a drag, deleting and nudging the selection.
// Every change goes through the canvas's step recording, so that one undo gives back what was
// there; objects leaving the display leave the selection, the hit list and the cycle list too.
#include <algorithm>
#include <vector>

#include "Drafton/CanvasHost.h"
#include "Drafton/CopyBuffer.h"
#include "Drafton/EditorDefaults.h"
#include "Drafton/ViewWnd.h"
#include "compat/wnd/messages.h"
#include "compat/wnd/virtual_keys.h"
#include "graph/BaseObj.h"
#include "graph/FeatureLayer.h"
#include "graph/PowerBase.h"
#include "graph/VGGraph.h"

namespace {

bool IsAnyOf(int shape, std::initializer_list<int> codes) {
  return std::find(codes.begin(), codes.end(), shape) != codes.end();
}

// Objects that may not be resized or turned while the selection also holds a line.
bool IsRectLike(int shape) {
  return IsAnyOf(shape,
                 {SHAPE_RECT,     SHAPE_ROUNDRECT, SHAPE_ELLIPSE,   SHAPE_IMAGE,       SHAPE_CLOCK, SHAPE_GRID,
                  SHAPE_LINKNODE, SHAPE_PLUGIN,    SHAPE_ATS,       SHAPE_BUTTON,      SHAPE_METER, SHAPE_ATSNODE,
                  SHAPE_ATSEDGE,  SHAPE_COUNTER,   SHAPE_CONTAINER, SHAPE_POINTDEVICE, SHAPE_CURVE, SHAPE_BAR,
                  SHAPE_STATUS,   SHAPE_SIGN,      SHAPE_PIEGRP,    SHAPE_YAOKONG});
}

bool IsConnectedKind(int shape) {
  return IsAnyOf(shape, {SHAPE_LINKNODE, SHAPE_LINKLINE, SHAPE_POINTDEVICE, SHAPE_BUSLINE, SHAPE_POWERLINE});
}

// The object a connection entry names. Kinds without a layer of their own live in the work layer,
// so the layers are searched for the id with that feature type.
CBaseObj* FindEntryPartner(CVGGraph* graph, const STRUCT_LINKINFO& entry) {
  if (!graph) return nullptr;
  const auto type = static_cast<short>(entry.nFeatureType);
  if (CBaseObj* obj = graph->FindObject(type, entry.nObjectID)) {
    if (obj->GetFeatureType() == type) return obj;
  }
  CEasyList* layers = graph->GetAllFeatureLayers();
  for (int l = 0; layers && l < layers->GetListLen(); ++l) {
    auto* layer = static_cast<CFeatureLayer*>(layers->GetNth(l));
    CBaseObj* obj = layer ? layer->FindObject(entry.nObjectID) : nullptr;
    if (obj && obj->GetFeatureType() == type) return obj;
  }
  return nullptr;
}

}  // namespace

// Searches -------------------------------------------------------------------------------------------

void CViewWnd::FilterUnselectable(CEasyList* list) {
  if (!list) return;
  for (int i = list->GetListLen() - 1; i >= 0; --i) {
    auto* obj = static_cast<CBaseObj*>(list->GetNth(i));
    if (!obj) continue;
    const auto shape = static_cast<UINT>(obj->GetObjectShape());
    for (INT_PTR k = 0; k < m_NoSelectShapes.GetSize(); ++k) {
      if (m_NoSelectShapes[k] == shape) {
        list->DeleteNth(i, 1, nullptr);
        break;
      }
    }
  }
}

void CViewWnd::SearchInBox(CFRect box) {
  m_HitList.DelAll(nullptr);
  CVGGraph* graph = GetWndMap();
  if (!graph) return;
  box.NormalizeRect();
  CEasyList* found = graph->BoxSelect(box, m_SelectRule, 0);
  if (!found) return;
  FilterUnselectable(found);
  m_HitList.AddList(found);
  found->DelAll(nullptr);
  delete found;
}

void CViewWnd::SearchInPolygon(CFPoint* points, int count) {
  m_HitList.DelAll(nullptr);
  CVGGraph* graph = GetWndMap();
  if (!graph || !points || count < 3) return;
  CEasyList* found = graph->PolySelect(points, count, m_SelectRule, 0);
  if (!found) return;
  FilterUnselectable(found);
  m_HitList.AddList(found);
  found->DelAll(nullptr);
  delete found;
}

// Tests before a drag ----------------------------------------------------------------------------------

int CViewWnd::AreAllUnlocked(CEasyList* list) {
  ASSERT(list != nullptr);
  if (!list || list->GetListLen() == 0) return 0;
  for (int i = 0; i < list->GetListLen(); ++i) {
    auto* obj = static_cast<CBaseObj*>(list->GetNth(i));
    if (obj && obj->IsLock()) return 0;
  }
  return 1;
}

int CViewWnd::CanHandleDrag(CEasyList* selection, int index) {
  if (!selection || index < 0 || index >= selection->GetListLen()) return 1;
  auto* grabbed = static_cast<CBaseObj*>(selection->GetNth(index));
  if (!grabbed || !IsRectLike(grabbed->GetObjectShape())) return 1;
  for (int i = 0; i < selection->GetListLen(); ++i) {
    auto* obj = static_cast<CBaseObj*>(selection->GetNth(i));
    if (obj && IsAnyOf(obj->GetObjectShape(), {SHAPE_POLYLINE, SHAPE_LINKLINE, SHAPE_BUSLINE, SHAPE_POWERLINE}))
      return 0;
  }
  return 1;
}

int CViewWnd::LinkedObjects(CBaseObj* obj, std::vector<CBaseObj*>& out) {
  out.clear();
  CVGGraph* graph = GetWndMap();
  auto* links = obj ? obj->Link() : nullptr;
  if (!graph || !links) return -1;
  for (INT_PTR i = 0; i < links->GetSize(); ++i) {
    const STRUCT_LINKINFO& entry = (*links)[i];
    CBaseObj* other = FindEntryPartner(graph, entry);
    if (other && std::find(out.begin(), out.end(), other) == out.end()) out.push_back(other);
  }
  return static_cast<int>(out.size());
}

bool CViewWnd::AllLinkedIn(CEasyList* list, CBaseObj* obj) {
  std::vector<CBaseObj*> linked;
  LinkedObjects(obj, linked);
  for (CBaseObj* other : linked) {
    if (list->Find(other) < 0) return false;
  }
  return true;
}

void CViewWnd::PrepareMoveSelection(CEasyList* selection, CEasyList* out) {
  if (!selection) return;
  CEasyList moving;
  CEasyList leftOut;
  for (int i = 0; i < selection->GetListLen(); ++i) {
    auto* obj = static_cast<CBaseObj*>(selection->GetNth(i));
    if (!obj) continue;
    if (obj->GetObjectShape() == SHAPE_LINKLINE && !AllLinkedIn(selection, obj)) {
      obj->SetObjectStatus(OBJECT_STATUS_NORMAL);
      leftOut.AddLast(obj);
      continue;
    }
    moving.AddLast(obj);
  }
  for (int i = 0; i < selection->GetListLen(); ++i) {
    auto* obj = static_cast<CBaseObj*>(selection->GetNth(i));
    if (!obj || obj->GetObjectShape() != SHAPE_POWERLINE) continue;
    std::vector<CBaseObj*> linked;
    LinkedObjects(obj, linked);
    for (CBaseObj* other : linked) {
      const int shape = other->GetObjectShape();
      if ((shape == SHAPE_BUSLINE || shape == SHAPE_POINTDEVICE) && selection->Find(other) < 0 &&
          moving.Find(other) < 0) {
        moving.AddLast(other);
      }
    }
  }
  CEasyList* target = out ? out : selection;
  if (target == selection && target->GetListLen() != moving.GetListLen()) target->DelAll(nullptr);
  if (target->GetListLen() != moving.GetListLen()) target->AddList(&moving);
  if (target == &m_SelList) {
    // Objects that joined the selection are shown selected.
    for (int i = 0; i < moving.GetListLen(); ++i) {
      static_cast<CBaseObj*>(moving.GetNth(i))->SetObjectStatus(OBJECT_STATUS_SELECTED);
    }
    m_CycleList.DelAll(nullptr);
  }
  RedrawObjects(&leftOut, FALSE);
}

// Click, box and polygon ---------------------------------------------------------------------------------

int CViewWnd::OnSelectClick(UINT flags, int x, int y) {
  CPoint client(x, y);
  CFPoint point;
  m_GraphGUI.ClientToMap(&client, &point);
  // The click search: the top object within the pick tolerance, the last layer first.
  m_HitList.DelAll(nullptr);
  if (CVGGraph* graph = GetWndMap()) {
    double radius = 3.0;
    m_GraphGUI.ClientToMap(&radius);
    // Touching, not containing: the pick circle is smaller than most objects. The display lists
    // the top object first.
    if (CEasyList* found = graph->CircleSelect(point, radius, 0, 0)) {
      FilterUnselectable(found);
      if (found->GetListLen() > 0) m_HitList.AddLast(found->GetNth(0));
      found->DelAll(nullptr);
      delete found;
    }
  }
  // On empty canvas the selection tool starts a box; the selection changes when it completes.
  if (m_HitList.GetListLen() == 0) return 1;
  if (flags & MK_SHIFT) {
    if (m_HitList.GetListLen() == 1 && m_SelList.Find(m_HitList.GetNth(0)) >= 0) {
      CRect r = RemoveListFromSelection(&m_HitList);
      if (!r.IsRectEmpty()) RedrawRect(&r, FALSE);
    } else {
      AddListToSelection(&m_HitList);
    }
    SelectionChanged();
  } else {
    SelectObjectList(&m_HitList);
  }
  m_HitList.DelAll(nullptr);
  return 0;
}

void CViewWnd::ApplyAreaHits(UINT flags) {
  if (m_HitList.GetListLen() == 0 && !(flags & MK_SHIFT)) {
    CRect r = ClearSelection();
    if (!r.IsRectEmpty()) RedrawRect(&r, FALSE);
    UpdateOverview();
  } else if (flags & MK_SHIFT) {
    if (m_HitList.GetListLen() == 1 && m_SelList.Find(m_HitList.GetNth(0)) >= 0) {
      CRect r = RemoveListFromSelection(&m_HitList);
      if (!r.IsRectEmpty()) RedrawRect(&r, FALSE);
      UpdateOverview();
    } else {
      AddListToSelection(&m_HitList);
    }
    SelectionChanged();
  } else {
    SelectObjectList(&m_HitList);
  }
  m_HitList.DelAll(nullptr);
}

void CViewWnd::SelectByPolygonPoints(UINT flags, CFPoint* points, int count) {
  if (!points || count < 3) {
    m_HitList.DelAll(nullptr);
    return;
  }
  SearchInPolygon(points, count);
  ApplyAreaHits(flags);
}

// Deleting --------------------------------------------------------------------------------------------

void CViewWnd::RecordPendingSteps() {
  // An action starts with empty pending lists; entries left by an earlier one are recorded as its
  // own step, never dropped.
  if (m_AttrCopyList.GetListLen() > 0) RecordModifyAttr("MV");
  if (m_PendingRemoveList.GetListLen() > 0 || m_PendingAddList.GetListLen() > 0) PushAddRmCommand();
}

void CViewWnd::RemoveObjectList(CEasyList* list, BOOL redraw) {
  if (!list) return;
  CRect bound = GetObjListBound(list);
  RecordPendingSteps();
  CVGGraph* graph = GetWndMap();
  while (list->GetListLen() > 0) {
    auto* obj = static_cast<CBaseObj*>(list->GetNth(0));
    list->DeleteNth(0, 1, nullptr);
    if (!obj) continue;
    // An object that already left the display within this delete (a line taken with its device)
    // is passed over without a message.
    if (!graph || !graph->FindObjectLayer(obj)) continue;
    // Network objects go through the link family: nodes give way to merged lines, lines hanging
    // on a device go with it or meet at a new node.
    if (DetachForDelete(obj, list)) {
      list->Del(obj, nullptr);
      continue;
    }
    // A connected object removed the ordinary way: partners release their records first, so that
    // none names an object gone; undo gives both sides back.
    const BOOL removed = IsConnectedKind(obj->GetObjectShape()) ? DeleteObjectWithLinks(obj, TRUE, FALSE)
                                                                 : RemoveObject(obj, TRUE);
    if (!removed) obj->SetObjectStatus(OBJECT_STATUS_NORMAL);
  }
  if (redraw) RedrawRect(&bound, FALSE);
  RefreshPropertyView();
}

void CViewWnd::RemoveOneObject(CBaseObj* obj, BOOL redraw) {
  if (!obj) return;
  CRect area = DeviceRect(obj);
  if (!DetachForDelete(obj, nullptr)) {
    if (IsConnectedKind(obj->GetObjectShape())) DeleteObjectWithLinks(obj, TRUE, FALSE);
    else RemoveObject(obj, TRUE);
    MarkCanvasModified();
  }
  if (redraw) RedrawRect(&area, FALSE);
}

void CViewWnd::DeleteSelection() {
  if (!AreAllUnlocked(&m_SelList)) return;
  if (const char* refusal = CurrentTool().DeleteRefusal()) {
    ShowInfo(refusal);
    return;
  }
  CRect bound = GetSelectionBound();
  // A link line joined at both ends to objects that stay is left in place.
  for (int i = m_SelList.GetListLen() - 1; i >= 0; --i) {
    auto* obj = static_cast<CBaseObj*>(m_SelList.GetNth(i));
    auto* links = obj ? obj->Link() : nullptr;
    if (!links || obj->GetObjectShape() != SHAPE_LINKLINE) continue;
    bool first = false, last = false;
    CVGGraph* graph = GetWndMap();
    for (INT_PTR k = 0; k < links->GetSize(); ++k) {
      const STRUCT_LINKINFO& entry = (*links)[k];
      CBaseObj* other = FindEntryPartner(graph, entry);
      if (!other || m_SelList.Find(other) >= 0) continue;
      (entry.nPointIndex == 0 ? first : last) = true;
    }
    if (first && last) {
      obj->SetObjectStatus(OBJECT_STATUS_NORMAL);
      m_SelList.DeleteNth(i, 1, nullptr);
    }
  }
  if (m_SelList.GetListLen() > 0) {
    RecordPendingSteps();
    CEasyList doomed;
    doomed.AddList(&m_SelList);
    RemoveObjectList(&doomed, TRUE);
    ClearSelection();
    if (m_PendingRemoveList.GetListLen() > 0 || m_PendingAddList.GetListLen() > 0) PushAddRmCommand();
  }
  m_HitList.DelAll(nullptr);
  m_CycleList.DelAll(nullptr);
  RedrawRect(&bound, FALSE);
  UpdateOverview();
}

// Nudging -----------------------------------------------------------------------------------------------

void CViewWnd::NudgeSelection(UINT key, int repeat) {
  (void)repeat;
  if (m_SelList.GetListLen() == 0) return;
  RecordPendingSteps();
  const double step = g_EditorDefaults.m_nNudgeStep;
  CFSize d(0, 0);
  switch (key) {
    case VK_UP: d = CFSize(0, step); break;
    case VK_DOWN: d = CFSize(0, -step); break;
    case VK_LEFT: d = CFSize(-step, 0); break;
    case VK_RIGHT: d = CFSize(step, 0); break;
    default: return;
  }
  m_GraphGUI.ClientToMap(&d);
  d.cx = key == VK_LEFT ? -std::abs(d.cx) : key == VK_RIGHT ? std::abs(d.cx) : 0;
  d.cy = key == VK_DOWN ? -std::abs(d.cy) : key == VK_UP ? std::abs(d.cy) : 0;
  CEasyList moving;
  PrepareMoveSelection(&m_SelList, &moving);
  if (moving.GetListLen() == 0) return;
  CRect area = GetSelectionBound();
  CVGGraph* graph = GetWndMap();
  if (graph && graph->GetZoomMoveFlag() == 0) {
    const CSize page = graph->GetMapSize();
    for (int i = 0; i < moving.GetListLen(); ++i) {
      CFRect r = static_cast<CBaseObj*>(moving.GetNth(i))->GetPosition(0);
      r.NormalizeRect();
      // y grows upwards: top is the smaller y here.
      const bool refused = (key == VK_LEFT && r.left <= 0) || (key == VK_DOWN && r.top <= 0) ||
                           (key == VK_RIGHT && r.right >= page.cx) || (key == VK_UP && r.bottom >= page.cy);
      if (refused) return;
    }
  }
  // Lines joined to what moves follow it, in the same step.
  MoveWithLinks(&moving, d, &area);
  if (m_AttrCopyList.GetListLen() > 0) RecordModifyAttr("微移", 1);
  RedrawSelection(area);
  UpdateOverview();
}
