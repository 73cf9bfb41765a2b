// Owner-drawn lists of the fill patterns (CHatchCombo: item data the CBrushStyle style, -1 solid,
// 0..5 a hatch) and of the pen styles (CLineStyleCombo: item data the pen style 0..4), each entry
// a sample and its name. Items are 16 pixels high; the wheel never changes a closed list.
#pragma once

#include "afxcontrols.h"
#include "afxwin.h"
#include "compat/cstring.h"

// What both lists share: entries found by the style each stores as item data, the entry's
// background, focus and name; each list draws its own sample.
class CStyleCombo : public CComboBox {
 public:
  // -1 when an entry carries style already; else the new entry's index with its item data set.
  int AddStyle(int style, LPCTSTR name);
  int IsNewStyle(int style);
  // Selects the entry carrying style as item data; -1 with the selection cleared when none does.
  int SelectStyle(int style);
  // The selected entry's style, or the list's own fallback (or the one given) when none is selected.
  int GetSelectedStyle() const { return GetSelectedStyle(m_nNoSelection); }
  int GetSelectedStyle(int fallback) const;

  void MeasureItem(LPMEASUREITEMSTRUCT measure) override;
  void DrawItem(LPDRAWITEMSTRUCT draw) override;

 protected:
  // noSelection: GetSelectedStyle's fallback; textLeft: where the name starts in an entry.
  CStyleCombo(int noSelection, int textLeft);
  virtual void DrawSample(CDC* dc, const CRect& item, int style, COLORREF colour) = 0;

  afx_msg BOOL OnMouseWheel(UINT flags, short delta, CPoint point);
  DECLARE_MESSAGE_MAP()

 private:
  int FindStyle(int style) const;

  int m_nNoSelection;
  int m_nTextLeft;
};

class CHatchCombo : public CStyleCombo {
 public:
  CHatchCombo();

  // Item height 16, the seven patterns, then entry 0 selected.
  void InitStyles();

 protected:
  void DrawSample(CDC* dc, const CRect& item, int style, COLORREF colour) override;
};

class CLineStyleCombo : public CStyleCombo {
 public:
  CLineStyleCombo();

  // Item height 16, the five pen styles, then the entry whose text begins with m_strStyleName.
  void InitStyles();

  CString m_strStyleName;  // "实线" at first

 protected:
  void DrawSample(CDC* dc, const CRect& item, int style, COLORREF colour) override;
};
