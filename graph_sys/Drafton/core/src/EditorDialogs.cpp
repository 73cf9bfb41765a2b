// The editor's small dialogs. Their templates are in res/core.rc.
#include "Drafton/EditorDialogs.h"

#include <cstdlib>
#include <string>

#include "Drafton/EditorDefaults.h"
#include "Jonquel/Login.h"
#include "afxcdlg.h"
#include "afxcontrols.h"
#include "compat/crt_functions.h"
#include "compat/gbk.h"
#include "compat/paths.h"
#include "compat/whole_number.h"
#include "compat/secret_memory.h"
#include "core_ids.h"

// ---- Text input ---------------------------------------------------------------------------------

CTextEditDlg1::CTextEditDlg1(int mode, CWnd* parent) : CDialog(IDD_TEXTEDIT, parent), m_nMode(mode) {}

void CTextEditDlg1::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  DDX_Text(pDX, IDC_TEXTEDIT_TEXT, m_strText);
}

BOOL CTextEditDlg1::OnInitDialog() {
  CDialog::OnInitDialog();
  SetWindowText("设置");
  CWnd* edit = GetDlgItem(IDC_TEXTEDIT_TEXT);
  CWnd* states = GetDlgItem(IDC_TEXTEDIT_STATES);
  BOOL focusSet = FALSE;
  switch (m_nMode) {
    case 1:
    case 2: {
      CString number;
      number.Format("%d", m_nNumber);
      SetDlgItemText(IDC_TEXTEDIT_TEXT, number);
      if (edit != nullptr) edit->SetFocus();
      if (states != nullptr) states->ShowWindow(SW_HIDE);
      focusSet = TRUE;
      break;
    }
    // OnOK takes the index of the selected row as the state number, so the rows must stand in the
    // order 0 to m_nStateCount - 1.
    case 3: {
      if (edit != nullptr) edit->ShowWindow(SW_HIDE);
      for (int i = 0; i < m_nStateCount; ++i) {
        CString entry;
        entry.Format("对象状态:%d", i);
        SendDlgItemMessage(IDC_TEXTEDIT_STATES, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(static_cast<LPCSTR>(entry)));
      }
      // A negative number selects the first row. A number past the last row selects nothing, and
      // OnOK then keeps m_nNumber as it was.
      SendDlgItemMessage(IDC_TEXTEDIT_STATES, LB_SETCURSEL, m_nNumber > 0 ? m_nNumber : 0);
      if (states != nullptr) states->SetFocus();
      focusSet = TRUE;
      break;
    }
    default:
      if (states != nullptr) states->ShowWindow(SW_HIDE);
      break;
  }
  UpdateData(FALSE);
  // FALSE tells the dialog manager that the focus was set here; TRUE lets it focus the first
  // control itself.
  return focusSet ? FALSE : TRUE;
}

void CTextEditDlg1::OnOK() {
  GetDlgItemText(IDC_TEXTEDIT_TEXT, m_strText);
  // -1 stands for "no usable number". LB_GETCURSEL returns the same value (LB_ERR) when no row is
  // selected, so both branches share the test below.
  int n = -1;
  if (m_nMode == 3) {
    n = static_cast<int>(SendDlgItemMessage(IDC_TEXTEDIT_STATES, LB_GETCURSEL));
  } else {
    // The whole text is the number: "7天" is no number, and neither is one that is not above 0.
    if (!compat::ParseWholeNumber(static_cast<LPCSTR>(m_strText), n, 1)) n = -1;
  }
  // Typed "12" stores 12, while "0" leaves the earlier number standing. The dialog closes either
  // way, with no message.
  if (n >= 0) m_nNumber = n;
  CDialog::OnOK();
}

// ---- Deletion confirmation ----------------------------------------------------------------------

namespace {

// The workstation's user, when that is the editor's current user and not locked.
bool IsEditorUserLoggedIn(std::string& user) {
  jonquel::ActiveUser active;
  if (!jonquel::GetActiveUser(active)) return false;
  // m_strUser is the name as the editor last read it, so a different user at the workstation since
  // then makes this false. The out parameter is written only on success.
  if (active.login.user != static_cast<const char*>(g_EditorDefaults.m_strUser)) return false;
  user = active.login.user;
  return true;
}

// Overwrites the characters in the buffer before Empty() lets go of it. ReleaseBuffer(0) sets the
// length outright, so no terminator is searched for in the wiped text.
void WipeCString(CString& text) {
  if (text.GetLength() > 0) {
    const int length = text.GetLength();
    compat::WipeMemory(text.GetBuffer(length), static_cast<size_t>(length));
    text.ReleaseBuffer(0);
  }
  text.Empty();
}

}  // namespace

CConfirmDlg::CConfirmDlg(CWnd* parent) : CDialog(IDD_CONFIRM, parent) {}

// Any UpdateData(TRUE) fills the member through DoDataExchange, so it is wiped here as well as in
// OnOK.
CConfirmDlg::~CConfirmDlg() { WipeCString(m_strPassword); }

void CConfirmDlg::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  DDX_Text(pDX, IDC_CONFIRM_PASSWORD, m_strPassword);
}

void CConfirmDlg::OnOK() {
  GetDlgItemText(IDC_CONFIRM_PASSWORD, m_strPassword);
  std::string user;
  compat::SecretText typed(static_cast<const char*>(m_strPassword));
  // The order matters: the first call fills in the user that the second one checks, and no
  // password is checked when the users differ. Both failures end in the same message.
  bool accepted = IsEditorUserLoggedIn(user) &&
                  jonquel::CheckPassword(user, typed) == jonquel::LoginResult::kAccepted;
  // Both copies are wiped before the outcome is looked at, so neither remains while the message
  // box waits for the user.
  compat::WipeText(typed);
  WipeCString(m_strPassword);
  if (!accepted) {
    MessageBox("密码不正确!", "提示", MB_OK);
    return;
  }
  // Not CDialog::OnOK(), which would run UpdateData(TRUE) and copy the password from the control
  // into the member again after the wipe.
  EndDialog(IDOK);
}

// ---- Sub-window files ---------------------------------------------------------------------------

namespace {

// The two arrays and m_strChild run in parallel: index i is the same sub-window in each.
// ChooseSubWindowFile counts from 1 instead.
constexpr int kChildIds[4] = {IDC_CHILD_FILE1, IDC_CHILD_FILE2, IDC_CHILD_FILE3, IDC_CHILD_FILE4};
constexpr int kChooseIds[4] = {IDC_CHILD_CHOOSE1, IDC_CHILD_CHOOSE2, IDC_CHILD_CHOOSE3, IDC_CHILD_CHOOSE4};

// The part of an upper-cased path below KVROOT\GRAPH\; empty when the path lies elsewhere or
// climbs out with "..".
std::string BelowGraphFolder(const std::string& path) {
  std::string root = compat::KvRoot();
  if (root.empty()) return std::string();
  // The closing backslash keeps a sibling such as "graph2" from matching. With the root "D:\kv",
  // the path "d:\kv\graph\st1\a.svm" gives "ST1\A.SVM".
  std::string prefix = gbk::ToUpper(root + "\\graph\\");
  std::string upper = gbk::ToUpper(path);
  if (upper.compare(0, prefix.size(), prefix) != 0) return std::string();
  std::string relative = upper.substr(prefix.size());
  for (const std::string& part : gbk::SplitBackslash(relative))
    if (part.empty() || part == "." || part == "..") return std::string();
  return relative;
}

}  // namespace

CChildGraphDlg::CChildGraphDlg(CWnd* parent) : CDialog(IDD_CHILDGRAPH, parent) {}

void CChildGraphDlg::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  for (int i = 0; i < 4; ++i) DDX_Text(pDX, kChildIds[i], m_strChild[i]);
}

// Catches the four choose buttons by id in one loop instead of by message map entries; other
// commands and notifications go on to the base class.
BOOL CChildGraphDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
  const int id = LOWORD(wParam);
  if (HIWORD(wParam) == BN_CLICKED)
    for (int i = 0; i < 4; ++i)
      if (id == kChooseIds[i]) {
        ChooseSubWindowFile(i + 1);
        return TRUE;
      }
  return CDialog::OnCommand(wParam, lParam);
}

void CChildGraphDlg::ChooseSubWindowFile(int k) {
  if (k < 1 || k > 4) return;
  // Takes over what was typed in all four boxes. The UpdateData(FALSE) at the end rewrites them
  // all from the members and would otherwise undo unsaved typing.
  UpdateData(TRUE);
  std::string root = compat::KvRoot();
  if (!root.empty()) SetCurrentDirectory(root.c_str());
  // FALSE makes this a save dialog, so a file that does not exist yet can be named; "Svm" is added
  // when no extension is typed.
  CFileDialog dialog(FALSE, "Svm", "*.Svm", OFN_HIDEREADONLY, "图形文件 (*.Svm)|*.Svm||", this);
  if (dialog.DoModal() == IDOK) {
    std::string relative = BelowGraphFolder(static_cast<const char*>(dialog.GetPathName()));
    if (relative.empty())
      AfxMessageBox("文件选择路径不对!");
    else
      m_strChild[k - 1] = relative.c_str();
  }
  UpdateData(FALSE);
}

// ---- Editing options ----------------------------------------------------------------------------

COptionDlg::COptionDlg(int undoDepth, int selectMode, CWnd* parent)
    : CDialog(IDD_OPTION, parent), m_nSelectMode(selectMode), m_nUndoDepth(undoDepth) {
  ASSERT(undoDepth >= 1);
  ASSERT(selectMode == 0 || selectMode == 1);
}

void COptionDlg::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  // The member is the index of the chosen button in the radio group that starts at
  // IDC_OPTION_CROSSING: 0 for that button, 1 for the next.
  DDX_Radio(pDX, IDC_OPTION_CROSSING, m_nSelectMode);
  DDX_Text(pDX, IDC_OPTION_UNDO, m_nUndoDepth);
  DDX_Text(pDX, IDC_OPTION_NUDGE, m_nNudgeStep);
  DDX_Text(pDX, IDC_OPTION_MAXZOOM, m_dMaxZoom);
  DDX_Text(pDX, IDC_OPTION_MINZOOM, m_dMinZoom);
  DDX_Text(pDX, IDC_OPTION_GRIDWIDTH, m_nGridWidth);
  DDX_Check(pDX, IDC_OPTION_CONTINUOUS, m_bContinuousCreate);
  DDX_Check(pDX, IDC_OPTION_FOLLOWLAYER, m_bFollowLayer);
  DDX_Check(pDX, IDC_OPTION_LINKDATA, m_bLinkDataDirect);
  DDX_Check(pDX, IDC_OPTION_GRIDLINES, m_bGridLines);
  DDX_Check(pDX, IDC_OPTION_GRIDSNAP, m_bGridSnap);
}

// The members are filled before the base call because CDialog::OnInitDialog shows them through
// UpdateData(FALSE). Undo depth and selection mode come from the constructor; OnOK leaves them in
// the members and does not store them in g_EditorDefaults.
BOOL COptionDlg::OnInitDialog() {
  const CEditorDefaults& d = g_EditorDefaults;
  m_dMaxZoom = d.m_dMaxZoom;
  m_dMinZoom = d.m_dMinZoom;
  m_nNudgeStep = d.m_nNudgeStep;
  m_bContinuousCreate = d.m_bContinuousCreate;
  m_bLinkDataDirect = d.m_bLinkDataDirect;
  // Only mode 0 shows as checked. Any other mode shows as unchecked, and OnOK then stores it as 1.
  m_bFollowLayer = d.m_byDispMode == 0 ? 1 : 0;
  // The width the canvas draws with, which the rule below accepts.
  m_nGridWidth = d.GridWidthInUse();
  m_bGridLines = d.m_bGridLines;
  m_bGridSnap = d.m_bGridSnap;
  return CDialog::OnInitDialog();
}

void COptionDlg::OnOK() {
  // A field that is not a number has told the user so; the dialog stays open on it rather than
  // storing the value it had before as if it had been accepted.
  if (!UpdateData(TRUE)) return;
  // The first rule broken is the one reported. All rules are tested before the first store below,
  // so a refusal leaves g_EditorDefaults untouched and the dialog open.
  const char* refusal = nullptr;
  if (m_nUndoDepth <= 0)
    refusal = "UR次数必需大于0";
  else if (m_dMaxZoom < 0.0 || m_dMinZoom < 0.0)
    refusal = "缩放比例上下限不能小于0";
  else if (m_nNudgeStep <= 0)
    refusal = "微移不长必需大于0";
  else if (m_nGridWidth < CEditorDefaults::kMinGridWidth)
    refusal = "网格宽度不能小于5";
  if (refusal != nullptr) {
    AfxMessageBox(refusal, MB_ICONINFORMATION);
    return;
  }
  CEditorDefaults& d = g_EditorDefaults;
  d.m_nGridWidth = m_nGridWidth;
  d.m_dMaxZoom = m_dMaxZoom;
  d.m_dMinZoom = m_dMinZoom;
  d.m_nNudgeStep = m_nNudgeStep;
  d.m_bContinuousCreate = m_bContinuousCreate;
  d.m_bLinkDataDirect = m_bLinkDataDirect;
  d.m_byDispMode = m_bFollowLayer ? 0 : 1;
  d.m_bGridLines = m_bGridLines;
  d.m_bGridSnap = m_bGridSnap;
  EndDialog(IDOK);
}
