// The selection list operations of the canvas. The selection never holds an object twice; an
// object in it has status 2 (selected), one leaving it status 1.
#include "Drafton/CanvasHost.h"
#include "Drafton/ViewWnd.h"
#include "graph/BaseObj.h"

namespace {

// An empty r adds nothing, and a line of zero width counts as empty; ClearSelection therefore
// passes widened rectangles.
void UniteSelection(CRect& into, const CRect& r) {
  if (r.IsRectEmpty()) return;
  if (into.IsRectEmpty()) into = r;
  else into.UnionRect(&into, &r);
}

}  // namespace

// The status bar's count follows every change of the selection list, also those that leave it
// empty without a selection message (undo, delete, a click on empty canvas).
void CViewWnd::ShowSelectionCount() {
  const int n = m_SelList.GetListLen();
  // An empty selection is reported as -1, not 0.
  if (CCanvasHost* host = GetCanvasHost()) host->SetSelCountText(n > 0 ? n : -1);
}

// Changes only the status and the list. Count, redraw and overview are left to the caller, usually
// through SelectionChanged.
void CViewWnd::AddToSelection(CBaseObj* obj) {
  if (!obj || m_SelList.Find(obj) >= 0) return;
  obj->SetObjectStatus(OBJECT_STATUS_SELECTED);
  m_SelList.AddLast(obj);
}

void CViewWnd::AddListToSelection(CEasyList* objects) {
  if (!objects || objects->GetListLen() == 0) return;
  for (int i = 0; i < objects->GetListLen(); ++i) AddToSelection(static_cast<CBaseObj*>(objects->GetNth(i)));
  UpdateOverview();
}

CRect CViewWnd::RemoveFromSelection(CBaseObj* obj) {
  CRect r(0, 0, 0, 0);
  if (obj) {
    obj->SetObjectStatus(OBJECT_STATUS_NORMAL);
    m_SelList.Del(obj, nullptr);
    r = DeviceRect(obj);
    UpdateOverview();
  }
  m_CycleList.DelAll(nullptr);
  ShowSelectionCount();
  r.InflateRect(4, 4);
  return r;
}

// Uses obj only as a key and never dereferences it, so its status stays as it was and the count is
// not updated.
void CViewWnd::DropFromSelection(CBaseObj* obj) {
  while (m_SelList.Del(obj, nullptr)) {
  }
}

// Returns the area the selection covered, plus 4 pixels, without redrawing it; the caller must do
// that, as SelectSingleObject does.
CRect CViewWnd::ClearSelection() {
  CRect all(0, 0, 0, 0);
  for (int i = 0; i < m_SelList.GetListLen(); ++i) {
    auto* obj = static_cast<CBaseObj*>(m_SelList.GetNth(i));
    if (!obj) continue;
    obj->SetObjectStatus(OBJECT_STATUS_NORMAL);
    UniteSelection(all, DeviceRect(obj, true));
  }
  m_SelList.DelAll(nullptr);
  m_CycleList.DelAll(nullptr);
  ShowSelectionCount();
  all.InflateRect(4, 4);
  return all;
}

CRect CViewWnd::RemoveListFromSelection(CEasyList* objects) {
  CRect all(0, 0, 0, 0);
  if (!objects || objects->GetListLen() == 0) return all;
  for (int i = 0; i < objects->GetListLen(); ++i) {
    auto* obj = static_cast<CBaseObj*>(objects->GetNth(i));
    // A second entry for the same object is skipped here, since the first one took it off the
    // list. objects must not be m_SelList itself, because deleting while stepping by index would
    // pass over entries.
    if (!obj || m_SelList.Find(obj) < 0) continue;
    m_SelList.Del(obj, nullptr);
    obj->SetObjectStatus(OBJECT_STATUS_NORMAL);
    UniteSelection(all, DeviceRect(obj));
  }
  m_CycleList.DelAll(nullptr);
  ShowSelectionCount();
  all.InflateRect(4, 4);
  return all;
}

void CViewWnd::SelectionChanged() {
  const int n = m_SelList.GetListLen();
  ShowSelectionCount();
  // With nothing selected only the count is refreshed; the area just vacated is the caller's to
  // redraw.
  if (n == 0) return;
  CRect bound = GetSelectionBound();
  if (!bound.IsRectEmpty()) RedrawRect(&bound, FALSE);
  UpdateOverview();
}

void CViewWnd::SelectSingleObject(CBaseObj* obj) {
  if (!obj) return;
  // The old selection is cleared and redrawn with normal status before obj is added, so an obj
  // that was already selected ends up selected again.
  CRect cleared = ClearSelection();
  if (!cleared.IsRectEmpty()) RedrawRect(&cleared, FALSE);
  AddToSelection(obj);
  SelectionChanged();
  RefreshPropertyView();
  UpdateOverview();
}

void CViewWnd::SelectObjectList(CEasyList* objects) {
  if (!objects) return;
  // objects must not be m_SelList, which this call empties before the list is read. An empty list
  // simply deselects everything.
  CRect cleared = ClearSelection();
  if (!cleared.IsRectEmpty()) RedrawRect(&cleared, FALSE);
  if (objects->GetListLen() > 0) {
    AddListToSelection(objects);
    SelectionChanged();
  }
  UpdateOverview();
}

// Returns no area and redraws nothing, so the caller handles the display. Unlike ClearSelection,
// it leaves m_CycleList alone.
void CViewWnd::DeselectAll() {
  for (int i = 0; i < m_SelList.GetListLen(); ++i) {
    if (auto* obj = static_cast<CBaseObj*>(m_SelList.GetNth(i))) obj->SetObjectStatus(OBJECT_STATUS_NORMAL);
  }
  m_SelList.DelAll(nullptr);
  ShowSelectionCount();
}
