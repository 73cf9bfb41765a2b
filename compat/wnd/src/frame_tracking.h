// Working frames and window scroll bars with the mouse (see frame_tracking.cpp).
#pragma once

#include "compat/wnd/messages.h"

namespace compat::wnd {

// A press at `hit` (WM_NCLBUTTONDOWN's code) on a frame part starts its tracking.
void StartFrameTracking(HWND window, LRESULT hit, POINT screen);
// DispatchMessage hands mouse messages here first; true when the tracking took the message.
bool DispatchToFrameTracker(const MSG& msg);
// Where the window's own scroll bars and close box lie, in window coordinates (empty: none).
RECT ScrollBarRect(HWND window, bool vertical);
RECT CloseBoxRect(HWND window);
void PaintScrollBars(HWND window, HDC windowDc);
void PaintCloseBox(HWND window, HDC windowDc);

}  // namespace compat::wnd
