// The window-property dialog: name, new or existing display file, window type, rectangle (typed
// or from the templates of GraphWnddef.ini), initial display, zoom and pan-only of a new window.
#pragma once

#include <string>

#include "afxdlg.h"

class CMultiWndProDlg : public CDialog {
 public:
  explicit CMultiWndProDlg(CWnd* pParent = nullptr);

  // 1 when the name is usable (creating its folder when it has one), 0 when refused.
  int CheckWindowName(const char* name);
  static std::string TemplateFile();
  // The rectangle typed as X, Y, width and height; OnOK lets the dialog end only when each is a
  // whole number within a window's reach and the width and height are above 0.
  CRect TypedRect() const;

  CString m_strName;
  CString m_strX, m_strY, m_strWidth, m_strHeight;
  int m_nStyle = 0;
  int m_nInitShow = 0;
  int m_nNewFile = 1;
  int m_nZoom = 0;
  int m_nPanOnly = 0;
  CString m_strPath;
  CString m_strNameCopy;

 protected:
  BOOL OnInitDialog() override;
  void OnOK() override;
  void ReadControls();
  void WriteControls();
  afx_msg void OnTemplateChosen();
  afx_msg void OnStyle(UINT id);
  afx_msg void OnInitShow(UINT id);
  afx_msg void OnNewFile();
  afx_msg void OnOldFile();
  afx_msg void OnNoZoom();
  afx_msg void OnZoom();
  afx_msg void OnPanOnly();
  afx_msg void OnBrowse();
  DECLARE_MESSAGE_MAP()
};
