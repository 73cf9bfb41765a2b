// The common-symbol dialog.
#include "Drafton/editors/SymbolBoxDlg.h"

#include <cstdio>
#include <string>

#include "Drafton/ViewWnd.h"
#include "ReadConf.h"
#include "compat/paths.h"
#include "graph/FeatureManage.h"
#include "graph/SymbolLib.h"

namespace {

// Counts beyond these are a damaged file, not toolboxes: reading stops there rather than asking
// the file for millions of keys.
constexpr long kMaxBoxes = 1000;
constexpr long kMaxKinds = 1000;

CString Trimmed(CString text) {
  text.Trim();
  return text;
}

// Box 3 is read from key 箱3 of section 工具箱. A missing key gives an empty name, which both callers
// take as no box.
CString BoxName(int box, const char* file) {
  char key[32];
  std::snprintf(key, sizeof key, "箱%d", box);
  char name[64] = {};
  CReadConf::ReadString("工具箱", key, name, file, "");
  return name;
}

// ASCII letters folded, double-byte characters compared whole.
bool StartsWithNoCase(const CString& text, const CString& prefix) {
  if (text.GetLength() < prefix.GetLength()) return false;
  return text.Left(prefix.GetLength()).CompareNoCase(prefix) == 0;
}

// Only the stored name is trimmed here, so the caller must pass a trimmed kind. The comparison is
// exact, the first match wins, and null means the library has no such class.
_symclass* ClassNamed(const CString& kind) {
  CEasyList* classes = g_SymLib.GetSymClassList();
  for (int i = 0; i < classes->GetListLen(); ++i) {
    auto* symClass = static_cast<_symclass*>(classes->GetNth(i));
    if (Trimmed(symClass->szClassName) == kind) return symClass;
  }
  return nullptr;
}

}  // namespace

BEGIN_MESSAGE_MAP(CSymbolBoxDlg, CDialog)
  ON_CBN_SELCHANGE(IDC_SYMBOX_BOX, OnBoxSelChange)
  ON_CBN_SELCHANGE(IDC_SYMBOX_KIND, OnKindSelChange)
  ON_CBN_SELCHANGE(IDC_SYMBOX_TYPE, OnTypeSelChange)
  ON_CBN_EDITCHANGE(IDC_SYMBOX_TYPE, OnTypeEditChange)
END_MESSAGE_MAP()

CSymbolBoxDlg::CSymbolBoxDlg(CString initialKind, CWnd* parent)
    : CDialog(IDD_SYMBOL_BOX, parent), m_strInitialKind(initialKind) {}

// The state number travels both ways here: UpdateData(FALSE) shows m_nState, and the base class's
// OnOK reads back what the user left in the field.
void CSymbolBoxDlg::DoDataExchange(CDataExchange* dx) {
  CDialog::DoDataExchange(dx);
  DDX_Control(dx, IDC_SYMBOX_BOX, m_cbBox);
  DDX_Control(dx, IDC_SYMBOX_KIND, m_cbKind);
  DDX_Control(dx, IDC_SYMBOX_TYPE, m_cbType);
  DDX_Control(dx, IDC_SYMBOX_STATES, m_lbStates);
  DDX_Text(dx, IDC_SYMBOX_STATE, m_nState);
}

BOOL CSymbolBoxDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  const std::string file = compat::KvRoot() + "\\cfg\\Graphset\\Draftonbox.ini";
  std::snprintf(m_szBoxFile, sizeof m_szBoxFile, "%s", file.c_str());
  long count = CReadConf::ReadLong("全局定义", "自定义工具箱个数", m_szBoxFile, "0");
  if (count > kMaxBoxes) count = kMaxBoxes;
  // Empty keys are left out of the list: each entry keeps the number of its own key.
  for (int i = 0; i < count; ++i) {
    const CString name = BoxName(i, m_szBoxFile);
    if (name.IsEmpty()) continue;
    const int at = m_cbBox.AddString(name);
    // Position and key number can differ: if 箱1 is empty, 箱2 may stand at position 1 but still
    // carries 2, the number LoadBoxKinds needs.
    if (at >= 0) m_cbBox.SetItemData(at, static_cast<DWORD_PTR>(i));
  }
  if (m_cbBox.GetCount() > 0) {
    m_cbBox.SetCurSel(0);
    // SetCurSel sends no CBN_SELCHANGE, so the dependent lists are filled by direct calls, here
    // and in the handlers below.
    LoadBoxKinds(static_cast<int>(m_cbBox.GetItemData(0)));
  }
  if (m_cbKind.GetCount() > 0) {
    PreselectKind();
    OnKindSelChange();
  }
  return TRUE;
}

// Appends the box's kinds to m_cbKind without clearing it, so a caller that changes boxes must
// empty the list first. The box's name is itself the section that holds 种类数 and the keys 种类0, 种类1
// and so on; each value is a feature number looked up in the catalogue, and a number the catalogue
// lacks adds nothing.
void CSymbolBoxDlg::LoadBoxKinds(int box) {
  CEasyList* catalogue = g_FeatureMan.GetAllFeature();
  if (catalogue == nullptr || catalogue->GetListLen() == 0) return;
  const CString name = BoxName(box, m_szBoxFile);
  if (name.IsEmpty()) return;
  long kinds = CReadConf::ReadLong(name, "种类数", m_szBoxFile, "0");
  if (kinds > kMaxKinds) kinds = kMaxKinds;
  for (long j = 0; j < kinds; ++j) {
    char key[32];
    std::snprintf(key, sizeof key, "种类%ld", j);
    const long type = CReadConf::ReadLong(name, key, m_szBoxFile, "0");
    for (int k = 0; k < catalogue->GetListLen(); ++k) {
      auto* entry = static_cast<_featureinfo*>(catalogue->GetNth(k));
      if (entry->nFID != type) continue;
      const int at = m_cbKind.AddString(entry->szName);
      // Only the low 16 bits are kept, without sign extension: -1 would be stored as 65535.
      if (at >= 0) m_cbKind.SetItemData(at, static_cast<DWORD_PTR>(static_cast<unsigned short>(entry->nFID)));
    }
  }
}

// The kind whose name begins with the initial kind name, searched from the second entry on and
// wrapping round; the first entry when none does, or when no name was given.
void CSymbolBoxDlg::PreselectKind() {
  const int count = m_cbKind.GetCount();
  int chosen = 0;
  if (!m_strInitialKind.IsEmpty()) {
    // With three kinds the positions tried are 1, 2, 0. The modulo is reached only when count is
    // at least 1.
    for (int step = 1; step <= count; ++step) {
      const int at = step % count;
      CString text;
      m_cbKind.GetLBText(at, text);
      if (StartsWithNoCase(text, m_strInitialKind)) {
        chosen = at;
        break;
      }
    }
  }
  m_cbKind.SetCurSel(chosen);
}

void CSymbolBoxDlg::OnBoxSelChange() {
  m_cbKind.ResetContent();
  const int at = m_cbBox.GetCurSel();
  if (at >= 0) LoadBoxKinds(static_cast<int>(m_cbBox.GetItemData(at)));
  if (m_cbKind.GetCount() > 0) {
    PreselectKind();
    OnKindSelChange();
  }
}

// Passes the choice down the chain: the kind fills the type list, its first type is selected, and
// OnTypeSelChange then fills the states. The kind name is stored first because ShowStates looks
// the class up by it.
void CSymbolBoxDlg::OnKindSelChange() {
  CString kind;
  const int at = m_cbKind.GetCurSel();
  if (at >= 0) m_cbKind.GetLBText(at, kind);
  m_strKindName = Trimmed(kind);
  m_cbType.ResetContent();
  if (_symclass* symClass = ClassNamed(m_strKindName)) {
    for (int i = 0; i < symClass->lstSymbol.GetListLen(); ++i) {
      auto* symbol = static_cast<CSymbol*>(symClass->lstSymbol.GetNth(i));
      m_cbType.AddString(Trimmed(symbol->GetSymbolName()));
    }
  }
  if (m_cbType.GetCount() > 0) {
    m_cbType.SetCurSel(0);
    OnTypeSelChange();
    return;
  }
  // A kind without symbols has no type to pass on, so the state fields are reset here: the next
  // state is 0 and the last existing one is -1, meaning none.
  m_nState = 0;
  m_nLastState = -1;
  m_lbStates.ResetContent();
  UpdateData(FALSE);
}

void CSymbolBoxDlg::OnTypeSelChange() {
  CString type;
  const int at = m_cbType.GetCurSel();
  // During CBN_SELCHANGE the edit field still holds the old text, so the new type is taken from
  // the list.
  if (at >= 0) m_cbType.GetLBText(at, type);
  ShowStates(type);
}

void CSymbolBoxDlg::OnTypeEditChange() {
  CString type;
  // Typed text need not match a list entry, so it is read from the edit field; a name the class
  // lacks counts as a new symbol.
  m_cbType.GetWindowText(type);
  ShowStates(type);
}

// Lists the states the symbol has and proposes the next free one (0 for a new symbol).
void CSymbolBoxDlg::ShowStates(CString type) {
  m_strTypeName = Trimmed(type);
  m_lbStates.ResetContent();
  if (_symclass* symClass = ClassNamed(m_strKindName)) {
    for (int i = 0; i < symClass->lstSymbol.GetListLen(); ++i) {
      auto* symbol = static_cast<CSymbol*>(symClass->lstSymbol.GetNth(i));
      if (Trimmed(symbol->GetSymbolName()) != m_strTypeName) continue;
      const int count = symbol->GetStatusNum();
      for (int s = 0; s < count; ++s) {
        char number[16];
        std::snprintf(number, sizeof number, "%d", s);
        m_lbStates.AddString(number);
      }
      // A symbol with three states lists 0, 1 and 2 and proposes 3; m_nLastState below then
      // becomes 2.
      m_nState = count;
      break;
    }
  }
  // An unknown name leaves the list empty, and m_nState may still hold the previous symbol's
  // proposal. Setting it to 0 also makes m_nLastState -1.
  if (m_lbStates.GetCount() == 0) m_nState = 0;
  m_nLastState = m_nState - 1;
  UpdateData(FALSE);
}

void CSymbolBoxDlg::OnOK() {
  const int at = m_cbKind.GetCurSel();
  // Without a chosen kind the dialog stays open.
  if (at < 0) return;
  CString kind;
  m_cbKind.GetLBText(at, kind);
  m_strKindName = Trimmed(kind);
  CString type;
  m_cbType.GetWindowText(type);
  m_strTypeName = Trimmed(type);
  // Called last, since it closes the dialog and the combo boxes must be read while their windows
  // exist. The user may have overtyped the proposed state; m_nLastState still comes from
  // ShowStates.
  CDialog::OnOK();
}

// Opens with no initial kind, so the first kind is preselected. The choice is written only after
// OK; otherwise it keeps the caller's values.
BOOL RunSymbolBoxDialog(CSymbolBoxChoice& choice) {
  CSymbolBoxDlg dialog("", nullptr);
  if (dialog.DoModal() != IDOK) return FALSE;
  choice.className = dialog.KindName();
  choice.typeName = dialog.TypeName();
  choice.state = dialog.StateNumber();
  choice.highestState = dialog.LastExistingState();
  return TRUE;
}
