// The page "计数器" of countdown counters: digit and tick colours, tick marks and the data source.
#pragma once

#include "Drafton/pages/ObjectPage.h"
#include "graph/CounterObj.h"

class CCounterDlg : public CObjectPage {
 public:
  explicit CCounterDlg(CWnd* parent = nullptr);

  void ApplyToObject() override;

  COLORREF m_crFore = 0;
  COLORREF m_crScratch = 0;

 protected:
  BOOL OnInitDialog() override;
  afx_msg void OnDrawItem(int id, LPDRAWITEMSTRUCT item);
  afx_msg void OnForeColour();
  afx_msg void OnScratchColour();
  afx_msg void OnPick();
  DECLARE_MESSAGE_MAP()
};
