// The text tool: a text object typed in place, in the box the editor installed (CanvasTextBox.h)
// or, until one is installed, in a plain edit box that ends the same way: Enter or losing the
// focus keeps the typed text, Escape or an empty text abandons it.
#include <cstdlib>

#include "Drafton/CanvasTextBox.h"
#include "Drafton/EditorDefaults.h"
#include "CreateRoom.h"
#include "afxwin.h"
#include "compat/ctl/controls.h"
#include "graph/TextObj.h"

namespace {

CanvasTextBoxMaker g_TextBoxMaker = nullptr;

class CPlainTextBox : public CEdit {
 public:
  explicit CPlainTextBox(CTextObj* text) : m_pText(text) {}
  CPlainTextBox(const CPlainTextBox&) = delete;
  CPlainTextBox& operator=(const CPlainTextBox&) = delete;

 protected:
  // Once: the object with the typed text goes to the canvas, or null when there is none.
  void End(bool keep) {
    if (m_bEnded) return;
    m_bEnded = true;
    CString typed;
    GetWindowText(typed);
    CTextObj* text = m_pText;
    m_pText = nullptr;
    if (!keep || typed.IsEmpty()) {
      text->Delete();
      text = nullptr;
    } else {
      text->SetText(typed);
    }
    CWnd* canvas = GetParent();
    if (canvas == nullptr || !canvas->PostMessage(WM_CANVAS_TEXT_ENDED, reinterpret_cast<WPARAM>(text), 0)) {
      if (text != nullptr) text->Delete();
    }
    if (m_hWnd != nullptr && ::IsWindow(m_hWnd)) DestroyWindow();
  }
  afx_msg void OnKeyDown(UINT key, UINT repeat, UINT flags) {
    if (key == VK_RETURN) {
      End(true);
    } else if (key == VK_ESCAPE) {
      End(false);
    } else {
      CEdit::OnKeyDown(key, repeat, flags);
    }
  }
  afx_msg void OnKillFocus(CWnd* newWnd) {
    CEdit::OnKillFocus(newWnd);
    End(true);
  }
  afx_msg int OnCreate(LPCREATESTRUCT cs) {
    if (CEdit::OnCreate(cs) == -1) return -1;
    m_bCreated = true;
    return 0;
  }
  // A failed creation leaves the object to its maker.
  void PostNcDestroy() override {
    if (!m_bCreated) return;
    if (m_pText != nullptr) m_pText->Delete();
    delete this;
  }
  DECLARE_MESSAGE_MAP()

 private:
  CTextObj* m_pText;
  bool m_bEnded = false;
  bool m_bCreated = false;
};

BEGIN_MESSAGE_MAP(CPlainTextBox, CEdit)
  ON_WM_CREATE()
  ON_WM_KEYDOWN()
  ON_WM_KILLFOCUS()
END_MESSAGE_MAP()

CWnd* MakePlainTextBox(CViewWnd* canvas, CTextObj* text, const RECT& box, const LOGFONTA&) {
  auto* edit = new CPlainTextBox(text);
  if (!edit->Create(WS_CHILD | WS_VISIBLE | WS_TABSTOP, box, canvas, kCanvasTextBoxId)) {
    delete edit;
    return nullptr;
  }
  return edit;
}

}  // namespace

void SetCanvasTextBoxMaker(CanvasTextBoxMaker maker) { g_TextBoxMaker = maker; }

CWnd* CViewWnd::GetTextBox() {
  if (m_hTextBox == nullptr || !::IsWindow(m_hTextBox)) return nullptr;
  return CWnd::FromHandlePermanent(m_hTextBox);
}

void CViewWnd::StartTextEntry(int x, int y, CFPoint p) {
  // A text still open ends first, as a click elsewhere ends it; its object arrives by message.
  if (CWnd* open = GetTextBox()) open->DestroyWindow();
  LOGFONTA lf = g_EditorDefaults.m_TextFont.lfFont;
  const int h = std::abs(static_cast<int>(lf.lfHeight));
  p.y -= h / 2;
  auto* text = new CTextObj(CFRect(p.x, p.y, p.x, p.y));
  text->SetLogFont(lf);
  text->SetTextColor(g_EditorDefaults.m_TextFont.clrText);
  CRect box(x, y + h / 2 - h, x + 15, y + h / 2);
  box.left -= 1;
  CWnd* edit = (g_TextBoxMaker != nullptr ? g_TextBoxMaker : MakePlainTextBox)(this, text, box, lf);
  if (edit == nullptr) {
    text->Delete();
    return;
  }
  m_hTextBox = edit->m_hWnd;
  m_bTextPending = TRUE;
  edit->SetFocus();
}

void CViewWnd::OnTextEditEnd(CBaseObj* obj) {
  m_bTextPending = FALSE;
  if (!obj) return;
  PlaceNewObject(obj, TRUE);
  FreeMouse();
  PushAddRmCommand();
  RedrawAll();
}

LRESULT CViewWnd::OnTextBoxEnded(WPARAM text, LPARAM) {
  if (m_hTextBox != nullptr && !::IsWindow(m_hTextBox)) m_hTextBox = nullptr;
  OnTextEditEnd(reinterpret_cast<CTextObj*>(text));
  return 0;
}

// Texts ended but not yet taken in when the canvas goes.
void CViewWnd::DropEndedTexts() {
  if (m_hWnd == nullptr) return;
  MSG msg{};
  while (::PeekMessage(&msg, m_hWnd, WM_CANVAS_TEXT_ENDED, WM_CANVAS_TEXT_ENDED, PM_REMOVE)) {
    if (auto* text = reinterpret_cast<CTextObj*>(msg.wParam)) text->Delete();
  }
}
