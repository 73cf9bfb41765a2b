// Input as a user gives it: a press at a screen point goes to the window there (or to the
// capture window), keys go to the focus window. Messages are queued to the windows' threads, as
// the hardware's would be; the thread's message loop delivers them.
#pragma once

#include "compat/wnd/messages.h"

namespace compat::input {

// button: VK_LBUTTON, VK_RBUTTON or VK_MBUTTON.
void MoveMouse(POINT screenPoint);
void PressButton(int button, POINT screenPoint);
void ReleaseButton(int button, POINT screenPoint);
void Click(POINT screenPoint, int button = 0x01);
void DoubleClick(POINT screenPoint, int button = 0x01);
// delta in multiples of WHEEL_DELTA; goes to the focus window like the hardware's wheel.
void Wheel(POINT screenPoint, int delta);

void KeyDown(int virtualKey);
void KeyUp(int virtualKey);
void PressKey(int virtualKey);
// Each byte as WM_CHAR to the focus window: a GBK double-byte character as its two bytes, as an
// input method delivers them.
void TypeText(const char* gbkText);

// Forgets pressed buttons and keys, the last click and the pointer position (back to 0,0).
void Reset();

}  // namespace compat::input
