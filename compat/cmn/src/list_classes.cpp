// CHeaderCtrl and CListCtrl: each call is one message to the control.
#include <cstdint>
#include <cstring>

#include "cmn_common.h"
#include "compat/cmn/list_ctrl.h"

// Gives MFC-style objects for a header control and a report list: a method packs its arguments
// into a window message through Ask and casts the answer back to the type the caller expects.
// Rows, columns, texts and selection live in the control's window, not in the C++ object. On the
// C++ side CListCtrl keeps two things, the m_header wrapper, attached when the header is first
// asked for, and m_imageLists, the record behind GetImageList. Overloads with separate arguments
// fill a zeroed LVITEM or LVCOLUMN and pass it to the overload that takes the structure. A window
// has to be created before messages can have an effect.
IMPLEMENT_DYNAMIC(CHeaderCtrl, CWnd)
IMPLEMENT_DYNAMIC(CListCtrl, CWnd)

using compat::cmn::Ask;
using compat::cmn::P;

// ---- CHeaderCtrl ------------------------------------------------------------------------------

BOOL CHeaderCtrl::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
  // Registration comes first, so that the class named by WC_HEADER is known when the window is
  // created.
  compat::cmn::RegisterCommonClasses();
  return CreateEx(0, WC_HEADER, "", dwStyle | WS_CHILD, rect, pParentWnd, nID);
}
int CHeaderCtrl::GetItemCount() const { return static_cast<int>(Ask(this, HDM_GETITEMCOUNT, 0, 0, -1)); }
BOOL CHeaderCtrl::GetItem(int nPos, HDITEM* pHeaderItem) const {
  return static_cast<BOOL>(Ask(this, HDM_GETITEM, static_cast<WPARAM>(nPos), P(pHeaderItem), FALSE));
}
BOOL CHeaderCtrl::SetItem(int nPos, HDITEM* pHeaderItem) {
  return static_cast<BOOL>(Ask(this, HDM_SETITEM, static_cast<WPARAM>(nPos), P(pHeaderItem), FALSE));
}
int CHeaderCtrl::InsertItem(int nPos, HDITEM* phdi) {
  return static_cast<int>(Ask(this, HDM_INSERTITEM, static_cast<WPARAM>(nPos), P(phdi), -1));
}
BOOL CHeaderCtrl::DeleteItem(int nPos) {
  return static_cast<BOOL>(Ask(this, HDM_DELETEITEM, static_cast<WPARAM>(nPos), 0, FALSE));
}
BOOL CHeaderCtrl::GetItemRect(int nIndex, LPRECT lpRect) const {
  return static_cast<BOOL>(Ask(this, HDM_GETITEMRECT, static_cast<WPARAM>(nIndex), P(lpRect), FALSE));
}

// ---- CListCtrl --------------------------------------------------------------------------------

// The header wrapper only borrows the list's child window.
CListCtrl::~CListCtrl() {
  // This runs in the destructor body, before the m_header member is itself destroyed, so the
  // member no longer holds a handle when its own destructor runs.
  if (m_header.GetSafeHwnd() != nullptr) m_header.Detach();
}

BOOL CListCtrl::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
  return CreateEx(0, dwStyle, rect, pParentWnd, nID);
}

BOOL CListCtrl::CreateEx(DWORD dwExStyle, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
  compat::cmn::RegisterCommonClasses();
  // The qualified call picks the base overload that takes a window class name. WS_CHILD is added
  // whatever style the caller passed.
  return CWnd::CreateEx(dwExStyle, WC_LISTVIEW, "", dwStyle | WS_CHILD, rect, pParentWnd, nID);
}

int CListCtrl::InsertColumn(int nCol, const LVCOLUMN* pColumn) {
  return static_cast<int>(Ask(this, LVM_INSERTCOLUMN, static_cast<WPARAM>(nCol), P(pColumn), -1));
}

// A width or sub-item of -1 means "not given": its mask bit stays clear and the control chooses.
// For a missing sub-item the control uses the position at which the column lands, so inserting at
// 2 shows sub-item 2 if two columns already exist.
int CListCtrl::InsertColumn(int nCol, LPCSTR lpszColumnHeading, int nFormat, int nWidth, int nSubItem) {
  LVCOLUMN column{};
  column.mask = LVCF_TEXT | LVCF_FMT;
  // The cast only satisfies the structure's non-const field; the control copies the heading during
  // the insert and doesn't write to it.
  column.pszText = const_cast<LPSTR>(lpszColumnHeading);
  column.fmt = nFormat;
  if (nWidth != -1) {
    column.mask |= LVCF_WIDTH;
    column.cx = nWidth;
  }
  if (nSubItem != -1) {
    column.mask |= LVCF_SUBITEM;
    column.iSubItem = nSubItem;
  }
  return InsertColumn(nCol, &column);
}

BOOL CListCtrl::DeleteColumn(int nCol) {
  return static_cast<BOOL>(Ask(this, LVM_DELETECOLUMN, static_cast<WPARAM>(nCol), 0, FALSE));
}
BOOL CListCtrl::GetColumn(int nCol, LVCOLUMN* pColumn) const {
  return static_cast<BOOL>(Ask(this, LVM_GETCOLUMN, static_cast<WPARAM>(nCol), P(pColumn), FALSE));
}
BOOL CListCtrl::SetColumn(int nCol, const LVCOLUMN* pColumn) {
  return static_cast<BOOL>(Ask(this, LVM_SETCOLUMN, static_cast<WPARAM>(nCol), P(pColumn), FALSE));
}
int CListCtrl::GetColumnWidth(int nCol) const {
  return static_cast<int>(Ask(this, LVM_GETCOLUMNWIDTH, static_cast<WPARAM>(nCol), 0, 0));
}
// The width travels in the low 16 bits of lParam and the control reads it back as a signed short.
// That carries the negative LVSCW_ values through, and it limits real widths to 32767.
BOOL CListCtrl::SetColumnWidth(int nCol, int cx) {
  return static_cast<BOOL>(
      Ask(this, LVM_SETCOLUMNWIDTH, static_cast<WPARAM>(nCol), MAKELPARAM(static_cast<WORD>(cx), 0), FALSE));
}

// Asks for the header window on each call and re-attaches the wrapper only when the handle differs
// from the one it holds. The pointer returned is to the list's own member, so it mustn't be
// deleted or kept beyond the list object.
CHeaderCtrl* CListCtrl::GetHeaderCtrl() const {
  auto header = reinterpret_cast<HWND>(Ask(this, LVM_GETHEADER, 0, 0, 0));
  if (header == nullptr) return nullptr;
  if (m_header.GetSafeHwnd() != header) {
    // A handle from an earlier header is let go before the new one is attached, so the wrapper
    // holds one window at a time.
    if (m_header.GetSafeHwnd() != nullptr) m_header.Detach();
    m_header.Attach(header);
  }
  return &m_header;
}

int CListCtrl::GetItemCount() const { return static_cast<int>(Ask(this, LVM_GETITEMCOUNT, 0, 0, 0)); }
// A capacity hint: the control reserves room for this many rows but adds none, so GetItemCount
// stays the same.
void CListCtrl::SetItemCount(int nItems) { Ask(this, LVM_SETITEMCOUNT, static_cast<WPARAM>(nItems), 0); }

// Returns the row where the item landed, which can be lower than asked because the control limits
// the index to the current count; -1 means nothing was inserted.
int CListCtrl::InsertItem(const LVITEM* pItem) {
  return static_cast<int>(Ask(this, LVM_INSERTITEM, 0, P(pItem), -1));
}
int CListCtrl::InsertItem(int nItem, LPCSTR lpszItem) {
  return InsertItem(LVIF_TEXT, nItem, lpszItem, 0, 0, 0, 0);
}
int CListCtrl::InsertItem(int nItem, LPCSTR lpszItem, int nImage) {
  return InsertItem(LVIF_TEXT | LVIF_IMAGE, nItem, lpszItem, 0, 0, nImage, 0);
}
// All fields are copied, but the control reads only those named in nMask, which is why the shorter
// overloads can pass zeros. The sub-item stays 0, as the control refuses to insert a row with any
// other.
int CListCtrl::InsertItem(UINT nMask, int nItem, LPCSTR lpszItem, UINT nState, UINT nStateMask, int nImage,
                          LPARAM lParam) {
  LVITEM item{};
  item.mask = nMask;
  item.iItem = nItem;
  item.pszText = const_cast<LPSTR>(lpszItem);
  item.state = nState;
  item.stateMask = nStateMask;
  item.iImage = nImage;
  item.lParam = lParam;
  return InsertItem(&item);
}

BOOL CListCtrl::DeleteItem(int nItem) {
  return static_cast<BOOL>(Ask(this, LVM_DELETEITEM, static_cast<WPARAM>(nItem), 0, FALSE));
}
BOOL CListCtrl::DeleteAllItems() { return static_cast<BOOL>(Ask(this, LVM_DELETEALLITEMS, 0, 0, FALSE)); }
BOOL CListCtrl::GetItem(LVITEM* pItem) const { return static_cast<BOOL>(Ask(this, LVM_GETITEM, 0, P(pItem), FALSE)); }
BOOL CListCtrl::SetItem(const LVITEM* pItem) { return static_cast<BOOL>(Ask(this, LVM_SETITEM, 0, P(pItem), FALSE)); }

// The argument order differs from the long InsertItem: here the image comes before the state and
// its mask. The types convert silently, so swapped arguments would still compile.
BOOL CListCtrl::SetItem(int nItem, int nSubItem, UINT nMask, LPCSTR lpszItem, int nImage, UINT nState,
                        UINT nStateMask, LPARAM lParam) {
  LVITEM item{};
  item.mask = nMask;
  item.iItem = nItem;
  item.iSubItem = nSubItem;
  item.pszText = const_cast<LPSTR>(lpszItem);
  item.iImage = nImage;
  item.state = nState;
  item.stateMask = nStateMask;
  item.lParam = lParam;
  return SetItem(&item);
}

CString CListCtrl::GetItemText(int nItem, int nSubItem) const {
  // Texts are GBK lines of any length: grow until the copy no longer fills the buffer.
  for (int size = 256;; size *= 2) {
    std::string buffer(static_cast<size_t>(size), '\0');
    int length = GetItemText(nItem, nSubItem, buffer.data(), size);
    // A copy that fills the buffer may have been cut, so 255 characters in a buffer of 256 lead to
    // another try with 512. A missing row gives length 0 and ends at once with an empty string.
    // Growth stops at 1 << 20 bytes, where the text is returned as far as it fits.
    if (length < size - 1 || size >= (1 << 20)) return CString(buffer.c_str());
  }
}

int CListCtrl::GetItemText(int nItem, int nSubItem, LPSTR lpszText, int nLen) const {
  if (lpszText == nullptr || nLen <= 0) return 0;
  // The buffer is emptied before asking, so a row that doesn't exist leaves an empty string and
  // not the caller's old bytes.
  lpszText[0] = '\0';
  LVITEM item{};
  // The row isn't set here because it travels in wParam, and no mask is needed because the message
  // itself means text.
  item.iSubItem = nSubItem;
  item.pszText = lpszText;
  item.cchTextMax = nLen;
  return static_cast<int>(Ask(this, LVM_GETITEMTEXT, static_cast<WPARAM>(nItem), P(&item), 0));
}

BOOL CListCtrl::SetItemText(int nItem, int nSubItem, LPCSTR lpszText) {
  LVITEM item{};
  item.iSubItem = nSubItem;
  item.pszText = const_cast<LPSTR>(lpszText);
  return static_cast<BOOL>(Ask(this, LVM_SETITEMTEXT, static_cast<WPARAM>(nItem), P(&item), FALSE));
}

// Returns 0 both for a row that can't be read and for a row whose stored value is 0; callers that
// must tell them apart need to check the index first.
DWORD_PTR CListCtrl::GetItemData(int nItem) const {
  LVITEM item{};
  item.mask = LVIF_PARAM;
  item.iItem = nItem;
  return GetItem(&item) ? static_cast<DWORD_PTR>(item.lParam) : 0;
}

BOOL CListCtrl::SetItemData(int nItem, DWORD_PTR dwData) {
  // Sub-item 0 is required, since the control stores the data value per row and ignores it for
  // other sub-items. The remaining zeros aren't read under LVIF_PARAM.
  return SetItem(nItem, 0, LVIF_PARAM, nullptr, 0, 0, 0, static_cast<LPARAM>(dwData));
}

UINT CListCtrl::GetItemState(int nItem, UINT nMask) const {
  return static_cast<UINT>(Ask(this, LVM_GETITEMSTATE, static_cast<WPARAM>(nItem), static_cast<LPARAM>(nMask), 0));
}

// Only the bits in nMask change. A row of -1 means the whole list, so SetItemState(-1, 0,
// LVIS_SELECTED) clears the selection.
BOOL CListCtrl::SetItemState(int nItem, UINT nState, UINT nMask) {
  LVITEM item{};
  item.state = nState;
  item.stateMask = nMask;
  return SetItemState(nItem, &item);
}

BOOL CListCtrl::SetItemState(int nItem, LVITEM* pItem) {
  return static_cast<BOOL>(Ask(this, LVM_SETITEMSTATE, static_cast<WPARAM>(nItem), P(pItem), FALSE));
}

// The search starts after nItem, so -1 begins at row 0 and passing the last result continues from
// there. Returns -1 when no further row matches.
int CListCtrl::GetNextItem(int nItem, int nFlags) const {
  return static_cast<int>(
      Ask(this, LVM_GETNEXTITEM, static_cast<WPARAM>(nItem), MAKELPARAM(static_cast<WORD>(nFlags), 0), -1));
}

UINT CListCtrl::GetSelectedCount() const { return static_cast<UINT>(Ask(this, LVM_GETSELECTEDCOUNT, 0, 0, 0)); }

// A position is the selected row plus one, so the end is null.
POSITION CListCtrl::GetFirstSelectedItemPosition() const {
  int first = GetNextItem(-1, LVNI_SELECTED);
  return first < 0 ? nullptr : reinterpret_cast<POSITION>(static_cast<std::uintptr_t>(first) + 1);
}

// Decodes the row, looks ahead for the next selected one and stores that in pos. With rows 2 and 4
// selected, pos goes 3, 5, null while 2 and 4 are returned. The look-ahead is a plain index, so
// deleting row 2 inside the loop would leave pos naming a different row. A null pos must not be
// passed in.
int CListCtrl::GetNextSelectedItem(POSITION& pos) const {
  int current = static_cast<int>(reinterpret_cast<std::uintptr_t>(pos)) - 1;
  int next = GetNextItem(current, LVNI_SELECTED);
  pos = next < 0 ? nullptr : reinterpret_cast<POSITION>(static_cast<std::uintptr_t>(next) + 1);
  return current;
}

int CListCtrl::GetSelectionMark() const { return static_cast<int>(Ask(this, LVM_GETSELECTIONMARK, 0, 0, -1)); }
// Returns the former mark. The control turns an index outside the list into -1, meaning no mark.
int CListCtrl::SetSelectionMark(int iIndex) {
  return static_cast<int>(Ask(this, LVM_SETSELECTIONMARK, 0, static_cast<LPARAM>(iIndex), -1));
}

BOOL CListCtrl::EnsureVisible(int nItem, BOOL bPartialOK) {
  return static_cast<BOOL>(Ask(this, LVM_ENSUREVISIBLE, static_cast<WPARAM>(nItem), bPartialOK, FALSE));
}
BOOL CListCtrl::Scroll(CSize size) {
  // Going through INT_PTR keeps the sign of a leftward scroll when it widens to WPARAM. Both
  // distances are pixels; the control rounds the vertical one to whole rows.
  return static_cast<BOOL>(Ask(this, LVM_SCROLL, static_cast<WPARAM>(static_cast<INT_PTR>(size.cx)),
                               static_cast<LPARAM>(size.cy), FALSE));
}
int CListCtrl::GetTopIndex() const { return static_cast<int>(Ask(this, LVM_GETTOPINDEX, 0, 0, 0)); }
int CListCtrl::GetCountPerPage() const { return static_cast<int>(Ask(this, LVM_GETCOUNTPERPAGE, 0, 0, 0)); }

BOOL CListCtrl::GetItemRect(int nItem, LPRECT lpRect, UINT nCode) const {
  if (lpRect == nullptr) return FALSE;
  // The rectangle is input as well as output: its left field carries the LVIR_ code to the
  // control, hence the null check before the write.
  lpRect->left = static_cast<LONG>(nCode);
  return static_cast<BOOL>(Ask(this, LVM_GETITEMRECT, static_cast<WPARAM>(nItem), P(lpRect), FALSE));
}

BOOL CListCtrl::GetSubItemRect(int iItem, int iSubItem, int nArea, CRect& ref) const {
  // The message expects the area code in left and the sub-item in top. A local rectangle carries
  // them, so ref stays as it was on failure.
  RECT rect{nArea, iSubItem, 0, 0};
  BOOL ok = static_cast<BOOL>(Ask(this, LVM_GETSUBITEMRECT, static_cast<WPARAM>(iItem), P(&rect), FALSE));
  if (ok) ref = rect;
  return ok;
}

int CListCtrl::HitTest(CPoint pt, UINT* pFlags) const {
  LVHITTESTINFO info{};
  info.pt = pt;
  int item = HitTest(&info);
  // The flags are worth reading even when the result is -1, as they tell on which side of the rows
  // the point fell.
  if (pFlags) *pFlags = info.flags;
  return item;
}

// The control fills the caller's structure in place but reports sub-item 0 here; SubItemHitTest
// gives the column's sub-item.
int CListCtrl::HitTest(LVHITTESTINFO* pHitTestInfo) const {
  return static_cast<int>(Ask(this, LVM_HITTEST, 0, P(pHitTestInfo), -1));
}

int CListCtrl::SubItemHitTest(LPLVHITTESTINFO pInfo) {
  return static_cast<int>(Ask(this, LVM_SUBITEMHITTEST, 0, P(pInfo), -1));
}

// Both ends are included. The rows are only marked for repainting, which happens with the next
// WM_PAINT.
BOOL CListCtrl::RedrawItems(int nFirst, int nLast) {
  return static_cast<BOOL>(Ask(this, LVM_REDRAWITEMS, static_cast<WPARAM>(nFirst), static_cast<LPARAM>(nLast), FALSE));
}
BOOL CListCtrl::Update(int nItem) {
  return static_cast<BOOL>(Ask(this, LVM_UPDATE, static_cast<WPARAM>(nItem), 0, FALSE));
}

DWORD CListCtrl::GetExtendedStyle() const { return static_cast<DWORD>(Ask(this, LVM_GETEXTENDEDLISTVIEWSTYLE, 0, 0)); }
// Sent with a mask of 0, which the control takes as "replace all bits". To add one style, combine
// it with GetExtendedStyle first.
DWORD CListCtrl::SetExtendedStyle(DWORD dwNewStyle) {
  return static_cast<DWORD>(Ask(this, LVM_SETEXTENDEDLISTVIEWSTYLE, 0, static_cast<LPARAM>(dwNewStyle)));
}

// Sends the raw handle to the control and records the wrapper pointer, returning the one recorded
// before. Nothing is deleted here, so the image list must outlive its use by the control. Without
// a window nothing is recorded.
CImageList* CListCtrl::SetImageList(CImageList* pImageList, int nImageListType) {
  if (nImageListType < 0 || nImageListType > 2 || GetSafeHwnd() == nullptr) return nullptr;
  Ask(this, LVM_SETIMAGELIST, static_cast<WPARAM>(nImageListType),
      P(pImageList ? pImageList->GetSafeHandle() : nullptr));
  CImageList* old = m_imageLists[nImageListType];
  m_imageLists[nImageListType] = pImageList;
  return old;
}

// Answers from the record kept by SetImageList, not from the control, so a handle set by a direct
// LVM_SETIMAGELIST doesn't show up here.
CImageList* CListCtrl::GetImageList(int nImageList) const {
  return (nImageList < 0 || nImageList > 2) ? nullptr : m_imageLists[nImageList];
}

COLORREF CListCtrl::GetBkColor() const { return static_cast<COLORREF>(Ask(this, LVM_GETBKCOLOR, 0, 0)); }
BOOL CListCtrl::SetBkColor(COLORREF cr) { return static_cast<BOOL>(Ask(this, LVM_SETBKCOLOR, 0, cr, FALSE)); }
COLORREF CListCtrl::GetTextColor() const { return static_cast<COLORREF>(Ask(this, LVM_GETTEXTCOLOR, 0, 0)); }
BOOL CListCtrl::SetTextColor(COLORREF cr) { return static_cast<BOOL>(Ask(this, LVM_SETTEXTCOLOR, 0, cr, FALSE)); }
COLORREF CListCtrl::GetTextBkColor() const { return static_cast<COLORREF>(Ask(this, LVM_GETTEXTBKCOLOR, 0, 0)); }
BOOL CListCtrl::SetTextBkColor(COLORREF cr) { return static_cast<BOOL>(Ask(this, LVM_SETTEXTBKCOLOR, 0, cr, FALSE)); }

// Empty on purpose of the hook: a list with owner-drawn rows supplies its drawing by overriding
// this, and OnChildNotify calls it for each WM_DRAWITEM.
void CListCtrl::DrawItem(LPDRAWITEMSTRUCT) {}

// Receives messages the parent hands back to the child. WM_DRAWITEM is answered here and reported
// as handled, so it goes no further; the rest is left to the base class.
BOOL CListCtrl::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  if (message == WM_DRAWITEM) {
    DrawItem(reinterpret_cast<LPDRAWITEMSTRUCT>(lParam));
    if (pResult) *pResult = TRUE;
    return TRUE;
  }
  return CWnd::OnChildNotify(message, wParam, lParam, pResult);
}
