// What the library asks of the window system: whether a window still exists, its client
// rectangle, and the shared system cursors for object handles.
#pragma once

#include "compat/wintypes.h"

namespace vectalo {

bool WindowExists(HWND hWnd);
// False when the window does not exist or its client rectangle cannot be read.
bool ReadClientRect(HWND hWnd, RECT* rect);

enum class SystemCursor { SizeNeSw, SizeNwSe, SizeAll, UpArrow, Cross };
// A shared system cursor; never destroyed.
HCURSOR LoadSystemCursor(SystemCursor cursor);

}  // namespace vectalo
