// The hot-link dialog: one object's first hot link, edited in the display on OK.
#include "Drafton/scripting/HotLinkDlg.h"

#include <cstdlib>
#include <cstring>
#include <string>

#include "Drafton/DisplayFileChooser.h"
#include "Drafton/PublicEdit.h"
#include "Drafton/scripting/Scripting.h"
#include "Havrel/Select.h"
#include "afxcdlg.h"
#include "compat/gbk.h"
#include "compat/paths.h"
#include "compat/profile.h"
#include "graph/BaseObj.h"
#include "graph/HotLink.h"
#include "graph/VGGraph.h"
#include "graph/ViewMark.h"
#include "scripting_ids.h"

namespace {
// Edits the type, target and note of one display object's first hot link. SetObject must run
// before the dialog opens: it picks the link, and OnInitDialog then fills the lists and selects
// the link's type. Each type choice passes through OnSelchangeLinkType, which sets the visible
// controls and loads texts from the held link, while OnBrowseTarget fills the target from a file,
// point or font chooser. The graph is changed only from OnOK, directly for a removal and otherwise
// through ApplyLink. A type number is also an index into the name table, so the order of the names
// matters.
constexpr int kTypeCount = 12;
const char* const kTypeNames[kTypeCount] = {"无链接",   "图形文件链接", "可执行文件链接", "命令消息",
                                            "单点遥控", "序控",         "弹出菜单",       "视野链接",
                                            "单点遥调", "全站停闪",     "全图停闪",       "大屏调图"};
// The link texts are 256-byte fields.
constexpr int kTextLimit = HOTLINK_TEXT_SIZE - 1;

// Callers append "\\Bin\\" to the result, so "D:\\Kv\\" is cut to "D:\\Kv" to avoid a doubled
// separator. An unset root stays empty.
std::string RootWithoutTrailingSeparators() {
  std::string root = compat::KvRoot();
  while (!root.empty() && (root.back() == '\\' || root.back() == '/')) root.pop_back();
  return root;
}

// The length test comes first because the subtraction would wrap for a text shorter than the tail:
// "a" against "exe" is simply false.
bool EndsWithNoCase(const CString& text, const char* tail) {
  const std::string s(static_cast<const char*>(text));
  const size_t n = strlen(tail);
  return s.size() >= n && gbk::CompareNoCase(s.substr(s.size() - n), tail) == 0;
}

void ShowControl(CWnd* dialog, int id, BOOL show) {
  if (CWnd* control = dialog->GetDlgItem(id)) control->ShowWindow(show ? SW_SHOW : SW_HIDE);
}
void EnableControl(CWnd* dialog, int id, BOOL enable) {
  if (CWnd* control = dialog->GetDlgItem(id)) control->EnableWindow(enable);
}
}  // namespace

namespace drafton {
// Writes thirteen numbers and then the face name, separated by commas. Height must stay first and
// face last, because MenuFontDisplay finds them by those positions.
CString MenuFontText(const LOGFONTA& f) {
  CString text;
  text.Format("%ld,%ld,%ld,%ld,%ld,%u,%u,%u,%u,%u,%u,%u,%u,%s", static_cast<long>(f.lfHeight),
              static_cast<long>(f.lfWidth), static_cast<long>(f.lfEscapement), static_cast<long>(f.lfOrientation),
              static_cast<long>(f.lfWeight), static_cast<unsigned>(f.lfItalic), static_cast<unsigned>(f.lfUnderline),
              static_cast<unsigned>(f.lfStrikeOut), static_cast<unsigned>(f.lfCharSet),
              static_cast<unsigned>(f.lfOutPrecision), static_cast<unsigned>(f.lfClipPrecision),
              static_cast<unsigned>(f.lfQuality), static_cast<unsigned>(f.lfPitchAndFamily),
              gbk::FieldText(f.lfFaceName, sizeof f.lfFaceName).c_str());
  return text;
}

// Takes the face after the last comma and the height from the leading number, so
// "-16,0,0,0,400,0,0,0,1,0,0,0,0,Arial" shows as "Arial," followed by the size name for -16. A
// text without a comma is shown whole as the face.
CString MenuFontDisplay(const CString& menuFont) {
  const std::string text(static_cast<const char*>(menuFont));
  const size_t last = text.rfind(',');
  const std::string face = last == std::string::npos ? text : text.substr(last + 1);
  CString shown(face.c_str());
  shown += ",";
  shown += GetFontSizeName(std::atoi(text.c_str()));
  return shown;
}
}  // namespace drafton

BEGIN_MESSAGE_MAP(CHotLinkDlg, CDialog)
  ON_CBN_SELCHANGE(IDC_HL_TYPE, OnSelchangeLinkType)
  ON_CBN_SELCHANGE(IDC_HL_COMMAND, OnSelchangeCommand)
  ON_BN_CLICKED(IDC_HL_BROWSE, OnBrowseTarget)
END_MESSAGE_MAP()

CHotLinkDlg::CHotLinkDlg(CWnd* pParent) : CDialog(IDD_HOTLINK, pParent) {}
CHotLinkDlg::~CHotLinkDlg() { m_HotLinks.DelAll(nullptr); }

// Returns 0 and leaves the dialog's state alone when either pointer is null. Otherwise it restarts
// from the object's current links, and a null m_pHotLink then means that the object has none.
int CHotLinkDlg::SetObject(CBaseObj* object, CVGGraph* graph) {
  if (!object || !graph) return 0;
  m_pObject = object;
  m_pGraph = graph;
  m_bModified = 0;
  m_HotLinks.DelAll(nullptr);
  graph->GetObjHotLinks(object, m_HotLinks);
  m_pHotLink = m_HotLinks.GetListLen() > 0 ? static_cast<CHotLink*>(m_HotLinks.GetNth(0)) : nullptr;
  return 1;
}

void CHotLinkDlg::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_HL_COMMAND, m_comboCommand);
  DDX_Control(pDX, IDC_HL_TYPE, m_comboLinkType);
  DDX_Control(pDX, IDC_HL_VIEW, m_comboView);
}

BOOL CHotLinkDlg::OnInitDialog() {
  // The base call runs DoDataExchange, which attaches the combo boxes; filling them earlier would
  // act on controls without a window.
  CDialog::OnInitDialog();
  // Target and note are 256-byte fields; the boxes never split a double-byte character.
  SendDlgItemMessage(IDC_HL_TARGET, EM_LIMITTEXT, kTextLimit, 0);
  SendDlgItemMessage(IDC_HL_NOTE, EM_LIMITTEXT, kTextLimit, 0);
  // The lists must be filled before the types, because FillLinkTypes ends in OnSelchangeLinkType,
  // which looks up the stored command and view in them.
  FillTargetLists();
  FillLinkTypes();
  return TRUE;
}

void CHotLinkDlg::FillTargetLists() {
  if (!m_pObject || !m_pGraph) return;
  const std::string ini = compat::KvRoot() + "\\cfg\\Wardeckcfg.ini";
  m_comboCommand.ResetContent();
  // Without KVROOT there is no configuration to read: the command list stays empty.
  const int n = compat::KvRoot().empty() ? 0 : ::GetPrivateProfileInt("命令消息", "命令个数", 0, ini.c_str());
  for (int i = 1; i <= n; ++i) {
    char key[32];
    snprintf(key, sizeof key, "命令%d", i);
    char value[64] = {};
    ::GetPrivateProfileString("命令消息", key, "", value, sizeof value, ini.c_str());
    // The keys count from 1 but the list from 0, and a command link stores the list position: the
    // command under key 1 is kept as "0". Inserting by position, blanks included, keeps the two in
    // step.
    m_comboCommand.InsertString(i - 1, value);
  }
  m_comboCommand.SetCurSel(0);
  m_comboView.ResetContent();
  CEasyList* views = m_pGraph->GetViewMarkList();
  for (int i = 0; i < views->GetListLen(); ++i) m_comboView.AddString(static_cast<CViewMark*>(views->GetNth(i))->Name());
  m_comboView.ShowWindow(SW_HIDE);
}

void CHotLinkDlg::FillLinkTypes() {
  m_comboLinkType.ResetContent();
  for (const char* name : kTypeNames) m_comboLinkType.AddString(name);
  // A stored type outside the list shows no type; the link stays as it is unless one is chosen.
  const int type = m_pHotLink ? m_pHotLink->LinkType() : 0;
  m_comboLinkType.SetCurSel(type < kTypeCount ? type : -1);
  OnSelchangeLinkType();
}

// The note and the command list follow the target here, so a type that hides the target but needs
// one of these must enable it again afterwards.
void CHotLinkDlg::EnableTargetControls(BOOL enable) {
  EnableControl(this, IDC_HL_TARGET, enable);
  EnableControl(this, IDC_HL_BROWSE, enable);
  EnableControl(this, IDC_HL_COMMAND, enable);
  EnableControl(this, IDC_HL_NOTE, enable);
}

// Works from the selected type, not the stored one, and changes only controls. The view list and
// the browse button are hidden first, so each branch shows just what it needs.
void CHotLinkDlg::OnSelchangeLinkType() {
  const int type = m_comboLinkType.GetCurSel();
  if (type < 0) return;
  ShowControl(this, IDC_HL_VIEW, FALSE);
  ShowControl(this, IDC_HL_BROWSE, FALSE);
  CHotLink* held = m_pHotLink;
  auto showTarget = [this](BOOL show) {
    ShowControl(this, IDC_HL_TARGET, show);
    EnableTargetControls(show);
  };
  switch (type) {
    case 0:
      showTarget(FALSE);
      SetDlgItemText(IDC_HL_TARGET, "");
      SetDlgItemText(IDC_HL_NOTE, "");
      break;
    case 3:
      showTarget(FALSE);
      EnableControl(this, IDC_HL_NOTE, TRUE);
      ShowControl(this, IDC_HL_COMMAND, TRUE);
      EnableControl(this, IDC_HL_COMMAND, TRUE);
      if (held) {
        const char* target = held->LinkString();
        char* end = nullptr;
        const long position = std::strtol(target, &end, 10);
        // The whole text must be a number within the list: "2" selects the third command, while
        // "", "2x" or a position past the end leave the selection as it was.
        if (end != target && *end == '\0' && position >= 0 && position < m_comboCommand.GetCount())
          m_comboCommand.SetCurSel(static_cast<int>(position));
        SetDlgItemText(IDC_HL_NOTE, held->LinkNote());
      }
      break;
    case 6:
      showTarget(TRUE);
      ShowControl(this, IDC_HL_BROWSE, TRUE);
      ShowControl(this, IDC_HL_COMMAND, FALSE);
      if (held) {
        // The full font description is kept in m_szMenuFont because the box shows only face and
        // size. OnOK stores this field, not the box text.
        gbk::CopyToField(m_szMenuFont, sizeof m_szMenuFont, held->LinkString());
        SetDlgItemText(IDC_HL_TARGET, drafton::MenuFontDisplay(m_szMenuFont));
        SetDlgItemText(IDC_HL_NOTE, held->LinkNote());
      }
      break;
    case 7: {
      CWnd* noteBox = GetDlgItem(IDC_HL_NOTE);
      // Read before showTarget, which disables the note; the earlier state is put back just after
      // it.
      const BOOL noteEnabled = noteBox && noteBox->IsWindowEnabled();
      showTarget(FALSE);
      EnableControl(this, IDC_HL_NOTE, noteEnabled);
      ShowControl(this, IDC_HL_COMMAND, FALSE);
      ShowControl(this, IDC_HL_VIEW, TRUE);
      EnableControl(this, IDC_HL_VIEW, TRUE);
      // For a link of another type the prefix is empty and matches the first view, so a fresh
      // choice starts there. A stored view name matches the first entry that begins with it,
      // ignoring case.
      const std::string prefix = held && held->LinkType() == 7 ? held->LinkString() : "";
      int found = -1;
      for (int i = 0; i < m_comboView.GetCount() && found < 0; ++i) {
        CString name;
        m_comboView.GetLBText(i, name);
        const std::string text(static_cast<const char*>(name));
        if (text.size() >= prefix.size() && gbk::CompareNoCase(text.substr(0, prefix.size()), prefix) == 0) found = i;
      }
      m_comboView.SetCurSel(found);
      // A stored view link shows its note, so that OK without a change keeps it.
      if (found < 0) SetDlgItemText(IDC_HL_NOTE, "");
      else if (held && held->LinkType() == 7) SetDlgItemText(IDC_HL_NOTE, held->LinkNote());
      break;
    }
    case 9:
    case 10:
      showTarget(TRUE);
      ShowControl(this, IDC_HL_COMMAND, FALSE);
      if (held) {
        SetDlgItemText(IDC_HL_TARGET, held->LinkString());
        SetDlgItemText(IDC_HL_NOTE, held->LinkNote());
      }
      break;
    default: {
      showTarget(TRUE);
      ShowControl(this, IDC_HL_BROWSE, TRUE);
      ShowControl(this, IDC_HL_COMMAND, FALSE);
      // Texts are restored only when the held link already has this type, so going from type 1 to
      // type 2 empties both boxes instead of offering a display file as a program.
      const bool same = held && held->LinkType() == type;
      SetDlgItemText(IDC_HL_TARGET, same ? held->LinkString() : "");
      SetDlgItemText(IDC_HL_NOTE, same ? held->LinkNote() : "");
      break;
    }
  }
}

void CHotLinkDlg::OnSelchangeCommand() { UpdateData(TRUE); }

// Each chooser writes into the boxes only; a cancelled program, point or font choice leaves the
// present texts alone.
void CHotLinkDlg::OnBrowseTarget() {
  const int type = m_comboLinkType.GetCurSel();
  CString text;
  GetDlgItemText(IDC_HL_TARGET, text);
  switch (type) {
    case 1:
      SetDlgItemText(IDC_HL_TARGET, drafton::BrowseDisplayFile(text));
      break;
    case 2:
      SetDlgItemText(IDC_HL_TARGET, BrowseProgramFile(text));
      SetDlgItemText(IDC_HL_NOTE, "");
      break;
    case 4:
    case 5:
    case 8: {
      CSelect* selector = drafton::GetScriptingPointSelector();
      if (!selector) return;
      selector->SetFilter(type == 8 ? 0 : 3, -1, 0);
      _PNT record{};
      if (!selector->GetPntValue(record, 4, text, "", 1)) return;
      // The code is a fixed-size field, so it is read with its size as a bound. The record's
      // status value goes into the note as a decimal number.
      SetDlgItemText(IDC_HL_TARGET, gbk::FieldText(record.szCode, sizeof record.szCode).c_str());
      CString value;
      value.Format("%d", static_cast<int>(record.cStatusValue));
      SetDlgItemText(IDC_HL_NOTE, value);
      break;
    }
    case 6: {
      CFontDialog dialog(nullptr, CF_EFFECTS | CF_SCREENFONTS);
      if (dialog.DoModal() != IDOK) return;
      LOGFONTA font{};
      dialog.GetCurrentFont(&font);
      // The field is cleared before the new description is copied in, so no tail of a longer
      // earlier one can remain.
      std::memset(m_szMenuFont, 0, sizeof m_szMenuFont);
      gbk::CopyToField(m_szMenuFont, sizeof m_szMenuFont, static_cast<const char*>(drafton::MenuFontText(font)));
      CString shown(gbk::FieldText(font.lfFaceName, sizeof font.lfFaceName).c_str());
      shown += ",";
      shown += GetFontSizeName(font.lfHeight);
      SetDlgItemText(IDC_HL_TARGET, shown);
      break;
    }
    default:
      break;
  }
}

// Returns the given text unchanged when no root is set or the dialog is cancelled. An existing
// name ending in "exe" is offered as the start, otherwise the "*.exe" pattern.
CString CHotLinkDlg::BrowseProgramFile(const CString& text) {
  const std::string root = RootWithoutTrailingSeparators();
  if (root.empty()) {
    AfxMessageBox("未设置系统根目录(KVROOT)!", MB_ICONINFORMATION);
    return text;
  }
  const std::string folder = root + "\\Bin\\";
  const CString start = EndsWithNoCase(text, "exe") ? text : CString("*.exe");
  CFileDialog dialog(TRUE, nullptr, start, OFN_HIDEREADONLY, "可执行文件 (*.exe)|*.exe|All Files (*.*)|*.*||");
  // The dialog structure keeps only this pointer, so the folder string must live until DoModal
  // returns.
  dialog.m_ofn.lpstrInitialDir = folder.c_str();
  if (dialog.DoModal() != IDOK) return text;
  // Only the file name is kept, without its folder: picking "D:\\Kv\\Bin\\a.exe" gives "a.exe".
  return dialog.GetFileName();
}

// Closes the dialog after a removal, a stored link or an unchanged one. With no type selected, an
// invalid target or a refused link it stays open and the user's input is kept.
void CHotLinkDlg::OnOK() {
  UpdateData(TRUE);
  const int chosen = m_comboLinkType.GetCurSel();
  if (chosen < 0) return;
  if (chosen == 0) {
    if (m_pHotLink) {
      // The type is read from the held link for this call, so the pointer and the list may be
      // cleared only afterwards.
      m_pGraph->RemoveOneHotLink(m_pObject, m_pHotLink->LinkType());
      m_pHotLink = nullptr;
      m_HotLinks.DelAll(nullptr);
      m_bModified = 1;
    }
    EndDialog(IDOK);
    return;
  }
  CString name;
  m_comboLinkType.GetLBText(chosen, name);
  const int type = GetLinkTypeFromName(name);
  CString target;
  switch (type) {
    case 3:
      // Stores the zero-based list position, not the command text, which is the form
      // OnSelchangeLinkType parses back.
      if (m_comboCommand.GetCurSel() >= 0) target.Format("%d", m_comboCommand.GetCurSel());
      break;
    case 5:
      break;
    case 6:
      target = gbk::FieldText(m_szMenuFont, sizeof m_szMenuFont).c_str();
      break;
    case 7:
      if (m_comboView.GetCurSel() >= 0) m_comboView.GetLBText(m_comboView.GetCurSel(), target);
      break;
    default:
      GetDlgItemText(IDC_HL_TARGET, target);
      break;
  }
  // Types 5 and 6 may pass with an empty target; for type 5 the switch above leaves it empty on
  // purpose of the case.
  if (target.IsEmpty() && type != 5 && type != 6) {
    AfxMessageBox("无效的链接目标", MB_ICONINFORMATION);
    return;
  }
  CString note;
  GetDlgItemText(IDC_HL_NOTE, note);
  const int applied = ApplyLink(type, target, note);
  if (applied < 0) {
    // No layer of the display keeps it (the object's layer is not editable): said, not dropped.
    MessageBox("该对象所在图层不能保存热链接!", "提示", MB_OK | MB_ICONSTOP);
    return;
  }
  m_bModified = applied;
  EndDialog(IDOK);
}

// Returns 1 when something changed, 0 when target and note equal the stored ones, and -1 when the
// graph refuses the new link. OnOK passes 0 or 1 on to m_bModified.
int CHotLinkDlg::ApplyLink(int type, const CString& target, const CString& note) {
  if (m_pHotLink && m_pHotLink->LinkType() == type) {
    if (target == m_pHotLink->LinkString() && note == m_pHotLink->LinkNote()) return 0;
    m_pHotLink->SetLinkString(target);
    m_pHotLink->SetLinkNote(note);
    return 1;
  }
  // The new link is added before a link of another type goes, so that a refusal changes nothing.
  if (!m_pGraph->AddHotLink(m_pObject, static_cast<unsigned char>(type), target, note)) return -1;
  // Removal goes by type, and the types differ here: changing 1 to 3 adds the link of type 3 and
  // then removes type 1, leaving the new one in place.
  if (m_pHotLink) m_pGraph->RemoveOneHotLink(m_pObject, m_pHotLink->LinkType());
  m_HotLinks.DelAll(nullptr);
  m_pGraph->GetObjHotLinks(m_pObject, m_HotLinks);
  // The held pointer came from the list before the change, so it is taken again from the reloaded
  // one.
  m_pHotLink = m_HotLinks.GetListLen() > 0 ? static_cast<CHotLink*>(m_HotLinks.GetNth(0)) : nullptr;
  return 1;
}
