// The script editors: one script text (CScriptDlg, the display window scripts) and the three
// scripts of one display object (CScriptRunDlg). Callers set the texts, run DoModal and take the
// texts back on IDOK. Exit and Enter close only when the stored script of the kind shown compiles.
#pragma once

#include "afxcmn.h"
#include "afxdlg.h"
#include "afxext.h"

class CScriptEditorBase : public CDialog {
 public:
  CScriptEditorBase(UINT templateId, CWnd* pParent);

  // report 1: compiles the script box, stores it on success and writes the result to the output
  // list; report 0: compiles the stored script silently. 1 when it compiles.
  int Compile(int report);

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  // Enter outside the script box does what Exit does: nothing unchecked reaches the caller.
  void OnOK() override { OnExit(); }
  // The stored script of the kind shown.
  virtual CString& StoredScript() = 0;
  // Reads the boxes into the members (the script box into m_strScript).
  virtual void ReadControls();

  afx_msg void OnCompile();
  afx_msg void OnSave();
  afx_msg void OnExit();
  afx_msg void OnHelp() {}
  afx_msg void OnInsertFunction();
  afx_msg void OnInsertKeyword();
  void ReadScriptBox();
  void ShowScriptBox();
  void AddOutput(const CString& line);
  void LoadInsertLists();
  void InsertEntry(int comboId);

 public:
  CListCtrl m_listOutput;   // 1013
  CString m_strScript;      // the text of the script box 1098
  CEdit m_editScript;
  CComboBox m_comboFunction;  // 1113
  CComboBox m_comboKeyword;   // 1119
  CToolBar m_wndToolBar;

  DECLARE_MESSAGE_MAP()
};

class CScriptDlg : public CScriptEditorBase {
 public:
  explicit CScriptDlg(CWnd* pParent = nullptr);

  CString m_strSaved;  // the script handed in and out

 protected:
  CString& StoredScript() override { return m_strSaved; }
};

class CScriptRunDlg : public CScriptEditorBase {
 public:
  explicit CScriptRunDlg(CWnd* pParent = nullptr);

  CString m_strEventScript;  // handed in and out
  CString m_strRunScript;    // handed in and out
  CString m_strPoints;       // the associated point lines, handed in and out
  int m_nScriptKind = 1;     // 0 event script shown, 1 run script shown

 protected:
  BOOL OnInitDialog() override;
  CString& StoredScript() override { return m_nScriptKind == 0 ? m_strEventScript : m_strRunScript; }
  afx_msg void OnShowRun();
  afx_msg void OnShowEvent();
  afx_msg void OnPickDigital();
  afx_msg void OnPickAnalog();
  afx_msg void OnLeaveBox() { ReadControls(); }
  void ReadControls() override;
  void ShowKind(int kind);
  void PickPoint(int pointClass, const char* prefix);
  void EnablePointControls(BOOL enable);

  DECLARE_MESSAGE_MAP()
};
