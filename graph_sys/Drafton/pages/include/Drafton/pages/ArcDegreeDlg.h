// The page "圆弧角度" of elliptic arcs and pies: start and end angle in whole degrees, written as
// typed (the up-down controls run from -360 to 360).
#pragma once

#include "Drafton/pages/ObjectPage.h"

class CArcDegreeDlg : public CObjectPage {
 public:
  explicit CArcDegreeDlg(CWnd* parent = nullptr);

  void ApplyToObject() override;
  void ApplyToList() override;

  int m_nEndDegree = 135;
  int m_nStartDegree = 45;
  int m_nEndShown = 0;
  int m_nStartShown = 0;

 protected:
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;
};
