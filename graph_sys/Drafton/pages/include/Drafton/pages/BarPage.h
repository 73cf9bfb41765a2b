// The page "棒图设置" of bar graphs: range, current-value flag, normal and over-limit colours (the
// first and second gradient colours), bar type and point. In list mode only the values the user
// changed are written.
#pragma once

#include <string>

#include "Drafton/controls/ColorComboBox.h"
#include "Drafton/pages/ObjectPage.h"

class CBarObj;

class CBarAttr : public CObjectPage {
 public:
  explicit CBarAttr(CWnd* parent = nullptr);

  void ApplyToObject() override;
  void ApplyToList() override;

  struct Values {
    float max = 0, min = 0;
    int showValue = 0;
    std::string code;
    COLORREF normal = 0, over = 0;
    int type = 0;
  };
  Values m_Values;   // as the controls give them
  Values m_Initial;  // as the first object had them at opening

 protected:
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;
  afx_msg void OnSelectBarPoint();
  DECLARE_MESSAGE_MAP()

 private:
  void ReadControls();
  // The setters, in their order; with initial values only those that differ from them.
  void Write(CBarObj* bar, const Values* initial) const;

  float m_fMax = 0, m_fMin = 0;
  int m_bShowValue = 0;
  CColorComboBox m_NormalColour;
  CColorComboBox m_OverColour;
  CComboBox m_TypeList;
};
