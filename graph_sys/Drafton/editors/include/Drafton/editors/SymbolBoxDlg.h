// "常用图元": where a drawn group goes in the common symbol library. The user picks a toolbox of
// the editor's toolbox file, one of its device kinds, a symbol of that kind (or types a new
// name) and a state number; the dialog proposes the next free state of an existing symbol and 0
// for a new one, and hands back the trimmed kind and type names, the state and the highest
// state the symbol already has (-1 for none).
#pragma once

#include <string>

#include "afxdlg.h"
#include "afxwin.h"
#include "compat/ctl/controls.h"
#include "editors_ids.h"

class CSymbolBoxDlg : public CDialog {
 public:
  CSymbolBoxDlg(CString initialKind, CWnd* parent = nullptr);

  const CString& KindName() const { return m_strKindName; }
  const CString& TypeName() const { return m_strTypeName; }
  int StateNumber() const { return m_nState; }
  int LastExistingState() const { return m_nLastState; }
  CComboBox& BoxList() { return m_cbBox; }
  CComboBox& KindList() { return m_cbKind; }
  CComboBox& TypeList() { return m_cbType; }
  CListBox& StateList() { return m_lbStates; }

  // Appends the kinds of the toolbox under key "箱<box>" to the kind list.
  void LoadBoxKinds(int box);

 protected:
  void DoDataExchange(CDataExchange* dx) override;
  BOOL OnInitDialog() override;
  void OnOK() override;
  afx_msg void OnBoxSelChange();
  afx_msg void OnKindSelChange();
  afx_msg void OnTypeSelChange();
  afx_msg void OnTypeEditChange();
  DECLARE_MESSAGE_MAP()

 private:
  void PreselectKind();
  void ShowStates(CString type);

  CString m_strInitialKind;
  char m_szBoxFile[256] = {};
  CString m_strKindName;
  CString m_strTypeName;
  int m_nState = 0;
  int m_nLastState = -1;
  CComboBox m_cbBox;
  CComboBox m_cbKind;
  CComboBox m_cbType;
  CListBox m_lbStates;
};

// The canvas's common-symbol command runs the dialog through this (SetSymbolBoxRunner).
struct CSymbolBoxChoice;
BOOL RunSymbolBoxDialog(CSymbolBoxChoice& choice);
