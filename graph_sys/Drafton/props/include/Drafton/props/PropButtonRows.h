// The grid's "..." rows and colour choices: colour pop-ups, background and fill pictures, the
// hot-link and script dialogs of one selected object, the colours and arrows the pop-ups send
// back, and the buttons of the kind rows.
#pragma once

#include "compat/wintypes.h"

class CBaseObj;
class CPropertyView;

namespace drafton {
// Installs both handlers as the grid's extension; the program calls it at start-up.
void InstallPropertyButtonRows();

// The "..." button of the row with this editor id (what the grid's extension calls).
void OnPropertyButton(CPropertyView* view, int editorId);
// A colour chosen in a pop-up for target 1 (display background), 2 (pens) or 4 (fills), or for a
// kind row's colour.
void OnPropertyColour(CPropertyView* view, COLORREF colour, int target);
// An arrow chosen for the selected lines' front (target 1) or rear (2) end.
void OnPropertyArrow(CPropertyView* view, int arrowType, int target);

// The kind rows' buttons and colours (PropKindButtons.cpp); false for an id or target that is
// none of theirs. The apply is begun by the caller.
bool OnKindButton(CPropertyView* view, int editorId);
bool OnKindColour(CPropertyView* view, COLORREF colour, int target);

// The one selected object for the rows that edit a single object; null when nothing is selected,
// and null after the message manyMessage when two or more are.
CBaseObj* SingleSelected(CPropertyView* view, const char* manyMessage);

// The object's own fill with only the picture name changed (the picture stays on or off).
void SetFillPictureName(CBaseObj* object, const char* name);
}  // namespace drafton
