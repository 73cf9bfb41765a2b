// "符号属性": the name and id of one symbol of the common library, opened from the palette's
// toolbox-item menu ("属性..."). The dialog only checks; its caller writes the library (as a rename
// does) when it reports a change.
#pragma once

#include "afxdlg.h"

class CSymbol;

namespace drafton {
// Why a symbol of class classId cannot take name (empty, longer than a library name keeps, or
// another symbol of the class has it), or null when it can. self is the symbol being named.
const char* SymbolNameFault(const CString& name, short classId, const CSymbol* self);
}  // namespace drafton

class CSymbolPropertyDlg : public CDialog {
 public:
  // The symbol's name and id are shown; symbol must not be null.
  explicit CSymbolPropertyDlg(CSymbol* symbol, CWnd* parent = nullptr);

  CString m_strName;
  int m_nSymbolId = 0;
  // After IDOK: the name or the id differs from the symbol's.
  int IsModified() const { return m_bModified; }

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  // The checks in order: a negative id, an empty name, an id the class already holds; then the
  // limits of the library's fields (id and name). A refusal keeps the dialog open.
  void OnOK() override;

 private:
  CSymbol* m_pSymbol;
  int m_bModified = 0;
};
