// CTreeCtrl: each call is one message to the control.
#include "cmn_common.h"
#include "compat/cmn/tree_ctrl.h"

// Drives a tree view window by packing arguments into TVM_ messages, sending them through Ask and
// casting the LRESULT back to a handle, flag, count or colour. The longer signatures narrow down
// to a few senders: insertions meet in the TVINSERTSTRUCT overload, field access in GetItem and
// SetItem with a masked TVITEM, navigation in GetNextItem, and selection in Select. Items, texts
// and states live in the control, not here. The state these methods keep is m_imageLists, the
// wrappers last given to SetImageList, which a message could return only as raw handles.
IMPLEMENT_DYNAMIC(CTreeCtrl, CWnd)

using compat::cmn::Ask;
using compat::cmn::P;

namespace {

HTREEITEM H(LRESULT result) { return reinterpret_cast<HTREEITEM>(result); }

}  // namespace

// The window class has to be registered before CreateEx can find WC_TREEVIEW by name. WS_CHILD is
// added whatever style the caller passes.
BOOL CTreeCtrl::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
  compat::cmn::RegisterCommonClasses();
  return CreateEx(0, WC_TREEVIEW, "", dwStyle | WS_CHILD, rect, pParentWnd, nID);
}

HTREEITEM CTreeCtrl::InsertItem(LPTVINSERTSTRUCT lpInsertStruct) {
  return H(Ask(this, TVM_INSERTITEM, 0, P(lpInsertStruct)));
}

// Every field is copied into the structure, but the control reads just those whose TVIF_ bit is in
// nMask, so the others may hold anything. The const_cast is for the structure's type; an insertion
// reads the text and does not write it.
HTREEITEM CTreeCtrl::InsertItem(UINT nMask, LPCSTR lpszItem, int nImage, int nSelectedImage, UINT nState,
                                UINT nStateMask, LPARAM lParam, HTREEITEM hParent, HTREEITEM hInsertAfter) {
  TVINSERTSTRUCT insert{};
  insert.hParent = hParent;
  insert.hInsertAfter = hInsertAfter;
  insert.item.mask = nMask;
  insert.item.pszText = const_cast<LPSTR>(lpszItem);
  insert.item.iImage = nImage;
  insert.item.iSelectedImage = nSelectedImage;
  insert.item.state = nState;
  insert.item.stateMask = nStateMask;
  insert.item.lParam = lParam;
  return InsertItem(&insert);
}

// With TVIF_TEXT alone the zeros for image, state and data are placeholders the control ignores.
HTREEITEM CTreeCtrl::InsertItem(LPCSTR lpszItem, HTREEITEM hParent, HTREEITEM hInsertAfter) {
  return InsertItem(TVIF_TEXT, lpszItem, 0, 0, 0, 0, 0, hParent, hInsertAfter);
}

HTREEITEM CTreeCtrl::InsertItem(LPCSTR lpszItem, int nImage, int nSelectedImage, HTREEITEM hParent,
                                HTREEITEM hInsertAfter) {
  return InsertItem(TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE, lpszItem, nImage, nSelectedImage, 0, 0, 0, hParent,
                    hInsertAfter);
}

BOOL CTreeCtrl::DeleteItem(HTREEITEM hItem) {
  // Null names no item here; only TVI_ROOT (or DeleteAllItems) empties the tree.
  if (hItem == nullptr) return FALSE;
  return static_cast<BOOL>(Ask(this, TVM_DELETEITEM, 0, P(hItem), FALSE));
}
BOOL CTreeCtrl::DeleteAllItems() { return static_cast<BOOL>(Ask(this, TVM_DELETEITEM, 0, P(TVI_ROOT), FALSE)); }
// Counts as a change by the program, so the control sends no TVN_ITEMEXPANDING or TVN_ITEMEXPANDED
// for it.
BOOL CTreeCtrl::Expand(HTREEITEM hItem, UINT nCode) {
  return static_cast<BOOL>(Ask(this, TVM_EXPAND, nCode, P(hItem), FALSE));
}

UINT CTreeCtrl::GetCount() const { return static_cast<UINT>(Ask(this, TVM_GETCOUNT, 0, 0)); }
UINT CTreeCtrl::GetVisibleCount() const { return static_cast<UINT>(Ask(this, TVM_GETVISIBLECOUNT, 0, 0)); }
UINT CTreeCtrl::GetIndent() const { return static_cast<UINT>(Ask(this, TVM_GETINDENT, 0, 0)); }
void CTreeCtrl::SetIndent(UINT nIndent) { Ask(this, TVM_SETINDENT, nIndent, 0); }

// Answers from the stored wrappers without a message, so a list set by sending TVM_SETIMAGELIST
// directly does not show up here.
CImageList* CTreeCtrl::GetImageList(int nImageList) const {
  return (nImageList < 0 || nImageList > 2) ? nullptr : m_imageLists[nImageList];
}

CImageList* CTreeCtrl::SetImageList(CImageList* pImageList, int nImageListType) {
  // Without a window nothing is stored either, so m_imageLists never names a list that was refused
  // here.
  if (nImageListType < 0 || nImageListType > 2 || GetSafeHwnd() == nullptr) return nullptr;
  Ask(this, TVM_SETIMAGELIST, static_cast<WPARAM>(nImageListType),
      P(pImageList ? pImageList->GetSafeHandle() : nullptr));
  // Hands back the earlier wrapper and deletes neither list. The new one is kept as a bare pointer
  // and must outlive its use by the tree; null removes the list.
  CImageList* old = m_imageLists[nImageListType];
  m_imageLists[nImageListType] = pImageList;
  return old;
}

SHORT CTreeCtrl::GetItemHeight() const { return static_cast<SHORT>(Ask(this, TVM_GETITEMHEIGHT, 0, 0)); }
// The cast through WORD keeps the sign from spreading over the WPARAM: -1 travels as 0xFFFF, which
// the control reads back as -1 and takes as a return to automatic height.
SHORT CTreeCtrl::SetItemHeight(SHORT cyHeight) {
  return static_cast<SHORT>(Ask(this, TVM_SETITEMHEIGHT, static_cast<WPARAM>(static_cast<WORD>(cyHeight)), 0));
}
// The old colour comes back as 0xFFFFFFFF (CLR_NONE) if none had been set. Passing that value in
// again restores the system colour, so save and restore works without a special case.
COLORREF CTreeCtrl::SetBkColor(COLORREF clr) {
  return static_cast<COLORREF>(Ask(this, TVM_SETBKCOLOR, 0, static_cast<LPARAM>(clr), -1));
}
COLORREF CTreeCtrl::SetTextColor(COLORREF clr) {
  return static_cast<COLORREF>(Ask(this, TVM_SETTEXTCOLOR, 0, static_cast<LPARAM>(clr), -1));
}

// The handle is the starting point for relative codes such as TVGN_NEXT. Codes such as TVGN_ROOT
// and TVGN_CARET ignore it, which is why their callers pass null.
HTREEITEM CTreeCtrl::GetNextItem(HTREEITEM hItem, UINT nCode) const {
  return H(Ask(this, TVM_GETNEXTITEM, nCode, P(hItem)));
}
HTREEITEM CTreeCtrl::GetChildItem(HTREEITEM hItem) const { return GetNextItem(hItem, TVGN_CHILD); }
HTREEITEM CTreeCtrl::GetNextSiblingItem(HTREEITEM hItem) const { return GetNextItem(hItem, TVGN_NEXT); }
HTREEITEM CTreeCtrl::GetPrevSiblingItem(HTREEITEM hItem) const { return GetNextItem(hItem, TVGN_PREVIOUS); }
HTREEITEM CTreeCtrl::GetParentItem(HTREEITEM hItem) const { return GetNextItem(hItem, TVGN_PARENT); }
HTREEITEM CTreeCtrl::GetFirstVisibleItem() const { return GetNextItem(nullptr, TVGN_FIRSTVISIBLE); }
HTREEITEM CTreeCtrl::GetNextVisibleItem(HTREEITEM hItem) const { return GetNextItem(hItem, TVGN_NEXTVISIBLE); }
HTREEITEM CTreeCtrl::GetPrevVisibleItem(HTREEITEM hItem) const { return GetNextItem(hItem, TVGN_PREVIOUSVISIBLE); }
HTREEITEM CTreeCtrl::GetSelectedItem() const { return GetNextItem(nullptr, TVGN_CARET); }
HTREEITEM CTreeCtrl::GetDropHilightItem() const { return GetNextItem(nullptr, TVGN_DROPHILITE); }
HTREEITEM CTreeCtrl::GetRootItem() const { return GetNextItem(nullptr, TVGN_ROOT); }

// An unknown item gives FALSE, the same as an item without children.
BOOL CTreeCtrl::ItemHasChildren(HTREEITEM hItem) const {
  TVITEM item{};
  item.mask = TVIF_CHILDREN | TVIF_HANDLE;
  item.hItem = hItem;
  return GetItem(&item) && item.cChildren != 0;
}

BOOL CTreeCtrl::GetItem(TVITEM* pItem) const { return static_cast<BOOL>(Ask(this, TVM_GETITEM, 0, P(pItem), FALSE)); }
BOOL CTreeCtrl::SetItem(TVITEM* pItem) { return static_cast<BOOL>(Ask(this, TVM_SETITEM, 0, P(pItem), FALSE)); }

// TVIF_HANDLE is added here, so callers name only the fields they change. Fields outside nMask are
// sent but left untouched in the item.
BOOL CTreeCtrl::SetItem(HTREEITEM hItem, UINT nMask, LPCSTR lpszItem, int nImage, int nSelectedImage, UINT nState,
                        UINT nStateMask, LPARAM lParam) {
  TVITEM item{};
  item.mask = nMask | TVIF_HANDLE;
  item.hItem = hItem;
  item.pszText = const_cast<LPSTR>(lpszItem);
  item.iImage = nImage;
  item.iSelectedImage = nSelectedImage;
  item.state = nState;
  item.stateMask = nStateMask;
  item.lParam = lParam;
  return SetItem(&item);
}

// Retries with a doubled buffer until the text clearly fits. A result of size - 1 characters may
// have been cut: 255 characters in the 256 buffer cause a second pass with 512. At 1 << 20 the
// loop gives up and returns what it has. The buffer starts as an empty string, so an unknown item
// yields empty text.
CString CTreeCtrl::GetItemText(HTREEITEM hItem) const {
  for (int size = 256;; size *= 2) {
    CString text;
    char* buffer = text.GetBuffer(size);
    buffer[0] = '\0';
    TVITEM item{};
    item.mask = TVIF_TEXT | TVIF_HANDLE;
    item.hItem = hItem;
    item.pszText = buffer;
    item.cchTextMax = size;
    GetItem(&item);
    text.ReleaseBuffer();
    if (text.GetLength() < size - 1 || size >= (1 << 20)) return text;
  }
}

BOOL CTreeCtrl::SetItemText(HTREEITEM hItem, LPCSTR lpszItem) {
  return SetItem(hItem, TVIF_TEXT, lpszItem, 0, 0, 0, 0, 0);
}

BOOL CTreeCtrl::GetItemImage(HTREEITEM hItem, int& nImage, int& nSelectedImage) const {
  TVITEM item{};
  item.mask = TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_HANDLE;
  item.hItem = hItem;
  if (!GetItem(&item)) return FALSE;
  nImage = item.iImage;
  nSelectedImage = item.iSelectedImage;
  return TRUE;
}

BOOL CTreeCtrl::SetItemImage(HTREEITEM hItem, int nImage, int nSelectedImage) {
  return SetItem(hItem, TVIF_IMAGE | TVIF_SELECTEDIMAGE, nullptr, nImage, nSelectedImage, 0, 0, 0);
}

// Zero means either that the item is unknown or that its data is zero.
DWORD_PTR CTreeCtrl::GetItemData(HTREEITEM hItem) const {
  TVITEM item{};
  item.mask = TVIF_PARAM | TVIF_HANDLE;
  item.hItem = hItem;
  return GetItem(&item) ? static_cast<DWORD_PTR>(item.lParam) : 0;
}

BOOL CTreeCtrl::SetItemData(HTREEITEM hItem, DWORD_PTR dwData) {
  return SetItem(hItem, TVIF_PARAM, nullptr, 0, 0, 0, 0, static_cast<LPARAM>(dwData));
}

UINT CTreeCtrl::GetItemState(HTREEITEM hItem, UINT nStateMask) const {
  return static_cast<UINT>(Ask(this, TVM_GETITEMSTATE, reinterpret_cast<WPARAM>(hItem), static_cast<LPARAM>(nStateMask)));
}

BOOL CTreeCtrl::SetItemState(HTREEITEM hItem, UINT nState, UINT nStateMask) {
  return SetItem(hItem, TVIF_STATE, nullptr, 0, 0, nState, nStateMask, 0);
}

// The message takes its item through the rectangle itself: the handle is written over its first
// bytes and replaced by coordinates on success. After a FALSE from the control, lpRect still holds
// those handle bytes.
BOOL CTreeCtrl::GetItemRect(HTREEITEM hItem, LPRECT lpRect, BOOL bTextOnly) const {
  if (lpRect == nullptr) return FALSE;
  *reinterpret_cast<HTREEITEM*>(lpRect) = hItem;
  return static_cast<BOOL>(Ask(this, TVM_GETITEMRECT, static_cast<WPARAM>(bTextOnly), P(lpRect), FALSE));
}

// State image 2 is the ticked box. 0x2000 >> 12 is 2, less 1 is 1, so TRUE; 0x1000 gives 0. An
// item with no box wraps round to the largest UINT and is FALSE too.
BOOL CTreeCtrl::GetCheck(HTREEITEM hItem) const {
  return ((GetItemState(hItem, TVIS_STATEIMAGEMASK) >> 12) - 1) == 1 ? TRUE : FALSE;
}

BOOL CTreeCtrl::SetCheck(HTREEITEM hItem, BOOL fCheck) {
  return SetItemState(hItem, static_cast<UINT>(INDEXTOSTATEIMAGEMASK(fCheck ? 2 : 1)), TVIS_STATEIMAGEMASK);
}

// Null clears the selection or the drop target, but is refused for TVGN_FIRSTVISIBLE, which needs
// an item.
BOOL CTreeCtrl::Select(HTREEITEM hItem, UINT nCode) {
  return static_cast<BOOL>(Ask(this, TVM_SELECTITEM, nCode, P(hItem), FALSE));
}
BOOL CTreeCtrl::SelectItem(HTREEITEM hItem) { return Select(hItem, TVGN_CARET); }
BOOL CTreeCtrl::SelectDropTarget(HTREEITEM hItem) { return Select(hItem, TVGN_DROPHILITE); }
BOOL CTreeCtrl::SelectSetFirstVisible(HTREEITEM hItem) { return Select(hItem, TVGN_FIRSTVISIBLE); }
BOOL CTreeCtrl::EnsureVisible(HTREEITEM hItem) {
  return static_cast<BOOL>(Ask(this, TVM_ENSUREVISIBLE, 0, P(hItem), FALSE));
}

// The point is in client coordinates. pFlags may be null when only the item matters.
HTREEITEM CTreeCtrl::HitTest(CPoint pt, UINT* pFlags) const {
  TVHITTESTINFO info{};
  info.pt = pt;
  HTREEITEM item = HitTest(&info);
  if (pFlags) *pFlags = info.flags;
  return item;
}

HTREEITEM CTreeCtrl::HitTest(TVHITTESTINFO* pHitTestInfo) const {
  return H(Ask(this, TVM_HITTEST, 0, P(pHitTestInfo)));
}

// The new wrapper takes over the list handle, and the caller owns the wrapper and must delete it.
// Null means no picture was made, as for an unknown item.
CImageList* CTreeCtrl::CreateDragImage(HTREEITEM hItem) {
  auto list = reinterpret_cast<HIMAGELIST>(Ask(this, TVM_CREATEDRAGIMAGE, 0, P(hItem)));
  if (list == nullptr) return nullptr;
  auto* image = new CImageList;
  image->Attach(list);
  return image;
}
