/*
 * Checks that SetRunPath replaces the global root whole or not at all, and that RunPathFile joins
 * folder and file to it with backslashes, giving an empty string for an empty name or one
 * containing "..".
 */
#include <gtest/gtest.h>

#include <string>

#include "graph/RunPath.h"

namespace {

class RunPathTest : public ::testing::Test {
 protected:
  // The root is global and would otherwise carry over into the next test.
  void TearDown() override { SetRunPath(""); }
};

TEST_F(RunPathTest, AShorterPathLeavesNoTraceOfALongerOne) {
  SetRunPath("/opt/metro/kvroot/longer/than/the/next");
  SetRunPath("/kv");
  EXPECT_STREQ(RUN_ENV_PATH, "/kv");
  for (int i = 3; i < RUN_ENV_PATH_SIZE; ++i) ASSERT_EQ(RUN_ENV_PATH[i], 0) << i;
}

TEST_F(RunPathTest, APathThatDoesNotFitIsRefusedAndTheRootStays) {
  SetRunPath("/kv");
  // One character too many, as the terminator needs the last place.
  const std::string tooLong(RUN_ENV_PATH_SIZE, 'a');
  SetRunPath(tooLong.c_str());
  EXPECT_STREQ(RUN_ENV_PATH, "/kv");
  const std::string longest(RUN_ENV_PATH_SIZE - 1, 'b');
  SetRunPath(longest.c_str());
  EXPECT_EQ(std::string(RUN_ENV_PATH), longest);
}

TEST_F(RunPathTest, FilesUnderTheRoot) {
  SetRunPath("/kv");
  EXPECT_EQ(RunPathFile("bmp", "站场.bmp"), "/kv\\bmp\\站场.bmp");
  EXPECT_EQ(RunPathFile("graph", "..\\cfg\\users"), "");
  EXPECT_EQ(RunPathFile("bmp", "../x.bmp"), "");
  EXPECT_EQ(RunPathFile("bmp", ""), "");
  SetRunPath("");
  EXPECT_EQ(RunPathFile("bmp", "a.bmp"), "\\bmp\\a.bmp");
}

}  // namespace
