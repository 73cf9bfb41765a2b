// The page "仪表属性" of dial meters: range, angles, ticks, precisions, unit, colours and the point.
// It exchanges the meter's whole settings record; fields the user left alone keep their bytes.
#pragma once

#include "Drafton/pages/ObjectPage.h"
#include "graph/MeterObj.h"

class CMeterDialog : public CObjectPage {
 public:
  explicit CMeterDialog(CWnd* parent = nullptr);

  void ApplyToObject() override;

  // The bound values.
  int m_nSubTicks = 0, m_nTicks = 0, m_nStartAngle = 0, m_nEndAngle = 0;
  int m_nScaleDecimals = 0, m_nValueDecimals = 0;
  double m_dMax = 0, m_dMin = 0;
  CString m_strUnit;
  int m_bColorTick = 0;
  int m_nDataType = 0;  // radio index: 0 "模拟量", 1 "电度量", -1 neither
  COLORREF m_crNeedle = 0, m_crBack = 0;
  COLORREF m_crBands[5] = {};
  int m_nPointKind = 0;  // 0 measurement, 1 energy

 protected:
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;
  afx_msg void OnDrawItem(int id, LPDRAWITEMSTRUCT item);
  afx_msg void OnSwatch(UINT id);
  afx_msg void OnAnalog();
  afx_msg void OnEnergy();
  afx_msg void OnPick();
  DECLARE_MESSAGE_MAP()

 private:
  COLORREF* SwatchColour(int id);
};
