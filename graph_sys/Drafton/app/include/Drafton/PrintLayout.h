// The print layout dialog: print scale (a preset, fitted to the paper or typed), print position or
// centring, and the page margins. The caller sets the numbers, runs it and reads them after IDOK.
#pragma once

#include "afxdlg.h"
#include "compat/ctl/controls.h"

class CPrintLayoutDlg : public CDialog {
 public:
  explicit CPrintLayoutDlg(CWnd* pParent = nullptr);

  // The scale entries in list order; the last is the typed scale.
  static constexpr int kScaleEntries = 10;
  static constexpr int kFitEntry = 0;
  static constexpr int kCustomEntry = kScaleEntries - 1;
  static const char* const kScaleNames[kScaleEntries];
  static const double kScaleValues[kScaleEntries];

  int m_bCentre = 0;
  CString m_strScale, m_strX, m_strY, m_strLeft, m_strRight, m_strTop, m_strBottom;
  double m_dX = 0.0;
  double m_dY = 0.0;
  double m_dScale = 0.0;  // drawing units per millimetre of paper; 0 fits the display to the paper
  double m_dLeft = 0.0;
  double m_dRight = 0.0;
  double m_dTop = 0.0;
  double m_dBottom = 0.0;

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  void OnOK() override;
  void OnCancel() override;
  afx_msg void OnScaleChange();
  afx_msg void OnCustomScaleChange();
  afx_msg void OnCentreClicked();
  DECLARE_MESSAGE_MAP()

 private:
  void WriteTexts();
  void ShowCustomScale();
  // Says a field holds no number and puts the focus on it; the dialog stays open.
  void RefuseField(int id);
  CComboBox m_ScaleList;
  // Set while the dialog writes the custom scale itself, so that only typing chooses the entry.
  bool m_bWritingScale = false;
  // A preset sets the scale at once; Cancel puts back the caller's.
  double m_dScaleAtOpening = 0.0;
};
