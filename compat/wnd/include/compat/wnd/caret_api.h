// The caret: one per process, owned by a window, with a size, a position and a show count.
// It is recorded, not drawn (text controls draw their own insertion mark).
#pragma once

#include "compat/wnd/messages.h"

// bitmap null: a solid caret of width x height. Replaces any caret another window had.
BOOL CreateCaret(HWND window, HBITMAP bitmap, int width, int height);
BOOL DestroyCaret();
// Visible when shown as often as hidden, and at least once; FALSE for a window that does not own it.
BOOL ShowCaret(HWND window);
BOOL HideCaret(HWND window);
// Client coordinates of the owner.
BOOL SetCaretPos(int x, int y);
BOOL GetCaretPos(LPPOINT point);
UINT GetCaretBlinkTime();

namespace compat {
// The caret's owner (null: none), whether it shows, and its rectangle in the owner's client area.
HWND CaretOwner(bool* visible, RECT* rect);
}  // namespace compat
