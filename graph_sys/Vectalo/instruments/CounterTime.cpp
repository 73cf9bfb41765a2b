// The countdown counter's time: the moment a value stands for, against the local wall clock, and
// the tick that shows and counts down the seconds left.
#include <cstdlib>

#include "compat/time_class.h"
#include "graph/CounterObj.h"

namespace {

constexpr unsigned kSecondsPerDay = 86400;

int DaysInMonth(int year, int month) {
  static const int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  return month == 2 && leap ? 29 : kDays[month - 1];
}

}  // namespace

int CCounterObj::SetValue(unsigned int target) {
  const CTime now = CTime::GetCurrentTime();
  const int day = static_cast<int>(target / kSecondsPerDay);
  const int secondOfDay = static_cast<int>(target % kSecondsPerDay);
  // The value holds a day of the month and a time, not the month: of the moments with that day and
  // time in the previous, this and the next month, the one nearest to now is meant. Comparing the
  // bare numbers would count to a moment of the 1st seen on the 31st as already past.
  bool found = false;
  long long nearest = 0;
  for (int offset = -1; offset <= 1; ++offset) {
    int month = now.GetMonth() + offset;
    int year = now.GetYear();
    if (month < 1) {
      month += 12;
      --year;
    } else if (month > 12) {
      month -= 12;
      ++year;
    }
    if (day < 1 || day > DaysInMonth(year, month)) continue;
    const CTime moment(year, month, day, secondOfDay / 3600, secondOfDay / 60 % 60, secondOfDay % 60);
    if (moment.GetTime() == -1) continue;
    const long long d = static_cast<long long>((moment - now).GetTotalSeconds());
    if (!found || std::llabs(d) < std::llabs(nearest)) {
      nearest = d;
      found = true;
    }
  }
  if (found && nearest > 0) {
    m_nSecondsLeft = static_cast<unsigned>(nearest);
    return 1;
  }
  m_nSecondsLeft = 0;
  return 0;
}

void CCounterObj::OnTimer() {
  const unsigned r = m_nSecondsLeft;
  if (r > 0) {
    Display(r % 60, r / 60 % 60, r / 3600, 0, "%H:%M:%S");
    m_nSecondsLeft = r - 1;
  } else {
    Display("00:00:00");
  }
}

void CCounterObj::Display(unsigned secs, unsigned mins, unsigned hours, unsigned days, const CString& format) {
  const CTimeSpan span(static_cast<LONG>(days), static_cast<int>(hours), static_cast<int>(mins),
                       static_cast<int>(secs));
  m_strShow = span.Format(format);
}
