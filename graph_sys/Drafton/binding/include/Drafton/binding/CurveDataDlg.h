// "对象数据设置": the data items of trend curves and pie charts. Items are added, relinked,
// recoloured and deleted in the dialog; OK writes the list into every selected curve (mode 0) or
// pie (mode 1) of the canvas, or into the one pie given (mode 2), as one undo step "曲线数据".
#pragma once

#include <vector>

#include "Drafton/controls/ColorComboBox.h"
#include "afxdlg.h"

class CBaseObj;
class CViewWnd;

struct STRUCT_DATAITEM {
  char szCode[24];
  COLORREF crColor;
  unsigned char nValType;  // 0 "当日值", 1 "计划值", 2 "昨日值"; 0 for pies
};

class CCurveDataLinkDlg : public CDialog {
 public:
  // canvas: the canvas whose selection is edited and whose undo history takes the step.
  CCurveDataLinkDlg(BYTE mode, CBaseObj* pObj, CWnd* pParent, int kind, CViewWnd* canvas);

  BOOL OnInitDialog() override;
  void OnOK() override;

  const std::vector<STRUCT_DATAITEM>& Items() const { return m_Items; }
  int Kind() const { return m_nKind; }
  BOOL IsModified() const { return m_bModified; }

 protected:
  afx_msg void OnSelChange();
  afx_msg void OnColourChange();
  afx_msg void OnValTypeChange();
  afx_msg void OnAdd();
  afx_msg void OnChangeLink();
  afx_msg void OnDelete();
  DECLARE_MESSAGE_MAP()

 private:
  CBaseObj* SourceObject();
  // The colour the combo box offers a new item: one that shows on the canvas's display.
  COLORREF FreshItemColour();
  void SetPointFilter();
  void ApplyTo(CBaseObj* obj);

  BYTE m_nMode;
  CComboBox m_ValType;
  CListBox m_List;
  CColorComboBox m_Colour;
  CString m_strCode;
  CBaseObj* m_pObj;
  CViewWnd* m_pCanvas;
  std::vector<STRUCT_DATAITEM> m_Items;  // rows of the list, in order
  int m_nKind;
  BOOL m_bModified = FALSE;
};
