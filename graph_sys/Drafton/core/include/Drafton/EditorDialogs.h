// The editor's small modal dialogs: one-line text or number input, the password confirmation of
// a deletion, the four sub-window display files of a display, and the editing options. Callers
// preset the members, run DoModal and read the members after IDOK.
#pragma once

#include "afxdlg.h"
#include "compat/cstring.h"

// Text input (modes 0 and 4), number input (1 and 2) or the choice of one of m_nStateCount object
// states (3). The number changes only when a positive number (or a state) is given.
class CTextEditDlg1 : public CDialog {
 public:
  explicit CTextEditDlg1(int mode, CWnd* parent = nullptr);

  int m_nNumber = -1;
  CString m_strText;
  int m_nStateCount = -1;
  int m_nMode;

 protected:
  BOOL OnInitDialog() override;
  void OnOK() override;
  void DoDataExchange(CDataExchange* pDX) override;
};

// Asks for the password of the user logged in at the workstation (g_EditorDefaults.m_strUser),
// checked by Jonquel; nothing is accepted while nobody is logged in. The typed text is never kept
// after the check.
class CConfirmDlg : public CDialog {
 public:
  explicit CConfirmDlg(CWnd* parent = nullptr);
  ~CConfirmDlg() override;

 protected:
  void OnOK() override;
  void DoDataExchange(CDataExchange* pDX) override;

 private:
  CString m_strPassword;
};

// Four display files, each relative to KVROOT\graph (as X\A.SVM); a file chosen outside that
// folder is refused.
class CChildGraphDlg : public CDialog {
 public:
  explicit CChildGraphDlg(CWnd* parent = nullptr);

  // k: 1 to 4. Runs the file dialog and stores the chosen file's relative path in sub-window k.
  void ChooseSubWindowFile(int k);

  CString m_strChild[4];

 protected:
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  void DoDataExchange(CDataExchange* pDX) override;
};

// The editing options. Reads g_EditorDefaults when it opens and stores into it on OK only when
// every field is valid; the undo depth and the selection mode are the caller's, read back from
// the members after IDOK.
class COptionDlg : public CDialog {
 public:
  COptionDlg(int undoDepth, int selectMode, CWnd* parent = nullptr);

  int m_nSelectMode = 0;
  double m_dMaxZoom = 0;
  double m_dMinZoom = 0;
  int m_nNudgeStep = 0;
  BOOL m_bContinuousCreate = 0;
  BOOL m_bLinkDataDirect = 0;
  BOOL m_bFollowLayer = 0;
  BOOL m_bGridLines = 0;
  BOOL m_bGridSnap = 0;
  int m_nUndoDepth = 0;
  int m_nGridWidth = 0;

 protected:
  BOOL OnInitDialog() override;
  void OnOK() override;
  void DoDataExchange(CDataExchange* pDX) override;
};
