// The clock's reading of the local time goes through CTime, which reads compat's wall clock: tests
// fix that clock to check what the clock object shows.
#include "instruments/LocalClock.h"

#include "compat/time_class.h"

namespace vectalo {

LocalTime ReadLocalTime() {
  const CTime now = CTime::GetCurrentTime();
  return LocalTime{now.GetYear(),   now.GetMonth(),  now.GetDay(),   now.GetDayOfWeek() - 1,
                   now.GetHour(),   now.GetMinute(), now.GetSecond()};
}

}  // namespace vectalo
