// Arranging the selection: alignment to the object selected last, equal spacing, same size, the
// stacking order inside a layer, and flips. Link lines and power lines take no part, but the ends
// joined to what moves follow it. Each arrangement is one undo step that gives back exactly what
// was there, the lines that followed included.
#include <algorithm>
#include <cmath>

#include "Drafton/CanvasHost.h"
#include "Drafton/URCommand.h"
#include "Drafton/ViewWnd.h"
#include "afxwin.h"
#include "graph/BaseObj.h"
#include "graph/FeatureLayer.h"
#include "graph/ObjContainer.h"
#include "graph/VGGraph.h"

namespace {

CBaseObj* At(CEasyList& list, int i) { return static_cast<CBaseObj*>(list.GetNth(i)); }

}  // namespace

// A change of stacking: the object moved from one place of its layer's list to another. Undo and
// redo move it back and forth through the layer, which keeps its ids and indexes with the list.
class CURRestackCommand : public CURCommand {
 public:
  // The constructor only stores the two places and moves nothing, so the caller makes the move
  // itself and records the step afterwards, with from being the index held before that move.
  CURRestackCommand(CViewWnd* canvas, CFeatureLayer* layer, CBaseObj* obj, int from, int to)
      : CURCommand(1, "层次"), m_pCanvas(canvas), m_pLayer(layer), m_pObj(obj), m_nFrom(from), m_nTo(to) {}
  int Undo() override { return Move(m_nTo, m_nFrom); }
  int Redo() override { return Move(m_nFrom, m_nTo); }
  static void MoveEntry(CFeatureLayer* layer, CBaseObj* obj, int to) {
    // The removal comes first, so the index counts in the shortened list and is also where the
    // object ends up: from place 1 of five to 4, it goes in behind the remaining four. If the
    // removal fails nothing is inserted, which keeps the object from being listed twice.
    if (layer->RemoveObject(obj)) layer->InsertObject(obj, to);
  }

 private:
  // Undo passes the two places swapped, so one check and one move serve both directions. A return
  // of 0 means the stacking was left untouched.
  int Move(int from, int to) {
    // Only while the object stands where this step left it.
    if (!m_pLayer || m_pLayer->GetObjects()->Find(m_pObj) != from) return 0;
    MoveEntry(m_pLayer, m_pObj, to);
    if (m_pCanvas) {
      m_pCanvas->RedrawObject(m_pObj, FALSE);
      m_pCanvas->UpdateOverview();
    }
    return 1;
  }
  CViewWnd* m_pCanvas;
  CFeatureLayer* m_pLayer;
  CBaseObj* m_pObj;
  int m_nFrom, m_nTo;
};

// One object of an arrangement moves by d, noted for the step; the lines joined to it follow
// unless they are arranged too.
void CViewWnd::MoveArranged(CEasyList* list, CBaseObj* obj, CFSize d) {
  // An object already in place is left out of the step, and its lines are not adjusted.
  if (d.cx == 0 && d.cy == 0) return;
  // Noted before the move, while the object still has the position that undo has to restore.
  NoteAttrChange(obj);
  obj->MoveObject(d);
  AdjustLinkedObjects(list, obj);
}

void CViewWnd::GetArrangeList(CEasyList* out, int minimum) {
  out->DelAll(nullptr);
  // This counts the whole selection, lines included, so callers must test the length of the result
  // again: one object and one link line pass a minimum of 2 but yield a single entry.
  if (m_SelList.GetListLen() < minimum) return;
  for (int i = 0; i < m_SelList.GetListLen(); ++i) {
    auto* obj = static_cast<CBaseObj*>(m_SelList.GetNth(i));
    if (!obj || obj->GetObjectShape() == SHAPE_LINKLINE || obj->GetObjectShape() == SHAPE_POWERLINE) continue;
    // Selection order is kept, because Align and ResizeToReference take the last entry as their
    // reference.
    out->AddLast(obj);
  }
}

void CViewWnd::Align(int how) {
  CEasyList list;
  GetArrangeList(&list, 2);
  if (list.GetListLen() < 2) return;
  RecordPendingSteps();
  // Taken before anything moves, so that the area the objects leave can be redrawn at the end.
  CRect before = GetObjListBound(&list);
  const int n = list.GetListLen();
  // The reference itself stays put: the loop stops before the last entry.
  const CFRect r = At(list, n - 1)->GetObjectRect();
  for (int i = 0; i < n - 1; ++i) {
    CBaseObj* obj = At(list, i);
    const CFRect o = obj->GetObjectRect();
    CFSize d(0, 0);
    switch (how) {
      case kAlignLeft: d.cx = r.left - o.left; break;
      case kAlignRight: d.cx = r.right - o.right; break;
      // Top matches the bottom members and kAlignBottom the top members, which fits coordinates
      // where y grows upward. With r.bottom 50 and o.bottom 30 the object moves by +20.
      case kAlignTop: d.cy = r.bottom - o.bottom; break;
      case kAlignBottom: d.cy = r.top - o.top; break;
      case kAlignHorizontal: d.cy = r.CenterPoint().y - o.CenterPoint().y; break;
      case kAlignVertical: d.cx = r.CenterPoint().x - o.CenterPoint().x; break;
      default:
        d.cx = r.CenterPoint().x - o.CenterPoint().x;
        d.cy = r.CenterPoint().y - o.CenterPoint().y;
        break;
    }
    MoveArranged(&list, obj, d);
  }
  RecordModifyAttr("对齐", 1);
  RedrawRect(&before, TRUE);
  RedrawObjects(&list, TRUE);
  UpdateOverview();
}

void CViewWnd::SortByCentre(CEasyList* list, int byX) {
  if (!list || list->GetListLen() < 3) return;
  std::vector<CBaseObj*> objects;
  for (int i = 0; i < list->GetListLen(); ++i) objects.push_back(At(*list, i));
  // A stable sort leaves objects with equal centres in the order they were selected.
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
  RecordPendingSteps();
  CRect before = GetObjListBound(&list);
  // After sorting, the first and last entries are the fixed ends, and only those between them
  // move.
  SortByCentre(&list, horizontal);
  const int n = list.GetListLen();
  // Taking the smaller edge, and the absolute difference for size, gives correct results even for
  // a rectangle whose edges are reversed.
  auto lo = [horizontal](const CFRect& r) { return horizontal ? std::min(r.left, r.right) : std::min(r.top, r.bottom); };
  auto size = [horizontal](const CFRect& r) { return horizontal ? std::fabs(r.right - r.left) : std::fabs(r.bottom - r.top); };
  CFRect first = At(list, 0)->GetObjectRect();
  CFRect last = At(list, n - 1)->GetObjectRect();
  first.NormalizeRect();
  last.NormalizeRect();
  double freeSpace = horizontal ? last.right - first.left : last.bottom - first.top;
  for (int i = 0; i < n; ++i) freeSpace -= size(At(list, i)->GetObjectRect());
  // Widths 10, 20 and 10 across a span of 100 leave 60 free, so the gap is 30 and the middle
  // object starts at 10 + 30 = 40. If the sizes add up to more than the span, the gap is negative
  // and the objects overlap by equal amounts. At least three entries are present, so the divisor
  // is never zero.
  const double gap = freeSpace / (n - 1);
  double at = lo(first) + size(first) + gap;
  for (int i = 1; i < n - 1; ++i) {
    CBaseObj* obj = At(list, i);
    const CFRect r = obj->GetObjectRect();
    const double d = at - lo(r);
    MoveArranged(&list, obj, horizontal ? CFSize(d, 0) : CFSize(0, d));
    at += size(r) + gap;
  }
  RecordModifyAttr("等间距", 1);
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
  // Only a dimension about to be copied is checked, so a flat reference can still give its width.
  // Refusing here, before anything is noted, leaves no step behind.
  if ((width && w < 2.0) || (height && h < 2.0)) {
    AfxMessageBox("对象尺寸（ X 尺寸和 Y 尺寸）过小，无法设置", MB_OK | MB_ICONINFORMATION);
    return;
  }
  RecordPendingSteps();
  CRect before = GetObjListBound(&list);
  for (int i = 0; i < n - 1; ++i) {
    CBaseObj* obj = At(list, i);
    const CFRect r = obj->GetObjectRect();
    NoteAttrChange(obj);
    if (obj->GetObjectShape() == SHAPE_CONTAINER) {
      // A container is resized from its old rectangle to a new one that keeps left and top; other
      // objects are given just a size.
      CFRect to = r;
      if (width) to.right = to.left + w;
      if (height) to.bottom = to.top + h;
      static_cast<CObjContainer*>(obj)->ChangeSize(r, to);
    } else {
      // A dimension that was not asked for is passed back as the object's own current size.
      obj->ChangeSize(CFSize(width ? w : std::fabs(r.right - r.left), height ? h : std::fabs(r.bottom - r.top)));
    }
    AdjustLinksAfterReshape(&list, obj);
  }
  RecordModifyAttr("等大小", 1);
  RedrawRect(&before, TRUE);
  RedrawObjects(&list, TRUE);
  UpdateOverview();
}

void CViewWnd::Restack(int how) {
  if (!AreAllUnlocked(&m_SelList)) return;
  auto* obj = static_cast<CBaseObj*>(m_SelList.GetNth(0));
  CVGGraph* graph = GetWndMap();
  CFeatureLayer* layer = graph ? graph->FindObjectLayer(obj) : nullptr;
  // Only the first selected object is restacked. Without a graph or a layer the index is -1, and
  // the method returns before changing anything.
  const int at = layer ? layer->GetObjects()->Find(obj) : -1;
  if (at < 0) return;
  const int n = layer->GetObjects()->GetListLen();
  int to = at;
  switch (how) {
    case kToTop: to = n - 1; break;
    case kToBottom: to = 0; break;
    // The end of the list is the top of the stack, and both single steps stop at the ends: with
    // five objects, one at 4 stays at 4 when raised, and one at 0 stays at 0 when lowered.
    case kUpOne: to = at + 1 < n ? at + 1 : at; break;
    default: to = at > 0 ? at - 1 : at; break;
  }
  if (to != at) {
    RecordPendingSteps();
    CURRestackCommand::MoveEntry(layer, obj, to);
    RecordEdit(new CURRestackCommand(this, layer, obj, at, to));
  } else {
    // Already at that place: nothing to record, but the command is marked as the others are.
    MarkCanvasModified();
  }
  SelectionChanged();
}

void CViewWnd::Flip(int horizontal) {
  if (!AreAllUnlocked(&m_SelList)) return;
  CEasyList list;
  GetArrangeList(&list, 1);
  if (list.GetListLen() == 0) return;
  RecordPendingSteps();
  CRect before = GetObjListBound(&list);
  // There is no reference object here, so the loop covers the last entry too.
  for (int i = 0; i < list.GetListLen(); ++i) {
    CBaseObj* obj = At(list, i);
    // The state is noted before the flip, and the joined lines are adjusted after it, when the new
    // shape is known.
    NoteAttrChange(obj);
    if (horizontal) obj->HoriFlip();
    else obj->VertFlip();
    AdjustLinksAfterReshape(&list, obj);
  }
  RecordModifyAttr("翻转", 1);
  RedrawRect(&before, TRUE);
  RedrawObjects(&list, TRUE);
  UpdateOverview();
}
