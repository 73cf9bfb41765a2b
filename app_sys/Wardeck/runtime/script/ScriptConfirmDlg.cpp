// The display scripts' control confirmation: the box, its question fitted, the information sign.
#include "script/ScriptConfirmDlg.h"

#include <algorithm>

#include "res/script_ids.h"

namespace wardeck::script {

// Asks a script's question in a modal box and reduces the answer to a bool. Ask builds the dialog
// on the stack and runs it; OnInitDialog fills in the text and stretches the layout before the box
// shows, and OnYes or OnNo ends it. An ending other than IDYES, a cancel or a failed DoModal
// included, counts as No.
BEGIN_MESSAGE_MAP(CScriptConfirmDlg, CDialog)
  ON_BN_CLICKED(IDYES, OnYes)
  ON_BN_CLICKED(IDNO, OnNo)
  ON_WM_DRAWITEM()
END_MESSAGE_MAP()

CScriptConfirmDlg::CScriptConfirmDlg(const std::string& question, CWnd* owner)
    : CDialog(IDD_SCRIPT_CONFIRM, owner), m_question(question) {}

bool CScriptConfirmDlg::Ask(const std::string& question, CWnd* owner) {
  CScriptConfirmDlg box(question, owner);
  return box.DoModal() == IDYES;
}

BOOL CScriptConfirmDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  SetDlgItemText(IDC_SCRIPT_CONFIRM_TEXT, m_question.c_str());
  FitQuestion();
  // Enter answers No.
  if (CWnd* no = GetDlgItem(IDNO)) GotoDlgCtrl(no);
  // FALSE keeps the focus just set; TRUE would let the dialog manager move it to the first tab
  // stop.
  return FALSE;
}

void CScriptConfirmDlg::FitQuestion() {
  CWnd* text = GetDlgItem(IDC_SCRIPT_CONFIRM_TEXT);
  if (text == nullptr) return;
  CRect field;
  text->GetWindowRect(&field);
  ScreenToClient(&field);
  CRect needed(0, 0, field.Width(), 0);
  CClientDC dc(text);
  // A fresh DC holds the system font, so measuring needs the dialog's own.
  CFont* old = dc.SelectObject(GetFont());
  dc.DrawText(m_question.empty() ? " " : m_question.c_str(), -1, &needed, DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX);
  dc.SelectObject(old);
  // Never negative, so a short question leaves the layout alone. A 40-pixel field whose text needs
  // 64 gives 24: field, buttons and box all take that 24.
  const int grow = std::max(0, static_cast<int>(needed.Height()) - field.Height());
  if (grow == 0) return;
  text->SetWindowPos(nullptr, 0, 0, field.Width(), field.Height() + grow, SWP_NOMOVE | SWP_NOZORDER);
  for (int id : {IDYES, IDNO}) {
    CWnd* button = GetDlgItem(id);
    if (button == nullptr) continue;
    CRect rect;
    button->GetWindowRect(&rect);
    // SetWindowPos places a child in its parent's client coordinates.
    ScreenToClient(&rect);
    button->SetWindowPos(nullptr, rect.left, rect.top + grow, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  }
  CRect box;
  GetWindowRect(&box);
  SetWindowPos(nullptr, 0, 0, box.Width(), box.Height() + grow, SWP_NOMOVE | SWP_NOZORDER);
}

void CScriptConfirmDlg::OnYes() { EndDialog(IDYES); }

void CScriptConfirmDlg::OnNo() { EndDialog(IDNO); }

void CScriptConfirmDlg::OnDrawItem(int id, LPDRAWITEMSTRUCT item) {
  if (id != IDC_SCRIPT_CONFIRM_ICON || item == nullptr) {
    CDialog::OnDrawItem(id, item);
    return;
  }
  // The information sign: a blue disc with a white "i".
  CDC* dc = CDC::FromHandle(item->hDC);
  const CRect area(item->rcItem);
  const int size = std::min(area.Width(), area.Height());
  const CRect disc(area.left, area.top, area.left + size, area.top + size);
  CBrush blue(RGB(0, 84, 166));
  CPen none(PS_NULL, 0, RGB(0, 0, 0));
  CBrush* oldBrush = dc->SelectObject(&blue);
  CPen* oldPen = dc->SelectObject(&none);
  dc->Ellipse(disc);
  // For size 32 the pen is 4 wide, the dot sits at 8 and the stem runs from 14 to 24.
  CPen white(PS_SOLID, std::max(2, size / 8), RGB(255, 255, 255));
  dc->SelectObject(&white);
  const int x = disc.left + size / 2;
  dc->MoveTo(x, disc.top + size / 4);
  dc->LineTo(x, disc.top + size / 4 + 1);
  dc->MoveTo(x, disc.top + size / 2 - 2);
  dc->LineTo(x, disc.bottom - size / 4);
  // Both go back before the local pens and brush are destroyed, since GDI won't delete a selected
  // object.
  dc->SelectObject(oldPen);
  dc->SelectObject(oldBrush);
}

}  // namespace wardeck::script
