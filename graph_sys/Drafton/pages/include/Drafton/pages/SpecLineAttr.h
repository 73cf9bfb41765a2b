// The page "标示线设置" of power lines: the start and end arrows (kind, length, angle) and the
// flow animation (on or still, step, spacing, colour; the direction is shown only, since a display
// file does not keep it). The objects keep lengths,
// angles, step and spacing in 16 bits, so the page checks them against that range before
// anything is written, in single and in list mode; a flow of step or spacing 0 never ends.
#pragma once

#include "Drafton/pages/ObjectPage.h"
#include "Drafton/controls/ColorComboBox.h"
#include "afxcontrols.h"

class CSpecLineAttr : public CObjectPage {
 public:
  explicit CSpecLineAttr(CWnd* parent = nullptr);

  BOOL CheckValues() override;
  void ApplyToObject() override;
  void ApplyToList() override;

  void EnableFrontArrowFields(BOOL on);
  void EnableRearArrowFields(BOOL on);
  void EnableFlowFields(BOOL on);

  struct Values {
    int frontType = 0, frontLength = 0, frontDegree = 0;
    int rearType = 0, rearLength = 0, rearDegree = 0;
    int flow = 0, flowDirect = 0, flowStep = 0, flowSpace = 0;
    COLORREF flowColor = 0;
  };
  Values m_Values;
  Values m_Loaded;
  int m_nArrowSelector = -1;  // 1 front, 2 rear: which arrow the open picker is for

  CComboBox m_FlowList;
  CComboBox m_DirectionList;
  CColorComboBox m_ColorList;

 protected:
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;
  void LoadFromObject();
  afx_msg void OnFrontArrowButton();
  afx_msg void OnRearArrowButton();
  afx_msg void OnFlowSelChange();
  afx_msg LRESULT OnArrowPicked(WPARAM wParam, LPARAM lParam);
  DECLARE_MESSAGE_MAP()

 private:
  void TakeCombos();
};
