// Pellix: the acquisition system's time utilities and error reports.
#pragma once

#include <cstdint>

// Result codes of acquisition-system routines.
enum : int {
  DAC__NORMAL = 1,
  DAC__ERROR = 2,
  DAC__OPENTABLE = 0x1002,
};

struct UTL_TIMEVAL {
  std::int64_t tv_sec;   // seconds since 1970-01-01 UTC
  std::int64_t tv_usec;  // microseconds within the second
};

// Calendar fields in local time: the full year and a month counted from 1.
struct UTL_TM {
  int tm_year;
  int tm_mon;
  int tm_mday;
  int tm_hour;
  int tm_min;
  int tm_sec;
};

// Fills the current time. Returns 0.
int UTL_GetTimeOfDay(UTL_TIMEVAL* now);
// Turns seconds into local calendar fields. Returns 0, or -1 on a null record or a time out of range.
int UTL_Time_tToTm(std::int64_t seconds, UTL_TM* out);

// Writes an error report to the process log: level, the reporting source and line, a format from the
// code with its arguments, and the result code.
void DelMessage(int level, const char* source, int line, const char* format, int code, ...);

// The process's error-report context; constructing it names nothing and changes nothing.
class CEH {
 public:
  CEH() = default;
};
