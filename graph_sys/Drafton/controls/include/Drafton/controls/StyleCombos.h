// Owner-drawn lists of the fill patterns (CHatchCombo: item data the CBrushStyle style, -1 solid,
// 0..5 a hatch) and of the pen styles (CLineStyleCombo: item data the pen style 0..4), each entry
// a sample and its name. Items are 16 pixels high; the wheel never changes a closed list.
#pragma once

#include "afxcontrols.h"
#include "afxwin.h"
#include "compat/cstring.h"

class CHatchCombo : public CComboBox {
 public:
  // Item height 16, the seven patterns, then entry 0 selected.
  void InitStyles();
  // -1 when an entry carries style already; else the new entry's index with its item data set.
  int AddStyle(int style, LPCTSTR name);
  int IsNewStyle(int style);
  // Selects the entry carrying style as item data; -1 with the selection cleared when none does.
  int SelectStyle(int style);
  int GetSelectedStyle(int fallback = -1) const;

  void MeasureItem(LPMEASUREITEMSTRUCT measure) override;
  void DrawItem(LPDRAWITEMSTRUCT draw) override;

 protected:
  afx_msg BOOL OnMouseWheel(UINT flags, short delta, CPoint point);
  DECLARE_MESSAGE_MAP()
};

class CLineStyleCombo : public CComboBox {
 public:
  CLineStyleCombo();

  // Item height 16, the five pen styles, then the entry whose text begins with m_strStyleName.
  void InitStyles();
  int AddStyle(int style, LPCTSTR name);
  int IsNewStyle(int style);
  int SelectStyle(int style);
  int GetSelectedStyle(int fallback = 0) const;

  void MeasureItem(LPMEASUREITEMSTRUCT measure) override;
  void DrawItem(LPDRAWITEMSTRUCT draw) override;

  CString m_strStyleName;  // "实线" at first

 protected:
  afx_msg BOOL OnMouseWheel(UINT flags, short delta, CPoint point);
  DECLARE_MESSAGE_MAP()
};
