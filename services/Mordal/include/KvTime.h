// CKvTime: the current time, local calendar records and the steps between them. Seconds are whole
// seconds since 1970-01-01 00:00:00 UTC; the records hold local time.
#pragma once

#include <cstddef>
#include <cstdint>

// A calendar day.
struct SKV_DATE {
  std::uint16_t year;
  std::uint8_t month;  // 1..12
  std::uint8_t day;    // 1..31
};
static_assert(sizeof(SKV_DATE) == 4, "SKV_DATE is 4 bytes");

// A moment of local time to the millisecond.
struct SKV_CLOCK {
  std::uint16_t year;
  std::uint8_t month;   // 1..12
  std::uint8_t day;     // 1..31
  std::uint8_t hour;    // 0..23
  std::uint8_t minute;  // 0..59
  std::uint8_t second;  // 0..59
  std::uint8_t reserved;
  std::uint16_t millisecond;  // 0..999
};
static_assert(sizeof(SKV_CLOCK) == 10 && offsetof(SKV_CLOCK, millisecond) == 8, "SKV_CLOCK is 10 bytes");

class CKvTime {
 public:
  // No state is kept, so every operation works on an object and without one.

  // The current time in seconds.
  static long GetNow();
  // The same, also into *seconds and the milliseconds within the second into *milliseconds
  // (either pointer may be null).
  static long GetNow(long* seconds, int* milliseconds);
  // Today's local date, and the local time now. A null record is left alone.
  static void GetNow(SKV_DATE* date);
  static void GetNow(SKV_DATE& date) { GetNow(&date); }
  static void GetNow(SKV_CLOCK* clock);
  static void GetNow(SKV_CLOCK& clock) { GetNow(&clock); }

  // The local time of a clock record in whole seconds (its milliseconds are dropped). False,
  // with *seconds unchanged, when the record is not a real date and time.
  static bool CovertClock(const SKV_CLOCK* clock, long* seconds);
  static bool CovertClock(const SKV_CLOCK& clock, long& seconds) { return CovertClock(&clock, &seconds); }
  // Seconds into a local clock record (milliseconds 0). False when the seconds have no record.
  static bool CovertTime(long seconds, SKV_CLOCK* clock);
  static bool CovertTime(long seconds, SKV_CLOCK& clock) { return CovertTime(seconds, &clock); }

  // Yesterday's local date.
  static bool GetYestoday(SKV_DATE* date);
  static bool GetYestoday(SKV_DATE& date) { return GetYestoday(&date); }
  // Moves the date one day back or forward in place, across month and year ends and leap days.
  // False, with the date unchanged, when it is not a real date or the step leaves years 1..65535.
  static bool GetLastDay(SKV_DATE* date);
  static bool GetLastDay(SKV_DATE& date) { return GetLastDay(&date); }
  static bool GetNextDay(SKV_DATE* date);
  static bool GetNextDay(SKV_DATE& date) { return GetNextDay(&date); }

  // Whether the record names a day of the calendar.
  static bool IsValidDate(const SKV_DATE& date);
  static int DaysInMonth(int year, int month);
};
