#include "compat/wintypes.h"

#include <gtest/gtest.h>

namespace {

TEST(WinTypesTest, ColoursKeepRedInTheLowByte) {
  COLORREF c = RGB(0x12, 0x34, 0x56);
  EXPECT_EQ(c, 0x00563412u);
  EXPECT_EQ(GetRValue(c), 0x12);
  EXPECT_EQ(GetGValue(c), 0x34);
  EXPECT_EQ(GetBValue(c), 0x56);
}

TEST(WinTypesTest, MulDivRoundsLikeWin32) {
  struct Case {
    int a, b, c, expected;
  } cases[] = {
      {10, 3, 4, 8},            // 7.5 rounds up
      {-10, 3, 4, -8},          // half away from zero
      {10, -3, 4, -8},
      {7, 1, 2, 4},
      {5, 1, 3, 2},             // 1.67
      {1, 1, 0, -1},            // division by zero
      {0x7FFFFFFF, 2, 1, -1},   // overflow
      {0x40000000, 4, 2, -1},
      {100000, 100000, 100000, 100000},  // needs a 64-bit intermediate
  };
  for (const Case& c : cases) EXPECT_EQ(MulDiv(c.a, c.b, c.c), c.expected) << c.a << "*" << c.b << "/" << c.c;
}

TEST(WinTypesTest, WordMacrosSplitParameters) {
  LPARAM lp = MAKELPARAM(-5, 300);
  EXPECT_EQ(GET_X_LPARAM(lp), -5);
  EXPECT_EQ(GET_Y_LPARAM(lp), 300);
  EXPECT_EQ(LOWORD(0x12345678u), 0x5678);
  EXPECT_EQ(HIWORD(0x12345678u), 0x1234);
}

}  // namespace
