// Time and sleeping with the Win32 names.
#pragma once

#include "compat/wintypes.h"

// Milliseconds since an arbitrary start, 32-bit, wrapping like the Win32 tick count.
DWORD GetTickCount();
void GetLocalTime(SYSTEMTIME* time);
void Sleep(DWORD milliseconds);
