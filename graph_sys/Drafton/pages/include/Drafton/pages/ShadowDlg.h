// The page "渐变颜色" of polygons, rectangles and ellipses: gradient type, direction and three
// colours. An ellipse offers two types and the single direction "上到下". The five value fields
// are public for callers that run the page by itself.
#pragma once

#include "Drafton/pages/ObjectPage.h"
#include "Drafton/controls/ColorComboBox.h"
#include "afxcontrols.h"

class CShadowDlg : public CObjectPage {
 public:
  explicit CShadowDlg(CWnd* parent = nullptr);

  void ApplyToObject() override;
  void ApplyToList() override;

  CColorComboBox m_Color3List;
  CColorComboBox m_Color2List;
  CColorComboBox m_Color1List;
  CComboBox m_DirectionList;
  CComboBox m_TypeList;

  BYTE m_nType = 0;
  BYTE m_nDirection = 0;
  COLORREF m_crColor1 = 0x0000FF;
  COLORREF m_crColor2 = 0x00FF00;
  COLORREF m_crColor3 = 0xFF0000;

  // As shown at opening.
  int m_nTypeIndexShown = -1;
  int m_nDirectionIndexShown = -1;
  COLORREF m_crShown[3] = {0, 0, 0};

 protected:
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;
  afx_msg void OnTypeChange();
  DECLARE_MESSAGE_MAP()

 private:
  void EnableForType(int type, bool selectFirstDirection);
  void TakeFromLists();
};
