// The page "文本设置" of texts: content, font and colour, alignment, raised, sunken or shadow
// style, and the shadow's direction, kind and width (0 to 10). In list mode a changed colour is
// written without the font and a changed font without the colour, so each text keeps the other.
#pragma once

#include "Drafton/pages/ObjectPage.h"
#include "afxcontrols.h"

class CTextEditDlg : public CObjectPage {
 public:
  static constexpr UINT kFormatBase = 0x24;  // DT_SINGLELINE | DT_VCENTER; + 0 left, 1 centre, 2 right

  explicit CTextEditDlg(CWnd* parent = nullptr);

  void ApplyToObject() override;
  void ApplyToList() override;

  CString m_strText;
  CString m_strFontName;
  LOGFONT m_Font{};
  COLORREF m_crText = 0;
  UINT m_nFormat = 0;
  int m_nShadowWidth = 0;

  // As loaded: list indexes for the four lists (-1 when the object's value has no item).
  struct Loaded {
    CString text;
    LOGFONT font{};
    COLORREF colour = 0;
    int align = -1, style = -1, direction = -1, kind = -1;
    int width = 0;
  };
  Loaded m_Loaded;

  CStatic m_Swatch;
  CComboBox m_AlignList;
  CComboBox m_StyleList;
  CComboBox m_DirectionList;
  CComboBox m_KindList;

 protected:
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;
  afx_msg void OnFontButton();
  afx_msg void OnColorButton();
  afx_msg void OnTextKillFocus();
  afx_msg void OnWidthKillFocus();
  afx_msg void OnPaint();
  afx_msg void OnDrawItem(int id, LPDRAWITEMSTRUCT item);
  DECLARE_MESSAGE_MAP()

 private:
  CString FontDescription() const;
  bool m_bExchanging = false;
};
