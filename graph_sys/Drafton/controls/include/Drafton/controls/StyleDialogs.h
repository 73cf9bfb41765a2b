// The editor's stand-alone style dialogs. Openers preset the public fields, run DoModal and read
// the fields after IDOK; the dialogs change no display object themselves.
//   CBrushTypeDlg  "背景属性设置": one fill (colour, pattern, transparency, background picture)
//   CLineTypeDlg   "边框线型属性": one pen (style, width 0..1024, colour)
//   CLeadType      "导线段类型设置": overhead line (0) or cable (1)
#pragma once

#include "Drafton/controls/ColorComboBox.h"
#include "Drafton/controls/StyleCombos.h"
#include "afxcmn.h"
#include "afxdlg.h"
#include "compat/cstring.h"

class CBrushTypeDlg : public CDialog {
 public:
  explicit CBrushTypeDlg(CWnd* parent = nullptr);

  int m_bPicture = 0;       // the fill shows m_strPictureName
  CString m_strPictureName;  // a bare name in the root's picture folder
  int m_bTransparent = 1;    // the area is not filled
  COLORREF m_clrColor = 0xFF0000;
  int m_nStyle = -1;  // -1 solid, 0..5 a hatch

  // The "..." button's work: the picture import for a fill (names up to 15 bytes). Public so that
  // a test can run it on the open dialog as a click would.
  void OnBrowsePicture();

 protected:
  BOOL OnInitDialog() override;
  void OnOK() override;
  void DoDataExchange(CDataExchange* pDX) override;
  afx_msg void OnPictureCheck();
  afx_msg void OnTransparentCheck();
  afx_msg void OnColorChange();
  afx_msg void OnStyleChange();
  DECLARE_MESSAGE_MAP()

 private:
  void ShowPictureControls();

  CColorComboBox m_ColorCombo;
  CHatchCombo m_HatchCombo;
};

class CLineTypeDlg : public CDialog {
 public:
  explicit CLineTypeDlg(CWnd* parent = nullptr);

  UINT m_nWidth = 0;  // 0..1024 pixels
  COLORREF m_clrColor = 0;
  int m_nStyle = 0;  // 0..4

 protected:
  BOOL OnInitDialog() override;
  void OnOK() override;
  void DoDataExchange(CDataExchange* pDX) override;

 private:
  CLineStyleCombo m_StyleCombo;
  CColorComboBox m_ColorCombo;
  CSpinButtonCtrl m_Spin;
};

class CLeadType : public CDialog {
 public:
  explicit CLeadType(int kind, CWnd* parent = nullptr);

  int m_nKind;  // 0 overhead line, 1 cable

 protected:
  BOOL OnInitDialog() override;
  void OnOK() override;
  void DoDataExchange(CDataExchange* pDX) override;
};
