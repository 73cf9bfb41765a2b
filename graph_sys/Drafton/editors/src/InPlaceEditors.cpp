// The property grid's in-place editors.
#include "Drafton/editors/InPlaceEditors.h"

#include <cstdio>

#include "afxgdi.h"

// Reports what happens in the property grid's edit box to its parent as WM_INPLACE_EDIT_ENTER, and
// draws the rows of the owner-drawn combo box. A lost focus sends the message and waits for the
// parent to deal with it; a released Enter only posts it, so the key handler has returned before
// the parent acts.
BEGIN_MESSAGE_MAP(CInPlaceEdit, CEdit)
  ON_WM_KEYUP()
  ON_WM_KILLFOCUS()
END_MESSAGE_MAP()

void CInPlaceEdit::OnKillFocus(CWnd* newWnd) {
  CEdit::OnKillFocus(newWnd);
  if (CWnd* parent = GetParent()) {
    parent->SendMessage(WM_INPLACE_EDIT_ENTER, kInPlaceEditLeft, reinterpret_cast<LPARAM>(newWnd ? newWnd->m_hWnd : nullptr));
  }
}

void CInPlaceEdit::OnKeyUp(UINT key, UINT repeat, UINT flags) {
  CEdit::OnKeyUp(key, repeat, flags);
  // On the release, so that the Enter's own key-down has already passed the box.
  if (key == VK_RETURN) {
    if (CWnd* parent = GetParent()) parent->PostMessage(WM_INPLACE_EDIT_ENTER, 0, 0);
  }
}

void CInPlaceComboBox::ResetItems() {
  m_nEditorId = 0;
  if (GetSafeHwnd() != nullptr) ResetContent();
}

void CInPlaceComboBox::MeasureItem(LPMEASUREITEMSTRUCT mis) { mis->itemHeight = kItemHeight; }

void CInPlaceComboBox::DrawItem(LPDRAWITEMSTRUCT dis) {
  // An empty combo box is drawn with itemID -1, which has no text to fetch.
  if (dis->CtlType != ODT_COMBOBOX || static_cast<int>(dis->itemID) < 0) return;
  if (static_cast<int>(dis->itemID) >= GetCount()) return;
  CDC* dc = CDC::FromHandle(dis->hDC);
  const bool selected = (dis->itemState & ODS_SELECTED) != 0;
  const COLORREF text = ::GetSysColor(COLOR_WINDOWTEXT);
  const COLORREF back = selected ? ::GetSysColor(COLOR_HIGHLIGHT) : ::GetSysColor(COLOR_WINDOW);
  // Selected text takes the inverted text colour, masked to 24 bits so that the COLORREF's high
  // byte stays zero: 0x000000 gives 0xFFFFFF.
  const COLORREF ink = selected ? (~text & 0xFFFFFF) : text;
  CRect rc(dis->rcItem);
  CBrush brush(back);
  dc->FillRect(&rc, &brush);
  if (selected) dc->DrawFocusRect(&rc);
  CString label;
  GetLBText(static_cast<int>(dis->itemID), label);
  LOGFONTA lf{};
  lf.lfHeight = -12;
  lf.lfCharSet = GB2312_CHARSET;
  std::snprintf(lf.lfFaceName, sizeof lf.lfFaceName, "%s", "宋体");
  CFont font;
  font.CreateFontIndirect(&lf);
  CFont* old = dc->SelectObject(&font);
  const int oldMode = dc->SetBkMode(TRANSPARENT);
  const COLORREF oldInk = dc->SetTextColor(ink);
  dc->TextOut(rc.left + 2, rc.top + 1, label);
  dc->SetTextColor(oldInk);
  dc->SetBkMode(oldMode);
  // The local font must be out of the DC before its destructor deletes it.
  dc->SelectObject(old);
}
