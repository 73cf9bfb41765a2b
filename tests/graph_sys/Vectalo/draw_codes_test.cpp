// Base-4 number codes and lead ids.
#include <gtest/gtest.h>

#include "graph/GraphUtil.h"

namespace {

// Checks Qa2Deci and Deci2Qa, which convert between a number and its base-4 digits written as a
// decimal, and the packing of a terminal and an id into one lead id. For example 123 gives 1 x 16
// + 2 x 4 + 3 = 27, while a digit above 3 or a negative value gives 0.
TEST(NumberCodesTest, DecimalDigitsReadAsBaseFour) {
  struct Case {
    int value;
    int expected;
  } cases[] = {{123, 27}, {4, 0}, {0, 0}, {3210, 228}, {1234, 0}, {-3, 0}, {3333, 255}};
  for (const Case& c : cases) {
    int result = -1;
    Qa2Deci(c.value, result);
    EXPECT_EQ(result, c.expected) << c.value;
  }
}

TEST(NumberCodesTest, BaseFourDigitsWrittenAsDecimal) {
  // 262143 is 4^9 - 1, nine digits 3; ten of them would exceed a 32-bit int.
  struct Case {
    int value;
    int expected;
  } cases[] = {{27, 123}, {0, 0}, {4, 10}, {255, 3333}, {262143, 333333333}};
  for (const Case& c : cases) {
    int result = -1;
    Deci2Qa(c.value, result);
    EXPECT_EQ(result, c.expected) << c.value;
    int back = -1;
    Qa2Deci(result, back);
    EXPECT_EQ(back, c.value) << c.value;
  }
}

TEST(LeadIdTest, TerminalAboveTheLowTwentyFourBitsOfTheId) {
  EXPECT_EQ(MakeLeadID((1u << 24) + 5, 3), 3u * (1u << 24) + 5);
  EXPECT_EQ(MakeLeadID(7, 0x1FF), 0xFFu << 24 | 7);  // only the low 8 bits of the terminal survive
  unsigned id = 0;
  short terminal = 0;
  DecodeLeadID(255u * (1u << 24) + 1, id, terminal);
  EXPECT_EQ(id, 1u);
  EXPECT_EQ(terminal, 255);
}

}  // namespace
