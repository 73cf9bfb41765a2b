// The page "位图设置" of image objects: the picture (copied into the root's picture folder when
// chosen from elsewhere), the aspect lock and, for a GIF picture, the status point and device
// kind that drive its animation. A list gets only what changed since the page opened.
#pragma once

#include "Drafton/pages/ObjectPage.h"

class CBMPDialog : public CObjectPage {
 public:
  explicit CBMPDialog(CWnd* parent = nullptr);

  void ApplyToObject() override;
  void ApplyToList() override;

  CString m_strFile, m_strPoint, m_strDevCode;
  int m_bLock = 0;
  short m_nDevType = 0;

 protected:
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;
  afx_msg void OnChooseImageFile();
  afx_msg void OnSelectImagePoint();
  afx_msg void OnSelchangeDeviceKind();
  DECLARE_MESSAGE_MAP()

 private:
  // Enables the point and device controls of a GIF picture; the device kinds are listed whenever
  // they are enabled, so that a newly chosen GIF can be given its kind.
  void EnableGif(bool on);
  CString m_strFileAtOpen, m_strPointAtOpen, m_strDevCodeAtOpen;
  int m_bLockAtOpen = 0;
};
