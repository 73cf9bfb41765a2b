// The page "曲线设置" of trend curves: kind (measurement or energy), the four display flags, the
// fixed range of the value axis and the list of curves, each a point, a colour and a value type.
// The page edits its own copies of the curves' 32-byte definitions; only OK writes, and then the
// object's curves are rebuilt from the page's list in its order.
#pragma once

#include <vector>

#include "Drafton/controls/ColorComboBox.h"
#include "Drafton/pages/ObjectPage.h"
#include "afxcontrols.h"
#include "compat/cstring.h"
#include "compat/wintypes.h"

class CCurverObj;

// The part of a curve the editor defines, byte for byte as the object holds it.
struct CurveDefinition {
  char szPointCode[24];
  COLORREF crColor;
  unsigned char nKind;  // 0 "当日值", 1 "计划值", 2 "昨日值"
  unsigned char rest[3];
};
static_assert(sizeof(CurveDefinition) == 32, "a curve definition is 32 bytes");

class CCurveAttr : public CObjectPage {
 public:
  explicit CCurveAttr(CWnd* parent = nullptr);

  void ApplyToObject() override;

  int m_bHaveGrid = 0, m_bDispVal = 0, m_bAutoAdjust = 0, m_bDispTJ = 0;
  float m_fMax = 0, m_fMin = 0;
  int m_nCurType = -1;
  std::vector<CurveDefinition> m_Items;  // in the order of the list box

 protected:
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;
  afx_msg void OnAddCurve();
  afx_msg void OnModifyLink();
  afx_msg void OnDeleteCurve();
  afx_msg void OnSelchangeCurveList();
  afx_msg void OnSelchangeValueType();
  afx_msg void OnSelchangeCurveColor();
  afx_msg void OnSelchangeCurveType();
  DECLARE_MESSAGE_MAP()

 private:
  int FilterKind() const { return m_nCurType == 1 ? 2 : 0; }
  // The colour list's choice into the line it shows: its own dialog entry changes the choice
  // without telling the page.
  void TakeShownColour();
  void ShowLine();

  CComboBox m_KindList;
  CListBox m_List;
  CColorComboBox m_Colour;
  CComboBox m_ValueType;
  int m_nShownLine = -1;          // the line whose colour the list shows
  COLORREF m_crShown = 0;         // the colour it showed for that line
  CString m_strShownMax, m_strShownMin;  // the range as shown at opening
};
