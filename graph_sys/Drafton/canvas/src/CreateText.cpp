// The text tool: a text object typed in place. Until the canvas's own text box arrives a plain edit
// stands in: Enter or losing the focus puts its text into the object, Escape or an empty text
// abandons it; either way the box tells the canvas with WM_APP+12 (wParam the box, lParam the
// object or null) and the canvas takes the object from the box, adds it, records the step and
// closes the box. The box owns the object until then, so nothing is lost when the canvas goes first.
#include <cstdlib>
#include <string>

#include "Drafton/EditorDefaults.h"
#include "Drafton/ViewWnd.h"
#include "afxwin.h"
#include "compat/ctl/controls.h"
#include "graph/TextObj.h"

namespace {

constexpr UINT kTextBoxId = 102;
constexpr UINT kTextBoxEnded = WM_APP + 12;

class CCanvasTextBox : public CEdit {
 public:
  explicit CCanvasTextBox(CTextObj* text) : m_pText(text) {}
  ~CCanvasTextBox() override {
    m_bEnded = true;  // the window's going takes the focus: that ends nothing now
    if (m_pText) m_pText->Delete();
    m_pText = nullptr;
    if (m_hWnd && ::IsWindow(m_hWnd)) DestroyWindow();
  }
  CCanvasTextBox(const CCanvasTextBox&) = delete;
  CCanvasTextBox& operator=(const CCanvasTextBox&) = delete;

 public:
  bool Ended() const { return m_bEnded; }
  CTextObj* Take() {
    CTextObj* text = m_pText;
    m_pText = nullptr;
    return text;
  }
  // Once: the object keeps the typed text, or is dropped when abandoned or left empty.
  void End(bool keep) {
    if (m_bEnded) return;
    m_bEnded = true;
    CString typed;
    GetWindowText(typed);
    if (!keep || typed.IsEmpty()) {
      m_pText->Delete();
      m_pText = nullptr;
    } else {
      m_pText->SetText(typed);
    }
    if (CWnd* canvas = GetParent()) {
      canvas->PostMessage(kTextBoxEnded, reinterpret_cast<WPARAM>(this), reinterpret_cast<LPARAM>(m_pText));
    }
  }

 protected:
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
  DECLARE_MESSAGE_MAP()

 private:
  CTextObj* m_pText;
  bool m_bEnded = false;
};

BEGIN_MESSAGE_MAP(CCanvasTextBox, CEdit)
  ON_WM_KEYDOWN()
  ON_WM_KILLFOCUS()
END_MESSAGE_MAP()

}  // namespace

void CViewWnd::StartTextEntry(int x, int y, CFPoint p) {
  // A text still open ends first, as a click elsewhere ends it.
  if (auto* open = static_cast<CCanvasTextBox*>(m_pTextBox)) {
    open->End(true);
    OnTextBoxEnded(0, 0);
  }
  LOGFONTA lf = g_EditorDefaults.m_TextFont.lfFont;
  const int h = std::abs(static_cast<int>(lf.lfHeight));
  p.y -= h / 2;
  auto* text = new CTextObj(CFRect(p.x, p.y, p.x, p.y));
  text->SetLogFont(lf);
  text->SetTextColor(g_EditorDefaults.m_TextFont.clrText);
  CRect box(x, y + h / 2 - h, x + 15, y + h / 2);
  box.left -= 1;
  auto* edit = new CCanvasTextBox(text);
  if (!edit->Create(WS_CHILD | WS_VISIBLE | WS_TABSTOP, box, this, kTextBoxId)) {
    delete edit;
    return;
  }
  m_pTextBox = edit;
  m_bTextPending = TRUE;
  edit->SetFocus();
}

// The box in the message may be gone already (ended early by a new text): only the open box counts.
LRESULT CViewWnd::OnTextBoxEnded(WPARAM, LPARAM) {
  auto* box = static_cast<CCanvasTextBox*>(m_pTextBox);
  if (!box || !box->Ended()) return 0;
  m_pTextBox = nullptr;
  CTextObj* text = box->Take();
  delete box;
  OnTextEditEnd(text);
  return 0;
}
