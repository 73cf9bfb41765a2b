// Gives a newly created display object the editor defaults of g_EditorDefaults that fit its
// shape: display mode, line and fill style, and by shape the arc angles, rounded corner, text
// font and colour, terminal font or picture. The defaults themselves are never changed.
#pragma once

#include "compat/wintypes.h"

class CBaseObj;
class CTransDriver;

// driver: the canvas's view, which turns the corner length from pixels into map units.
// Nothing happens when either is null.
void SetNewObjectDefaults(CTransDriver* driver, CBaseObj* object);

// The colour a new line of a trend curve or slice of a pie chart starts with on a display of that
// background: the editor's default line colour when it shows there, else white on a dark display
// and black on a light one.
COLORREF NewItemColour(COLORREF background);
