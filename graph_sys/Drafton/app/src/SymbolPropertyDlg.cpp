// The symbol properties dialog and the name rules every symbol name of the library keeps.
#include "Drafton/SymbolPropertyDlg.h"

#include <climits>
#include <cstring>

#include "afxcontrols.h"
#include "app_ids.h"
#include "compat/dlg/data_exchange.h"
#include "graph/SymbolLib.h"

namespace drafton {

// Checks a symbol's name and id before the properties dialog accepts them. SymbolNameFault returns
// the message for the first rule a name breaks, or null if it keeps them all. CSymbolPropertyDlg
// edits copies of the two values, and its OnOK stays open with a message until they pass.
const char* SymbolNameFault(const CString& name, short classId, const CSymbol* self) {
  if (name.IsEmpty()) return "图元名称不能为空!";
  // One byte of the name's size is kept for the terminating zero.
  if (name.GetLength() > SYMBOL_NAME_SIZE - 1) return "图元名称不能超过39个字节!";
  if (_symclass* symClass = g_SymLib.GetSymByClass(classId)) {
    for (int i = 0; i < symClass->lstSymbol.GetListLen(); ++i) {
      auto* other = static_cast<CSymbol*>(symClass->lstSymbol.GetNth(i));
      // The symbol itself is passed over, so it may keep its name. The comparison is exact, so
      // names that differ only in case can stand side by side.
      if (other != nullptr && other != self && std::strcmp(other->GetSymbolName(), name) == 0) return "同类图元中已有此名称!";
    }
  }
  return nullptr;
}

}  // namespace drafton

// The symbol must not be null and must outlive the dialog, since OnOK compares against it again.
CSymbolPropertyDlg::CSymbolPropertyDlg(CSymbol* symbol, CWnd* parent)
    : CDialog(IDD_SYMBOL_PROPERTY, parent), m_pSymbol(symbol) {
  m_strName = symbol->GetSymbolName();
  m_nSymbolId = symbol->m_nSymbolID;
}

void CSymbolPropertyDlg::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  DDX_Text(pDX, IDC_SP_NAME, m_strName);
  DDX_Text(pDX, IDC_SP_ID, m_nSymbolId);
}

void CSymbolPropertyDlg::OnOK() {
  // Fails when a control's text cannot be converted, for instance letters in the id field; the
  // dialog then stays open.
  if (!UpdateData(TRUE)) return;
  m_strName.Trim();
  auto refuse = [this](const char* text) { MessageBox(text, "提示", MB_OK | MB_ICONINFORMATION); };
  const short classId = m_pSymbol->m_nClassID;
  const bool idChanged = m_nSymbolId != m_pSymbol->m_nSymbolID;
  if (m_nSymbolId < 0) return refuse("符号ID应大于0");
  if (m_strName.IsEmpty()) return refuse("符号名称不能为空");
  // The library keeps an id in 16 bits.
  if (m_nSymbolId > SHRT_MAX) return refuse("符号ID不能大于32767");
  // The range checks come first because the cast to short would fold a larger id onto a smaller
  // one: 65541 would be looked up as 5. An unchanged id is not looked up, as it would find this
  // very symbol.
  if (idChanged && g_SymLib.GetSymbol(classId, static_cast<short>(m_nSymbolId)) != nullptr) {
    return refuse("图符新ID已存在!");
  }
  if (const char* fault = drafton::SymbolNameFault(m_strName, classId, m_pSymbol)) return refuse(fault);
  m_bModified = idChanged || std::strcmp(m_strName, m_pSymbol->GetSymbolName()) != 0 ? 1 : 0;
  EndDialog(IDOK);
}
