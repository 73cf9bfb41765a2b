// The window-property dialog of a new display window.
#include "Drafton/WndPropertyDlg.h"

#include <cstdlib>

#include "Drafton/DraftonApp.h"
#include "Drafton/ProjectFile.h"
#include "Drafton/ProjectGraph.h"
#include "afxcdlg.h"
#include "afxcontrols.h"
#include "app_ids.h"
#include "compat/gbk.h"
#include "compat/paths.h"
#include "compat/profile.h"
#include "compat/whole_number.h"

namespace {

// Collects the name, file, position, style and zoom options for a display window, either for a new
// file or from an existing one. Handlers keep the option members in step with the buttons, while
// the text fields are copied in and out by ReadControls and WriteControls. Choosing a template or
// browsing to a file fills the fields in advance. OnOK checks everything before it creates a
// folder or stores a template, and TypedRect then gives the accepted rectangle. Templates live in
// an INI file as a count plus numbered entries.
constexpr char kSection[] = "全局定义";

// The variable is read on each call; getenv gives null when it is unset, and that is passed on as
// it is.
std::string Root() { return drafton::TrimmedRoot(std::getenv("KVROOT")); }

std::string ProjectName() {
  auto* app = static_cast<CDraftonApp*>(AfxGetApp());
  return app != nullptr ? app->m_szProjectName : "";
}

// Far past any screen, and small enough that a corner plus a size stays an int.
constexpr int kWindowReach = 1000000;

// Stops at the first field that is not a whole number within the limits. Zero and negative sizes
// pass here; OnOK refuses them. With both at the limit, x plus width is 2000000, which still fits
// an int.
bool ReadWindowRect(const CString& xText, const CString& yText, const CString& widthText, const CString& heightText,
                    int& x, int& y, int& width, int& height) {
  return compat::ParseWholeNumber(static_cast<LPCSTR>(xText), x, -kWindowReach, kWindowReach) &&
         compat::ParseWholeNumber(static_cast<LPCSTR>(yText), y, -kWindowReach, kWindowReach) &&
         compat::ParseWholeNumber(static_cast<LPCSTR>(widthText), width, -kWindowReach, kWindowReach) &&
         compat::ParseWholeNumber(static_cast<LPCSTR>(heightText), height, -kWindowReach, kWindowReach);
}

CString Number(int value) {
  CString text;
  text.Format("%d", value);
  return text;
}

}  // namespace

// The two ranges need consecutive control ids, since OnStyle takes the style from the distance to
// the first id.
BEGIN_MESSAGE_MAP(CMultiWndProDlg, CDialog)
ON_CBN_SELCHANGE(IDC_WP_TEMPLATES, OnTemplateChosen)
ON_COMMAND_RANGE(IDC_WP_REPLACE, IDC_WP_POPUP, OnStyle)
ON_COMMAND_RANGE(IDC_WP_INIT_NO, IDC_WP_INIT_YES, OnInitShow)
ON_BN_CLICKED(IDC_WP_NEW_FILE, OnNewFile)
ON_BN_CLICKED(IDC_WP_OLD_FILE, OnOldFile)
ON_BN_CLICKED(IDC_WP_NO_ZOOM, OnNoZoom)
ON_BN_CLICKED(IDC_WP_ZOOM, OnZoom)
ON_BN_CLICKED(IDC_WP_PAN_ONLY, OnPanOnly)
ON_BN_CLICKED(IDC_WP_BROWSE, OnBrowse)
END_MESSAGE_MAP()

CMultiWndProDlg::CMultiWndProDlg(CWnd* pParent) : CDialog(IDD_WND_PROPERTY, pParent) {}

std::string CMultiWndProDlg::TemplateFile() { return Root() + "\\cfg\\graphset\\GraphWnddef.ini"; }

BOOL CMultiWndProDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  CheckRadioButton(IDC_WP_REPLACE, IDC_WP_POPUP, IDC_WP_REPLACE);
  CheckRadioButton(IDC_WP_INIT_NO, IDC_WP_INIT_YES, IDC_WP_INIT_NO);
  CheckRadioButton(IDC_WP_NEW_FILE, IDC_WP_OLD_FILE, IDC_WP_NEW_FILE);
  CheckRadioButton(IDC_WP_NO_ZOOM, IDC_WP_ZOOM, IDC_WP_NO_ZOOM);
  GetDlgItem(IDC_WP_BROWSE)->EnableWindow(FALSE);
  GetDlgItem(IDC_WP_PAN_ONLY)->EnableWindow(FALSE);
  // Checking a button from code sends no click, so the members are set by hand to match the
  // buttons above.
  m_nNewFile = 1;
  m_nInitShow = 0;
  m_nStyle = 0;
  m_nZoom = 0;
  m_nPanOnly = 0;
  const std::string file = TemplateFile();
  const int n = static_cast<int>(GetPrivateProfileInt(kSection, "窗口个数", 0, file.c_str()));
  // The count comes from a file, so the loop stops at 1000 entries whatever it says.
  for (int i = 1; i <= n && i <= 1000; ++i) {
    char key[32], value[64] = {};
    std::snprintf(key, sizeof key, "窗口%d", i);
    GetPrivateProfileString(kSection, key, "", value, sizeof value, file.c_str());
    SendDlgItemMessage(IDC_WP_TEMPLATES, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(value));
  }
  // Setting the selection from code sends no change notification: the first template is shown, but
  // the fields are filled only when the user picks one.
  if (SendDlgItemMessage(IDC_WP_TEMPLATES, CB_GETCOUNT) > 0) SendDlgItemMessage(IDC_WP_TEMPLATES, CB_SETCURSEL, 0);
  return TRUE;
}

void CMultiWndProDlg::ReadControls() {
  GetDlgItemText(IDC_WP_NAME, m_strName);
  GetDlgItemText(IDC_WP_X, m_strX);
  GetDlgItemText(IDC_WP_Y, m_strY);
  GetDlgItemText(IDC_WP_WIDTH, m_strWidth);
  GetDlgItemText(IDC_WP_HEIGHT, m_strHeight);
}

void CMultiWndProDlg::WriteControls() {
  SetDlgItemText(IDC_WP_NAME, m_strName);
  SetDlgItemText(IDC_WP_X, m_strX);
  SetDlgItemText(IDC_WP_Y, m_strY);
  SetDlgItemText(IDC_WP_WIDTH, m_strWidth);
  SetDlgItemText(IDC_WP_HEIGHT, m_strHeight);
}

void CMultiWndProDlg::OnTemplateChosen() {
  // The typed name has to be read first, or WriteControls would put an older one back.
  ReadControls();
  const int chosen = static_cast<int>(SendDlgItemMessage(IDC_WP_TEMPLATES, CB_GETCURSEL));
  if (chosen < 0) return;
  char value[256] = {};
  // The length leaves out the terminator, so 255 characters is the longest text that fits the
  // buffer.
  if (SendDlgItemMessage(IDC_WP_TEMPLATES, CB_GETLBTEXTLEN, chosen) >= static_cast<LRESULT>(sizeof value)) return;
  SendDlgItemMessage(IDC_WP_TEMPLATES, CB_GETLBTEXT, chosen, reinterpret_cast<LPARAM>(value));
  CString text(value);
  int x = 0, y = 0, w = 0, h = 0;
  // A value without its three commas is no template.
  if (!drafton::ParseRectTemplate(text.operator LPCTSTR(), x, y, w, h)) return;
  m_strX = Number(x);
  m_strY = Number(y);
  m_strWidth = Number(w);
  m_strHeight = Number(h);
  WriteControls();
}

void CMultiWndProDlg::OnStyle(UINT id) { m_nStyle = static_cast<int>(id - IDC_WP_REPLACE); }
void CMultiWndProDlg::OnInitShow(UINT id) { m_nInitShow = id == IDC_WP_INIT_YES ? 1 : 0; }

void CMultiWndProDlg::OnNewFile() {
  m_nNewFile = 1;
  GetDlgItem(IDC_WP_BROWSE)->EnableWindow(FALSE);
  GetDlgItem(IDC_WP_NAME)->EnableWindow(TRUE);
}

// The name field is disabled because the name now comes from the file picked in OnBrowse.
void CMultiWndProDlg::OnOldFile() {
  m_nNewFile = 0;
  GetDlgItem(IDC_WP_BROWSE)->EnableWindow(TRUE);
  GetDlgItem(IDC_WP_NAME)->EnableWindow(FALSE);
}

void CMultiWndProDlg::OnNoZoom() {
  m_nZoom = 0;
  GetDlgItem(IDC_WP_PAN_ONLY)->EnableWindow(FALSE);
}

// Pan-only is a choice within zooming, so its box is enabled only while zoom is on.
void CMultiWndProDlg::OnZoom() {
  m_nZoom = 1;
  GetDlgItem(IDC_WP_PAN_ONLY)->EnableWindow(TRUE);
}

void CMultiWndProDlg::OnPanOnly() { m_nPanOnly = IsDlgButtonChecked(IDC_WP_PAN_ONLY) ? 1 : 0; }

// Takes the path and name of an existing display and, if the file opens, its zoom, style and
// rectangle too. If it does not open, the path and name are still taken and the other fields stay
// as they were.
void CMultiWndProDlg::OnBrowse() {
  ReadControls();
  const std::string root = Root();
  CFileDialog dialog(FALSE, "Svm", "*.Svm", OFN_HIDEREADONLY | OFN_FILEMUSTEXIST, "图形文件 (*.Svm)|*.Svm||");
  // Only the pointer is stored, so root must stay alive until DoModal returns.
  dialog.m_ofn.lpstrInitialDir = root.c_str();
  if (dialog.DoModal() != IDOK) return;
  const std::string full = dialog.GetPathName().operator LPCTSTR();
  if (dialog.GetFileName().GetLength() > 64) {
    AfxMessageBox("文件名长度溢出!");
    m_strPath.Empty();
    return;
  }
  const std::string relative = drafton::RelativeToRoot(full, root, false);
  // The record keeps paths relative to the root, so a file that gives no such path is refused and
  // the earlier choice is cleared.
  if (relative.empty() || !drafton::IsSafeRelativePath(relative)) {
    AfxMessageBox("文件选择路径不对!");
    m_strPath.Empty();
    return;
  }
  m_strName = drafton::FileTitleOf(full, 0).c_str();
  CProjectGraph display;
  if (display.OpenPic(full.c_str()) > 0) {
    m_nZoom = display.GetZoomFlag() != 0 ? 1 : 0;
    CheckRadioButton(IDC_WP_NO_ZOOM, IDC_WP_ZOOM, m_nZoom ? IDC_WP_ZOOM : IDC_WP_NO_ZOOM);
    GetDlgItem(IDC_WP_PAN_ONLY)->EnableWindow(m_nZoom);
    if (m_nZoom) {
      m_nPanOnly = display.GetPanOnly();
      CheckDlgButton(IDC_WP_PAN_ONLY, m_nPanOnly ? 1 : 0);
    }
    // Only the low byte holds the style: 0x0102 gives 2. A value above 2 has no button, so the
    // current style stays.
    const int style = display.GetDisplayStyle() & 0xFF;
    if (style <= 2) {
      m_nStyle = style;
      CheckRadioButton(IDC_WP_REPLACE, IDC_WP_POPUP, IDC_WP_REPLACE + style);
    }
    CRect rect = display.GetClientRect();
    m_strX = Number(rect.left);
    m_strY = Number(rect.top);
    // The dialog works with sizes, not edges: left 100 and right 500 give a width of 400.
    m_strWidth = Number(rect.Width());
    m_strHeight = Number(rect.Height());
    display.ClosePic();
  }
  m_strPath = relative.c_str();
  WriteControls();
}

// Returns 0 for a bad name and creates nothing. For a good one it also makes the folder part, if
// there is one, under the project's graph folder.
int CMultiWndProDlg::CheckWindowName(const char* name) {
  std::string folder;
  if (!drafton::CheckWindowNameText(name != nullptr ? name : "", &folder)) return 0;
  if (!folder.empty()) compat::MakeDirectories(Root() + "\\graph\\" + ProjectName() + "\\" + folder);
  return 1;
}

void CMultiWndProDlg::OnOK() {
  ReadControls();
  if (m_strName.IsEmpty()) {
    AfxMessageBox("文件名不能为空!");
    if (!m_nNewFile) m_strPath.Empty();
    return;
  }
  if (m_nNewFile) {
    if (!drafton::CheckWindowNameText(m_strName.operator LPCTSTR(), nullptr)) {
      AfxMessageBox("窗口名称输入有误!");
      return;
    }
    m_strNameCopy = m_strName;
    // Project "plant" and name "pump" give "\graph\plant\pump.SVM", relative to the root.
    m_strPath = ("\\graph\\" + ProjectName() + "\\" + m_strName.operator LPCTSTR() + ".SVM").c_str();
  } else if (m_strPath.IsEmpty()) {
    AfxMessageBox("文件名不能为空!");
    return;
  }
  int x = 0, y = 0, width = 0, height = 0;
  if (!ReadWindowRect(m_strX, m_strY, m_strWidth, m_strHeight, x, y, width, height)) {
    AfxMessageBox("窗口位置和长宽必须是整数!");
    return;
  }
  if (width <= 0 || height <= 0) {
    AfxMessageBox("窗口长宽必须大于0!");
    return;
  }
  // Fields are never cut: a path or name that does not fit its record is refused.
  if (m_strPath.GetLength() >= static_cast<int>(drafton::kWndPathField) ||
      drafton::FileTitleOf(m_strPath.operator LPCTSTR(), 0).size() >= drafton::kWndNameField) {
    AfxMessageBox("名称或路径过长,无法使用!");
    return;
  }
  // Comes after all the checks, so a refused entry leaves no folder behind.
  if (m_nNewFile) CheckWindowName(m_strName.operator LPCTSTR());
  if (IsDlgButtonChecked(IDC_WP_STORE)) {
    char text[64];
    // With the limits checked above, the text is at most 33 characters, so it fits both this
    // buffer and the 64 used for reading back.
    std::snprintf(text, sizeof text, "%d,%d,%d,%d", x, y, width, height);
    const std::string file = TemplateFile();
    const int n = static_cast<int>(GetPrivateProfileInt(kSection, "窗口个数", 0, file.c_str()));
    bool present = false;
    for (int i = 1; i <= n && !present; ++i) {
      char key[32], value[64] = {};
      std::snprintf(key, sizeof key, "窗口%d", i);
      GetPrivateProfileString(kSection, key, "", value, sizeof value, file.c_str());
      // The whole text is compared, so only an identical rectangle counts as already stored.
      present = std::string(value) == text;
    }
    if (!present) {
      char key[32];
      // With three stored, the new entry gets number 4 and the count is rewritten as 4; without
      // the new count the entry would not be listed.
      std::snprintf(key, sizeof key, "窗口%d", n + 1);
      compat::MakeDirectories(Root() + "\\cfg\\graphset");
      WritePrivateProfileString(kSection, key, text, file.c_str());
      WritePrivateProfileString(kSection, "窗口个数", Number(n + 1).operator LPCTSTR(), file.c_str());
    }
  }
  CDialog::OnOK();
}

// Built from the text last read by ReadControls, so it is meant for use after OnOK has accepted
// the fields; the result of the parse is not looked at. Position 100,50 with size 300 by 200 gives
// the corners 100,50 and 400,250.
CRect CMultiWndProDlg::TypedRect() const {
  int x = 0, y = 0, width = 0, height = 0;
  ReadWindowRect(m_strX, m_strY, m_strWidth, m_strHeight, x, y, width, height);
  return CRect(x, y, x + width, y + height);
}
