/*
 * Converts between epoch seconds and local calendar records, and steps dates by one day. The
 * current time comes from the realtime clock and passes through ToLocal and FillClock; CovertClock
 * goes the other way through mktime. The day steps work on the calendar fields alone, without the
 * time zone, and refuse dates that IsValidDate rejects. The conversions that report success write
 * their result only once it is complete.
 */
#include "KvTime.h"

#include <ctime>

namespace {

// The largest year the record's 16-bit field holds; FillClock and GetNextDay stop here instead of
// wrapping to 0.
constexpr int kLastYear = 65535;

bool IsLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

struct timespec Now() {
  struct timespec now {};
  clock_gettime(CLOCK_REALTIME, &now);
  return now;
}

bool ToLocal(long seconds, struct tm& local) {
  time_t t = static_cast<time_t>(seconds);
  return localtime_r(&t, &local) != nullptr;
}

// Local calendar fields into a clock record; false when the year does not fit the record.
bool FillClock(const struct tm& local, int millisecond, SKV_CLOCK& clock) {
  int year = local.tm_year + 1900;
  if (year < 1 || year > kLastYear) return false;
  clock.year = static_cast<std::uint16_t>(year);
  clock.month = static_cast<std::uint8_t>(local.tm_mon + 1);
  clock.day = static_cast<std::uint8_t>(local.tm_mday);
  clock.hour = static_cast<std::uint8_t>(local.tm_hour);
  clock.minute = static_cast<std::uint8_t>(local.tm_min);
  // A leap second can arrive as 60; it is stored as 59 because CovertClock rejects anything
  // higher.
  clock.second = static_cast<std::uint8_t>(local.tm_sec > 59 ? 59 : local.tm_sec);
  clock.reserved = 0;
  clock.millisecond = static_cast<std::uint16_t>(millisecond);
  return true;
}

}  // namespace

int CKvTime::DaysInMonth(int year, int month) {
  static const int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (month < 1 || month > 12) return 0;
  return month == 2 && IsLeapYear(year) ? 29 : kDays[month - 1];
}

bool CKvTime::IsValidDate(const SKV_DATE& date) {
  return date.year >= 1 && date.day >= 1 && date.day <= DaysInMonth(date.year, date.month);
}

long CKvTime::GetNow() { return static_cast<long>(Now().tv_sec); }

long CKvTime::GetNow(long* seconds, int* milliseconds) {
  struct timespec now = Now();
  if (seconds) *seconds = static_cast<long>(now.tv_sec);
  if (milliseconds) *milliseconds = static_cast<int>(now.tv_nsec / 1000000);
  return static_cast<long>(now.tv_sec);
}

void CKvTime::GetNow(SKV_DATE* date) {
  if (date == nullptr) return;
  // The record starts zeroed, so a failed conversion gives the date 0/0/0, which IsValidDate
  // rejects; GetYestoday relies on this to report failure.
  SKV_CLOCK clock{};
  GetNow(&clock);
  *date = SKV_DATE{clock.year, clock.month, clock.day};
}

void CKvTime::GetNow(SKV_CLOCK* clock) {
  if (clock == nullptr) return;
  struct timespec now = Now();
  struct tm local {};
  if (ToLocal(static_cast<long>(now.tv_sec), local))
    FillClock(local, static_cast<int>(now.tv_nsec / 1000000), *clock);
}

bool CKvTime::CovertClock(const SKV_CLOCK* clock, long* seconds) {
  if (clock == nullptr || seconds == nullptr) return false;
  // mktime would silently normalise an impossible date, turning 30 February into a day in March,
  // so the fields are checked first.
  if (!IsValidDate(SKV_DATE{clock->year, clock->month, clock->day})) return false;
  if (clock->hour > 23 || clock->minute > 59 || clock->second > 59 || clock->millisecond > 999) return false;
  struct tm local {};
  local.tm_year = clock->year - 1900;
  local.tm_mon = clock->month - 1;
  local.tm_mday = clock->day;
  local.tm_hour = clock->hour;
  local.tm_min = clock->minute;
  local.tm_sec = clock->second;
  local.tm_isdst = -1;  // let the time zone rules say whether summer time applies
  local.tm_wday = -1;   // mktime sets it on success, which tells a real -1 from the error
  time_t result = mktime(&local);
  // In UTC, -1 is also the valid time 1969-12-31 23:59:59, so the result alone cannot signal an
  // error.
  if (result == static_cast<time_t>(-1) && local.tm_wday == -1) return false;
  *seconds = static_cast<long>(result);
  return true;
}

bool CKvTime::CovertTime(long seconds, SKV_CLOCK* clock) {
  if (clock == nullptr) return false;
  struct tm local {};
  SKV_CLOCK converted{};
  if (!ToLocal(seconds, local) || !FillClock(local, 0, converted)) return false;
  *clock = converted;
  return true;
}

bool CKvTime::GetYestoday(SKV_DATE* date) {
  if (date == nullptr) return false;
  SKV_DATE today{};
  GetNow(&today);
  if (!GetLastDay(&today)) return false;
  *date = today;
  return true;
}

bool CKvTime::GetLastDay(SKV_DATE* date) {
  if (date == nullptr || !IsValidDate(*date)) return false;
  if (date->day > 1) {
    --date->day;
  } else if (date->month > 1) {
    --date->month;
    // The month has already been stepped back, so its own length applies: 1 March 2024 becomes 29
    // February, 1 March 2023 becomes 28 February.
    date->day = static_cast<std::uint8_t>(DaysInMonth(date->year, date->month));
  } else {
    // 1 January of year 1 has no predecessor in range; the date is left unchanged.
    if (date->year <= 1) return false;
    --date->year;
    date->month = 12;
    date->day = 31;
  }
  return true;
}

bool CKvTime::GetNextDay(SKV_DATE* date) {
  if (date == nullptr || !IsValidDate(*date)) return false;
  if (date->day < DaysInMonth(date->year, date->month)) {
    ++date->day;
  } else if (date->month < 12) {
    ++date->month;
    date->day = 1;
  } else {
    if (date->year >= kLastYear) return false;
    ++date->year;
    date->month = 1;
    date->day = 1;
  }
  return true;
}
