// Arranging the selection: alignment to the object selected last, equal spacing, same size, the
// stacking order inside a layer, and flips. Link lines and power lines take no part. These edits
// record no undo step of their own; they only mark the document modified.
#include <algorithm>
#include <cmath>

#include "Drafton/CanvasHost.h"
#include "Drafton/ViewWnd.h"
#include "afxwin.h"
#include "graph/BaseObj.h"
#include "graph/FeatureLayer.h"
#include "graph/ObjContainer.h"
#include "graph/VGGraph.h"

namespace {

void MarkDocumentModified() {
  if (CCanvasHost* host = GetCanvasHost()) host->SetModifiedFlag();
}

CBaseObj* At(CEasyList& list, int i) { return static_cast<CBaseObj*>(list.GetNth(i)); }

}  // namespace

void CViewWnd::GetArrangeList(CEasyList* out, int minimum) {
  out->DelAll(nullptr);
  if (m_SelList.GetListLen() < minimum) return;
  for (int i = 0; i < m_SelList.GetListLen(); ++i) {
    auto* obj = static_cast<CBaseObj*>(m_SelList.GetNth(i));
    if (!obj || obj->GetObjectShape() == 19 || obj->GetObjectShape() == 260) continue;
    out->AddLast(obj);
  }
}

void CViewWnd::Align(int how) {
  CEasyList list;
  GetArrangeList(&list, 2);
  if (list.GetListLen() < 2) return;
  CRect before = GetObjListBound(&list);
  const int n = list.GetListLen();
  const CFRect r = At(list, n - 1)->GetObjectRect();
  for (int i = 0; i < n - 1; ++i) {
    CBaseObj* obj = At(list, i);
    const CFRect o = obj->GetObjectRect();
    CFSize d(0, 0);
    switch (how) {
      case kAlignLeft: d.cx = r.left - o.left; break;
      case kAlignRight: d.cx = r.right - o.right; break;
      case kAlignTop: d.cy = r.bottom - o.bottom; break;
      case kAlignBottom: d.cy = r.top - o.top; break;
      case kAlignHorizontal: d.cy = r.CenterPoint().y - o.CenterPoint().y; break;
      case kAlignVertical: d.cx = r.CenterPoint().x - o.CenterPoint().x; break;
      default:
        d.cx = r.CenterPoint().x - o.CenterPoint().x;
        d.cy = r.CenterPoint().y - o.CenterPoint().y;
        break;
    }
    obj->MoveObject(d);
  }
  MarkDocumentModified();
  RedrawRect(&before, TRUE);
  RedrawObjects(&list, TRUE);
  UpdateOverview();
}

void CViewWnd::SortByCentre(CEasyList* list, int byX) {
  if (!list || list->GetListLen() < 3) return;
  std::vector<CBaseObj*> objects;
  for (int i = 0; i < list->GetListLen(); ++i) objects.push_back(At(*list, i));
  std::stable_sort(objects.begin(), objects.end(), [byX](CBaseObj* a, CBaseObj* b) {
    const CFPoint ca = a->GetObjectRect().CenterPoint();
    const CFPoint cb = b->GetObjectRect().CenterPoint();
    return byX ? ca.x < cb.x : ca.y < cb.y;
  });
  list->DelAll(nullptr);
  for (CBaseObj* obj : objects) list->AddLast(obj);
}

void CViewWnd::SpaceEvenly(int horizontal) {
  CEasyList list;
  GetArrangeList(&list, 3);
  if (list.GetListLen() < 3) return;
  CRect before = GetObjListBound(&list);
  SortByCentre(&list, horizontal);
  const int n = list.GetListLen();
  auto lo = [horizontal](const CFRect& r) { return horizontal ? std::min(r.left, r.right) : std::min(r.top, r.bottom); };
  auto size = [horizontal](const CFRect& r) { return horizontal ? std::fabs(r.right - r.left) : std::fabs(r.bottom - r.top); };
  CFRect first = At(list, 0)->GetObjectRect();
  CFRect last = At(list, n - 1)->GetObjectRect();
  first.NormalizeRect();
  last.NormalizeRect();
  double freeSpace = horizontal ? last.right - first.left : last.bottom - first.top;
  for (int i = 0; i < n; ++i) freeSpace -= size(At(list, i)->GetObjectRect());
  const double gap = freeSpace / (n - 1);
  double at = lo(first) + size(first) + gap;
  for (int i = 1; i < n - 1; ++i) {
    CBaseObj* obj = At(list, i);
    const CFRect r = obj->GetObjectRect();
    const double d = at - lo(r);
    obj->MoveObject(horizontal ? CFSize(d, 0) : CFSize(0, d));
    at += size(r) + gap;
  }
  MarkDocumentModified();
  RedrawRect(&before, TRUE);
  RedrawObjects(&list, TRUE);
  UpdateOverview();
}

void CViewWnd::ResizeToReference(int which) {
  CEasyList list;
  GetArrangeList(&list, 2);
  if (list.GetListLen() < 2) return;
  const int n = list.GetListLen();
  CFRect ref = At(list, n - 1)->GetObjectRect();
  ref.NormalizeRect();
  const double w = ref.Width(), h = ref.Height();
  const bool width = which != kSameHeight, height = which != kSameWidth;
  if ((width && w < 2.0) || (height && h < 2.0)) {
    AfxMessageBox("对象尺寸（ X 尺寸和 Y 尺寸）过小，无法设置", MB_OK | MB_ICONINFORMATION);
    return;
  }
  CRect before = GetObjListBound(&list);
  for (int i = 0; i < n - 1; ++i) {
    CBaseObj* obj = At(list, i);
    const CFRect r = obj->GetObjectRect();
    if (obj->GetObjectShape() == 257) {
      CFRect to = r;
      if (width) to.right = to.left + w;
      if (height) to.bottom = to.top + h;
      static_cast<CObjContainer*>(obj)->ChangeSize(r, to);
    } else {
      obj->ChangeSize(CFSize(width ? w : std::fabs(r.right - r.left), height ? h : std::fabs(r.bottom - r.top)));
    }
  }
  // Marked, so that closing the display offers to save the change.
  MarkDocumentModified();
  RedrawRect(&before, TRUE);
  RedrawObjects(&list, TRUE);
  UpdateOverview();
}

int CViewWnd::FindInLayer(CEasyList** out, CBaseObj* obj) {
  *out = nullptr;
  CVGGraph* graph = GetWndMap();
  if (!graph || !obj) return -1;
  const int type = obj->GetFeatureType();
  CFeatureLayer* layer = type != 0 && (type < 1 || type > 254) ? graph->GetFeatureLayer(static_cast<FT_TYPE>(type))
                                                                 : graph->GetWorkLayer();
  if (!layer) return -1;
  *out = layer->GetObjects();
  return (*out)->Find(obj);
}

void CViewWnd::Restack(int how) {
  if (!AreAllUnlocked(&m_SelList)) return;
  auto* obj = static_cast<CBaseObj*>(m_SelList.GetNth(0));
  CEasyList* list = nullptr;
  const int at = FindInLayer(&list, obj);
  if (at < 0) return;
  CFeatureLayer* layer = GetWndMap()->FindObjectLayer(obj);
  CEasyList* ids = layer && layer->GetObjects() == list ? layer->GetIdList() : nullptr;
  const int n = list->GetListLen();
  // The layer keeps its ids in the order of its objects: both lists change alike.
  auto move = [&](int from, int to) {
    for (CEasyList* l : {list, ids}) {
      if (!l || l->GetListLen() != n) continue;
      void* entry = l->GetNth(from);
      l->DeleteNth(from, 1, nullptr);
      if (to >= l->GetListLen()) l->AddLast(entry);
      else l->AddNth(to, entry);
    }
  };
  switch (how) {
    case kToTop:
      if (at != n - 1) move(at, n - 1);
      break;
    case kToBottom:
      if (at != 0) move(at, 0);
      break;
    case kUpOne:
      if (n > 1 && at + 1 < n) move(at, at + 1);
      break;
    default:
      if (n > 1 && at > 0) move(at, at - 1);
      break;
  }
  MarkDocumentModified();
  SelectionChanged();
}

void CViewWnd::Flip(int horizontal) {
  if (!AreAllUnlocked(&m_SelList)) return;
  CEasyList list;
  GetArrangeList(&list, 1);
  if (list.GetListLen() == 0) return;
  CRect before = GetObjListBound(&list);
  for (int i = 0; i < list.GetListLen(); ++i) {
    if (horizontal) At(list, i)->HoriFlip();
    else At(list, i)->VertFlip();
  }
  // Marked, so that closing the display offers to save the change.
  MarkDocumentModified();
  RedrawRect(&before, TRUE);
  RedrawObjects(&list, TRUE);
  UpdateOverview();
}
