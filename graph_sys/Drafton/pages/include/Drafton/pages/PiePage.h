// The page "饼图设置" of pie charts: value kind, flat or three-dimensional, percentages shown, and
// "数据链接" to the slices' data dialog (one pie only). In list mode only the settings the user
// changed are written.
#pragma once

#include "Drafton/pages/ObjectPage.h"

class CPieGrp;

class CDlgSetPieGrp : public CObjectPage {
 public:
  explicit CDlgSetPieGrp(CWnd* parent = nullptr);

  void ApplyToObject() override;
  void ApplyToList() override;

  // Radio indexes (-1: none checked) and the ratio flag, as bound and as loaded.
  int m_nValType = -1, m_nPieType = -1, m_bDispRatio = 0;
  int m_nInitValType = -1, m_nInitPieType = -1, m_bInitDispRatio = 0;

 protected:
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;
  afx_msg void OnDataLink();
  DECLARE_MESSAGE_MAP()
};
