/*
 * Turns time spans and moments into text and moves moments between calendar fields and a time_t. A
 * CTime holds whole seconds, with -1 as its mark for an invalid time; the getters and formatters
 * test for that mark and answer with null, 0, false or an empty string. Local fields go through
 * the C library's time zone rules, and the current time comes from WallClockNow, so a clock set
 * there is seen here too.
 */
#include "compat/time_class.h"

#include <cstdio>
#include <vector>

#include "compat/timeutil.h"

// Handles %D, %H, %M, %S and %% itself; an unknown code is copied with its percent sign. For 1
// day, 2 hours and 5 minutes, "%D/%H:%M" gives "1/02:05".
CString CTimeSpan::Format(const char* format) const {
  CString out;
  if (format == nullptr) return out;
  for (const char* p = format; *p != '\0'; ++p) {
    // A lone percent sign at the end is plain text; testing p[1] here keeps the step below from
    // moving onto the terminator.
    if (*p != '%' || p[1] == '\0') {
      out += *p;
      continue;
    }
    ++p;
    switch (*p) {
      case 'D': out.AppendFormat("%lld", static_cast<long long>(GetDays())); break;
      case 'H': out.AppendFormat("%02ld", static_cast<long>(GetHours())); break;
      case 'M': out.AppendFormat("%02ld", static_cast<long>(GetMinutes())); break;
      case 'S': out.AppendFormat("%02ld", static_cast<long>(GetSeconds())); break;
      case '%': out += '%'; break;
      default:
        out += '%';
        out += *p;
        break;
    }
  }
  return out;
}

// Out-of-range fields are not refused but carried over by mktime, so 31 April becomes 1 May. The
// SYSTEMTIME constructor gives -1 for such a date instead.
CTime::CTime(int year, int month, int day, int hour, int minute, int second, int dst) {
  (void)dst;
  if (year < 1900) {
    m_time = -1;
    return;
  }
  std::tm t{};
  t.tm_year = year - 1900;
  t.tm_mon = month - 1;
  t.tm_mday = day;
  t.tm_hour = hour;
  t.tm_min = minute;
  t.tm_sec = second;
  // Negative lets mktime decide from the time zone rules whether daylight saving applies; the dst
  // argument has no effect.
  t.tm_isdst = -1;
  m_time = mktime(&t);
}

CTime::CTime(const SYSTEMTIME& time, int dst) {
  (void)dst;
  SYSTEMTIME whole = time;
  whole.wMilliseconds = 0;  // the moment keeps whole seconds
  // LocalFieldsToTime accepts years from 1601, so the 1900 limit is checked here to match the
  // other constructor.
  m_time = time.wYear < 1900 ? -1 : compat::LocalFieldsToTime(whole);
}

CTime CTime::GetCurrentTime() { return CTime(compat::WallClockNow().seconds); }

struct tm* CTime::GetLocalTm(struct tm* out) const {
  if (out == nullptr || m_time == -1) return nullptr;
  return localtime_r(&m_time, out);
}

struct tm* CTime::GetGmtTm(struct tm* out) const {
  if (out == nullptr || m_time == -1) return nullptr;
  return gmtime_r(&m_time, out);
}

// Reads one local field and adds the offset that turns the C numbering into the caller's: tm_year
// 124 gives 2024, and Sunday, 0 in tm_wday, becomes day 1. An invalid time gives 0 without the
// offset.
int CTime::Field(int std::tm::*member, int offset) const {
  std::tm t{};
  if (GetLocalTm(&t) == nullptr) return 0;
  return t.*member + offset;
}

int CTime::GetYear() const { return Field(&std::tm::tm_year, 1900); }
int CTime::GetMonth() const { return Field(&std::tm::tm_mon, 1); }
int CTime::GetDay() const { return Field(&std::tm::tm_mday, 0); }
int CTime::GetHour() const { return Field(&std::tm::tm_hour, 0); }
int CTime::GetMinute() const { return Field(&std::tm::tm_min, 0); }
int CTime::GetSecond() const { return Field(&std::tm::tm_sec, 0); }
int CTime::GetDayOfWeek() const { return Field(&std::tm::tm_wday, 1); }

bool CTime::GetAsSystemTime(SYSTEMTIME& out) const {
  if (m_time == -1) return false;
  return compat::LocalTimeFields(m_time, 0, &out) != FALSE;
}

namespace {

CString FormatFields(const std::tm& fields, const char* format) {
  if (format == nullptr || *format == '\0') return CString();
  // strftime gives 0 both for an empty result and for a short buffer; a sentinel space tells them apart.
  std::string pattern(format);
  pattern += ' ';
  std::vector<char> buffer(128);
  // The buffer grows fourfold from 128 to 32768 bytes; if that is still too short, the result is
  // empty.
  while (buffer.size() <= 65536) {
    size_t n = strftime(buffer.data(), buffer.size(), pattern.c_str(), &fields);
    // Drops the sentinel: "%H" at nine o'clock is written as "09 ", n is 3, and 2 characters are
    // kept.
    if (n > 0) return CString(buffer.data(), static_cast<int>(n - 1));
    buffer.resize(buffer.size() * 4);
  }
  return CString();
}

}  // namespace

CString CTime::Format(const char* format) const {
  std::tm t{};
  if (GetLocalTm(&t) == nullptr) return CString();
  return FormatFields(t, format);
}

CString CTime::FormatGmt(const char* format) const {
  std::tm t{};
  if (GetGmtTm(&t) == nullptr) return CString();
  return FormatFields(t, format);
}
