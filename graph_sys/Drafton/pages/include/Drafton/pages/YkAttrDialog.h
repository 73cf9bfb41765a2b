// The page "遥控设置" of remote-control objects: the control point (with the signal type text and
// status value that come with it), the attached status point and the two pictures, all chosen
// through the point selector or the picture chooser. A list gets only what changed; a newly
// picked control point goes to every object with its signal type and status value.
#pragma once

#include "Drafton/pages/ObjectPage.h"

class CYkAttrDialog : public CObjectPage {
 public:
  explicit CYkAttrDialog(CWnd* parent = nullptr);

  void ApplyToObject() override;
  void ApplyToList() override;

  CString m_strCode, m_strStatus, m_strAttached, m_strPicture1, m_strPicture2;
  int m_nStatusValue = 0;

 protected:
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;
  afx_msg void OnSelectControlPoint();
  afx_msg void OnSelectStatusPoint();
  afx_msg void OnChoosePicture1();
  afx_msg void OnChoosePicture2();
  DECLARE_MESSAGE_MAP()

 private:
  void ChoosePicture(CString* picture);
  CString m_strCodeAtOpen, m_strStatusAtOpen, m_strAttachedAtOpen, m_strPicture1AtOpen, m_strPicture2AtOpen;
};
