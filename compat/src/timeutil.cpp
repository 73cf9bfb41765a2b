/*
 * Supplies the wall clock, the tick count, sleeping and the conversion between time_t and
 * SYSTEMTIME. The wall clock follows the system until SetWallClock fixes it; from then on it
 * stands still and moves only through AdvanceWallClock or another set, until ClearWallClock. That
 * state is process-wide and guarded by one mutex. GetLocalTime and GetSystemTime read this clock,
 * whereas GetTickCount and Sleep keep to real time.
 */
#include "compat/timeutil.h"

#include <chrono>
#include <mutex>
#include <thread>

namespace {

std::mutex g_clockLock;
bool g_clockSet = false;
long long g_clockMs = 0;  // milliseconds since the epoch while the clock is set

// Rounds towards minus infinity, where plain division rounds towards zero. FloorDiv(-1, 1000) is
// -1, so WallClockNow splits -1 ms into second -1 and 999 ms and never yields negative
// milliseconds.
long long FloorDiv(long long a, long long b) { return a / b - ((a % b != 0 && (a < 0) != (b < 0)) ? 1 : 0); }

BOOL FillFields(const std::tm& t, int milliseconds, SYSTEMTIME* out) {
  // Tested before the first write, so a refused year leaves the output untouched.
  if (t.tm_year + 1900 < 1601 || t.tm_year + 1900 > 30827) return FALSE;  // what a WORD year field holds
  out->wYear = static_cast<WORD>(t.tm_year + 1900);
  out->wMonth = static_cast<WORD>(t.tm_mon + 1);
  out->wDayOfWeek = static_cast<WORD>(t.tm_wday);
  out->wDay = static_cast<WORD>(t.tm_mday);
  out->wHour = static_cast<WORD>(t.tm_hour);
  out->wMinute = static_cast<WORD>(t.tm_min);
  out->wSecond = static_cast<WORD>(t.tm_sec);
  out->wMilliseconds = static_cast<WORD>(milliseconds);
  return TRUE;
}

}  // namespace

DWORD GetTickCount() {
  // The steady clock never runs backwards, so differences of two tick counts taken modulo 2^32
  // stay right across a wrap.
  auto since = std::chrono::steady_clock::now().time_since_epoch();
  auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(since).count();
  return static_cast<DWORD>(static_cast<unsigned long long>(ms));  // wraps every 49.7 days, as on Windows
}

namespace compat {

WallTime WallClockNow() {
  long long ms;
  {
    std::lock_guard<std::mutex> hold(g_clockLock);
    if (g_clockSet) {
      ms = g_clockMs;
    } else {
      ms = std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::system_clock::now().time_since_epoch())
               .count();
    }
  }
  WallTime now;
  now.seconds = static_cast<std::time_t>(FloorDiv(ms, 1000));
  now.milliseconds = static_cast<int>(ms - FloorDiv(ms, 1000) * 1000);
  return now;
}

BOOL LocalTimeFields(std::time_t seconds, int milliseconds, SYSTEMTIME* out) {
  if (out == nullptr) return FALSE;
  std::tm local{};
  if (localtime_r(&seconds, &local) == nullptr) return FALSE;
  return FillFields(local, milliseconds, out);
}

// Checks the fields itself because mktime would silently carry a bad date into the next month.
// Returns -1 for refused fields; wDayOfWeek is not looked at, and the milliseconds are checked but
// not part of the result.
std::time_t LocalFieldsToTime(const SYSTEMTIME& local) {
  // February has 29 here; the leap year test below removes that day in other years. So 29 February
  // 2000 passes (divisible by 400) and 1900 fails.
  static const int kDays[12] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (local.wYear < 1601 || local.wMonth < 1 || local.wMonth > 12 || local.wDay < 1 ||
      local.wDay > kDays[local.wMonth - 1] || local.wHour > 23 || local.wMinute > 59 || local.wSecond > 59 ||
      local.wMilliseconds > 999) {
    return -1;
  }
  bool leap = (local.wYear % 4 == 0 && local.wYear % 100 != 0) || local.wYear % 400 == 0;
  if (local.wMonth == 2 && local.wDay == 29 && !leap) return -1;
  std::tm t{};
  t.tm_year = local.wYear - 1900;
  t.tm_mon = local.wMonth - 1;
  t.tm_mday = local.wDay;
  t.tm_hour = local.wHour;
  t.tm_min = local.wMinute;
  t.tm_sec = local.wSecond;
  // Leaves it to mktime to work out whether daylight saving is in force on that date.
  t.tm_isdst = -1;
  return mktime(&t);
}

BOOL SetWallClock(const SYSTEMTIME& local) {
  std::time_t seconds = LocalFieldsToTime(local);
  // A refused time leaves the clock as it was.
  if (seconds == -1) return FALSE;
  // The overload takes the lock itself; it must not be held here, as the mutex is not recursive.
  SetWallClock(seconds, local.wMilliseconds);
  return TRUE;
}

void SetWallClock(std::time_t seconds, int milliseconds) {
  std::lock_guard<std::mutex> hold(g_clockLock);
  g_clockSet = true;
  // Second 10 with 250 ms is stored as 10250, which WallClockNow splits again.
  g_clockMs = static_cast<long long>(seconds) * 1000 + milliseconds;
}

void AdvanceWallClock(long long milliseconds) {
  std::lock_guard<std::mutex> hold(g_clockLock);
  // Has no effect while the clock follows the system.
  if (g_clockSet) g_clockMs += milliseconds;
}

void ClearWallClock() {
  std::lock_guard<std::mutex> hold(g_clockLock);
  // The old g_clockMs may stay, since it is read only while g_clockSet is true.
  g_clockSet = false;
}

bool WallClockIsSet() {
  std::lock_guard<std::mutex> hold(g_clockLock);
  return g_clockSet;
}

}  // namespace compat

void GetLocalTime(SYSTEMTIME* time) {
  if (time == nullptr) return;
  compat::WallTime now = compat::WallClockNow();
  // A time that cannot be expressed gives all-zero fields, as the function has no return value to
  // report it.
  if (!compat::LocalTimeFields(now.seconds, now.milliseconds, time)) *time = SYSTEMTIME{};
}

void GetSystemTime(SYSTEMTIME* time) {
  if (time == nullptr) return;
  compat::WallTime now = compat::WallClockNow();
  std::tm utc{};
  if (gmtime_r(&now.seconds, &utc) == nullptr || !FillFields(utc, now.milliseconds, time)) *time = SYSTEMTIME{};
}

void Sleep(DWORD milliseconds) { std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds)); }
