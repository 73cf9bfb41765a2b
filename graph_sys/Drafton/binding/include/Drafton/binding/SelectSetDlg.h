// "设置可选对象": which object kinds may be selected on a canvas. The caller's list holds the barred
// shape codes; OK rewrites it from the boxes, Cancel leaves it as it was.
#pragma once

#include "afxdlg.h"
#include "compat/collections.h"

class CSelectSetDlg : public CDialog {
 public:
  static constexpr int kKinds = 26;
  // The shape code of box i (1090 + i).
  static int ShapeOf(int index);

  CSelectSetDlg(CUIntArray* barred, CWnd* parent = nullptr);

  BOOL OnInitDialog() override;
  void OnOK() override;

  int m_bSelectable[kKinds] = {};

 protected:
  afx_msg void OnKindClicked(UINT id);
  afx_msg void OnAllClicked();
  afx_msg void OnClear();
  DECLARE_MESSAGE_MAP()

 private:
  void ShowFlags();
  CUIntArray* m_pBarred;
};
