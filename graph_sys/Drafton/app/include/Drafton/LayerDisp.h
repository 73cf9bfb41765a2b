// The layer display sheet: the scale page (name and scale range), the symbol page (line and fill
// style with their colours, the point-symbol row) and the label page (label font and colour with a
// live sample). The opener gives each page its layer, and the symbol page the layer bar, then runs
// the sheet; OK applies only the pages that were shown. The layer tree's "图层属性..." opens it
// (LayerDispApply.h).
#pragma once

#include "Drafton/controls/ColorComboBox.h"
#include "Drafton/controls/StyleCombos.h"
#include "afxdlgs.h"
#include "compat/ctl/controls.h"

class CVGLayer;
class CQueryThemeBar;

// Name and scale range of a layer.
class CDlgLayerDispProperty : public CPropertyPage {
 public:
  CDlgLayerDispProperty();

  CVGLayer* m_pLayer = nullptr;
  CQueryThemeBar* m_pLayerBar = nullptr;
  CString m_strName;
  double m_dMinScale = 0.0;
  double m_dMaxScale = 0.0;

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  // A name another layer of the display has already keeps the page (layers are found by name).
  BOOL OnKillActive() override;
  void OnOK() override;
  afx_msg void OnChange();
  DECLARE_MESSAGE_MAP()
};

class CLayerSymbolPage : public CPropertyPage {
 public:
  CLayerSymbolPage();

  int m_nLineWidth = 0;   // 0..100
  int m_nSymbolSize = 0;  // 0..500
  int m_bTransparent = 0;
  CVGLayer* m_pLayer = nullptr;
  CQueryThemeBar* m_pLayerBar = nullptr;

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  void OnOK() override;
  afx_msg void OnChange();
  afx_msg void OnTransparentClicked();
  DECLARE_MESSAGE_MAP()

 private:
  void EnableFillControls();
  // Chooses the entry of colour, adding it under its lower-case hexadecimal value when missing.
  static void ChooseColour(CColorComboBox& list, COLORREF colour);

  CColorComboBox m_PointColor, m_LineColor, m_FillColor;
  CComboBox m_PointSymbol;
  CLineStyleCombo m_LineStyle;
  CHatchCombo m_FillStyle;
  // A pen style the list does not offer is handed back unless the user chooses another.
  int m_nLayerPenStyle = 0;
};

class CLayerLabelPage;

// The "样例" box: it paints its frame, then the page's sample inside, so that the sample shows
// above the boxes around it.
class CLabelSampleBox : public CButton {
 public:
  CLayerLabelPage* m_pPage = nullptr;

 protected:
  afx_msg void OnPaint();
  DECLARE_MESSAGE_MAP()
};

class CLayerLabelPage : public CPropertyPage {
 public:
  CLayerLabelPage();

  COLORREF m_clrLabel = 0;
  LOGFONTA m_LabelFont{};
  CVGLayer* m_pLayer = nullptr;

  static const char* const kSampleText;

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  void OnOK() override;
  afx_msg void OnFontNameChange();
  afx_msg void OnFontSizeChange();
  afx_msg void OnColorChange();
  DECLARE_MESSAGE_MAP()

 private:
  friend class CLabelSampleBox;
  void FillFontNames();
  // Builds the font record and colour from the lists and draws the sample in box (the sample
  // box's client coordinates on dc).
  void DrawSample(CDC* dc, const CRect& box);

  CLabelSampleBox m_Sample;
  CColorComboBox m_Color;
  CComboBox m_FontSize;
  CComboBox m_FontName;
};

class CLayerDispSheet : public CPropertySheet {
 public:
  CLayerDispSheet(UINT nIDCaption, CWnd* pParentWnd = nullptr, UINT iSelectPage = 0);
  CLayerDispSheet(LPCSTR pszCaption, CWnd* pParentWnd = nullptr, UINT iSelectPage = 0);

  CDlgLayerDispProperty m_ScalePage;
  CLayerSymbolPage m_SymbolPage;
  CLayerLabelPage m_LabelPage;

 private:
  void AddPages();
};
