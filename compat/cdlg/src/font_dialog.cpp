// The font dialog's window and its queued answers.
#include "compat/cdlg/font_dialog.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "compat/gbk.h"
#include "compat/res/resources.h"
#include "compat/dlg/template_items.h"

// Lets a font be chosen from queued text or from the window's controls, both passing through
// Apply, which checks the choice and writes m_lf, the point size in m_cf and the caller's record
// together. DoModal takes queued answers until one is valid or cancels; otherwise it shows the
// window, which OnInitDialog fills from m_lf and OnOK reads back. The colour is handled apart from
// Apply, in OnOK, so queued text doesn't change it. The getters report m_lf and m_cf as they
// stand, which before a choice is what the constructor put there.
IMPLEMENT_DYNAMIC(CFontDialog, CDialog)

namespace {

constexpr char kTemplate[] = "COMPAT_FONTDLG";
constexpr UINT kRunAction = WM_APP + 0x3A3;
// Suggestions for the size box; other sizes can be typed, and Apply sets the real limits.
const int kSizes[] = {8, 9, 10, 11, 12, 14, 16, 18, 20, 22, 24, 26, 28, 36, 48, 72};
const struct {
  const char* name;
  COLORREF color;
} kColors[] = {{"黑色", RGB(0, 0, 0)},     {"栗色", RGB(128, 0, 0)},   {"绿色", RGB(0, 128, 0)},
               {"橄榄色", RGB(128, 128, 0)}, {"藏青色", RGB(0, 0, 128)}, {"紫色", RGB(128, 0, 128)},
               {"灰色", RGB(128, 128, 128)}, {"红色", RGB(255, 0, 0)},   {"蓝色", RGB(0, 0, 255)},
               {"白色", RGB(255, 255, 255)}};

// Built once on first use and not freed, so the registered address stays good until the process
// ends.
const compat::res::ModuleResources& Resources() {
  static const compat::res::ModuleResources* table = [] {
    auto* made = new compat::res::ModuleResources;
    made->module = "compat_cdlg fonts";
    compat::res::DialogTemplate dialog;
    dialog.name = compat::res::ResName(kTemplate);
    dialog.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT;
    dialog.caption = "字体";
    dialog.cx = 230;
    dialog.cy = 130;
    dialog.fontFace = "宋体";
    dialog.fontPointSize = 9;
    dialog.items.push_back(compat::res::ChildItem("STATIC", "字体(&F):", 0xFFFF, 0, 7, 7, 100, 10));
    // Sorted, so a face's line number says nothing about its place in Faces(); OnInitDialog
    // therefore selects by text.
    dialog.items.push_back(compat::res::ChildItem("COMBOBOX", "", IDC_FONT_FACE, CBS_DROPDOWNLIST | CBS_SORT | WS_TABSTOP, 7, 18, 120, 120));
    dialog.items.push_back(compat::res::ChildItem("STATIC", "大小(&S):", 0xFFFF, 0, 135, 7, 40, 10));
    dialog.items.push_back(compat::res::ChildItem("COMBOBOX", "", IDC_FONT_SIZE, CBS_DROPDOWN | WS_TABSTOP, 135, 18, 40, 120));
    dialog.items.push_back(compat::res::ChildItem("BUTTON", "粗体(&B)", IDC_FONT_BOLD, BS_AUTOCHECKBOX | WS_TABSTOP, 7, 40, 60, 12));
    dialog.items.push_back(compat::res::ChildItem("BUTTON", "斜体(&I)", IDC_FONT_ITALIC, BS_AUTOCHECKBOX | WS_TABSTOP, 70, 40, 60, 12));
    dialog.items.push_back(compat::res::ChildItem("BUTTON", "下划线(&U)", IDC_FONT_UNDERLINE, BS_AUTOCHECKBOX | WS_TABSTOP, 7, 58, 60, 12));
    dialog.items.push_back(compat::res::ChildItem("BUTTON", "删除线(&K)", IDC_FONT_STRIKEOUT, BS_AUTOCHECKBOX | WS_TABSTOP, 70, 58, 60, 12));
    dialog.items.push_back(compat::res::ChildItem("STATIC", "颜色(&C):", 0xFFFF, 0, 7, 78, 40, 10));
    // Left unsorted so that line i is kColors[i], which OnInitDialog counts on when it attaches
    // colours and picks the starting line.
    dialog.items.push_back(compat::res::ChildItem("COMBOBOX", "", IDC_FONT_COLOR, CBS_DROPDOWNLIST | WS_TABSTOP, 50, 76, 77, 120));
    dialog.items.push_back(compat::res::ChildItem("BUTTON", "确定", IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP, 113, 108, 50, 14));
    dialog.items.push_back(compat::res::ChildItem("BUTTON", "取消", IDCANCEL, BS_PUSHBUTTON | WS_TABSTOP, 173, 108, 50, 14));
    made->dialogs.push_back(dialog);
    return made;
  }();
  return *table;
}

const compat::res::ModuleRegistration g_resources(&Resources(), &Resources());

int CALLBACK CollectFace(const LOGFONTA* font, const TEXTMETRICA*, DWORD, LPARAM param) {
  auto* faces = reinterpret_cast<std::vector<std::string>*>(param);
  // Bounded by LF_FACESIZE in case the name fills its array with no terminator.
  std::string face(font->lfFaceName, strnlen(font->lfFaceName, LF_FACESIZE));
  // The enumeration reports a family once for each character set it supports, so repeats are
  // dropped here.
  if (!face.empty() && std::find(faces->begin(), faces->end(), face) == faces->end()) faces->push_back(face);
  // A non-zero result keeps the enumeration going.
  return 1;
}

std::vector<std::string> SplitComma(const std::string& text) {
  std::vector<std::string> parts;
  std::string current;
  // Steps by whole GBK characters, as face names are often double-byte. Parts aren't trimmed: in
  // "Arial, 12, b" the size still reads, since strtol skips blanks, but " b" isn't taken as bold.
  for (size_t at = 0; at < text.size();) {
    size_t length = gbk::CharLength(text.data() + at, text.size() - at);
    if (length == 1 && text[at] == ',') {
      parts.push_back(current);
      current.clear();
    } else {
      current.append(text, at, length);
    }
    at += length;
  }
  parts.push_back(current);
  return parts;
}

}  // namespace

CFontDialog::CFontDialog(LOGFONTA* lplfInitial, DWORD dwFlags, CDC*, CWnd* pParentWnd)
    : CDialog(kTemplate, pParentWnd) {
  m_cf.Flags = dwFlags;
  // Points into this object, so m_cf's font is the same record the getters read.
  m_cf.lpLogFont = &m_lf;
  m_cf.hwndOwner = pParentWnd ? pParentWnd->GetSafeHwnd() : nullptr;
  // Kept so Apply can write the result back; the caller's record must therefore outlive the
  // dialog's run.
  m_callerFont = lplfInitial;
  if (lplfInitial) {
    m_lf = *lplfInitial;
    m_cf.Flags |= CF_INITTOLOGFONTSTRUCT;
  }
}

std::vector<std::string> CFontDialog::Faces() const {
  std::vector<std::string> faces;
  HDC dc = ::CreateDC("DISPLAY", nullptr, nullptr, nullptr);
  // The empty face name together with DEFAULT_CHARSET asks for every family in every character
  // set.
  LOGFONTA all{};
  all.lfCharSet = DEFAULT_CHARSET;
  ::EnumFontFamiliesEx(dc, &all, CollectFace, reinterpret_cast<LPARAM>(&faces), 0);
  ::DeleteDC(dc);
  return faces;
}

// The font record from a choice: the face must be one of the list, the size a whole number of points.
bool CFontDialog::Apply(const std::string& face, int points, bool bold, bool italic, bool underline, bool strike) {
  std::vector<std::string> faces = Faces();
  // Refuses before anything is written, so a bad choice leaves m_lf and the caller's font alone.
  if (std::find(faces.begin(), faces.end(), face) == faces.end() || points < 1 || points > 1638) return false;
  // Starting from the present font keeps the fields the dialog doesn't offer, such as the
  // escapement.
  LOGFONTA font = m_lf;
  std::memset(font.lfFaceName, 0, sizeof font.lfFaceName);
  // Copies at most LF_FACESIZE - 1 bytes; the cleared array supplies the terminator.
  std::memcpy(font.lfFaceName, face.data(), std::min(face.size(), sizeof font.lfFaceName - 1));
  // Points to pixels at 96 per inch: 12 points give -MulDiv(12, 96, 72) = -16. The minus sign asks
  // for character height instead of cell height.
  font.lfHeight = -MulDiv(points, 96, 72);
  font.lfWidth = 0;
  font.lfWeight = bold ? FW_BOLD : FW_NORMAL;
  font.lfItalic = italic ? 1 : 0;
  // Without CF_EFFECTS both effects are cleared, whatever the queued text, the hidden boxes or the
  // initial font say.
  font.lfUnderline = (m_cf.Flags & CF_EFFECTS) && underline ? 1 : 0;
  font.lfStrikeOut = (m_cf.Flags & CF_EFFECTS) && strike ? 1 : 0;
  if (font.lfCharSet == 0) font.lfCharSet = DEFAULT_CHARSET;
  m_lf = font;
  // iPointSize is in tenths of a point: 12 points are stored as 120.
  m_cf.iPointSize = points * 10;
  if (m_callerFont) *m_callerFont = m_lf;
  return true;
}

INT_PTR CFontDialog::DoModal() {
  for (;;) {
    compat::modal::Answer answer;
    bool queued = compat::modal::TakeAnswer(answer);
    // With nothing queued and nobody to ask, the dialog cancels, so refused answers can't keep the
    // loop running.
    if (!queued && !compat::modal::IsInteractive()) {
      compat::modal::LogDefaultAnswer("font dialog", IDCANCEL);
      return IDCANCEL;
    }
    if (queued && !answer.action) {
      if (answer.result != IDOK) return IDCANCEL;
      // The text is face, size and then style letters in any order: "Arial,12,b,u" is 12-point
      // bold underlined. Unknown letters are passed over.
      std::vector<std::string> parts = SplitComma(answer.text);
      bool flags[4] = {false, false, false, false};
      for (size_t i = 2; i < parts.size(); ++i) {
        if (parts[i] == "b") flags[0] = true;
        else if (parts[i] == "i") flags[1] = true;
        else if (parts[i] == "u") flags[2] = true;
        else if (parts[i] == "s") flags[3] = true;
      }
      char* end = nullptr;
      long points = parts.size() >= 2 ? std::strtol(parts[1].c_str(), &end, 10) : 0;
      // The whole size part must be a number, so "12pt" is refused. An empty size reads as 0,
      // which Apply turns down. A refused answer is traced and the next one is tried.
      if (parts.size() >= 2 && end && *end == '\0' &&
          Apply(parts[0], static_cast<int>(points), flags[0], flags[1], flags[2], flags[3])) {
        return IDOK;
      }
      TRACE("font dialog: \"%s\" names no face and size\n", answer.text.c_str());
      continue;
    }
    m_pendingAction = queued ? answer.action : nullptr;
    INT_PTR result = CDialog::DoModal();
    m_pendingAction = nullptr;
    // Whatever else the window returns, such as a failure to open, is reported as a cancel.
    return result == IDOK ? IDOK : IDCANCEL;
  }
}

BOOL CFontDialog::OnInitDialog() {
  CDialog::OnInitDialog();
  HWND faceList = ::GetDlgItem(m_hWnd, IDC_FONT_FACE);
  for (const std::string& face : Faces()) ::SendMessage(faceList, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(face.c_str()));
  std::string current(m_lf.lfFaceName, strnlen(m_lf.lfFaceName, LF_FACESIZE));
  // Searches from the top; a negative result means the font's face isn't installed, and the first
  // line is chosen instead.
  if (::SendMessage(faceList, CB_SELECTSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(current.c_str())) < 0) {
    ::SendMessage(faceList, CB_SETCURSEL, 0, 0);
  }
  HWND sizeList = ::GetDlgItem(m_hWnd, IDC_FONT_SIZE);
  for (int size : kSizes) ::SendMessage(sizeList, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(std::to_string(size).c_str()));
  // Undoes the conversion in Apply for a negative height: -16 gives MulDiv(16, 72, 96) = 12. A
  // height of 0 shows 9.
  int points = m_lf.lfHeight < 0 ? MulDiv(-m_lf.lfHeight, 72, 96) : (m_lf.lfHeight > 0 ? m_lf.lfHeight : 9);
  SetDlgItemInt(IDC_FONT_SIZE, static_cast<UINT>(points), FALSE);
  // Semibold and heavier count as bold. Apply writes just FW_BOLD or FW_NORMAL, so a semibold font
  // comes back as bold after OK.
  CheckDlgButton(IDC_FONT_BOLD, m_lf.lfWeight >= FW_SEMIBOLD ? BST_CHECKED : BST_UNCHECKED);
  CheckDlgButton(IDC_FONT_ITALIC, m_lf.lfItalic ? BST_CHECKED : BST_UNCHECKED);
  CheckDlgButton(IDC_FONT_UNDERLINE, m_lf.lfUnderline ? BST_CHECKED : BST_UNCHECKED);
  CheckDlgButton(IDC_FONT_STRIKEOUT, m_lf.lfStrikeOut ? BST_CHECKED : BST_UNCHECKED);
  HWND colors = ::GetDlgItem(m_hWnd, IDC_FONT_COLOR);
  // Stays at the first entry, black, when rgbColors matches nothing in the table.
  int chosen = 0;
  for (size_t i = 0; i < sizeof kColors / sizeof kColors[0]; ++i) {
    ::SendMessage(colors, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(kColors[i].name));
    ::SendMessage(colors, CB_SETITEMDATA, i, static_cast<LPARAM>(kColors[i].color));
    if (kColors[i].color == m_cf.rgbColors) chosen = static_cast<int>(i);
  }
  ::SendMessage(colors, CB_SETCURSEL, static_cast<WPARAM>(chosen), 0);
  if (!(m_cf.Flags & CF_EFFECTS)) {
    // Hidden controls keep their state; Apply and OnOK test CF_EFFECTS again, so that state has no
    // effect on the result.
    for (int id : {IDC_FONT_UNDERLINE, IDC_FONT_STRIKEOUT, IDC_FONT_COLOR}) ::ShowWindow(::GetDlgItem(m_hWnd, id), SW_HIDE);
  }
  // Runs after initialisation, once the modal loop takes the message, when all controls are
  // filled.
  if (m_pendingAction) ::PostMessage(m_hWnd, kRunAction, 0, 0);
  return TRUE;
}

void CFontDialog::OnOK() {
  char face[LF_FACESIZE * 2] = {};
  GetDlgItemText(IDC_FONT_FACE, face, sizeof face);
  BOOL ok = FALSE;
  int points = static_cast<int>(GetDlgItemInt(IDC_FONT_SIZE, &ok, FALSE));
  // ok is false for a blank or non-numeric size. Apply comes before EndDialog, so a refusal shows
  // the message and leaves the window open for another try.
  if (!ok || !Apply(face, points, IsDlgButtonChecked(IDC_FONT_BOLD) == BST_CHECKED,
                    IsDlgButtonChecked(IDC_FONT_ITALIC) == BST_CHECKED,
                    IsDlgButtonChecked(IDC_FONT_UNDERLINE) == BST_CHECKED,
                    IsDlgButtonChecked(IDC_FONT_STRIKEOUT) == BST_CHECKED)) {
    ::MessageBox(m_hWnd, "请选择字体并输入 1 到 1638 之间的字号。", "字体", MB_OK | MB_ICONWARNING);
    return;
  }
  if (m_cf.Flags & CF_EFFECTS) {
    int index = static_cast<int>(::SendDlgItemMessage(m_hWnd, IDC_FONT_COLOR, CB_GETCURSEL, 0, 0));
    // Reads the colour attached to the line; with no selection the earlier colour stays.
    if (index >= 0) m_cf.rgbColors = static_cast<COLORREF>(::SendDlgItemMessage(m_hWnd, IDC_FONT_COLOR, CB_GETITEMDATA, index, 0));
  }
  EndDialog(IDOK);
}

LRESULT CFontDialog::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == kRunAction) {
    // Moved out first, so the action runs once even if the message arrives again.
    auto action = std::move(m_pendingAction);
    m_pendingAction = nullptr;
    if (action) action(m_hWnd);
    return 0;
  }
  return CDialog::WindowProc(message, wParam, lParam);
}

// A null pointer is ignored.
void CFontDialog::GetCurrentFont(LOGFONTA* lplf) {
  if (lplf) *lplf = m_lf;
}

CString CFontDialog::GetFaceName() const {
  return CString(std::string(m_lf.lfFaceName, strnlen(m_lf.lfFaceName, LF_FACESIZE)).c_str());
}

// In tenths of a point, so a 12-point choice returns 120. Apply sets it; the constructor doesn't
// work it out from the initial font.
int CFontDialog::GetSize() const { return m_cf.iPointSize; }
