// The layer tree's drag and drop: the drag image, hover-expand, auto-scroll beyond the edges and
// the drop, which moves the branch in the tree and the layer in the display's lists alike.
#include <algorithm>
#include <cstring>

#include "Drafton/LayerTree.h"
#include "EasyList.h"
#include "compat/wnd/message_clock.h"
#include "graph/GroupLayer.h"
#include "graph/VGGraph.h"

// Turns mouse messages into the move of a layer: OnBeginDrag decides whether a drag starts,
// OnMouseMove and two timers keep m_hDropTarget current, and OnLButtonUp carries out the drop. The
// layer first moves in the graph's lists through MoveLayer, which still reads the old parents from
// the tree; then the branch is copied to its new place and the original deleted. m_hDragItem and
// m_hDropTarget outlive EndDrag, because the drop is worked out after the drag image and scroll
// timer are gone.
BEGIN_MESSAGE_MAP(CLayerTreeCtrl, CTreeCtrl)
ON_NOTIFY_REFLECT(TVN_BEGINDRAG, OnBeginDrag)
ON_WM_LBUTTONDOWN()
ON_WM_LBUTTONUP()
ON_WM_MOUSEMOVE()
ON_WM_TIMER()
END_MESSAGE_MAP()

namespace {

// The band beyond which the tree scrolls, and how the pace grows with the distance past it.
constexpr int kScrollBand = 10;
constexpr int kScrollStep = 20;
constexpr int kSlowestDelay = 6;

// Ticks to wait per scrolled line, fewer the farther the cursor is past the band: 5 pixels give 6,
// 45 give 6 - 2 = 4, and from 100 on the result stays 1. The floor of 1 also keeps ScrollTick's
// modulo from dividing by zero.
int ScrollDelay(int beyond) { return std::max(1, kSlowestDelay - beyond / kScrollStep); }

bool IsGroupLayer(CVGLayer* layer) { return layer != nullptr && layer->GetLayerType() == LAYER_TYPE_GROUP; }

}  // namespace

void CLayerTreeCtrl::OnLButtonDown(UINT nFlags, CPoint point) {
  // Taken before the base call, because the tree control watches for a drag inside it and can send
  // TVN_BEGINDRAG before it returns.
  if (m_bAttached) m_PressTime = compat::MessageClockNow();
  CTreeCtrl::OnLButtonDown(nFlags, point);
}

void CLayerTreeCtrl::OnBeginDrag(NMHDR* pNMHDR, LRESULT* pResult) {
  *pResult = 0;
  if (!m_bAttached || m_bDragging) return;
  if (compat::MessageClockNow() - m_PressTime < kMinPressToDrag) return;
  auto* info = reinterpret_cast<NMTREEVIEW*>(pNMHDR);
  HTREEITEM item = info->itemNew.hItem;
  if (item == nullptr || IsRootItem(item)) return;
  m_hDragItem = item;
  m_hDropTarget = nullptr;
  delete m_pDragImage;
  m_pDragImage = CreateDragImage(item);
  if (m_pDragImage == nullptr) return;
  m_bDragging = TRUE;
  m_pDragImage->BeginDrag(0, CPoint(8, 8));
  CPoint at(info->ptDrag);
  ClientToScreen(&at);
  // With a null window the drag image works in screen coordinates, hence the conversion here and
  // before DragMove.
  CImageList::DragEnter(nullptr, at);
  // Capture keeps moves and the release coming here while the cursor is outside the tree.
  SetCapture();
  m_nScrollTicks = 0;
  m_nScrollTimer = static_cast<UINT>(SetTimer(kScrollTimer, kScrollPeriod, nullptr));
}

void CLayerTreeCtrl::OnMouseMove(UINT nFlags, CPoint point) {
  if (m_bAttached) {
    // Restarting the timer on each move means the hover fires once the mouse has rested for
    // kHoverPeriod.
    if (m_nHoverTimer != 0) KillTimer(m_nHoverTimer);
    m_nHoverTimer = static_cast<UINT>(SetTimer(kHoverTimer, kHoverPeriod, nullptr));
    m_LastPoint = point;
    if (m_bDragging) {
      CPoint screen = point;
      ClientToScreen(&screen);
      CImageList::DragMove(screen);
      // The image is hidden while the highlight repaints the tree, otherwise it could leave traces
      // on the screen.
      CImageList::DragShowNolock(FALSE);
      // Over empty space there is no target, so a release there changes nothing.
      m_hDropTarget = HitTest(point);
      SelectDropTarget(m_hDropTarget);
      CImageList::DragShowNolock(TRUE);
    }
  }
  CTreeCtrl::OnMouseMove(nFlags, point);
}

void CLayerTreeCtrl::OnTimer(UINT_PTR nIDEvent) {
  if (nIDEvent == kHoverTimer) {
    KillTimer(kHoverTimer);
    m_nHoverTimer = 0;
    if (!m_bDragging) return;
    if (HTREEITEM item = HitTest(m_LastPoint)) {
      SelectItem(item);
      Expand(item, TVE_EXPAND);
    }
    return;
  }
  if (nIDEvent == kScrollTimer && m_nScrollTimer != 0) {
    ScrollTick();
    return;
  }
  CTreeCtrl::OnTimer(nIDEvent);
}

// Runs on the scroll timer, so a cursor held still beyond an edge keeps scrolling. The position
// comes from the system, as no mouse message brings one then.
void CLayerTreeCtrl::ScrollTick() {
  ++m_nScrollTicks;
  CPoint cursor;
  GetCursorPos(&cursor);
  CRect client;
  GetClientRect(&client);
  ClientToScreen(&client);
  const bool up = cursor.y < client.top + kScrollBand;
  const bool down = cursor.y > client.bottom - kScrollBand;
  if (!up && !down) return;
  const int delay = up ? ScrollDelay(client.top + kScrollBand - cursor.y) : ScrollDelay(cursor.y - client.bottom + kScrollBand);
  if (m_nScrollTicks % static_cast<unsigned>(delay) != 0) return;
  CImageList::DragShowNolock(FALSE);
  HTREEITEM first = GetFirstVisibleItem();
  SendMessage(WM_VSCROLL, up ? SB_LINEUP : SB_LINEDOWN, 0);
  HTREEITEM target = first;
  if (down) {
    // Counted from the row that was first before the scroll: with 10 rows visible, 9 steps reach
    // the tenth. Running out of items gives null and leaves the old target.
    const int steps = static_cast<int>(GetVisibleCount()) - 1;
    for (int i = 0; i < steps && target != nullptr; ++i) target = GetNextVisibleItem(target);
  }
  if (target != nullptr) {
    m_hDropTarget = target;
    SelectDropTarget(target);
  }
  CImageList::DragShowNolock(TRUE);
}

void CLayerTreeCtrl::EndDrag() {
  m_bDragging = FALSE;
  CImageList::DragLeave(nullptr);
  CImageList::EndDrag();
  if (GetCapture() == this) ReleaseCapture();
  delete m_pDragImage;
  m_pDragImage = nullptr;
  if (GetSafeHwnd() != nullptr) {
    SelectDropTarget(nullptr);
    if (m_nScrollTimer != 0) KillTimer(m_nScrollTimer);
  }
  m_nScrollTimer = 0;
}

// True means the drop is refused. The dragged item needs a layer and a parent, and the target must
// be the root or have a parent, since the copy goes under one or the other.
bool CLayerTreeCtrl::DropBreaksRule(HTREEITEM target) {
  if (target == nullptr || target == m_hDragItem || GetRootItem() == nullptr || m_pGraph == nullptr) return true;
  if (GetItemData(target) == 0 || ItemLayer(m_hDragItem) == nullptr) return true;
  if (GetParentItem(m_hDragItem) == nullptr) return true;
  if (!IsRootItem(target) && GetParentItem(target) == nullptr) return true;
  // A group may not go into its own branch.
  if (!IsRootItem(target) && ItemHasChildren(m_hDragItem)) {
    // Walking up from the target finds the dragged item if it is an ancestor; CopyBranch would
    // otherwise keep meeting its own copies.
    for (HTREEITEM up = GetParentItem(target); up != nullptr; up = GetParentItem(up)) {
      if (up == m_hDragItem) return true;
    }
  }
  return false;
}

void CLayerTreeCtrl::OnLButtonUp(UINT nFlags, CPoint point) {
  CTreeCtrl::OnLButtonUp(nFlags, point);
  if (!m_bAttached || !m_bDragging) {
    if (m_nScrollTimer != 0 && GetSafeHwnd() != nullptr) KillTimer(m_nScrollTimer);
    m_nScrollTimer = 0;
    return;
  }
  EndDrag();
  HTREEITEM target = m_hDropTarget;
  if (DropBreaksRule(target)) return;
  Expand(target, TVE_EXPAND);
  HTREEITEM parent;
  HTREEITEM after;
  // The root and groups take the branch as their last child; a plain layer gets it as the sibling
  // right below.
  if (IsRootItem(target)) {
    parent = target;
    after = TVI_LAST;
  } else if (IsGroupLayer(ItemLayer(target))) {
    parent = target;
    after = TVI_LAST;
  } else {
    parent = GetParentItem(target);
    after = target;
  }
  // The tree follows only a move the display's lists could make.
  if (!MoveLayer(m_hDragItem, target)) return;
  // The display file keeps the layers' order and groups.
  MarkModified();
  HTREEITEM copy = CopyBranch(m_hDragItem, parent, after);
  DeleteItem(m_hDragItem);
  m_hDragItem = nullptr;
  SelectItem(copy);
  if (m_pOwnerBar != nullptr && m_pOwnerBar->GetSafeHwnd() != nullptr) m_pOwnerBar->SendMessage(WM_LAYER_TREE_CHANGED, 0, 0);
}

// Rebuilds one item from its text, images, layer data and state image. The expanded state is not
// among the copied bits, so a moved branch arrives collapsed.
HTREEITEM CLayerTreeCtrl::CopyItem(HTREEITEM item, HTREEITEM parent, HTREEITEM after) {
  char text[256] = {};
  TVITEM source{};
  source.hItem = item;
  source.mask = TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_PARAM | TVIF_STATE;
  source.stateMask = TVIS_STATEIMAGEMASK;
  source.pszText = text;
  source.cchTextMax = sizeof text;
  GetItem(&source);
  TVINSERTSTRUCT insert{};
  insert.hParent = parent;
  insert.hInsertAfter = after;
  insert.item.mask = TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_PARAM | TVIF_STATE;
  insert.item.pszText = text;
  insert.item.iImage = source.iImage;
  insert.item.iSelectedImage = source.iSelectedImage;
  insert.item.lParam = source.lParam;
  insert.item.state = source.state & TVIS_STATEIMAGEMASK;
  insert.item.stateMask = TVIS_STATEIMAGEMASK;
  HTREEITEM copy = InsertItem(&insert);
  // The bracketed item moves with its branch.
  if (item == m_hWorkLayerItem) m_hWorkLayerItem = copy;
  return copy;
}

// Depth first; appending the children with TVI_LAST keeps their order.
HTREEITEM CLayerTreeCtrl::CopyBranch(HTREEITEM item, HTREEITEM parent, HTREEITEM after) {
  HTREEITEM copy = CopyItem(item, parent, after);
  for (HTREEITEM child = GetChildItem(item); child != nullptr; child = GetNextSiblingItem(child)) {
    CopyBranch(child, copy, TVI_LAST);
  }
  return copy;
}

// Inserts the layer at its new place, then removes the old entry. The checks that can fail come
// before the first insertion, so false means the lists are untouched.
bool CLayerTreeCtrl::MoveLayer(HTREEITEM dragged, HTREEITEM drop) {
  CVGLayer* moving = ItemLayer(dragged);
  HTREEITEM source = dragged != nullptr ? GetParentItem(dragged) : nullptr;
  if (!m_bAttached || m_pGraph == nullptr || moving == nullptr || drop == nullptr || source == nullptr ||
      GetItemData(drop) == 0) {
    return false;
  }
  const char* name = moving->GetLayerName();
  CEasyList* top = m_pGraph->GetAllLayers();
  auto* from = IsRootItem(source) ? nullptr : static_cast<CGroupLayer*>(ItemLayer(source));
  if (!IsRootItem(source) && !IsGroupLayer(from)) return false;
  CEasyList* fromList = from != nullptr ? from->GetAllLayers() : top;
  const int old = FindLayerByName(fromList, name);
  // The search goes by name, so the hit is compared with the pointer: finding a different layer of
  // the same name ends the move.
  if (old < 0 || fromList->GetNth(old) != moving) return false;
  // Takes the old entry out, after the new one went in at `inserted` of the same list.
  auto removeOld = [&](CEasyList* list, int inserted) {
    // An insertion at or before the old index pushes the old entry down by one. In A B C D, D
    // dropped on A goes in at 1, so its old entry moves from 3 to 4; A dropped on C goes in at 3
    // and its old entry stays at 0.
    const int at = list == fromList && inserted <= old ? old + 1 : old;
    fromList->DeleteNth(at, 1, nullptr);
    if (from != nullptr) from->ReCalcBoundary();
  };

  if (IsRootItem(drop)) {
    top->AddLast(moving);
    removeOld(top, top->GetListLen() - 1);
    return true;
  }
  CVGLayer* target = ItemLayer(drop);
  if (IsGroupLayer(target)) {
    auto* group = static_cast<CGroupLayer*>(target);
    group->AddLayer(moving);
    removeOld(group->GetAllLayers(), group->Count() - 1);
    group->ReCalcBoundary();
    return true;
  }
  HTREEITEM dropParent = GetParentItem(drop);
  if (dropParent == nullptr) return false;
  CGroupLayer* into = IsRootItem(dropParent) ? nullptr : static_cast<CGroupLayer*>(ItemLayer(dropParent));
  if (!IsRootItem(dropParent) && !IsGroupLayer(into)) return false;
  CEasyList* intoList = into != nullptr ? into->GetAllLayers() : top;
  const int after = FindLayerByName(intoList, target->GetLayerName());
  if (after < 0) return false;
  intoList->AddNth(after + 1, moving);
  removeOld(intoList, after + 1);
  if (into != nullptr) into->ReCalcBoundary();
  return true;
}
