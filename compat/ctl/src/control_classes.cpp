// CStatic, CButton, CEdit, CListBox, CComboBox and CScrollBar: each call is one message to the
// control; without a window the call answers its failure value.
#include "compat/ctl/controls.h"

#include <algorithm>
#include <cstring>

#include "control_common.h"

// Presents six standard window controls as C++ objects that hold no copy of the control's data: a
// getter reads the live window, a setter writes to it. Creation funnels through CreateControl,
// which makes sure the window classes exist first. After that, calls mostly pass through Ask,
// which chooses between sending a message and returning the caller's failure value; the scroll bar
// mainly calls the Win32 scroll functions on its handle instead. In the other direction,
// owner-draw messages arrive at OnChildNotify, and ReflectOwnerDraw turns them into virtual calls
// that derived classes override.
IMPLEMENT_DYNAMIC(CStatic, CWnd)
IMPLEMENT_DYNAMIC(CButton, CWnd)
IMPLEMENT_DYNAMIC(CEdit, CWnd)
IMPLEMENT_DYNAMIC(CListBox, CWnd)
IMPLEMENT_DYNAMIC(CComboBox, CWnd)
IMPLEMENT_DYNAMIC(CScrollBar, CWnd)

namespace {

// One message to a wrapper's window, or the failure value when there is none.
LRESULT Ask(const CWnd* wnd, UINT message, WPARAM wParam, LPARAM lParam, LRESULT failure = 0) {
  // GetSafeHwnd tolerates an object with no window attached, so wrappers may be queried before
  // Create or after the window is gone.
  HWND window = wnd->GetSafeHwnd();
  // The IsWindow test covers a handle that is still stored although its window has been destroyed.
  // Callers pick the failure value so that it cannot pass for a real answer where that matters,
  // such as LB_ERR for an index where 0 would mean the first item.
  if (window == nullptr || !::IsWindow(window)) return failure;
  // SendMessage returns after the control has handled the message, which is why callers can pass
  // pointers to their own local variables and buffers.
  return ::SendMessage(window, message, wParam, lParam);
}

// Packs a pointer or handle into the integer that a message carries. Nothing is copied, so the
// object pointed to must stay alive for the whole call.
template <class T>
LPARAM P(T value) {
  return reinterpret_cast<LPARAM>(value);
}

// Shared by the six Create methods. WS_CHILD is added to whatever style the caller gives, so id is
// taken as a child identifier rather than a menu, and a parent window is required.
BOOL CreateControl(CWnd* wnd, LPCSTR className, LPCSTR text, DWORD style, const RECT& rect, CWnd* parent, UINT id) {
  // Must come before CreateEx, which fails for an unknown class name. Repeating it for each
  // control is cheap because names that are already registered are skipped.
  compat::ctl::RegisterControlClasses();
  return wnd->CreateEx(0, className, text, style | WS_CHILD, rect, parent, id);
}

// Reflected owner-draw messages go to the control's own virtual functions.
bool ReflectOwnerDraw(CWnd* wnd, UINT message, LPARAM lParam, LRESULT* pResult) {
  // The result tells OnChildNotify whether to stop: true means a virtual function has taken the
  // message, false sends it on to CWnd. The runtime type of wnd picks the target, since the same
  // message can come from several kinds of control.
  switch (message) {
    case WM_DRAWITEM:
      if (auto* list = dynamic_cast<CListBox*>(wnd)) list->DrawItem(reinterpret_cast<LPDRAWITEMSTRUCT>(lParam));
      else if (auto* combo = dynamic_cast<CComboBox*>(wnd)) combo->DrawItem(reinterpret_cast<LPDRAWITEMSTRUCT>(lParam));
      else if (auto* button = dynamic_cast<CButton*>(wnd)) button->DrawItem(reinterpret_cast<LPDRAWITEMSTRUCT>(lParam));
      else if (auto* label = dynamic_cast<CStatic*>(wnd)) label->DrawItem(reinterpret_cast<LPDRAWITEMSTRUCT>(lParam));
      else return false;
      break;
    // Buttons and statics are not tested here, because a measure request concerns list items; for
    // them the function returns false and the base class decides.
    case WM_MEASUREITEM:
      if (auto* list = dynamic_cast<CListBox*>(wnd)) list->MeasureItem(reinterpret_cast<LPMEASUREITEMSTRUCT>(lParam));
      else if (auto* combo = dynamic_cast<CComboBox*>(wnd)) combo->MeasureItem(reinterpret_cast<LPMEASUREITEMSTRUCT>(lParam));
      else return false;
      break;
    // Leaves the switch by its own return, because the answer is the sort order from CompareItem:
    // negative, zero or positive. Falling through to the common ending would overwrite it with
    // TRUE.
    case WM_COMPAREITEM: {
      LRESULT order = 0;
      if (auto* list = dynamic_cast<CListBox*>(wnd)) order = list->CompareItem(reinterpret_cast<LPCOMPAREITEMSTRUCT>(lParam));
      else if (auto* combo = dynamic_cast<CComboBox*>(wnd)) order = combo->CompareItem(reinterpret_cast<LPCOMPAREITEMSTRUCT>(lParam));
      else return false;
      if (pResult) *pResult = order;
      return true;
    }
    case WM_DELETEITEM:
      if (auto* list = dynamic_cast<CListBox*>(wnd)) list->DeleteItem(reinterpret_cast<LPDELETEITEMSTRUCT>(lParam));
      else if (auto* combo = dynamic_cast<CComboBox*>(wnd)) combo->DeleteItem(reinterpret_cast<LPDELETEITEMSTRUCT>(lParam));
      else return false;
      break;
    default: return false;
  }
  // Draw, measure and delete requests share this answer, meaning the message was processed.
  // pResult may be null when the sender wants no result.
  if (pResult) *pResult = TRUE;
  return true;
}

// Reads an item's text in two steps, length first and then the characters. The two message numbers
// are parameters so that list boxes and combo boxes can share it.
void TextOfItem(const CWnd* wnd, UINT lenMessage, UINT textMessage, int index, CString& text) {
  // The failure value -1 equals LB_ERR and CB_ERR, so a missing window and a bad index both take
  // the branch that empties the string. With 0 instead, a missing window would look like an item
  // with empty text.
  LRESULT length = Ask(wnd, lenMessage, static_cast<WPARAM>(index), 0, -1);
  if (length < 0) {
    text.Empty();
    return;
  }
  // The length excludes the terminator, hence the extra byte: an item of 5 bytes needs a buffer of
  // 6.
  char* buffer = text.GetBuffer(static_cast<int>(length) + 1);
  // If the second message fails, the buffer already holds a valid empty string, so ReleaseBuffer
  // does not measure leftover bytes.
  buffer[0] = '\0';
  Ask(wnd, textMessage, static_cast<WPARAM>(index), P(buffer), -1);
  // Without an argument ReleaseBuffer finds the new length by searching for the terminator, so it
  // has to run after the text has been written.
  text.ReleaseBuffer();
}

}  // namespace

// ---- CStatic ----
BOOL CStatic::Create(LPCSTR lpszText, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
  return CreateControl(this, WC_STATIC, lpszText, dwStyle, rect, pParentWnd, nID);
}
// The return value is the icon that was set before, or null if there was none. STM_SETICON takes
// the handle in wParam, unlike the image messages, which put the image type there and the handle
// in lParam.
HICON CStatic::SetIcon(HICON hIcon) { return reinterpret_cast<HICON>(Ask(this, STM_SETICON, reinterpret_cast<WPARAM>(hIcon), 0)); }
HICON CStatic::GetIcon() const { return reinterpret_cast<HICON>(Ask(this, STM_GETICON, 0, 0)); }
HBITMAP CStatic::SetBitmap(HBITMAP hBitmap) {
  return reinterpret_cast<HBITMAP>(Ask(this, STM_SETIMAGE, IMAGE_BITMAP, P(hBitmap)));
}
HBITMAP CStatic::GetBitmap() const { return reinterpret_cast<HBITMAP>(Ask(this, STM_GETIMAGE, IMAGE_BITMAP, 0)); }
// Empty default for derived classes to override. A reflected WM_DRAWITEM still counts as handled
// when this version runs, so an owner-drawn static without an override gets no drawing from here.
void CStatic::DrawItem(LPDRAWITEMSTRUCT) {}
// Owner-draw messages are tried first; what ReflectOwnerDraw declines goes to CWnd with its
// arguments unchanged.
BOOL CStatic::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  if (ReflectOwnerDraw(this, message, lParam, pResult)) return TRUE;
  return CWnd::OnChildNotify(message, wParam, lParam, pResult);
}

// ---- CButton ----
BOOL CButton::Create(LPCSTR lpszCaption, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
  return CreateControl(this, WC_BUTTON, lpszCaption, dwStyle, rect, pParentWnd, nID);
}
UINT CButton::GetState() const { return static_cast<UINT>(Ask(this, BM_GETSTATE, 0, 0)); }
void CButton::SetState(BOOL bHighlight) { Ask(this, BM_SETSTATE, static_cast<WPARAM>(bHighlight), 0); }
int CButton::GetCheck() const { return static_cast<int>(Ask(this, BM_GETCHECK, 0, 0)); }
void CButton::SetCheck(int nCheck) { Ask(this, BM_SETCHECK, static_cast<WPARAM>(nCheck), 0); }
// The low byte of the window style holds the button type along with a few neighbouring type flags;
// the mask drops general bits such as WS_CHILD. The handle is tested here because the style is
// read directly and not through Ask.
UINT CButton::GetButtonStyle() const { return m_hWnd ? static_cast<UINT>(GetStyle() & 0xFF) : 0; }
// BM_SETSTYLE is used because it lets the control change its type and, if bRedraw is set, repaint
// itself at once.
void CButton::SetButtonStyle(UINT nStyle, BOOL bRedraw) { Ask(this, BM_SETSTYLE, nStyle, bRedraw); }
HICON CButton::SetIcon(HICON hIcon) { return reinterpret_cast<HICON>(Ask(this, BM_SETIMAGE, IMAGE_ICON, P(hIcon))); }
HICON CButton::GetIcon() const { return reinterpret_cast<HICON>(Ask(this, BM_GETIMAGE, IMAGE_ICON, 0)); }
// Returns the previous bitmap, so a caller that owns it can free it. IMAGE_BITMAP and IMAGE_ICON
// in wParam tell the control which kind of handle is being passed.
HBITMAP CButton::SetBitmap(HBITMAP hBitmap) {
  return reinterpret_cast<HBITMAP>(Ask(this, BM_SETIMAGE, IMAGE_BITMAP, P(hBitmap)));
}
HBITMAP CButton::GetBitmap() const { return reinterpret_cast<HBITMAP>(Ask(this, BM_GETIMAGE, IMAGE_BITMAP, 0)); }
void CButton::DrawItem(LPDRAWITEMSTRUCT) {}
BOOL CButton::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  if (ReflectOwnerDraw(this, message, lParam, pResult)) return TRUE;
  return CWnd::OnChildNotify(message, wParam, lParam, pResult);
}

// ---- CEdit ----
BOOL CEdit::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
  // An edit control starts without text here; the null caption leaves the caller to set the
  // contents after creation.
  return CreateControl(this, WC_EDIT, nullptr, dwStyle, rect, pParentWnd, nID);
}
BOOL CEdit::CanUndo() const { return static_cast<BOOL>(Ask(this, EM_CANUNDO, 0, 0)); }
int CEdit::GetLineCount() const { return static_cast<int>(Ask(this, EM_GETLINECOUNT, 0, 0)); }
BOOL CEdit::GetModify() const { return static_cast<BOOL>(Ask(this, EM_GETMODIFY, 0, 0)); }
void CEdit::SetModify(BOOL bModified) { Ask(this, EM_SETMODIFY, static_cast<WPARAM>(bModified), 0); }
void CEdit::GetRect(LPRECT lpRect) const {
  // Cleared first so that the caller reads an empty rectangle, not old values, when there is no
  // window to answer.
  if (lpRect) *lpRect = RECT{};
  Ask(this, EM_GETRECT, 0, P(lpRect));
}
// Start and end are packed into 16 bits each, so positions beyond 65535 do not fit. The overload
// with two references receives full 32-bit values.
DWORD CEdit::GetSel() const { return static_cast<DWORD>(Ask(this, EM_GETSEL, 0, 0)); }
void CEdit::GetSel(int& nStartChar, int& nEndChar) const {
  // EM_GETSEL writes through both pointers. Starting from zero makes the result an empty selection
  // at 0 when the message is not sent.
  DWORD start = 0;
  DWORD end = 0;
  Ask(this, EM_GETSEL, reinterpret_cast<WPARAM>(&start), P(&end));
  nStartChar = static_cast<int>(start);
  nEndChar = static_cast<int>(end);
}
// This overload passes the buffer as it is, so the caller must already have stored its size in the
// first WORD, as EM_GETLINE requires. The overload with nMaxLength does that itself.
int CEdit::GetLine(int nIndex, LPSTR lpszBuffer) const {
  return static_cast<int>(Ask(this, EM_GETLINE, static_cast<WPARAM>(nIndex), P(lpszBuffer)));
}
int CEdit::GetLine(int nIndex, LPSTR lpszBuffer, int nMaxLength) const {
  // The size is written into the buffer itself as a two-byte WORD, so anything smaller than 2
  // bytes has no room for it.
  if (lpszBuffer == nullptr || nMaxLength < 2) return 0;
  // The size field is 16 bits wide, so larger values are capped: 70000 becomes 65535, where a
  // plain cast would have left 4464.
  WORD room = static_cast<WORD>(std::min(nMaxLength, 0xFFFF));
  // memcpy is used because a char buffer need not be aligned for a WORD. The control then
  // overwrites these bytes with text and adds no terminator, so callers must go by the returned
  // count.
  std::memcpy(lpszBuffer, &room, sizeof room);
  return static_cast<int>(Ask(this, EM_GETLINE, static_cast<WPARAM>(nIndex), P(lpszBuffer)));
}
void CEdit::EmptyUndoBuffer() { Ask(this, EM_EMPTYUNDOBUFFER, 0, 0); }
// Answers the position of the line's first character. Failure is -1 because 0 is the valid start
// of the first line; passing -1 as nLine asks for the line with the caret.
int CEdit::LineIndex(int nLine) const { return static_cast<int>(Ask(this, EM_LINEINDEX, static_cast<WPARAM>(nLine), 0, -1)); }
int CEdit::LineFromChar(int nIndex) const {
  return static_cast<int>(Ask(this, EM_LINEFROMCHAR, static_cast<WPARAM>(nIndex), 0));
}
int CEdit::LineLength(int nLine) const { return static_cast<int>(Ask(this, EM_LINELENGTH, static_cast<WPARAM>(nLine), 0)); }
// The message wants the horizontal amount in wParam and the vertical one in lParam, the reverse of
// this method's parameter order.
void CEdit::LineScroll(int nLines, int nChars) { Ask(this, EM_LINESCROLL, static_cast<WPARAM>(nChars), nLines); }
void CEdit::ReplaceSel(LPCSTR lpszNewText, BOOL bCanUndo) { Ask(this, EM_REPLACESEL, static_cast<WPARAM>(bCanUndo), P(lpszNewText)); }
// Going through unsigned char prevents sign extension where char is signed: the byte 0xB7 arrives
// as 0xB7 and not as a huge value with all upper bits set.
void CEdit::SetPasswordChar(char ch) { Ask(this, EM_SETPASSWORDCHAR, static_cast<unsigned char>(ch), 0); }
char CEdit::GetPasswordChar() const { return static_cast<char>(Ask(this, EM_GETPASSWORDCHAR, 0, 0)); }
void CEdit::SetSel(DWORD dwSelection, BOOL bNoScroll) {
  // The casts to short restore negative markers packed into 16 bits. A selection of 0xFFFF0000
  // unpacks to start 0 and end -1, which selects all text; without them the end would be 65535.
  SetSel(static_cast<short>(LOWORD(dwSelection)), static_cast<short>(HIWORD(dwSelection)), bNoScroll);
}
void CEdit::SetSel(int nStartChar, int nEndChar, BOOL bNoScroll) {
  Ask(this, EM_SETSEL, static_cast<WPARAM>(nStartChar), nEndChar);
  // EM_SETSEL does not scroll by itself, so the caret is brought into view separately, and after
  // the selection has moved.
  if (!bNoScroll) Ask(this, EM_SCROLLCARET, 0, 0);
}
void CEdit::LimitText(int nChars) { Ask(this, EM_LIMITTEXT, static_cast<WPARAM>(nChars), 0); }
void CEdit::SetLimitText(UINT nMax) { Ask(this, EM_SETLIMITTEXT, nMax, 0); }
UINT CEdit::GetLimitText() const { return static_cast<UINT>(Ask(this, EM_GETLIMITTEXT, 0, 0)); }
BOOL CEdit::SetReadOnly(BOOL bReadOnly) { return static_cast<BOOL>(Ask(this, EM_SETREADONLY, static_cast<WPARAM>(bReadOnly), 0)); }
int CEdit::GetFirstVisibleLine() const { return static_cast<int>(Ask(this, EM_GETFIRSTVISIBLELINE, 0, 0)); }
void CEdit::SetMargins(UINT nLeft, UINT nRight) {
  // Both flags are given so that the two margins change in one message. They travel as 16-bit
  // halves, left in the low word and right in the high word.
  Ask(this, EM_SETMARGINS, EC_LEFTMARGIN | EC_RIGHTMARGIN, MAKELONG(nLeft, nRight));
}
BOOL CEdit::Undo() { return static_cast<BOOL>(Ask(this, EM_UNDO, 0, 0)); }
void CEdit::Clear() { Ask(this, WM_CLEAR, 0, 0); }
void CEdit::Copy() { Ask(this, WM_COPY, 0, 0); }
void CEdit::Cut() { Ask(this, WM_CUT, 0, 0); }
void CEdit::Paste() { Ask(this, WM_PASTE, 0, 0); }

// ---- CListBox ----
BOOL CListBox::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
  return CreateControl(this, WC_LISTBOX, nullptr, dwStyle, rect, pParentWnd, nID);
}
// Answers 0 without a window, so a loop over the items simply does not run.
int CListBox::GetCount() const { return static_cast<int>(Ask(this, LB_GETCOUNT, 0, 0)); }
int CListBox::GetHorizontalExtent() const { return static_cast<int>(Ask(this, LB_GETHORIZONTALEXTENT, 0, 0)); }
void CListBox::SetHorizontalExtent(int cxExtent) { Ask(this, LB_SETHORIZONTALEXTENT, static_cast<WPARAM>(cxExtent), 0); }
int CListBox::GetTopIndex() const { return static_cast<int>(Ask(this, LB_GETTOPINDEX, 0, 0, LB_ERR)); }
int CListBox::SetTopIndex(int nIndex) { return static_cast<int>(Ask(this, LB_SETTOPINDEX, static_cast<WPARAM>(nIndex), 0, LB_ERR)); }
// Failure is LB_ERR converted to an unsigned value, that is, all bits set. Item data with that
// same value cannot be told apart from an error.
DWORD_PTR CListBox::GetItemData(int nIndex) const {
  return static_cast<DWORD_PTR>(Ask(this, LB_GETITEMDATA, static_cast<WPARAM>(nIndex), 0, LB_ERR));
}
int CListBox::SetItemData(int nIndex, DWORD_PTR dwItemData) {
  return static_cast<int>(Ask(this, LB_SETITEMDATA, static_cast<WPARAM>(nIndex), static_cast<LPARAM>(dwItemData), LB_ERR));
}
// A failed lookup yields the pointer form of -1, not null, so a null test alone does not detect a
// bad index.
void* CListBox::GetItemDataPtr(int nIndex) const {
  LRESULT data = Ask(this, LB_GETITEMDATA, static_cast<WPARAM>(nIndex), 0, LB_ERR);
  return reinterpret_cast<void*>(data);
}
int CListBox::SetItemDataPtr(int nIndex, void* pData) { return SetItemData(nIndex, reinterpret_cast<DWORD_PTR>(pData)); }
int CListBox::GetItemRect(int nIndex, LPRECT lpRect) const {
  return static_cast<int>(Ask(this, LB_GETITEMRECT, static_cast<WPARAM>(nIndex), P(lpRect), LB_ERR));
}
int CListBox::GetSel(int nIndex) const { return static_cast<int>(Ask(this, LB_GETSEL, static_cast<WPARAM>(nIndex), 0, LB_ERR)); }
int CListBox::GetText(int nIndex, LPSTR lpszBuffer) const {
  // Ends the buffer before asking, so a failed call leaves an empty string. The caller must supply
  // GetTextLen(nIndex) + 1 bytes, as the message carries no buffer size.
  if (lpszBuffer) lpszBuffer[0] = '\0';
  return static_cast<int>(Ask(this, LB_GETTEXT, static_cast<WPARAM>(nIndex), P(lpszBuffer), LB_ERR));
}
void CListBox::GetText(int nIndex, CString& rString) const { TextOfItem(this, LB_GETTEXTLEN, LB_GETTEXT, nIndex, rString); }
int CListBox::GetTextLen(int nIndex) const { return static_cast<int>(Ask(this, LB_GETTEXTLEN, static_cast<WPARAM>(nIndex), 0, LB_ERR)); }
int CListBox::GetItemHeight(int nIndex) const {
  return static_cast<int>(Ask(this, LB_GETITEMHEIGHT, static_cast<WPARAM>(nIndex), 0, LB_ERR));
}
int CListBox::SetItemHeight(int nIndex, UINT cyItemHeight) {
  // The height travels in the low word with the high word zero. The index matters for lists with
  // variable item heights; otherwise it should be 0.
  return static_cast<int>(Ask(this, LB_SETITEMHEIGHT, static_cast<WPARAM>(nIndex), MAKELONG(cyItemHeight, 0), LB_ERR));
}
int CListBox::GetCaretIndex() const { return static_cast<int>(Ask(this, LB_GETCARETINDEX, 0, 0, LB_ERR)); }
int CListBox::SetCaretIndex(int nIndex, BOOL bScroll) {
  return static_cast<int>(Ask(this, LB_SETCARETINDEX, static_cast<WPARAM>(nIndex), bScroll, LB_ERR));
}
int CListBox::GetCurSel() const { return static_cast<int>(Ask(this, LB_GETCURSEL, 0, 0, LB_ERR)); }
// Passing -1 clears the selection, and the message then answers LB_ERR although nothing went
// wrong.
int CListBox::SetCurSel(int nSelect) { return static_cast<int>(Ask(this, LB_SETCURSEL, static_cast<WPARAM>(nSelect), 0, LB_ERR)); }
int CListBox::SetSel(int nIndex, BOOL bSelect) {
  // The flag goes in wParam and the index in lParam, opposite to most list box messages. This is
  // for multiple-selection lists, where index -1 addresses all items.
  return static_cast<int>(Ask(this, LB_SETSEL, static_cast<WPARAM>(bSelect), nIndex, LB_ERR));
}
int CListBox::GetSelCount() const { return static_cast<int>(Ask(this, LB_GETSELCOUNT, 0, 0, LB_ERR)); }
int CListBox::GetSelItems(int nMaxItems, LPINT rgIndex) const {
  return static_cast<int>(Ask(this, LB_GETSELITEMS, static_cast<WPARAM>(nMaxItems), P(rgIndex), LB_ERR));
}
int CListBox::SelItemRange(BOOL bSelect, int nFirstItem, int nLastItem) {
  // First and last index are packed into 16 bits each, so this form suits item numbers up to
  // 65535.
  return static_cast<int>(Ask(this, LB_SELITEMRANGE, static_cast<WPARAM>(bSelect), MAKELONG(nFirstItem, nLastItem), LB_ERR));
}
int CListBox::GetAnchorIndex() const { return static_cast<int>(Ask(this, LB_GETANCHORINDEX, 0, 0, LB_ERR)); }
void CListBox::SetAnchorIndex(int nIndex) { Ask(this, LB_SETANCHORINDEX, static_cast<WPARAM>(nIndex), 0); }
UINT CListBox::ItemFromPoint(CPoint pt, BOOL& bOutside) const {
  // The failure value imitates a real reply: low word 0 as the index and high word 1 as the
  // outside flag. Without a window the caller therefore sees bOutside as TRUE and does not take
  // item 0 for a hit.
  LRESULT answer = Ask(this, LB_ITEMFROMPOINT, 0, MAKELONG(pt.x, pt.y), MAKELONG(0, 1));
  bOutside = HIWORD(answer) != 0;
  return LOWORD(answer);
}
// The returned index is where the item ended up, which in a sorted list need not be the end. Use
// it for a following SetItemData.
int CListBox::AddString(LPCSTR lpszItem) { return static_cast<int>(Ask(this, LB_ADDSTRING, 0, P(lpszItem), LB_ERR)); }
// Later items move down by one, so code that removes several by index should go from the highest
// to the lowest.
int CListBox::DeleteString(UINT nIndex) { return static_cast<int>(Ask(this, LB_DELETESTRING, nIndex, 0, LB_ERR)); }
// Places the item at the given index without sorting, even in a sorted list; -1 appends it.
int CListBox::InsertString(int nIndex, LPCSTR lpszItem) {
  return static_cast<int>(Ask(this, LB_INSERTSTRING, static_cast<WPARAM>(nIndex), P(lpszItem), LB_ERR));
}
void CListBox::ResetContent() { Ask(this, LB_RESETCONTENT, 0, 0); }
// Matches by prefix and begins after nStartAfter, wrapping round to the top; -1 searches from the
// first item. FindStringExact compares the whole text.
int CListBox::FindString(int nStartAfter, LPCSTR lpszItem) const {
  return static_cast<int>(Ask(this, LB_FINDSTRING, static_cast<WPARAM>(nStartAfter), P(lpszItem), LB_ERR));
}
int CListBox::FindStringExact(int nIndexStart, LPCSTR lpszFind) const {
  return static_cast<int>(Ask(this, LB_FINDSTRINGEXACT, static_cast<WPARAM>(nIndexStart), P(lpszFind), LB_ERR));
}
int CListBox::SelectString(int nStartAfter, LPCSTR lpszItem) {
  return static_cast<int>(Ask(this, LB_SELECTSTRING, static_cast<WPARAM>(nStartAfter), P(lpszItem), LB_ERR));
}
void CListBox::DrawItem(LPDRAWITEMSTRUCT) {}
void CListBox::MeasureItem(LPMEASUREITEMSTRUCT) {}
// Zero means equal, so a sorted owner-draw list without strings needs an override to get a
// meaningful order.
int CListBox::CompareItem(LPCOMPAREITEMSTRUCT) { return 0; }
void CListBox::DeleteItem(LPDELETEITEMSTRUCT) {}
BOOL CListBox::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  if (ReflectOwnerDraw(this, message, lParam, pResult)) return TRUE;
  return CWnd::OnChildNotify(message, wParam, lParam, pResult);
}

// ---- CComboBox ----
BOOL CComboBox::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
  return CreateControl(this, WC_COMBOBOX, nullptr, dwStyle, rect, pParentWnd, nID);
}
int CComboBox::GetCount() const { return static_cast<int>(Ask(this, CB_GETCOUNT, 0, 0)); }
int CComboBox::GetCurSel() const { return static_cast<int>(Ask(this, CB_GETCURSEL, 0, 0, CB_ERR)); }
int CComboBox::SetCurSel(int nSelect) { return static_cast<int>(Ask(this, CB_SETCURSEL, static_cast<WPARAM>(nSelect), 0, CB_ERR)); }
// Without a window the CB_ERR answer becomes 0xFFFFFFFF. A valid answer holds the start in the low
// word and the end in the high word.
DWORD CComboBox::GetEditSel() const { return static_cast<DWORD>(Ask(this, CB_GETEDITSEL, 0, 0, CB_ERR)); }
BOOL CComboBox::LimitText(int nMaxChars) { return static_cast<BOOL>(Ask(this, CB_LIMITTEXT, static_cast<WPARAM>(nMaxChars), 0)); }
BOOL CComboBox::SetEditSel(int nStartChar, int nEndChar) {
  // Unlike the edit control's message, both positions share lParam as 16-bit halves. An end of -1
  // becomes 0xFFFF, which the message reads as the end of the text.
  return static_cast<BOOL>(Ask(this, CB_SETEDITSEL, 0, MAKELONG(nStartChar, nEndChar)));
}
DWORD_PTR CComboBox::GetItemData(int nIndex) const {
  return static_cast<DWORD_PTR>(Ask(this, CB_GETITEMDATA, static_cast<WPARAM>(nIndex), 0, CB_ERR));
}
int CComboBox::SetItemData(int nIndex, DWORD_PTR dwItemData) {
  return static_cast<int>(Ask(this, CB_SETITEMDATA, static_cast<WPARAM>(nIndex), static_cast<LPARAM>(dwItemData), CB_ERR));
}
// As with list boxes, failure is the pointer form of -1 and not null.
void* CComboBox::GetItemDataPtr(int nIndex) const {
  return reinterpret_cast<void*>(Ask(this, CB_GETITEMDATA, static_cast<WPARAM>(nIndex), 0, CB_ERR));
}
int CComboBox::SetItemDataPtr(int nIndex, void* pData) { return SetItemData(nIndex, reinterpret_cast<DWORD_PTR>(pData)); }
int CComboBox::GetLBText(int nIndex, LPSTR lpszText) const {
  // Leaves an empty string if the item cannot be read. The caller provides room for
  // GetLBTextLen(nIndex) + 1 bytes.
  if (lpszText) lpszText[0] = '\0';
  return static_cast<int>(Ask(this, CB_GETLBTEXT, static_cast<WPARAM>(nIndex), P(lpszText), CB_ERR));
}
void CComboBox::GetLBText(int nIndex, CString& rString) const { TextOfItem(this, CB_GETLBTEXTLEN, CB_GETLBTEXT, nIndex, rString); }
int CComboBox::GetLBTextLen(int nIndex) const {
  return static_cast<int>(Ask(this, CB_GETLBTEXTLEN, static_cast<WPARAM>(nIndex), 0, CB_ERR));
}
// Index -1 addresses the selection field, while 0 and above address the items in the list.
int CComboBox::SetItemHeight(int nIndex, UINT cyItemHeight) {
  return static_cast<int>(Ask(this, CB_SETITEMHEIGHT, static_cast<WPARAM>(nIndex), static_cast<LPARAM>(cyItemHeight), CB_ERR));
}
int CComboBox::GetItemHeight(int nIndex) const {
  return static_cast<int>(Ask(this, CB_GETITEMHEIGHT, static_cast<WPARAM>(nIndex), 0, CB_ERR));
}
int CComboBox::GetTopIndex() const { return static_cast<int>(Ask(this, CB_GETTOPINDEX, 0, 0, CB_ERR)); }
int CComboBox::SetTopIndex(int nIndex) { return static_cast<int>(Ask(this, CB_SETTOPINDEX, static_cast<WPARAM>(nIndex), 0, CB_ERR)); }
void CComboBox::GetDroppedControlRect(LPRECT lprect) const {
  // Gives the caller an empty rectangle when there is no window. A real answer is in screen
  // coordinates.
  if (lprect) *lprect = RECT{};
  Ask(this, CB_GETDROPPEDCONTROLRECT, 0, P(lprect));
}
BOOL CComboBox::GetDroppedState() const { return static_cast<BOOL>(Ask(this, CB_GETDROPPEDSTATE, 0, 0)); }
int CComboBox::GetDroppedWidth() const { return static_cast<int>(Ask(this, CB_GETDROPPEDWIDTH, 0, 0, CB_ERR)); }
int CComboBox::SetDroppedWidth(UINT nWidth) { return static_cast<int>(Ask(this, CB_SETDROPPEDWIDTH, nWidth, 0, CB_ERR)); }
void CComboBox::ShowDropDown(BOOL bShowIt) { Ask(this, CB_SHOWDROPDOWN, static_cast<WPARAM>(bShowIt), 0); }
int CComboBox::AddString(LPCSTR lpszString) { return static_cast<int>(Ask(this, CB_ADDSTRING, 0, P(lpszString), CB_ERR)); }
int CComboBox::DeleteString(UINT nIndex) { return static_cast<int>(Ask(this, CB_DELETESTRING, nIndex, 0, CB_ERR)); }
int CComboBox::InsertString(int nIndex, LPCSTR lpszString) {
  return static_cast<int>(Ask(this, CB_INSERTSTRING, static_cast<WPARAM>(nIndex), P(lpszString), CB_ERR));
}
void CComboBox::ResetContent() { Ask(this, CB_RESETCONTENT, 0, 0); }
int CComboBox::FindString(int nStartAfter, LPCSTR lpszString) const {
  return static_cast<int>(Ask(this, CB_FINDSTRING, static_cast<WPARAM>(nStartAfter), P(lpszString), CB_ERR));
}
int CComboBox::FindStringExact(int nIndexStart, LPCSTR lpszFind) const {
  return static_cast<int>(Ask(this, CB_FINDSTRINGEXACT, static_cast<WPARAM>(nIndexStart), P(lpszFind), CB_ERR));
}
int CComboBox::SelectString(int nStartAfter, LPCSTR lpszString) {
  return static_cast<int>(Ask(this, CB_SELECTSTRING, static_cast<WPARAM>(nStartAfter), P(lpszString), CB_ERR));
}
void CComboBox::Clear() { Ask(this, WM_CLEAR, 0, 0); }
void CComboBox::Copy() { Ask(this, WM_COPY, 0, 0); }
void CComboBox::Cut() { Ask(this, WM_CUT, 0, 0); }
void CComboBox::Paste() { Ask(this, WM_PASTE, 0, 0); }
void CComboBox::DrawItem(LPDRAWITEMSTRUCT) {}
void CComboBox::MeasureItem(LPMEASUREITEMSTRUCT) {}
int CComboBox::CompareItem(LPCOMPAREITEMSTRUCT) { return 0; }
void CComboBox::DeleteItem(LPDELETEITEMSTRUCT) {}
BOOL CComboBox::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  if (ReflectOwnerDraw(this, message, lParam, pResult)) return TRUE;
  return CWnd::OnChildNotify(message, wParam, lParam, pResult);
}

// ---- CScrollBar ----
BOOL CScrollBar::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
  return CreateControl(this, WC_SCROLLBAR, nullptr, dwStyle, rect, pParentWnd, nID);
}
// SB_CTL says that the handle is itself a scroll bar and not a window with one on its edge. The
// leading :: is needed to reach the Win32 function and not this method.
int CScrollBar::GetScrollPos() const { return m_hWnd ? ::GetScrollPos(m_hWnd, SB_CTL) : 0; }
int CScrollBar::SetScrollPos(int nPos, BOOL bRedraw) { return m_hWnd ? ::SetScrollPos(m_hWnd, SB_CTL, nPos, bRedraw) : 0; }
void CScrollBar::GetScrollRange(LPINT lpMinPos, LPINT lpMaxPos) const {
  // Either pointer may be null here. Both outputs are zeroed first so that they are defined even
  // without a window.
  if (lpMinPos) *lpMinPos = 0;
  if (lpMaxPos) *lpMaxPos = 0;
  if (m_hWnd) ::GetScrollRange(m_hWnd, SB_CTL, lpMinPos, lpMaxPos);
}
void CScrollBar::SetScrollRange(int nMinPos, int nMaxPos, BOOL bRedraw) {
  if (m_hWnd) ::SetScrollRange(m_hWnd, SB_CTL, nMinPos, nMaxPos, bRedraw);
}
void CScrollBar::ShowScrollBar(BOOL bShow) {
  if (m_hWnd) ::ShowWindow(m_hWnd, bShow ? SW_SHOW : SW_HIDE);
}
BOOL CScrollBar::EnableScrollBar(UINT nArrowFlags) { return static_cast<BOOL>(Ask(this, SBM_ENABLE_ARROWS, nArrowFlags, 0)); }
BOOL CScrollBar::SetScrollInfo(LPSCROLLINFO lpScrollInfo, BOOL bRedraw) {
  // The API returns the thumb position, which may well be 0, so the comma expression discards it
  // and reports TRUE once the call has been made.
  return m_hWnd && lpScrollInfo ? (::SetScrollInfo(m_hWnd, SB_CTL, lpScrollInfo, bRedraw), TRUE) : FALSE;
}
BOOL CScrollBar::GetScrollInfo(LPSCROLLINFO lpScrollInfo, UINT nMask) {
  if (!m_hWnd || lpScrollInfo == nullptr) return FALSE;
  // Overwrites the caller's mask with nMask. cbSize is left alone, so the caller must fill it in
  // before the call, as GetScrollLimit does.
  lpScrollInfo->fMask = nMask;
  return ::GetScrollInfo(m_hWnd, SB_CTL, lpScrollInfo);
}
int CScrollBar::GetScrollLimit() {
  SCROLLINFO info{sizeof(SCROLLINFO), SIF_ALL, 0, 0, 0, 0, 0};
  if (!GetScrollInfo(&info)) return 0;
  // The highest position the thumb can reach, given that nMax counts the last visible unit. With
  // range 0 to 99 and page 10 it is 99 - 9 = 90; with page 0 the inner max keeps it at 99. The
  // outer max stops a page larger than the range from pushing the result below nMin.
  return std::max(info.nMin, info.nMax - std::max(static_cast<int>(info.nPage) - 1, 0));
}
