// The pointer: its position and clip rectangle, shared by the cursor calls and the input driver.
#pragma once

#include "compat/wintypes.h"

namespace compat::wnd {

// The cursor state has a lock of its own, taken after the window manager's when both are.
POINT CursorPosition();
// Moves the pointer, kept inside the clip rectangle; returns where it ended up.
POINT SetCursorPosition(POINT point);
// With the cursor lock held.
POINT ClampAndSetLocked(POINT point);
void ResetCursorState();

}  // namespace compat::wnd
