// Input as a user gives it: a press at a screen point goes to the window there (or to the
// capture window), keys go to the focus window. Messages are queued to the windows' threads, as
// the hardware's would be; the thread's message loop delivers them. The window under the pointer
// is asked where the point lies and which cursor to show (WM_NCHITTEST, WM_SETCURSOR) at once,
// so its thread must be answering messages.
#pragma once

#include "compat/wnd/messages.h"
#include "compat/wnd/virtual_keys.h"

namespace compat::input {

// The pointer to screenPoint, held inside a ClipCursor rectangle; returns where it went.
POINT MoveMouse(POINT screenPoint);
// button: VK_LBUTTON, VK_RBUTTON or VK_MBUTTON. A press or release keeps its point even beyond a
// ClipCursor rectangle (a real pointer can be there before it is brought back); the pointer
// position is held inside.
void PressButton(int button, POINT screenPoint);
void ReleaseButton(int button, POINT screenPoint);
void Click(POINT screenPoint, int button = VK_LBUTTON);
void DoubleClick(POINT screenPoint, int button = VK_LBUTTON);
// delta in multiples of WHEEL_DELTA; goes to the focus window like the hardware's wheel.
void Wheel(POINT screenPoint, int delta);

void KeyDown(int virtualKey);
void KeyUp(int virtualKey);
// A key of a real keyboard: repeat for the keyboard's auto-repeat (the key was down already);
// textFollows when the keyboard's own text comes after it as WM_CHAR (TypeText), which marks the
// WM_KEYDOWN with kKeyTextFollows so that TranslateMessage makes no character of its own.
void DeviceKeyDown(int virtualKey, bool repeat, bool textFollows);
constexpr LPARAM kKeyTextFollows = 0x02000000;
void PressKey(int virtualKey);
// Each byte as WM_CHAR to the focus window: a GBK double-byte character as its two bytes, as an
// input method delivers them.
void TypeText(const char* gbkText);

// Forgets pressed buttons and keys, the last click and the pointer position (back to 0,0).
void Reset();

}  // namespace compat::input
