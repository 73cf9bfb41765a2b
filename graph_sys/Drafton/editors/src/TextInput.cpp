// The canvas's text box and the toolbar combo box.
#include "Drafton/editors/TextInput.h"

#include <cstdio>
#include <cstdlib>

#include "Drafton/CanvasTextBox.h"
#include "graph/TextObj.h"

// Carries one text entry from creation to a single end. OnCreate fills the box and takes the
// mouse, OnTextChange resizes it, and the key, mouse and focus handlers all end in Finish, which
// settles who owns the text object before it destroys the window. PostNcDestroy then frees the
// box. The toolbar combo box below is independent of it.
BEGIN_MESSAGE_MAP(CTxtInputEdit, CEdit)
  ON_WM_CREATE()
  ON_CONTROL_REFLECT(EN_CHANGE, OnTextChange)
  ON_WM_KEYDOWN()
  ON_WM_CHAR()
  ON_WM_LBUTTONDOWN()
  ON_WM_LBUTTONUP()
  ON_WM_KILLFOCUS()
END_MESSAGE_MAP()

CTxtInputEdit::CTxtInputEdit(CTextObj* text, const CRect& rect, const LOGFONTA* font) : m_pText(text), m_rect(rect) {
  if (font != nullptr) {
    m_font.CreateFontIndirect(font);
    m_nFontHeight = std::abs(static_cast<int>(font->lfHeight));
  }
}

int CTxtInputEdit::OnCreate(LPCREATESTRUCT cs) {
  if (CEdit::OnCreate(cs) == -1) return -1;
  if (m_pText != nullptr) {
    if (m_font.GetSafeHandle() != nullptr) SetFont(&m_font, FALSE);
    SetWindowText(m_pText->GetText());
    SetSel(0, 65535);
  }
  SetCapture();
  // Set only once nothing can fail any more. After a failed creation PostNcDestroy sees false and
  // leaves the box to its maker, which deletes it itself.
  m_bCreated = true;
  return 0;
}

// The box widens with its text, keeping room for four more characters; its left edge and its
// height stay.
void CTxtInputEdit::OnTextChange() {
  CString text;
  GetWindowText(text);
  // Measured in the box's own font: the window DC's plain font has no Chinese glyphs to measure.
  CWindowDC dc(this);
  CFont* old = m_font.GetSafeHandle() != nullptr ? dc.SelectObject(&m_font) : nullptr;
  CSize size = dc.GetTextExtent(text);
  if (old != nullptr) dc.SelectObject(old);
  if (size.cy > 0 && m_nFontHeight > size.cy) {
    // The width must be scaled before the height, as it divides by the unscaled one. A 60 by 12
    // extent with font height 18 becomes 90 by 18, and the box is then 90 + 4 * 18 = 162 wide.
    size.cx = std::abs(static_cast<int>(static_cast<double>(size.cx) * m_nFontHeight / size.cy));
    size.cy = std::abs(static_cast<int>(static_cast<double>(size.cy) * m_nFontHeight / size.cy));
  }
  m_rect.right = m_rect.left + size.cx + 4 * size.cy;
  MoveWindow(&m_rect, FALSE);
}

void CTxtInputEdit::OnKeyDown(UINT key, UINT repeat, UINT flags) {
  if (key == VK_RETURN) {
    Finish(true);
  } else if (key == VK_ESCAPE) {
    Finish(false);
  } else {
    CEdit::OnKeyDown(key, repeat, flags);
  }
}

// The characters of Enter and Escape are no text.
void CTxtInputEdit::OnChar(UINT ch, UINT repeat, UINT flags) {
  if (ch == VK_RETURN || ch == VK_ESCAPE) return;
  CEdit::OnChar(ch, repeat, flags);
}

void CTxtInputEdit::OnLButtonDown(UINT flags, CPoint point) {
  CRect client;
  GetClientRect(&client);
  // With the mouse captured, clicks elsewhere arrive here too, with points outside the client
  // area.
  if (client.PtInRect(point)) {
    CEdit::OnLButtonDown(flags, point);
    return;
  }
  Finish(true);
}

// The edit lets the mouse go after placing the caret; the box keeps holding it.
void CTxtInputEdit::OnLButtonUp(UINT flags, CPoint point) {
  CEdit::OnLButtonUp(flags, point);
  if (!m_bEnded && m_hWnd != nullptr && ::GetCapture() != m_hWnd) SetCapture();
}

void CTxtInputEdit::OnKillFocus(CWnd* next) {
  CEdit::OnKillFocus(next);
  Finish(true);
}

void CTxtInputEdit::Finish(bool keep) {
  if (m_bEnded) return;
  // Set before anything else, because destroying the focused window raises OnKillFocus, which
  // calls Finish again.
  m_bEnded = true;
  if (::GetCapture() == m_hWnd) ::ReleaseCapture();
  CString typed;
  GetWindowText(typed);
  CTextObj* text = m_pText;
  // Cleared so that PostNcDestroy does not delete an object that has been handed on.
  m_pText = nullptr;
  if (text != nullptr) {
    if (keep && !typed.IsEmpty()) {
      text->SetText(typed);
    } else {
      text->Delete();
      text = nullptr;
    }
  }
  CWnd* canvas = GetParent();
  // A null object tells the canvas that nothing was kept. If the message cannot be posted, nobody
  // will receive the object, so it is deleted here.
  if (canvas == nullptr || !canvas->PostMessage(WM_CANVAS_TEXT_ENDED, reinterpret_cast<WPARAM>(text), 0)) {
    if (text != nullptr) text->Delete();
  }
  // Must stay last: it leads to PostNcDestroy, which deletes this box, so no member may be touched
  // afterwards, by the calling handlers either.
  if (m_hWnd != nullptr && ::IsWindow(m_hWnd)) DestroyWindow();
}

void CTxtInputEdit::PostNcDestroy() {
  if (!m_bCreated) return;
  // Still set only when the window went without Finish having run.
  if (m_pText != nullptr) m_pText->Delete();
  m_pText = nullptr;
  delete this;
}

// The toolbar combo box ---------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CTBComboBox, CComboBox)
  ON_WM_CREATE()
  ON_WM_MOUSEWHEEL()
END_MESSAGE_MAP()

int CTBComboBox::OnCreate(LPCREATESTRUCT cs) {
  if (CComboBox::OnCreate(cs) == -1) return -1;
  LOGFONTA lf{};
  lf.lfHeight = -12;
  lf.lfCharSet = GB2312_CHARSET;
  std::snprintf(lf.lfFaceName, sizeof lf.lfFaceName, "%s", "宋体");
  if (!m_font.CreateFontIndirect(&lf)) return -1;
  SetFont(&m_font, TRUE);
  SetItemHeight(0, 14);
  return 0;
}

BOOL CTBComboBox::OnMouseWheel(UINT flags, short delta, CPoint point) {
  // TRUE marks the wheel as handled, so the default handling that moves the selection does not
  // run.
  if (!GetDroppedState()) return TRUE;
  return CComboBox::OnMouseWheel(flags, delta, point);
}
