// CTime and CTimeSpan: a moment as seconds since the epoch read in local time, and a signed span of seconds.
// CTime::GetCurrentTime reads compat's wall clock (compat/timeutil.h), so tests can fix it. A CTime made from
// fields that are not a real date holds -1: its getters answer 0 and it formats as an empty text.
#pragma once

#include <ctime>

#include "compat/cstring.h"
#include "compat/wintypes.h"

class CTimeSpan {
 public:
  CTimeSpan() = default;
  CTimeSpan(std::time_t seconds) : m_span(seconds) {}  // NOLINT: implicit like MFC
  CTimeSpan(LONG days, int hours, int minutes, int seconds)
      : m_span(((static_cast<std::time_t>(days) * 24 + hours) * 60 + minutes) * 60 + seconds) {}

  LONGLONG GetDays() const { return m_span / (24 * 3600); }
  LONGLONG GetTotalHours() const { return m_span / 3600; }
  // Hours, minutes and seconds within the day, the hour, the minute.
  LONG GetHours() const { return static_cast<LONG>(GetTotalHours() % 24); }
  LONGLONG GetTotalMinutes() const { return m_span / 60; }
  LONG GetMinutes() const { return static_cast<LONG>(GetTotalMinutes() % 60); }
  LONGLONG GetTotalSeconds() const { return m_span; }
  LONG GetSeconds() const { return static_cast<LONG>(m_span % 60); }
  std::time_t GetTimeSpan() const { return m_span; }

  // "%D" days, "%H" hours within the day, "%M" minutes, "%S" seconds (two digits each but days), "%%" a
  // percent sign; anything else is copied as it stands.
  CString Format(const char* format) const;

  CTimeSpan operator+(CTimeSpan other) const { return CTimeSpan(m_span + other.m_span); }
  CTimeSpan operator-(CTimeSpan other) const { return CTimeSpan(m_span - other.m_span); }
  CTimeSpan operator-() const { return CTimeSpan(-m_span); }
  CTimeSpan& operator+=(CTimeSpan other) {
    m_span += other.m_span;
    return *this;
  }
  CTimeSpan& operator-=(CTimeSpan other) {
    m_span -= other.m_span;
    return *this;
  }
  bool operator==(CTimeSpan other) const { return m_span == other.m_span; }
  bool operator!=(CTimeSpan other) const { return m_span != other.m_span; }
  bool operator<(CTimeSpan other) const { return m_span < other.m_span; }
  bool operator>(CTimeSpan other) const { return m_span > other.m_span; }
  bool operator<=(CTimeSpan other) const { return m_span <= other.m_span; }
  bool operator>=(CTimeSpan other) const { return m_span >= other.m_span; }

 private:
  std::time_t m_span = 0;
};

class CTime {
 public:
  CTime() = default;
  CTime(std::time_t time) : m_time(time) {}  // NOLINT: implicit like MFC
  // Local fields; dst is accepted for compatibility (the C library decides daylight saving).
  CTime(int year, int month, int day, int hour, int minute, int second, int dst = -1);
  CTime(const SYSTEMTIME& time, int dst = -1);  // NOLINT: implicit like MFC

  static CTime GetCurrentTime();

  std::time_t GetTime() const { return m_time; }
  int GetYear() const;
  int GetMonth() const;
  int GetDay() const;
  int GetHour() const;
  int GetMinute() const;
  int GetSecond() const;
  // 1 for Sunday to 7 for Saturday.
  int GetDayOfWeek() const;

  // Null when the moment cannot be read as local time (or as UTC).
  struct tm* GetLocalTm(struct tm* out) const;
  struct tm* GetGmtTm(struct tm* out) const;
  bool GetAsSystemTime(SYSTEMTIME& out) const;

  // strftime conversions on the local (or UTC) fields; GBK text around them is kept byte for byte.
  CString Format(const char* format) const;
  CString FormatGmt(const char* format) const;

  CTimeSpan operator-(CTime other) const { return CTimeSpan(m_time - other.m_time); }
  CTime operator+(CTimeSpan span) const { return CTime(m_time + span.GetTimeSpan()); }
  CTime operator-(CTimeSpan span) const { return CTime(m_time - span.GetTimeSpan()); }
  CTime& operator+=(CTimeSpan span) {
    m_time += span.GetTimeSpan();
    return *this;
  }
  CTime& operator-=(CTimeSpan span) {
    m_time -= span.GetTimeSpan();
    return *this;
  }
  bool operator==(CTime other) const { return m_time == other.m_time; }
  bool operator!=(CTime other) const { return m_time != other.m_time; }
  bool operator<(CTime other) const { return m_time < other.m_time; }
  bool operator>(CTime other) const { return m_time > other.m_time; }
  bool operator<=(CTime other) const { return m_time <= other.m_time; }
  bool operator>=(CTime other) const { return m_time >= other.m_time; }

 private:
  int Field(int std::tm::*member, int offset) const;

  std::time_t m_time = 0;
};
