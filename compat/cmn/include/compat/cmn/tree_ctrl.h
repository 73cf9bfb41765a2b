// CTreeCtrl: a thin CWnd wrapper that talks to "SysTreeView32" by message. Without a window
// every call answers its failure value (null, FALSE, 0, an empty text) and changes nothing.
#pragma once

#include "compat/cmn/common_defs.h"
#include "compat/cstring.h"
#include "compat/wnd/wnd.h"

// Declares the wrapper through which a program builds, walks and changes a tree. Items are named
// by the HTREEITEM handles that InsertItem returns, not by index, so a handle stays good while
// other items come and go but is dead once its own item is deleted. A parent must be inserted
// before its children, because its handle is an argument of their insertion. Item state, text,
// images and data are reached through the same handle.
class CTreeCtrl : public CWnd {
  DECLARE_DYNAMIC(CTreeCtrl)

 public:
  CTreeCtrl() = default;
  virtual BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);

  HTREEITEM InsertItem(LPTVINSERTSTRUCT lpInsertStruct);
  HTREEITEM InsertItem(UINT nMask, LPCSTR lpszItem, int nImage, int nSelectedImage, UINT nState, UINT nStateMask,
                       LPARAM lParam, HTREEITEM hParent, HTREEITEM hInsertAfter);
  HTREEITEM InsertItem(LPCSTR lpszItem, HTREEITEM hParent = TVI_ROOT, HTREEITEM hInsertAfter = TVI_LAST);
  // A literal 0 matches int better than a handle, so InsertItem("a", 0, 0) picks this overload and
  // adds an item with image 0 at the end of the root level.
  HTREEITEM InsertItem(LPCSTR lpszItem, int nImage, int nSelectedImage, HTREEITEM hParent = TVI_ROOT,
                       HTREEITEM hInsertAfter = TVI_LAST);
  // Deleting an item also deletes everything below it, so handles kept for its descendants die
  // with it.
  BOOL DeleteItem(HTREEITEM hItem);
  BOOL DeleteAllItems();
  BOOL Expand(HTREEITEM hItem, UINT nCode);

  UINT GetCount() const;
  UINT GetVisibleCount() const;
  UINT GetIndent() const;
  void SetIndent(UINT nIndent);
  CImageList* GetImageList(int nImageList) const;
  CImageList* SetImageList(CImageList* pImageList, int nImageListType);
  SHORT GetItemHeight() const;
  SHORT SetItemHeight(SHORT cyHeight);
  COLORREF SetBkColor(COLORREF clr);
  COLORREF SetTextColor(COLORREF clr);

  HTREEITEM GetNextItem(HTREEITEM hItem, UINT nCode) const;
  // To visit a whole subtree, go to the first child, then along its siblings, and use
  // GetParentItem to climb back when a branch ends.
  HTREEITEM GetChildItem(HTREEITEM hItem) const;
  HTREEITEM GetNextSiblingItem(HTREEITEM hItem) const;
  HTREEITEM GetPrevSiblingItem(HTREEITEM hItem) const;
  HTREEITEM GetParentItem(HTREEITEM hItem) const;
  HTREEITEM GetFirstVisibleItem() const;
  HTREEITEM GetNextVisibleItem(HTREEITEM hItem) const;
  HTREEITEM GetPrevVisibleItem(HTREEITEM hItem) const;
  HTREEITEM GetSelectedItem() const;
  HTREEITEM GetDropHilightItem() const;
  HTREEITEM GetRootItem() const;
  BOOL ItemHasChildren(HTREEITEM hItem) const;

  BOOL GetItem(TVITEM* pItem) const;
  BOOL SetItem(TVITEM* pItem);
  BOOL SetItem(HTREEITEM hItem, UINT nMask, LPCSTR lpszItem, int nImage, int nSelectedImage, UINT nState,
               UINT nStateMask, LPARAM lParam);
  CString GetItemText(HTREEITEM hItem) const;
  BOOL SetItemText(HTREEITEM hItem, LPCSTR lpszItem);
  BOOL GetItemImage(HTREEITEM hItem, int& nImage, int& nSelectedImage) const;
  BOOL SetItemImage(HTREEITEM hItem, int nImage, int nSelectedImage);
  DWORD_PTR GetItemData(HTREEITEM hItem) const;
  BOOL SetItemData(HTREEITEM hItem, DWORD_PTR dwData);
  UINT GetItemState(HTREEITEM hItem, UINT nStateMask) const;
  // Bits outside nStateMask keep their value, so clearing a state takes nState 0 with that state's
  // bit in the mask.
  BOOL SetItemState(HTREEITEM hItem, UINT nState, UINT nStateMask);
  BOOL GetItemRect(HTREEITEM hItem, LPRECT lpRect, BOOL bTextOnly) const;
  // Check boxes are state images 1 (clear) and 2 (ticked).
  BOOL GetCheck(HTREEITEM hItem) const;
  // The state image index sits in bits 12 to 15 of the item state, so a ticked box is 2 << 12 =
  // 0x2000 and a clear one 0x1000.
  BOOL SetCheck(HTREEITEM hItem, BOOL fCheck = TRUE);

  BOOL Select(HTREEITEM hItem, UINT nCode);
  BOOL SelectItem(HTREEITEM hItem);
  BOOL SelectDropTarget(HTREEITEM hItem);
  BOOL SelectSetFirstVisible(HTREEITEM hItem);
  BOOL EnsureVisible(HTREEITEM hItem);
  HTREEITEM HitTest(CPoint pt, UINT* pFlags = nullptr) const;
  HTREEITEM HitTest(TVHITTESTINFO* pHitTestInfo) const;
  // A new image list (the caller deletes it) holding the item's picture for dragging.
  CImageList* CreateDragImage(HTREEITEM hItem);

 private:
  // TVSIL_NORMAL is 0 and TVSIL_STATE is 2, which is why three slots are needed for two kinds. The
  // class declares no destructor, so the lists pointed to are not deleted with the wrapper.
  CImageList* m_imageLists[3] = {nullptr, nullptr, nullptr};
};
