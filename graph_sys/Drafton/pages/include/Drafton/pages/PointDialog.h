// The page of value texts: "模拟量设置" of measured-value texts (263) and "实时量设置" of real-time
// value texts (271). Font, colour, alignment and decimals, and the binding: a measured-value text
// to a measurement or energy point (with its energy type and an optional description list), a
// real-time text to a table, field and code chosen in the status selector. A list gets only what
// changed since the page opened.
#pragma once

#include "Drafton/pages/ObjectPage.h"
#include "compat/wintypes.h"

class CPointDialog : public CObjectPage {
 public:
  explicit CPointDialog(CWnd* parent = nullptr);

  void ApplyToObject() override;
  void ApplyToList() override;

  LOGFONT m_Font{};
  COLORREF m_crText = 0;
  CString m_strText, m_strFontDesc, m_strLink;
  int m_nDecimals = 0;
  int m_nAlign = 0;     // index of "文本格式": left, centre, right
  int m_nType = 0;      // index of "遥测类型：": 0 measurement, 1 energy
  int m_nKwhType = 0;   // index of "遥测点域："
  // The real-time table a measured-value text is bound to: the object's own until a point is
  // picked, so that OK on a bound text keeps its binding.
  CString m_strTableName;
  bool m_bPicked = false;
  // Real-time value texts: the binding as the status selector leaves it.
  CString m_strTableId, m_strFieldId, m_strCode;

 protected:
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;
  BOOL PreTranslateMessage(MSG* msg) override;
  afx_msg void OnDrawItem(int id, LPDRAWITEMSTRUCT item);
  afx_msg void OnFont();
  afx_msg void OnColour();
  afx_msg void OnTypeChange();
  afx_msg void OnDescribed();
  afx_msg void OnLink();
  DECLARE_MESSAGE_MAP()

 private:
  bool Measured() const;
  void ShowFontDesc();
  void ShowTypeState();
  struct Opened {
    LOGFONT font{};
    COLORREF colour = 0;
    int align = 0, decimals = 0, type = 0, kwhType = 0;
    CString link, tableId, fieldId, code;
  } m_Opened;
};
