// The colour dialog's window and its queued answers.
#include "compat/cdlg/color_dialog.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "compat/res/resources.h"
#include "compat/dlg/template_items.h"
#include "compat/whole_number.h"

// Lets the user pick a colour in a dialog whose template is built in code, or takes the answer
// from the modal queue. A queued text is parsed without opening a window, while a queued action is
// held until the window exists and then run on its controls. Swatch clicks fill the three number
// boxes, and OnOK reads the result from those boxes, so they hold the choice while the window is
// open. The sample brush belongs to the dialog object: it is replaced as the colour changes and
// deleted when the modal run ends.
IMPLEMENT_DYNAMIC(CColorDialog, CDialog)

namespace {

constexpr char kTemplate[] = "COMPAT_COLORDLG";
constexpr UINT kRunAction = WM_APP + 0x3A2;

// The position in this table is the control id minus IDC_COLOR_BASIC_FIRST. Both the painting and
// the click handling rely on that, so a reordered table moves the swatches too.
const COLORREF kBasic[16] = {RGB(0, 0, 0),     RGB(128, 0, 0),   RGB(0, 128, 0),   RGB(128, 128, 0),
                             RGB(0, 0, 128),   RGB(128, 0, 128), RGB(0, 128, 128), RGB(192, 192, 192),
                             RGB(128, 128, 128), RGB(255, 0, 0), RGB(0, 255, 0),   RGB(255, 255, 0),
                             RGB(0, 0, 255),   RGB(255, 0, 255), RGB(0, 255, 255), RGB(255, 255, 255)};

// The table is built on the first call and never freed, so references to it stay valid for the
// life of the process. Being a local static, it is also ready when g_resources asks for it during
// static initialisation.
const compat::res::ModuleResources& Resources() {
  static const compat::res::ModuleResources* table = [] {
    auto* made = new compat::res::ModuleResources;
    made->module = "compat_cdlg colours";
    compat::res::DialogTemplate dialog;
    dialog.name = compat::res::ResName(kTemplate);
    dialog.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT;
    dialog.caption = "颜色";
    dialog.cx = 170;
    dialog.cy = 130;
    dialog.fontFace = "宋体";
    dialog.fontPointSize = 9;
    dialog.items.push_back(compat::res::ChildItem("STATIC", "基本颜色(&B):", 0xFFFF, 0, 7, 5, 100, 10));
    for (int i = 0; i < 16; ++i) {
      // Two rows of eight: swatch 10 is column 2 of row 1, at x = 7 + 40 = 47 and y = 17 + 16 =
      // 33. SS_NOTIFY is needed because a static control reports clicks only with that style.
      dialog.items.push_back(compat::res::ChildItem("STATIC", "", static_cast<UINT>(IDC_COLOR_BASIC_FIRST + i), SS_NOTIFY | SS_SUNKEN,
                                  static_cast<short>(7 + (i % 8) * 20), static_cast<short>(17 + (i / 8) * 16), 16, 12));
    }
    dialog.items.push_back(compat::res::ChildItem("STATIC", "红(&R):", 0xFFFF, 0, 7, 56, 30, 10));
    dialog.items.push_back(compat::res::ChildItem("EDIT", "", IDC_COLOR_RED, WS_BORDER | WS_TABSTOP | ES_NUMBER, 40, 54, 30, 13));
    dialog.items.push_back(compat::res::ChildItem("STATIC", "绿(&G):", 0xFFFF, 0, 7, 74, 30, 10));
    dialog.items.push_back(compat::res::ChildItem("EDIT", "", IDC_COLOR_GREEN, WS_BORDER | WS_TABSTOP | ES_NUMBER, 40, 72, 30, 13));
    dialog.items.push_back(compat::res::ChildItem("STATIC", "蓝(&U):", 0xFFFF, 0, 7, 92, 30, 10));
    dialog.items.push_back(compat::res::ChildItem("EDIT", "", IDC_COLOR_BLUE, WS_BORDER | WS_TABSTOP | ES_NUMBER, 40, 90, 30, 13));
    dialog.items.push_back(compat::res::ChildItem("STATIC", "", IDC_COLOR_SAMPLE, SS_SUNKEN, 85, 54, 78, 49));
    dialog.items.push_back(compat::res::ChildItem("BUTTON", "确定", IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP, 53, 110, 50, 14));
    dialog.items.push_back(compat::res::ChildItem("BUTTON", "取消", IDCANCEL, BS_PUSHBUTTON | WS_TABSTOP, 113, 110, 50, 14));
    made->dialogs.push_back(dialog);
    return made;
  }();
  return *table;
}

const compat::res::ModuleRegistration g_resources(&Resources(), &Resources());

// "R,G,B" with three whole numbers 0..255.
bool ParseColor(const std::string& text, COLORREF* color) {
  int parts[3] = {0, 0, 0};
  const char* at = text.c_str();
  for (int i = 0; i < 3; ++i) {
    while (*at == ' ') ++at;
    char* end = nullptr;
    // strtol stops at the first character that is no digit, and end == at means there was no
    // number at all. "255, 128,0" passes, "256,0,0" and "1,,3" do not. A number too large for long
    // comes back as LONG_MAX and fails the range test.
    long value = std::strtol(at, &end, 10);
    if (end == at || value < 0 || value > 255) return false;
    parts[i] = static_cast<int>(value);
    at = end;
    while (*at == ' ') ++at;
    if (i < 2) {
      if (*at != ',') return false;
      ++at;
    }
  }
  // Anything left after the third number refuses the whole text, as in "1,2,3,4". The caller's
  // colour is written only after this test.
  if (*at != '\0') return false;
  *color = RGB(parts[0], parts[1], parts[2]);
  return true;
}

}  // namespace

CColorDialog::CColorDialog(COLORREF clrInit, DWORD dwFlags, CWnd* pParentWnd) : CDialog(kTemplate, pParentWnd) {
  m_cc.rgbResult = clrInit;
  // A non-zero start colour turns on CC_RGBINIT by itself. Black needs no flag, since OnInitDialog
  // falls back to black without it.
  m_cc.Flags = dwFlags | (clrInit != 0 ? CC_RGBINIT : 0);
  m_cc.lpCustColors = GetSavedCustomColors();
  m_cc.hwndOwner = pParentWnd ? pParentWnd->GetSafeHwnd() : nullptr;
}

COLORREF* PASCAL CColorDialog::GetSavedCustomColors() {
  // Each dialog's lpCustColors points at this one array, so a change made through one dialog is
  // seen by the others.
  static COLORREF colors[16] = {RGB(255, 255, 255), RGB(255, 255, 255), RGB(255, 255, 255), RGB(255, 255, 255),
                                RGB(255, 255, 255), RGB(255, 255, 255), RGB(255, 255, 255), RGB(255, 255, 255),
                                RGB(255, 255, 255), RGB(255, 255, 255), RGB(255, 255, 255), RGB(255, 255, 255),
                                RGB(255, 255, 255), RGB(255, 255, 255), RGB(255, 255, 255), RGB(255, 255, 255)};
  return colors;
}

void CColorDialog::SetCurrentColor(COLORREF clr) {
  m_cc.rgbResult = clr;
  if (m_hWnd) ShowColor(clr);
}

// Loops only over refused texts: with "300,0,0" and then "10,20,30" queued, the first is logged
// and the second returns IDOK. If the queue runs out in a headless run, the result is IDCANCEL
// instead of a window that nobody would close.
INT_PTR CColorDialog::DoModal() {
  for (;;) {
    compat::modal::Answer answer;
    bool queued = compat::modal::TakeAnswer(answer);
    if (!queued && !compat::modal::IsInteractive()) {
      compat::modal::LogDefaultAnswer("colour dialog", IDCANCEL);
      return IDCANCEL;
    }
    if (queued && !answer.action) {
      if (answer.result != IDOK) return IDCANCEL;
      COLORREF color = 0;
      if (ParseColor(answer.text, &color)) {
        m_cc.rgbResult = color;
        return IDOK;
      }
      TRACE("colour dialog: \"%s\" is not R,G,B\n", answer.text.c_str());
      continue;
    }
    m_pendingAction = queued ? answer.action : nullptr;
    INT_PTR result = CDialog::DoModal();
    // Drops an action that never ran because the dialog ended before its message arrived, so that
    // it cannot leak into a later run.
    m_pendingAction = nullptr;
    if (m_sampleBrush) {
      ::DeleteObject(m_sampleBrush);
      m_sampleBrush = nullptr;
    }
    return result == IDOK ? IDOK : IDCANCEL;
  }
}

void CColorDialog::ShowColor(COLORREF color) {
  SetDlgItemInt(IDC_COLOR_RED, GetRValue(color), FALSE);
  SetDlgItemInt(IDC_COLOR_GREEN, GetGValue(color), FALSE);
  SetDlgItemInt(IDC_COLOR_BLUE, GetBValue(color), FALSE);
  if (m_sampleBrush) ::DeleteObject(m_sampleBrush);
  // The brush is made after all three boxes are filled, so the sample ends on the full colour even
  // if filling a box sends EN_CHANGE while the others still hold old numbers.
  m_sampleBrush = ::CreateSolidBrush(color);
  ::InvalidateRect(::GetDlgItem(m_hWnd, IDC_COLOR_SAMPLE), nullptr, TRUE);
}

// Stops at the first box that is not a whole number from 0 to 255 and leaves *color untouched.
// OnOK asks for the warning; OnCommand does not, as an empty or half-typed box is normal during
// typing.
bool CColorDialog::ReadNumbers(COLORREF* color, bool complain) {
  int values[3] = {0, 0, 0};
  const int ids[3] = {IDC_COLOR_RED, IDC_COLOR_GREEN, IDC_COLOR_BLUE};
  for (int i = 0; i < 3; ++i) {
    char text[32] = {};
    GetDlgItemText(ids[i], text, sizeof text);
    if (!compat::ParseWholeNumber(text, values[i], 0, 255)) {
      if (complain) {
        ::MessageBox(m_hWnd, "请输入 0 到 255 之间的整数。", "颜色", MB_OK | MB_ICONWARNING);
        ::SetFocus(::GetDlgItem(m_hWnd, ids[i]));
      }
      return false;
    }
  }
  *color = RGB(values[0], values[1], values[2]);
  return true;
}

BOOL CColorDialog::OnInitDialog() {
  CDialog::OnInitDialog();
  ShowColor((m_cc.Flags & CC_RGBINIT) ? m_cc.rgbResult : RGB(0, 0, 0));
  // Posted instead of called, so the action runs from the message loop once initialisation has
  // finished and the controls are filled.
  if (m_pendingAction) ::PostMessage(m_hWnd, kRunAction, 0, 0);
  return TRUE;
}

void CColorDialog::OnOK() {
  COLORREF color = 0;
  // A bad number keeps the dialog open with the earlier result unchanged.
  if (!ReadNumbers(&color, true)) return;
  m_cc.rgbResult = color;
  EndDialog(IDOK);
}

BOOL CColorDialog::OnCommand(WPARAM wParam, LPARAM lParam) {
  int id = LOWORD(wParam);
  int code = HIWORD(wParam);
  if (id >= IDC_COLOR_BASIC_FIRST && id < IDC_COLOR_BASIC_FIRST + 16 && code == STN_CLICKED) {
    ShowColor(kBasic[id - IDC_COLOR_BASIC_FIRST]);
    return TRUE;
  }
  if ((id == IDC_COLOR_RED || id == IDC_COLOR_GREEN || id == IDC_COLOR_BLUE) && code == EN_CHANGE) {
    COLORREF color = 0;
    if (ReadNumbers(&color, false)) {
      // Only the sample is renewed here. Calling ShowColor would rewrite the box under the user's
      // cursor and could set off EN_CHANGE again.
      if (m_sampleBrush) ::DeleteObject(m_sampleBrush);
      m_sampleBrush = ::CreateSolidBrush(color);
      ::InvalidateRect(::GetDlgItem(m_hWnd, IDC_COLOR_SAMPLE), nullptr, TRUE);
    }
  }
  return CDialog::OnCommand(wParam, lParam);
}

LRESULT CColorDialog::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == kRunAction) {
    // The action is moved out before it runs, so a repeated message finds nothing to run, even if
    // the action itself pumps messages.
    auto action = std::move(m_pendingAction);
    m_pendingAction = nullptr;
    if (action) action(m_hWnd);
    return 0;
  }
  if (message == WM_CTLCOLORSTATIC) {
    // Swatches and the sample are filled with their colours.
    int id = ::GetDlgCtrlID(reinterpret_cast<HWND>(lParam));
    if (id >= IDC_COLOR_BASIC_FIRST && id < IDC_COLOR_BASIC_FIRST + 16) {
      // These brushes are made at first paint and shared by all colour dialogs of the process.
      // They are not deleted with a dialog, unlike the sample brush.
      static HBRUSH brushes[16] = {};
      int index = id - IDC_COLOR_BASIC_FIRST;
      if (brushes[index] == nullptr) brushes[index] = ::CreateSolidBrush(kBasic[index]);
      return reinterpret_cast<LRESULT>(brushes[index]);
    }
    // Until ShowColor has made a brush, the sample is painted by the base class.
    if (id == IDC_COLOR_SAMPLE && m_sampleBrush) return reinterpret_cast<LRESULT>(m_sampleBrush);
  }
  return CDialog::WindowProc(message, wParam, lParam);
}
