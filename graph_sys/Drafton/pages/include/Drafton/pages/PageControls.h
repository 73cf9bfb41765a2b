// The pages' use of the editor's pickers, in one place: colour, pen-style and hatch lists, the
// arrow picker, the font dialog and the background picture chooser.
#pragma once

#include "Drafton/controls/ColorComboBox.h"
#include "Drafton/controls/StyleCombos.h"
#include "afxcontrols.h"
#include "compat/wintypes.h"

namespace pages {

// Fills a colour list and selects the entry carrying the colour, adding it under its name when
// none does.
void ShowColour(CColorComboBox& combo, COLORREF colour);
// The colour of the selected entry; false when nothing is selected.
bool SelectedColour(CColorComboBox& combo, COLORREF* colour);
// Fills a pen-style or hatch list and selects the entry of the style (none when it has no entry).
void ShowLineStyle(CLineStyleCombo& combo, int style);
void ShowHatch(CHatchCombo& combo, int style);
// The style of the selected entry; false when nothing is selected.
bool SelectedStyle(CComboBox& combo, int* style);

// Opens the arrow picker below the button; it posts WM_APP+18 (kind, target) to the owner.
void OpenArrowPicker(CWnd* button, int kind, CWnd* owner, int target);
// The font dialog on a font and colour: true and both replaced on OK.
bool ChooseTextFont(CWnd* parent, LOGFONT* font, COLORREF* colour);
// Lets the user choose a fill picture into the picture folder: true with its bare name when a new
// one was chosen and is in place.
bool ChooseBackPicture(CWnd* parent, const CString& current, CString* name);

}  // namespace pages
