// Mouse capture, keyboard focus, key state and mouse tracking.
#pragma once

#include "compat/wnd/messages.h"
#include "compat/wnd/virtual_keys.h"

// Mouse messages go to the capture window wherever the pointer is. Taking or releasing capture
// sends WM_CAPTURECHANGED to the window that loses it.
HWND SetCapture(HWND window);
BOOL ReleaseCapture();
HWND GetCapture();

// Sends WM_KILLFOCUS to the window losing the focus and WM_SETFOCUS to the one getting it,
// before returning the previous focus window.
HWND SetFocus(HWND window);
HWND GetFocus();

// High bit set while the key is down; low bit toggled by each press (caps lock and the like).
// GetKeyState answers as of the last keyboard or button message the program took from its
// queue; GetAsyncKeyState answers for now.
SHORT GetKeyState(int virtualKey);
SHORT GetAsyncKeyState(int virtualKey);
BOOL GetKeyboardState(BYTE* keyStates256);

#define TME_HOVER 0x00000001
#define TME_LEAVE 0x00000002
#define TME_NONCLIENT 0x00000010
#define TME_QUERY 0x40000000
#define TME_CANCEL 0x80000000
#define HOVER_DEFAULT 0xFFFFFFFF

struct TRACKMOUSEEVENT {
  DWORD cbSize;
  DWORD dwFlags;
  HWND hwndTrack;
  DWORD dwHoverTime;
};
typedef TRACKMOUSEEVENT* LPTRACKMOUSEEVENT;

// TME_LEAVE: WM_MOUSELEAVE is posted once when the pointer leaves the window (at once when it
// is already outside); tracking then ends.
BOOL TrackMouseEvent(LPTRACKMOUSEEVENT track);
BOOL _TrackMouseEvent(LPTRACKMOUSEEVENT track);

UINT GetDoubleClickTime();
BOOL SetDoubleClickTime(UINT milliseconds);
BOOL SwapMouseButton(BOOL swap);
void MessageBeep(UINT type);
namespace compat {
// Beeps given since the process started (MessageBeep makes no sound headless).
unsigned BeepCount();
}  // namespace compat

struct LASTINPUTINFO {
  UINT cbSize;
  DWORD dwTime;
};
typedef LASTINPUTINFO* PLASTINPUTINFO;

// The time of the user's last mouse or key input on the message clock (which runs with
// GetTickCount while it is not driven by hand); cbSize must be set. Also found by name in the
// built-in "User32.dll".
BOOL GetLastInputInfo(PLASTINPUTINFO info);
