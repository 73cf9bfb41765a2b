// Key and button state shared by the input calls and the input driver.
#pragma once

#include "compat/wnd/messages.h"

namespace compat::wnd {

// The state of the keys now (GetAsyncKeyState), as the input driver changes it.
void SetKeyDown(int virtualKey, bool down);
bool IsKeyDown(int virtualKey);
// The state GetKeyState answers: as of the last input message the program took from its queue
// (or at once when the key had no window to go to).
void SetMessageKeyDown(int virtualKey, bool down);
void NoteRetrievedInput(const MSG& message);
// MK_ flags of the buttons and modifier keys down now.
WPARAM MouseKeyFlags();
void ResetKeyState();
// Posts WM_MOUSELEAVE to the tracked window when the pointer is no longer over it.
void CheckMouseLeave(HWND windowUnderPointer);

}  // namespace compat::wnd
