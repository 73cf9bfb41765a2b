// The page "时钟设置" of clocks: what the clock shows, its time format and layout, and its
// foreground (pen) and shadow (fill) colours. In list mode only the settings the user changed are
// written, and the colours are not.
#pragma once

#include "Drafton/pages/ObjectPage.h"

class CClockSetupDlg : public CObjectPage {
 public:
  explicit CClockSetupDlg(CWnd* parent = nullptr);

  void ApplyToObject() override;
  void ApplyToList() override;

  // The seven settings as bound to the controls, and as loaded.
  struct Settings {
    int year = 1, date = 1, week = 1, time = 1;
    int timeType = 0;  // radio index: 0 "00:00:00", 1 "00时00分00秒"
    int horizontal = 0;  // radio index: 0 "纵向", 1 "横向"
    int text3D = 1;
  };
  Settings m_Values;
  Settings m_Loaded;
  COLORREF m_crFore = 0;
  COLORREF m_crShadow = 0;

 protected:
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;
  afx_msg void OnForeColor();
  afx_msg void OnShadowColor();
  DECLARE_MESSAGE_MAP()
};
