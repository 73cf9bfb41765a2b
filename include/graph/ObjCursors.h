// The cursors shown over the handles of display objects: 0 and 2 diagonal resize north-east to
// south-west, 1 and 3 diagonal resize north-west to south-east, 4 four-headed move, 5 up arrow
// (rotation), 6 cross-hair. Shared system cursors, never destroyed; empty until loaded.
#pragma once

#include "compat/wintypes.h"

constexpr int OBJ_CURSOR_COUNT = 7;

extern AFX_EXT_DATA HCURSOR _objCursors[OBJ_CURSOR_COUNT];

// Loads the five system cursors once each and fills the seven entries; library start-up calls it.
AFX_EXT_API void LoadObjectCursors();
