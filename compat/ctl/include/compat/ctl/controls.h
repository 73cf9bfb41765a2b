// The class library's control classes: thin CWnd wrappers that talk to the standard controls
// by message. A wrapper whose window was never created answers every call with its failure value
// (0, FALSE, LB_ERR/CB_ERR, an empty text) and changes nothing. Owner-drawn controls get their
// parent's WM_DRAWITEM and WM_MEASUREITEM back in DrawItem and MeasureItem.
#pragma once

#include "compat/ctl/control_defs.h"
#include "compat/wnd/wnd.h"

// Declares a class per standard control, each deriving from CWnd and adding calls typed for that
// control. A request goes to the control's window, and the answer comes back as the return value
// or through a caller's buffer or reference; no class here has a field for text, items or
// selection, so that state lives with the window. Notifications run the other way: OnChildNotify
// is overridden in the classes that can be owner-drawn, and their virtual methods are the points a
// derived class replaces. Create has to succeed before the other calls have a window to reach.
class CStatic : public CWnd {
  DECLARE_DYNAMIC(CStatic)

 public:
  CStatic() = default;
  virtual BOOL Create(LPCSTR lpszText, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID = 0xffff);
  HICON SetIcon(HICON hIcon);
  HICON GetIcon() const;
  HBITMAP SetBitmap(HBITMAP hBitmap);
  HBITMAP GetBitmap() const;
  virtual void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct);
  BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
};

class CButton : public CWnd {
  DECLARE_DYNAMIC(CButton)

 public:
  CButton() = default;
  virtual BOOL Create(LPCSTR lpszCaption, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);
  UINT GetState() const;
  // Changes only the pressed look: BM_SETSTATE neither checks the button nor sends BN_CLICKED.
  void SetState(BOOL bHighlight);
  int GetCheck() const;
  void SetCheck(int nCheck);
  UINT GetButtonStyle() const;
  // BM_SETSTYLE replaces the whole low word of the style, so pass every BS_ flag that should
  // remain, such as BS_NOTIFY, and not just the new type.
  void SetButtonStyle(UINT nStyle, BOOL bRedraw = TRUE);
  // The control stores the bare handle and gives back the previous one, so the caller keeps
  // ownership of both. The image shows only if the button also has the BS_ICON style.
  HICON SetIcon(HICON hIcon);
  HICON GetIcon() const;
  HBITMAP SetBitmap(HBITMAP hBitmap);
  HBITMAP GetBitmap() const;
  // PaintButton draws no face, text or focus mark for a BS_OWNERDRAW button, so an override must
  // paint each state itself from the item's ODS_ bits.
  virtual void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct);
  BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
};

class CEdit : public CWnd {
  DECLARE_DYNAMIC(CEdit)

 public:
  CEdit() = default;
  virtual BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);
  BOOL CanUndo() const;
  int GetLineCount() const;
  BOOL GetModify() const;
  void SetModify(BOOL bModified = TRUE);
  void GetRect(LPRECT lpRect) const;
  // Both ends are packed into one DWORD, start in the low word and end in the high word, so
  // positions above 65535 do not fit. The overload with two references has room for larger ones.
  DWORD GetSel() const;
  void GetSel(int& nStartChar, int& nEndChar) const;
  // No size is passed here, and EM_GETLINE reads the capacity from the first word of the buffer.
  // The line is copied without a terminating null.
  int GetLine(int nIndex, LPSTR lpszBuffer) const;
  int GetLine(int nIndex, LPSTR lpszBuffer, int nMaxLength) const;
  void EmptyUndoBuffer();
  int LineIndex(int nLine = -1) const;
  int LineFromChar(int nIndex = -1) const;
  int LineLength(int nLine = -1) const;
  void LineScroll(int nLines, int nChars = 0);
  // The replacement cannot be undone unless bCanUndo is passed as TRUE.
  void ReplaceSel(LPCSTR lpszNewText, BOOL bCanUndo = FALSE);
  void SetPasswordChar(char ch);
  char GetPasswordChar() const;
  void SetSel(DWORD dwSelection, BOOL bNoScroll = FALSE);
  void SetSel(int nStartChar, int nEndChar, BOOL bNoScroll = FALSE);
  // Bytes, not characters: a double-byte character counts two.
  void LimitText(int nChars = 0);
  void SetLimitText(UINT nMax);
  UINT GetLimitText() const;
  BOOL SetReadOnly(BOOL bReadOnly = TRUE);
  int GetFirstVisibleLine() const;
  void SetMargins(UINT nLeft, UINT nRight);
  BOOL Undo();
  void Clear();
  void Copy();
  void Cut();
  void Paste();
};

class CListBox : public CWnd {
  DECLARE_DYNAMIC(CListBox)

 public:
  CListBox() = default;
  virtual BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);
  int GetCount() const;
  int GetHorizontalExtent() const;
  void SetHorizontalExtent(int cxExtent);
  int GetTopIndex() const;
  int SetTopIndex(int nIndex);
  // A stored value of -1 looks the same as LB_ERR, so item data that may hold it cannot be told
  // from a failure.
  DWORD_PTR GetItemData(int nIndex) const;
  int SetItemData(int nIndex, DWORD_PTR dwItemData);
  void* GetItemDataPtr(int nIndex) const;
  int SetItemDataPtr(int nIndex, void* pData);
  int GetItemRect(int nIndex, LPRECT lpRect) const;
  int GetSel(int nIndex) const;
  // The buffer's size is not passed, so it must hold GetTextLen(nIndex) + 1 bytes. The CString
  // overload spares the caller this.
  int GetText(int nIndex, LPSTR lpszBuffer) const;
  void GetText(int nIndex, CString& rString) const;
  int GetTextLen(int nIndex) const;
  int GetItemHeight(int nIndex) const;
  int SetItemHeight(int nIndex, UINT cyItemHeight);
  int GetCaretIndex() const;
  int SetCaretIndex(int nIndex, BOOL bScroll = TRUE);
  // Single selection.
  int GetCurSel() const;
  int SetCurSel(int nSelect);
  // Multiple selection.
  int SetSel(int nIndex, BOOL bSelect = TRUE);
  int GetSelCount() const;
  // rgIndex must have room for nMaxItems ints; GetSelCount gives the number to allocate.
  int GetSelItems(int nMaxItems, LPINT rgIndex) const;
  int SelItemRange(BOOL bSelect, int nFirstItem, int nLastItem);
  int GetAnchorIndex() const;
  void SetAnchorIndex(int nIndex);
  UINT ItemFromPoint(CPoint pt, BOOL& bOutside) const;

  int AddString(LPCSTR lpszItem);
  // Later items move down by one, so delete several from the highest index to the lowest. The
  // index is unsigned: an LB_ERR passed on from a failed search becomes 0xFFFFFFFF.
  int DeleteString(UINT nIndex);
  int InsertString(int nIndex, LPCSTR lpszItem);
  void ResetContent();
  // The search begins after nStartAfter and wraps round: with five items and a start of 2 it looks
  // at 3, 4, 0, 1, 2. Pass -1 to begin at the first item.
  int FindString(int nStartAfter, LPCSTR lpszItem) const;
  int FindStringExact(int nIndexStart, LPCSTR lpszFind) const;
  int SelectString(int nStartAfter, LPCSTR lpszItem);

  virtual void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct);
  virtual void MeasureItem(LPMEASUREITEMSTRUCT lpMeasureItemStruct);
  // Must give a consistent order (negative, zero, positive), because a sorted owner-drawn list
  // places its new items by it.
  virtual int CompareItem(LPCOMPAREITEMSTRUCT lpCompareItemStruct);
  // The place to free whatever the item data points to, since a bare pointer set with
  // SetItemDataPtr has no owner of its own.
  virtual void DeleteItem(LPDELETEITEMSTRUCT lpDeleteItemStruct);
  BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
};

class CComboBox : public CWnd {
  DECLARE_DYNAMIC(CComboBox)

 public:
  CComboBox() = default;
  virtual BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);
  int GetCount() const;
  int GetCurSel() const;
  int SetCurSel(int nSelect);
  DWORD GetEditSel() const;
  BOOL LimitText(int nMaxChars);
  BOOL SetEditSel(int nStartChar, int nEndChar);
  DWORD_PTR GetItemData(int nIndex) const;
  int SetItemData(int nIndex, DWORD_PTR dwItemData);
  void* GetItemDataPtr(int nIndex) const;
  int SetItemDataPtr(int nIndex, void* pData);
  // As with the list box, the buffer must hold GetLBTextLen(nIndex) + 1 bytes.
  int GetLBText(int nIndex, LPSTR lpszText) const;
  void GetLBText(int nIndex, CString& rString) const;
  int GetLBTextLen(int nIndex) const;
  int SetItemHeight(int nIndex, UINT cyItemHeight);
  int GetItemHeight(int nIndex) const;
  int GetTopIndex() const;
  int SetTopIndex(int nIndex);
  void GetDroppedControlRect(LPRECT lprect) const;
  BOOL GetDroppedState() const;
  int GetDroppedWidth() const;
  int SetDroppedWidth(UINT nWidth);
  void ShowDropDown(BOOL bShowIt = TRUE);

  int AddString(LPCSTR lpszString);
  int DeleteString(UINT nIndex);
  int InsertString(int nIndex, LPCSTR lpszString);
  void ResetContent();
  int FindString(int nStartAfter, LPCSTR lpszString) const;
  int FindStringExact(int nIndexStart, LPCSTR lpszFind) const;
  int SelectString(int nStartAfter, LPCSTR lpszString);
  void Clear();
  void Copy();
  void Cut();
  void Paste();

  virtual void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct);
  virtual void MeasureItem(LPMEASUREITEMSTRUCT lpMeasureItemStruct);
  virtual int CompareItem(LPCOMPAREITEMSTRUCT lpCompareItemStruct);
  virtual void DeleteItem(LPDELETEITEMSTRUCT lpDeleteItemStruct);
  BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
};

class CScrollBar : public CWnd {
  DECLARE_DYNAMIC(CScrollBar)

 public:
  CScrollBar() = default;
  virtual BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);
  int GetScrollPos() const;
  int SetScrollPos(int nPos, BOOL bRedraw = TRUE);
  void GetScrollRange(LPINT lpMinPos, LPINT lpMaxPos) const;
  void SetScrollRange(int nMinPos, int nMaxPos, BOOL bRedraw = TRUE);
  void ShowScrollBar(BOOL bShow = TRUE);
  BOOL EnableScrollBar(UINT nArrowFlags = ESB_ENABLE_BOTH);
  BOOL SetScrollInfo(LPSCROLLINFO lpScrollInfo, BOOL bRedraw = TRUE);
  BOOL GetScrollInfo(LPSCROLLINFO lpScrollInfo, UINT nMask = SIF_ALL);
  // With a page size set, the thumb stops short of the maximum: a range of 0 to 99 with a page of
  // 10 ends at 99 - (10 - 1) = 90.
  int GetScrollLimit();
};
