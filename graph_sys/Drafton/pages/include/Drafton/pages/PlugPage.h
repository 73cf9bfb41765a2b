// The page "插件设置" of plug-in objects: the plug-in chosen from DraftonPlug.ini binds the object at
// once, and "设置" lets the plug-in edit the object's data at once; Cancel undoes neither, so both
// mark the project modified.
#pragma once

#include "Drafton/pages/ObjectPage.h"
#include "afxcontrols.h"

class CPulgSetDialog : public CObjectPage {
 public:
  explicit CPulgSetDialog(CWnd* parent = nullptr);

  void ApplyToObject() override;

  CString m_strName;
  int m_nLength = 0;

 protected:
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;
  afx_msg void OnChoose();
  afx_msg void OnSetup();
  DECLARE_MESSAGE_MAP()

 private:
  CComboBox m_NameList;
};
