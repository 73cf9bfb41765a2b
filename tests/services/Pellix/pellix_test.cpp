#include "Pellix.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

#include "Cadwin.h"
#include "TempRoot.h"

namespace {

TEST(PellixTest, CalendarFieldsUseTheFullYearAndMonthsFromOne) {
  setenv("TZ", "UTC", 1);
  tzset();
  UTL_TM tm;
  ASSERT_EQ(UTL_Time_tToTm(951782400 + 3723, &tm), 0);  // 2000-02-29 01:02:03 UTC
  EXPECT_EQ(tm.tm_year, 2000);
  EXPECT_EQ(tm.tm_mon, 2);
  EXPECT_EQ(tm.tm_mday, 29);
  EXPECT_EQ(tm.tm_hour, 1);
  EXPECT_EQ(tm.tm_min, 2);
  EXPECT_EQ(tm.tm_sec, 3);
  EXPECT_EQ(UTL_Time_tToTm(0, nullptr), -1);

  UTL_TIMEVAL now;
  ASSERT_EQ(UTL_GetTimeOfDay(&now), 0);
  EXPECT_GE(now.tv_usec, 0);
  EXPECT_LT(now.tv_usec, 1000000);
  EXPECT_NEAR(static_cast<double>(now.tv_sec), static_cast<double>(std::time(nullptr)), 2.0);
}

TEST(PellixTest, ErrorReportsGoToTheLog) {
  TempRoot root;
  ASSERT_EQ(InitLog("pellix"), 1);
  DelMessage(6, "ats_init", 42, "Call OpenTableByName %s", DAC__OPENTABLE, "dcats");
  ExitLog();
  EXPECT_NE(root.ReadFile("log/pellix.log").find("ats_init:42 Call OpenTableByName dcats (code 4098)"),
            std::string::npos);
}

}  // namespace
