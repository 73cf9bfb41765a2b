// The script editors: the check compiles, never runs; Exit and Enter close only on a stored
// script that compiles.
#include "Drafton/scripting/ScriptDlg.h"

#include <cstring>

#include "Drafton/scripting/ScriptCheck.h"
#include "Drafton/scripting/Scripting.h"
#include "Havrel/Select.h"
#include "compat/paths.h"
#include "compat/profile.h"
#include "scripting_ids.h"

namespace {
// Drives the script editors, with a shared base for the toolbar, script box, output list and
// insert lists. Text moves from the box into m_strScript and from there into StoredScript(),
// either by a successful compile or by a plain save. Exit judges the stored script and closes only
// if it passes the syntax check. CScriptRunDlg adds a switch between two script kinds and a list
// of points; m_nScriptKind must be set before the stored script is read or shown.
constexpr int kMaxEntry = 63;

// Entries are numbered from 1 and blank ones are skipped, so a list position need not equal the
// key number: with entry 2 of 3 blank, two remain. The prompt goes in last but at position 0,
// where InsertEntry ignores it.
void LoadEntries(CComboBox& box, const std::string& ini, const char* countKey, const char* keyFormat,
                 const char* first) {
  box.ResetContent();
  // Without KVROOT there is no configuration to read: the first entry alone.
  const int n = ini.empty() ? 0 : ::GetPrivateProfileInt("全局定义", countKey, 0, ini.c_str());
  for (int i = 1; i <= n; ++i) {
    char key[32];
    snprintf(key, sizeof key, keyFormat, i);
    char value[kMaxEntry + 1] = {};
    ::GetPrivateProfileString("全局定义", key, "", value, sizeof value, ini.c_str());
    if (value[0]) box.AddString(value);
  }
  box.InsertString(0, first);
  box.SetCurSel(0);
}
}  // namespace

BEGIN_MESSAGE_MAP(CScriptEditorBase, CDialog)
  ON_COMMAND(ID_SCRIPT_COMPILE, OnCompile)
  ON_COMMAND(ID_SCRIPT_SAVE, OnSave)
  ON_COMMAND(ID_SCRIPT_EXIT, OnExit)
  ON_COMMAND(ID_SCRIPT_HELP, OnHelp)
  ON_CBN_SELCHANGE(IDC_SCRIPT_FUNCTIONS, OnInsertFunction)
  ON_CBN_SELCHANGE(IDC_SCRIPT_KEYWORDS, OnInsertKeyword)
END_MESSAGE_MAP()

CScriptEditorBase::CScriptEditorBase(UINT templateId, CWnd* pParent) : CDialog(templateId, pParent) {}

void CScriptEditorBase::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_SCRIPT_OUTPUT, m_listOutput);
  DDX_Control(pDX, IDC_SCRIPT_BOX, m_editScript);
  DDX_Control(pDX, IDC_SCRIPT_FUNCTIONS, m_comboFunction);
  DDX_Control(pDX, IDC_SCRIPT_KEYWORDS, m_comboKeyword);
}

BOOL CScriptEditorBase::OnInitDialog() {
  CDialog::OnInitDialog();
  // Without a toolbar the setup stops here: the script is not loaded and the lists stay unfilled,
  // yet the dialog still opens.
  if (!m_wndToolBar.CreateEx(this, TBSTYLE_FLAT,
                             WS_CHILD | WS_VISIBLE | CBRS_TOP | CBRS_GRIPPER | CBRS_TOOLTIPS | CBRS_FLYBY |
                                 CBRS_SIZE_DYNAMIC,
                             CRect(0, 0, 0, 0), AFX_IDW_CONTROLBAR_FIRST) ||
      !m_wndToolBar.LoadToolBar(IDR_SCRIPT_TOOLBAR)) {
    TRACE0("Failed to create toolbar\n");
    return TRUE;
  }
  RepositionBars(AFX_IDW_CONTROLBAR_FIRST, AFX_IDW_CONTROLBAR_LAST, 0);
  // Zero lifts the edit control's default limit on typed text, which a long script could reach.
  m_editScript.SetLimitText(0);
  m_strScript = StoredScript();
  m_listOutput.SetExtendedStyle(m_listOutput.GetExtendedStyle() | LVS_EX_FULLROWSELECT);
  CRect client;
  m_listOutput.GetClientRect(&client);
  m_listOutput.InsertColumn(0, "编译输出", LVCFMT_LEFT, client.Width());
  LoadInsertLists();
  ShowScriptBox();
  return TRUE;
}

void CScriptEditorBase::ReadControls() { ReadScriptBox(); }

void CScriptEditorBase::ReadScriptBox() {
  if (m_editScript.m_hWnd) m_editScript.GetWindowText(m_strScript);
}

void CScriptEditorBase::ShowScriptBox() {
  if (m_editScript.m_hWnd) m_editScript.SetWindowText(m_strScript);
}

void CScriptEditorBase::AddOutput(const CString& line) {
  // Inserting at row 0 keeps the newest message on top.
  if (m_listOutput.m_hWnd) m_listOutput.InsertItem(0, line);
}

// With report 0 it checks the stored script silently and changes nothing. Otherwise it checks
// m_strScript, so the caller must read the controls first, and stores the text only on success; a
// failure adds the compiler's message to the output.
int CScriptEditorBase::Compile(int report) {
  if (!report) return drafton::CheckScriptSyntax(StoredScript(), nullptr) ? 1 : 0;
  CString message;
  if (drafton::CheckScriptSyntax(m_strScript, &message)) {
    StoredScript() = m_strScript;
    AddOutput("编译成功!");
    return 1;
  }
  AddOutput(message);
  return 0;
}

void CScriptEditorBase::OnCompile() {
  ReadControls();
  Compile(1);
}

// Stores without a syntax check, so unfinished work can be kept, but OnExit then refuses to close
// until a stored script compiles.
void CScriptEditorBase::OnSave() {
  ReadControls();
  StoredScript() = m_strScript;
}

void CScriptEditorBase::OnExit() {
  ReadControls();
  // The check covers the stored script, not the text just read from the box.
  if (!Compile(0)) {
    AfxMessageBox("编译不成功,请重新编译!");
    return;
  }
  EndDialog(IDOK);
}

void CScriptEditorBase::LoadInsertLists() {
  const std::string root = compat::KvRoot();
  // An empty path tells LoadEntries that there is no configuration; joining an empty root would
  // instead give a path from the current drive's root.
  const std::string ini = root.empty() ? std::string() : root + "\\cfg\\graphset\\Draftonscript.ini";
  if (m_comboFunction.m_hWnd) LoadEntries(m_comboFunction, ini, "函数个数", "函数%d", "选择插入的函数");
  if (m_comboKeyword.m_hWnd) LoadEntries(m_comboKeyword, ini, "关键字个数", "关键字%d", "选择插入的关键字");
}

void CScriptEditorBase::OnInsertFunction() { InsertEntry(IDC_SCRIPT_FUNCTIONS); }
void CScriptEditorBase::OnInsertKeyword() { InsertEntry(IDC_SCRIPT_KEYWORDS); }

// Puts the chosen entry at the start of the selection and replaces nothing: "ab" with the caret
// after "a" and the entry "if" becomes "aifb". Position 0 is the prompt and is ignored.
void CScriptEditorBase::InsertEntry(int comboId) {
  CComboBox& box = comboId == IDC_SCRIPT_FUNCTIONS ? m_comboFunction : m_comboKeyword;
  const int chosen = box.GetCurSel();
  if (chosen <= 0) return;
  CString entry;
  box.GetLBText(chosen, entry);
  // The box is read first, because ShowScriptBox later overwrites it and would lose text typed
  // since the last read.
  ReadScriptBox();
  int start = 0, end = 0;
  m_editScript.GetSel(start, end);
  if (start < 0) start = 0;
  // Insertion must fall within the text, so the position is held between 0 and its length.
  if (start > m_strScript.GetLength()) start = m_strScript.GetLength();
  m_strScript.Insert(start, entry);
  ShowScriptBox();
}

// ---- One script -------------------------------------------------------------------------------

CScriptDlg::CScriptDlg(CWnd* pParent) : CScriptEditorBase(IDD_SCRIPT, pParent) {}

// ---- The three scripts of an object --------------------------------------------------------------

BEGIN_MESSAGE_MAP(CScriptRunDlg, CScriptEditorBase)
  ON_BN_CLICKED(IDC_SCRIPT_RUN, OnShowRun)
  ON_BN_CLICKED(IDC_SCRIPT_EVENT, OnShowEvent)
  ON_BN_CLICKED(IDC_SCRIPT_PICK_DI, OnPickDigital)
  ON_BN_CLICKED(IDC_SCRIPT_PICK_AI, OnPickAnalog)
  ON_EN_KILLFOCUS(IDC_SCRIPT_BOX, OnLeaveBox)
  ON_EN_KILLFOCUS(IDC_SCRIPT_POINTS, OnLeaveBox)
END_MESSAGE_MAP()

CScriptRunDlg::CScriptRunDlg(CWnd* pParent) : CScriptEditorBase(IDD_SCRIPT_RUN, pParent) {}

BOOL CScriptRunDlg::OnInitDialog() {
  // Set before the base setup, which already reads the stored script for the current kind.
  m_nScriptKind = 1;
  CScriptEditorBase::OnInitDialog();
  // The base stopped early if there is no toolbar window, so the points and the script are not
  // shown either.
  if (!m_wndToolBar.m_hWnd) return TRUE;
  SetDlgItemText(IDC_SCRIPT_POINTS, m_strPoints);
  CheckRadioButton(IDC_SCRIPT_EVENT, IDC_SCRIPT_RUN, IDC_SCRIPT_RUN);
  ShowKind(1);
  return TRUE;
}

// Extends the base reading with the points, so compile, save and exit pick up both boxes.
void CScriptRunDlg::ReadControls() {
  ReadScriptBox();
  if (GetDlgItem(IDC_SCRIPT_POINTS)) GetDlgItemText(IDC_SCRIPT_POINTS, m_strPoints);
}

void CScriptRunDlg::ShowKind(int kind) {
  // Switching shows the stored script of the other kind; unsaved text of the box is dropped.
  m_nScriptKind = kind;
  m_strScript = StoredScript();
  ShowScriptBox();
  // Points can be edited and picked only while kind 1 is shown.
  EnablePointControls(kind == 1);
}

void CScriptRunDlg::OnShowRun() {
  // The points are read before the switch so that edits to them survive it, unlike unsaved script
  // text.
  if (GetDlgItem(IDC_SCRIPT_POINTS)) GetDlgItemText(IDC_SCRIPT_POINTS, m_strPoints);
  ShowKind(1);
}

void CScriptRunDlg::OnShowEvent() {
  if (GetDlgItem(IDC_SCRIPT_POINTS)) GetDlgItemText(IDC_SCRIPT_POINTS, m_strPoints);
  ShowKind(0);
}

void CScriptRunDlg::EnablePointControls(BOOL enable) {
  for (int id : {IDC_SCRIPT_PICK_DI, IDC_SCRIPT_PICK_AI, IDC_SCRIPT_POINTS})
    if (CWnd* control = GetDlgItem(id)) control->EnableWindow(enable);
}

void CScriptRunDlg::OnPickDigital() { PickPoint(1, "D:"); }
void CScriptRunDlg::OnPickAnalog() { PickPoint(0, "A:"); }

// Appends one line to the points, such as "D:" or "A:", the picked code and a semicolon. A missing
// selector or a cancelled choice adds nothing.
void CScriptRunDlg::PickPoint(int pointClass, const char* prefix) {
  // Both boxes are rewritten at the end, so their present text has to be taken over first.
  ReadControls();
  CSelect* selector = drafton::GetScriptingPointSelector();
  if (!selector) return;
  selector->SetFilter(pointClass, -1, 0);
  _PNT record{};
  if (!selector->GetPntValue(record, 0, "", "", 0)) return;
  m_strPoints += prefix;
  // The length is bounded by the field size, since a code that fills the field may have no
  // terminator.
  m_strPoints += CString(record.szCode, static_cast<int>(strnlen(record.szCode, sizeof record.szCode)));
  m_strPoints += ";\r\n";
  SetDlgItemText(IDC_SCRIPT_POINTS, m_strPoints);
  ShowScriptBox();
}
