// The pages' use of the editor's pickers.
#include "Drafton/pages/PageControls.h"

#include "Drafton/controls/ArrowPickWnd.h"
#include "Drafton/controls/PictureImport.h"
#include "Drafton/controls/SizeDialogs.h"

namespace pages {

// Wraps the colour, line style, hatch, arrow, font and picture pickers for the pages, filling a
// combo on first use and reporting through the result whether the caller's value was replaced.
void ShowColour(CColorComboBox& combo, COLORREF colour) {
  if (combo.GetCount() == 0) combo.InitColors();
  combo.SelectColor(colour);
}

bool SelectedColour(CColorComboBox& combo, COLORREF* colour) {
  const int at = combo.GetCurSel();
  // GetCurSel gives -1 when nothing is selected; the caller's colour then stays as it was.
  if (at < 0) return false;
  *colour = static_cast<COLORREF>(combo.GetItemData(at));
  return true;
}

void ShowLineStyle(CLineStyleCombo& combo, int style) {
  if (combo.GetCount() == 0) combo.InitStyles();
  combo.SelectStyle(style);
}

void ShowHatch(CHatchCombo& combo, int style) {
  if (combo.GetCount() == 0) combo.InitStyles();
  combo.SelectStyle(style);
}

bool SelectedStyle(CComboBox& combo, int* style) {
  const int at = combo.GetCurSel();
  if (at < 0) return false;
  *style = static_cast<int>(static_cast<LONG_PTR>(combo.GetItemData(at)));
  return true;
}

void OpenArrowPicker(CWnd* button, int kind, CWnd* owner, int target) {
  if (!button) return;
  CRect rect;
  button->GetWindowRect(&rect);
  // The picker opens at the button's bottom-right corner in screen coordinates, which is what
  // GetWindowRect returns.
  CArrowPickWnd::Open(CPoint(rect.right, rect.bottom), kind, owner, target);
}

bool ChooseTextFont(CWnd* parent, LOGFONT* font, COLORREF* colour) {
  CMyFontDialog dialog(font, CF_SCREENFONTS | CF_EFFECTS, nullptr, parent);
  // The colour is not part of LOGFONT, so it travels separately: set here before the dialog runs
  // and read back after OK.
  dialog.m_cf.rgbColors = *colour;
  if (dialog.DoModal() != IDOK) return false;
  dialog.GetCurrentFont(font);
  *colour = dialog.GetColor();
  return true;
}

bool ChooseBackPicture(CWnd* parent, const CString& current, CString* name) {
  return ImportPicture(FillPictureImport(), current, name, parent) == PICTURE_CHOSEN;
}

}  // namespace pages
