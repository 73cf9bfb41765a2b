// The editor's drop-down list of named colours: each entry a swatch and a Chinese name, the
// colour as its item data, and a last entry "其他颜色..." that opens the colour dialog and adds
// the colour chosen there. The 40 named colours come from the editor's one colour table
// (GetNamedColours in Drafton/PublicEdit.h), in the list order below.
//
// Callers show an object's colour with SelectColor, which matches item data, never the name: a
// name that begins another ("12" before "123") must not pick the other colour.
#pragma once

#include "afxcontrols.h"
#include "afxwin.h"
#include "compat/cstring.h"

// The item data of "其他颜色...": an ordinary colour value, nothing marks it apart.
constexpr COLORREF kOtherColourItemData = 0xFF78A0;

class CColorComboBox : public CComboBox {
 public:
  CColorComboBox();

  // Item height 16, the 41 entries (those already listed are skipped), then the first entry whose
  // text begins with m_strColorName. Does not empty the list first.
  void InitColors();
  // -1 for a name blank after trimming or a colour already listed; else the index of the new
  // entry (the list sorts it when the template has the sort style), its item data set.
  int AddColor(COLORREF colour, LPCTSTR name);
  // As AddColor, but the trimmed name goes before the last entry, never sorted.
  int InsertColor(COLORREF colour, CString name);
  BOOL IsNewColor(COLORREF colour);
  // Selects the first entry carrying colour as item data; when none does, inserts colour under
  // GetColorName(colour) and selects it. The selected index, or -1 when the list refused it.
  int SelectColor(COLORREF colour);
  // Item data of the selection; fallback when nothing is selected.
  COLORREF GetSelectedColor(COLORREF fallback = 0) const;

  void MeasureItem(LPMEASUREITEMSTRUCT measure) override;
  void DrawItem(LPDRAWITEMSTRUCT draw) override;

  // Name of the current colour: "黑色" at first, rewritten each time the list closes.
  CString m_strColorName;

 protected:
  afx_msg BOOL OnMouseWheel(UINT flags, short delta, CPoint point);
  afx_msg void OnCloseUp();
  DECLARE_MESSAGE_MAP()

 private:
  // Selects the first entry whose text is exactly name; -1 when none is.
  int SelectExactName(const CString& name);
};
