// Cursors: the system's shapes and the program's own, the current cursor, the pointer position
// and its clip rectangle.
#pragma once

#include <string>

#include "compat/wnd/messages.h"

#define IDC_ARROW MAKEINTRESOURCE(32512)
#define IDC_IBEAM MAKEINTRESOURCE(32513)
#define IDC_WAIT MAKEINTRESOURCE(32514)
#define IDC_CROSS MAKEINTRESOURCE(32515)
#define IDC_UPARROW MAKEINTRESOURCE(32516)
#define IDC_SIZE MAKEINTRESOURCE(32640)
#define IDC_ICON MAKEINTRESOURCE(32641)
#define IDC_SIZENWSE MAKEINTRESOURCE(32642)
#define IDC_SIZENESW MAKEINTRESOURCE(32643)
#define IDC_SIZEWE MAKEINTRESOURCE(32644)
#define IDC_SIZENS MAKEINTRESOURCE(32645)
#define IDC_SIZEALL MAKEINTRESOURCE(32646)
#define IDC_NO MAKEINTRESOURCE(32648)
#define IDC_HAND MAKEINTRESOURCE(32649)
#define IDC_APPSTARTING MAKEINTRESOURCE(32650)
#define IDC_HELP MAKEINTRESOURCE(32651)

// A null instance with an IDC_ value: a system cursor. Otherwise the program's own cursor of that
// resource id or name; loading the same one twice gives the same handle. Null for an unknown
// system cursor.
HCURSOR LoadCursor(HINSTANCE instance, LPCSTR cursorName);
HCURSOR LoadCursorFromFile(LPCSTR fileName);
BOOL DestroyCursor(HCURSOR cursor);
HCURSOR SetCursor(HCURSOR cursor);
HCURSOR GetCursor();
int ShowCursor(BOOL show);
BOOL GetCursorPos(LPPOINT point);
// Moves the pointer (kept inside the clip rectangle) as the user would: a WM_MOUSEMOVE follows.
BOOL SetCursorPos(int x, int y);
// Records the rectangle the pointer is kept in; null frees the pointer again.
BOOL ClipCursor(LPCRECT rect);
BOOL GetClipCursor(LPRECT rect);

namespace compat {
// "IDC_ARROW" and the like for system cursors, "#<id>" or the name for the program's own ones,
// the file name for a cursor from a file; empty for a null or unknown handle.
std::string CursorName(HCURSOR cursor);
}  // namespace compat
