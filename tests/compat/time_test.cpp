// The settable wall clock, CTime and CTimeSpan.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>

#include "compat/time_class.h"
#include "compat/timeutil.h"

namespace {

// A fixed zone without daylight saving, so local fields are the same on every machine.
class WallClockTest : public ::testing::Test {
 protected:
  // Whether TZ was set is kept apart from its value, so TearDown can tell an empty TZ from none.
  // POSIX zone strings reverse the sign: CST-8 is eight hours ahead of UTC. tzset makes the C
  // library take up the change.
  void SetUp() override {
    const char* tz = std::getenv("TZ");
    m_hadTz = tz != nullptr;
    if (m_hadTz) m_oldTz = tz;
    setenv("TZ", "CST-8", 1);
    tzset();
  }
  void TearDown() override {
    // The set clock outlives a single test, so it is cleared here to keep it from reaching the
    // next one.
    compat::ClearWallClock();
    if (m_hadTz) {
      setenv("TZ", m_oldTz.c_str(), 1);
    } else {
      unsetenv("TZ");
    }
    tzset();
  }

  // Fills the fields without checking or normalising them, so impossible dates reach the code
  // under test as given. The weekday stays 0.
  static SYSTEMTIME Fields(int y, int mo, int d, int h, int mi, int s, int ms = 0) {
    SYSTEMTIME t{};
    t.wYear = static_cast<WORD>(y);
    t.wMonth = static_cast<WORD>(mo);
    t.wDay = static_cast<WORD>(d);
    t.wHour = static_cast<WORD>(h);
    t.wMinute = static_cast<WORD>(mi);
    t.wSecond = static_cast<WORD>(s);
    t.wMilliseconds = static_cast<WORD>(ms);
    return t;
  }

 private:
  bool m_hadTz = false;
  std::string m_oldTz;
};

TEST_F(WallClockTest, SetClockIsWhatLocalTimeAndCurrentTimeRead) {
  // The fields are local time. Their weekday is 0, so the 2 read back below has to be worked out
  // from the date.
  ASSERT_TRUE(compat::SetWallClock(Fields(2024, 3, 5, 9, 7, 3, 250)));
  SYSTEMTIME now{};
  GetLocalTime(&now);
  EXPECT_EQ(now.wYear, 2024);
  EXPECT_EQ(now.wMonth, 3);
  EXPECT_EQ(now.wDay, 5);
  EXPECT_EQ(now.wDayOfWeek, 2);  // a Tuesday
  EXPECT_EQ(now.wHour, 9);
  EXPECT_EQ(now.wMinute, 7);
  EXPECT_EQ(now.wSecond, 3);
  EXPECT_EQ(now.wMilliseconds, 250);

  SYSTEMTIME utc{};
  GetSystemTime(&utc);
  EXPECT_EQ(utc.wHour, 1);  // eight hours behind the zone

  CTime current = CTime::GetCurrentTime();
  EXPECT_EQ(current.Format("%Y-%m-%d %H:%M:%S"), "2024-03-05 09:07:03");

  // The set clock stands still until moved; 800 ms on crosses into the next second.
  compat::AdvanceWallClock(800);
  GetLocalTime(&now);
  // 3.250 s plus 800 ms is 4.050 s: the carry goes into the seconds and 50 ms remain.
  EXPECT_EQ(now.wSecond, 4);
  EXPECT_EQ(now.wMilliseconds, 50);
}

TEST_F(WallClockTest, ClearedClockFollowsTheSystem) {
  ASSERT_TRUE(compat::SetWallClock(Fields(2001, 1, 1, 0, 0, 0)));
  compat::ClearWallClock();
  EXPECT_FALSE(compat::WallClockIsSet());
  std::time_t before = std::time(nullptr);
  // Read between two looks at the system's clock, so the result must lie within them however
  // slowly the test runs.
  std::time_t read = CTime::GetCurrentTime().GetTime();
  EXPECT_GE(read, before);
  EXPECT_LE(read, std::time(nullptr));
  compat::AdvanceWallClock(1000000);  // no effect on the system's clock
  // 1000000 ms would put the clock 1000 s ahead, far beyond the one second allowed here.
  EXPECT_LE(CTime::GetCurrentTime().GetTime() - std::time(nullptr), 1);
}

TEST_F(WallClockTest, ImpossibleFieldsLeaveTheClockAlone) {
  ASSERT_TRUE(compat::SetWallClock(Fields(2024, 3, 5, 9, 7, 3)));
  // Each entry breaks one limit: 29 February outside a leap year, month 13, 31 April, hour 24,
  // minute 60, the year 1500 and 1000 ms. The time set above must survive all the refusals.
  const SYSTEMTIME bad[] = {Fields(2023, 2, 29, 0, 0, 0), Fields(2024, 13, 1, 0, 0, 0), Fields(2024, 4, 31, 0, 0, 0),
                            Fields(2024, 1, 1, 24, 0, 0), Fields(2024, 1, 1, 0, 60, 0), Fields(1500, 1, 1, 0, 0, 0),
                            Fields(2024, 1, 1, 0, 0, 0, 1000)};
  for (const SYSTEMTIME& fields : bad) EXPECT_FALSE(compat::SetWallClock(fields)) << fields.wMonth;
  EXPECT_EQ(CTime::GetCurrentTime().Format("%Y%m%d%H%M%S"), "20240305090703");
}

TEST_F(WallClockTest, CTimeFieldsArithmeticAndFormat) {
  CTime t(2024, 2, 28, 23, 59, 30);
  EXPECT_EQ(t.GetYear(), 2024);
  EXPECT_EQ(t.GetMonth(), 2);
  EXPECT_EQ(t.GetDay(), 28);
  EXPECT_EQ(t.GetHour(), 23);
  EXPECT_EQ(t.GetMinute(), 59);
  EXPECT_EQ(t.GetSecond(), 30);
  EXPECT_EQ(t.GetDayOfWeek(), 4);  // Wednesday: 1 is Sunday

  // One day on is 29 February 23:59:30, and 45 s more cross midnight to 1 March 00:00:15. The
  // difference is 86400 + 45 = 86445 s.
  CTime later = t + CTimeSpan(1, 0, 0, 45);  // over the leap day into March
  EXPECT_EQ(later.Format("%Y-%m-%d %H:%M:%S"), "2024-03-01 00:00:15");
  EXPECT_EQ((later - t).GetTotalSeconds(), 86445);
  EXPECT_TRUE(later > t);
  later -= CTimeSpan(86445);
  EXPECT_EQ(later, t);

  SYSTEMTIME fields = Fields(2024, 3, 5, 9, 7, 3, 999);
  CTime fromFields(fields);
  // CTime holds whole seconds: the 999 ms are dropped, not rounded up, and come back as 0.
  EXPECT_EQ(fromFields.GetTime(), CTime(2024, 3, 5, 9, 7, 3).GetTime());
  EXPECT_EQ(fromFields.GetTime(), CTime(fromFields.GetTime()).GetTime());
  SYSTEMTIME back{};
  ASSERT_TRUE(fromFields.GetAsSystemTime(back));
  EXPECT_EQ(back.wDay, 5);
  // SYSTEMTIME counts weekdays from Sunday as 0, whereas GetDayOfWeek above counts from 1.
  EXPECT_EQ(back.wDayOfWeek, 2);
  EXPECT_EQ(back.wMilliseconds, 0);

  // GBK text around the conversions is kept byte for byte.
  EXPECT_EQ(fromFields.Format("%Y年%m月%d日"), "2024年03月05日");
  EXPECT_EQ(fromFields.FormatGmt("%H:%M"), "01:07");
  EXPECT_EQ(fromFields.Format("%p"), "AM");
  EXPECT_EQ(fromFields.Format(""), "");
}

TEST_F(WallClockTest, CTimeFromImpossibleFieldsIsInvalid) {
  CTime bad(Fields(2023, 2, 29, 0, 0, 0));
  // Impossible fields are not moved to a nearby date: the time is -1, the year reads 0, the text
  // is empty and the conversion back fails.
  EXPECT_EQ(bad.GetTime(), -1);
  EXPECT_EQ(bad.GetYear(), 0);
  EXPECT_EQ(bad.Format("%Y"), "");
  SYSTEMTIME out{};
  EXPECT_FALSE(bad.GetAsSystemTime(out));
}

TEST(TimeSpanFormat, Table) {
  struct Case {
    CTimeSpan span;
    const char* format;
    const char* shown;
  };
  // Four arguments are days, hours, minutes and seconds, and one argument is seconds; parts may
  // exceed their usual range. 49 hours are 2 days and 1 hour, so %H shows 01. %D is not padded,
  // while the other parts take two digits. %% gives one percent sign, and an unknown %X or a lone
  // % at the end is kept as written.
  const Case cases[] = {
      {CTimeSpan(0, 1, 1, 40), "%H:%M:%S", "01:01:40"},
      {CTimeSpan(0, 0, 0, 90000), "%H:%M:%S", "01:00:00"},  // hours within the day: whole days are not shown
      {CTimeSpan(90000), "%D %H:%M:%S", "1 01:00:00"},
      {CTimeSpan(0, 0, 0, 1), "%H:%M:%S", "00:00:01"},
      {CTimeSpan(0), "%H:%M:%S", "00:00:00"},
      {CTimeSpan(3, 23, 59, 59), "%D天%H时%M分%S秒", "3天23时59分59秒"},
      {CTimeSpan(0, 49, 0, 0), "%H", "01"},
      {CTimeSpan(60), "100%% %X %M", "100% %X 01"},
      {CTimeSpan(5), "trailing %", "trailing %"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.span.Format(c.format), c.shown) << c.format << " " << c.span.GetTotalSeconds();
  }
}

TEST(TimeSpanFormat, PartsAndArithmetic) {
  CTimeSpan span(2, 5, 30, 15);
  EXPECT_EQ(span.GetDays(), 2);
  // The total forms cover the whole span, the plain ones what is left after the larger unit: 2 *
  // 24 + 5 = 53 hours in total, but 5 within the day.
  EXPECT_EQ(span.GetTotalHours(), 53);
  EXPECT_EQ(span.GetHours(), 5);
  EXPECT_EQ(span.GetTotalMinutes(), 53 * 60 + 30);
  EXPECT_EQ(span.GetMinutes(), 30);
  EXPECT_EQ(span.GetSeconds(), 15);
  EXPECT_EQ((span - CTimeSpan(15)).GetSeconds(), 0);
  EXPECT_EQ((-span).GetTotalSeconds(), -span.GetTotalSeconds());
  EXPECT_TRUE(CTimeSpan(1) < CTimeSpan(2));
}

}  // namespace
