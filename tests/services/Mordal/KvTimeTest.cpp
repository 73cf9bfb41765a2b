/*
 * Checks stepping by calendar days, conversion between local clock records and seconds since 1970,
 * and readings of the current time. The day tests run from tables of fixed dates. The conversion
 * tests depend on the process-wide TZ variable, so they share a fixture that saves and restores
 * it. Tests of the current time can't know exact values and instead compare readings taken one
 * after another.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>

#include "KvTime.h"

namespace {

bool operator==(const SKV_DATE& a, const SKV_DATE& b) {
  return a.year == b.year && a.month == b.month && a.day == b.day;
}

std::string Text(const SKV_DATE& d) {
  return std::to_string(d.year) + "-" + std::to_string(d.month) + "-" + std::to_string(d.day);
}

SKV_CLOCK Clock(int year, int month, int day, int hour, int minute, int second, int millisecond = 0) {
  // The casts narrow silently, so arguments must fit their fields: an hour of 256 would become 0.
  // The out-of-range values used below, such as hour 24 or millisecond 1000, do fit and reach the
  // code under test unchanged.
  SKV_CLOCK clock{};
  clock.year = static_cast<std::uint16_t>(year);
  clock.month = static_cast<std::uint8_t>(month);
  clock.day = static_cast<std::uint8_t>(day);
  clock.hour = static_cast<std::uint8_t>(hour);
  clock.minute = static_cast<std::uint8_t>(minute);
  clock.second = static_cast<std::uint8_t>(second);
  clock.millisecond = static_cast<std::uint16_t>(millisecond);
  return clock;
}

// Consecutive days: GetNextDay steps from the first to the second, GetLastDay back.
struct DayStep {
  SKV_DATE day;
  SKV_DATE next;
};

TEST(KvTimeDays, StepsAcrossMonthYearAndLeapDays) {
  // The century rows pin the full leap rule: 1900 and 2100 divide by 100 but not by 400, so
  // February 28 leads to March 1, while 2000 divides by 400 and has a 29th.
  const DayStep steps[] = {
      {{2024, 5, 14}, {2024, 5, 15}},  {{2024, 4, 30}, {2024, 5, 1}},   {{2024, 1, 31}, {2024, 2, 1}},
      {{2024, 2, 28}, {2024, 2, 29}},  {{2024, 2, 29}, {2024, 3, 1}},   {{2023, 2, 28}, {2023, 3, 1}},
      {{1900, 2, 28}, {1900, 3, 1}},   {{2000, 2, 28}, {2000, 2, 29}},  {{2100, 2, 28}, {2100, 3, 1}},
      {{2023, 12, 31}, {2024, 1, 1}},  {{1999, 12, 31}, {2000, 1, 1}},  {{2024, 6, 30}, {2024, 7, 1}},
      {{2024, 7, 31}, {2024, 8, 1}},   {{2024, 11, 30}, {2024, 12, 1}},
  };
  for (const DayStep& step : steps) {
    SCOPED_TRACE(Text(step.day));
    SKV_DATE date = step.day;
    // One variable goes forward and then back, so the second call starts from the result of the
    // first. The steps also cover the reference form of one method and the pointer form of the
    // other.
    ASSERT_TRUE(CKvTime::GetNextDay(date));
    EXPECT_TRUE(date == step.next) << Text(date);
    ASSERT_TRUE(CKvTime::GetLastDay(&date));
    EXPECT_TRUE(date == step.day) << Text(date);
  }
}

TEST(KvTimeDays, RefusesDatesThatAreNotDaysAndLeavesThemAlone) {
  const SKV_DATE invalid[] = {{2023, 2, 29}, {2024, 2, 30}, {2024, 4, 31}, {2024, 13, 1},
                              {2024, 0, 1},  {2024, 1, 0},  {0, 1, 1}};
  for (const SKV_DATE& bad : invalid) {
    SCOPED_TRACE(Text(bad));
    SKV_DATE date = bad;
    EXPECT_FALSE(CKvTime::GetNextDay(date));
    EXPECT_FALSE(CKvTime::GetLastDay(date));
    EXPECT_TRUE(date == bad);
  }
  // Both dates are real days at the ends of the range. Year 0 is refused, so nothing precedes
  // 1-1-1, and the day after 65535-12-31 would need a year that 16 bits can't hold.
  SKV_DATE first{1, 1, 1};
  EXPECT_FALSE(CKvTime::GetLastDay(first));
  EXPECT_TRUE(first == (SKV_DATE{1, 1, 1}));
  SKV_DATE last{65535, 12, 31};
  EXPECT_FALSE(CKvTime::GetNextDay(last));
  EXPECT_FALSE(CKvTime::GetNextDay(static_cast<SKV_DATE*>(nullptr)));
}

// Runs a test under a fixed time zone and puts the process's zone back afterwards.
class KvTimeZone : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* saved = std::getenv("TZ");
    // A separate flag is needed because an unset TZ and an empty one are different states, and
    // TearDown has to restore the right one. The text is copied because a later setenv may
    // invalidate the pointer from getenv.
    hadZone_ = saved != nullptr;
    if (hadZone_) savedZone_ = saved;
  }
  void TearDown() override {
    if (hadZone_)
      setenv("TZ", savedZone_.c_str(), 1);
    else
      unsetenv("TZ");
    tzset();
  }
  // Changing TZ alone is not enough: tzset makes the C library take up the new value. In this
  // notation the sign is reversed, so "CST-8" means eight hours ahead of UTC.
  static void UseZone(const char* zone) {
    setenv("TZ", zone, 1);
    tzset();
  }

  bool hadZone_ = false;
  std::string savedZone_;
};

struct KnownMoment {
  const char* zone;
  SKV_CLOCK clock;
  long seconds;
};

TEST_F(KvTimeZone, CovertClockReadsLocalTime) {
  // The two zones check each other: midnight on 2024-02-29 is 1709164800 in UTC, and eight hours
  // (28800 seconds) earlier, 1709136000, in CST-8.
  const KnownMoment moments[] = {
      {"UTC0", Clock(1970, 1, 1, 0, 0, 0), 0},
      {"UTC0", Clock(2024, 2, 29, 0, 0, 0), 1709164800},
      {"UTC0", Clock(2024, 2, 29, 23, 59, 59, 999), 1709251199},  // milliseconds are dropped
      {"CST-8", Clock(2024, 2, 29, 0, 0, 0), 1709136000},
      {"CST-8", Clock(1970, 1, 1, 8, 0, 0), 0},
  };
  for (const KnownMoment& m : moments) {
    SCOPED_TRACE(std::string(m.zone) + " " + std::to_string(m.seconds));
    UseZone(m.zone);
    // The odd starting value shows that the call really wrote a result, which matters for the rows
    // that expect 0.
    long seconds = -12345;
    ASSERT_TRUE(CKvTime::CovertClock(m.clock, seconds));
    EXPECT_EQ(seconds, m.seconds);
    SKV_CLOCK back{};
    ASSERT_TRUE(CKvTime::CovertTime(m.seconds, back));
    EXPECT_EQ(back.year, m.clock.year);
    EXPECT_EQ(back.month, m.clock.month);
    EXPECT_EQ(back.day, m.clock.day);
    EXPECT_EQ(back.hour, m.clock.hour);
    EXPECT_EQ(back.minute, m.clock.minute);
    EXPECT_EQ(back.second, m.clock.second);
    EXPECT_EQ(back.millisecond, 0);
  }
}

TEST_F(KvTimeZone, ClockAndSecondsRoundTripThroughADay) {
  UseZone("CST-8");
  long start = 0;
  ASSERT_TRUE(CKvTime::CovertClock(Clock(2023, 12, 31, 0, 0, 0), start));
  // A step of one hour and seven seconds varies hour, minute and second together: 00:00:00,
  // 01:00:07, 02:00:14 and so on. Two days from December 31 also take the loop across the new
  // year.
  for (long seconds = start; seconds < start + 2 * 86400; seconds += 3607) {
    SKV_CLOCK clock{};
    ASSERT_TRUE(CKvTime::CovertTime(seconds, &clock));
    long again = 0;
    ASSERT_TRUE(CKvTime::CovertClock(&clock, &again));
    EXPECT_EQ(again, seconds);
  }
}

TEST_F(KvTimeZone, CovertClockRefusesImpossibleTimes) {
  UseZone("UTC0");
  // Each entry pushes one field just past its limit. The C function mktime would carry such values
  // over, turning 24:00 into the next day, but here they must be refused.
  const SKV_CLOCK invalid[] = {Clock(2024, 2, 30, 0, 0, 0), Clock(2024, 1, 1, 24, 0, 0), Clock(2024, 1, 1, 0, 60, 0),
                               Clock(2024, 1, 1, 0, 0, 60), Clock(2024, 1, 1, 0, 0, 0, 1000),
                               Clock(2024, 13, 1, 0, 0, 0)};
  for (const SKV_CLOCK& clock : invalid) {
    // The 77 must survive, because a refused conversion leaves its output alone.
    long seconds = 77;
    EXPECT_FALSE(CKvTime::CovertClock(clock, seconds));
    EXPECT_EQ(seconds, 77);
  }
  EXPECT_FALSE(CKvTime::CovertClock(nullptr, nullptr));
}

TEST(KvTimeNow, RecordsAgreeWithSeconds) {
  // The three readings are taken in this order so that the middle one must lie between the others.
  // This assumes the system clock isn't set back meanwhile.
  long before = CKvTime::GetNow();
  SKV_CLOCK clock{};
  CKvTime::GetNow(clock);
  long seconds = 0;
  int milliseconds = -1;
  long after = CKvTime::GetNow(&seconds, &milliseconds);
  EXPECT_EQ(after, seconds);
  EXPECT_GE(milliseconds, 0);
  EXPECT_LE(milliseconds, 999);
  EXPECT_LE(clock.millisecond, 999);
  long clockSeconds = 0;
  ASSERT_TRUE(CKvTime::CovertClock(clock, clockSeconds));
  EXPECT_LE(before, clockSeconds);
  EXPECT_LE(clockSeconds, after);
  EXPECT_EQ(CKvTime::GetNow(nullptr, nullptr) >= after, true);
}

TEST(KvTimeNow, YesterdayIsOneDayBeforeToday) {
  // Read today around yesterday so that a midnight in between is noticed and read again.
  for (int attempt = 0; attempt < 3; ++attempt) {
    SKV_DATE today{};
    SKV_DATE yesterday{};
    SKV_DATE todayAfter{};
    CKvTime::GetNow(today);
    ASSERT_TRUE(CKvTime::GetYestoday(yesterday));
    CKvTime::GetNow(&todayAfter);
    // If today was read as the 14th and midnight then passed, yesterday would also come out as the
    // 14th. The second reading gives the 15th, so the attempt is dropped.
    if (!(today == todayAfter)) continue;
    ASSERT_TRUE(CKvTime::GetNextDay(yesterday));
    EXPECT_TRUE(yesterday == today) << Text(yesterday) << " vs " << Text(today);
    return;
  }
  FAIL() << "the date kept changing";
}

}  // namespace
