// Time and sleeping with the Win32 names, and the wall clock every local-time reader in compat uses.
// Tests set the wall clock to a fixed local moment (it stays there until moved or cleared), so clocks,
// countdowns and date pickers can be checked against a known time.
#pragma once

#include <ctime>

#include "compat/wintypes.h"

// Milliseconds since an arbitrary start, 32-bit, wrapping like the Win32 tick count.
DWORD GetTickCount();
// The wall clock as local time (the set clock when one is set).
void GetLocalTime(SYSTEMTIME* time);
// The wall clock as UTC.
void GetSystemTime(SYSTEMTIME* time);
void Sleep(DWORD milliseconds);

namespace compat {

// The wall clock: seconds since the epoch and the milliseconds within that second.
struct WallTime {
  std::time_t seconds = 0;
  int milliseconds = 0;
};
WallTime WallClockNow();

// Fixes the wall clock at a local moment; FALSE (clock unchanged) when the fields are not a real date and time.
BOOL SetWallClock(const SYSTEMTIME& local);
void SetWallClock(std::time_t seconds, int milliseconds = 0);
// Moves a set clock on (or back with a negative count); does nothing while the real clock runs.
void AdvanceWallClock(long long milliseconds);
// Back to the system's clock.
void ClearWallClock();
bool WallClockIsSet();

// Local-time fields of a moment; FALSE when the moment cannot be represented.
BOOL LocalTimeFields(std::time_t seconds, int milliseconds, SYSTEMTIME* out);
// The moment of local fields (daylight saving found by the C library); -1 when the fields are out of range.
std::time_t LocalFieldsToTime(const SYSTEMTIME& local);

}  // namespace compat
