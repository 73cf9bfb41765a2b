/*
 * Wraps the system clock and local calendar in Pellix's own types, and formats error reports into
 * single kprintf lines.
 */
#include "Pellix.h"

#include <sys/time.h>

#include <cstdarg>
#include <cstdio>
#include <ctime>
#include <string>

#include "Cadwin.h"

int UTL_GetTimeOfDay(UTL_TIMEVAL* now) {
  if (now == nullptr) return -1;
  timeval tv;
  gettimeofday(&tv, nullptr);
  now->tv_sec = tv.tv_sec;
  now->tv_usec = tv.tv_usec;
  return 0;
}

int UTL_Time_tToTm(std::int64_t seconds, UTL_TM* out) {
  if (out == nullptr) return -1;
  std::time_t t = static_cast<std::time_t>(seconds);
  std::tm local{};
  if (localtime_r(&t, &local) == nullptr) return -1;
  // The C library counts years from 1900 and months from 0: 124 and 0 become 2024 and 1.
  out->tm_year = local.tm_year + 1900;
  out->tm_mon = local.tm_mon + 1;
  out->tm_mday = local.tm_mday;
  out->tm_hour = local.tm_hour;
  out->tm_min = local.tm_min;
  out->tm_sec = local.tm_sec;
  return 0;
}

// The arguments for format come after code, the last named parameter. Text beyond 1023 characters
// is cut.
void DelMessage(int level, const char* source, int line, const char* format, int code, ...) {
  std::string text;
  if (format != nullptr) {
    std::va_list args;
    va_start(args, code);
    char buffer[1024];
    std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    text = buffer;
  }
  kprintf(0, 0, level, "%s:%d %s (code %d)", source ? source : "", line, text.c_str(), code);
}
