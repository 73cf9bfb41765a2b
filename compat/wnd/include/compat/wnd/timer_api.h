// Timers: WM_TIMER at most once per due time, in order of due time, on the message clock.
#pragma once

#include "compat/wnd/messages.h"

typedef void(CALLBACK* TIMERPROC)(HWND, UINT, UINT_PTR, DWORD);

#define USER_TIMER_MINIMUM 0x0000000A
#define USER_TIMER_MAXIMUM 0x7FFFFFFF

// With a window (of the calling thread): the id given, replacing a timer of the same id. Without
// a window: a new id for the calling thread. 0 when the window is not one of the thread's.
UINT_PTR SetTimer(HWND window, UINT_PTR id, UINT elapseMs, TIMERPROC procedure);
// A killed timer never fires again, even when it was already due.
BOOL KillTimer(HWND window, UINT_PTR id);
