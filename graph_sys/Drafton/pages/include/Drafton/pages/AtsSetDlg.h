// The page "Ats设置" of train overviews: the ten colours of train markers by state, the marker
// size and the head-code configuration file. The overview's record is read once when the page
// opens and handed back whole on OK; a list is not written.
//
// Run on its own (built with OnItsOwn, then DoModal) the page has a template of its own with OK and
// Cancel, and shows the record its caller put in m_AtsInfo; Enter or OK hands the edited record back there with IDOK, Escape or Cancel leaves
// it as given. Writing it into objects is the caller's.
#pragma once

#include "Drafton/pages/ObjectPage.h"
#include "graph/AtsObj.h"

class CAtsSetDlg : public CObjectPage {
 public:
  static constexpr int kColours = 10;

  explicit CAtsSetDlg(CWnd* parent = nullptr);
  struct OnItsOwn {};
  CAtsSetDlg(OnItsOwn, CWnd* parent = nullptr);

  void ApplyToObject() override;

  // The record as built from the page's controls over the copy taken at opening.
  STRUCT_ATSINFO PageRecord();

  STRUCT_ATSINFO m_AtsInfo{};
  COLORREF m_Colours[kColours] = {};

 protected:
  BOOL OnInitDialog() override;
  void OnOK() override;
  void OnCancel() override;
  BOOL PreTranslateMessage(MSG* msg) override;
  afx_msg void OnDrawItem(int id, LPDRAWITEMSTRUCT item);
  afx_msg void OnColour(UINT id);
  DECLARE_MESSAGE_MAP()
};
