// The local date and time the clock shows, read through CTime from compat's wall clock.
#pragma once

namespace vectalo {

struct LocalTime {
  int year, month, day;        // month 1..12
  int weekday;                 // 0 Sunday .. 6 Saturday
  int hour, minute, second;
};

LocalTime ReadLocalTime();

}  // namespace vectalo
