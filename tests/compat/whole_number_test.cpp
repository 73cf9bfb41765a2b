// The one reader of whole numbers in text: what is a number, the blanks around it, the range the
// caller gives and the edges of 64 bits; a refused text leaves the value as it was.
#include <gtest/gtest.h>

#include <string>

#include "compat/whole_number.h"

namespace {

TEST(WholeNumber, TextsThatAreAndAreNotNumbers) {
  struct Case {
    const char* text;
    bool ok;
    long long value;
  } cases[] = {
      {"12", true, 12},
      {" -7 ", true, -7},
      {"\t+3\t", true, 3},
      {"0", true, 0},
      {"-0", true, 0},
      {"007", true, 7},
      {"9223372036854775807", true, LLONG_MAX},
      {"-9223372036854775808", true, LLONG_MIN},
      {"9223372036854775808", false, 0},
      {"-9223372036854775809", false, 0},
      {"99999999999999999999999", false, 0},
      {"", false, 0},
      {"  ", false, 0},
      {"-", false, 0},
      {"+", false, 0},
      {"--1", false, 0},
      {"+-1", false, 0},
      {"1.5", false, 0},
      {"12a", false, 0},
      {"a12", false, 0},
      {"1 2", false, 0},
      {"0x10", false, 0},
      {"1e3", false, 0},
      {"\n12", false, 0},
      {"12\r", false, 0},
      {"１２", false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("\"") + c.text + "\"");
    long long value = 42;
    EXPECT_EQ(c.ok, compat::ParseWholeNumber(c.text, value));
    EXPECT_EQ(c.ok ? c.value : 42, value);
  }
}

TEST(WholeNumber, TheCallersRangeAndTheSizeOfInt) {
  int value = -1;
  EXPECT_TRUE(compat::ParseWholeNumber("8", value, 1, 8));
  EXPECT_EQ(8, value);
  EXPECT_FALSE(compat::ParseWholeNumber("9", value, 1, 8));
  EXPECT_FALSE(compat::ParseWholeNumber("0", value, 1, 8));
  EXPECT_EQ(8, value);
  EXPECT_TRUE(compat::ParseWholeNumber("2147483647", value));
  EXPECT_EQ(INT_MAX, value);
  EXPECT_TRUE(compat::ParseWholeNumber("-2147483648", value));
  EXPECT_EQ(INT_MIN, value);
  EXPECT_FALSE(compat::ParseWholeNumber("2147483648", value));
  EXPECT_FALSE(compat::ParseWholeNumber("-2147483649", value));
  EXPECT_EQ(INT_MIN, value);

  // A null text, and a text that is a number only up to its given length.
  EXPECT_FALSE(compat::ParseWholeNumber(static_cast<const char*>(nullptr), value));
  const std::string_view part("12345", 2);
  EXPECT_TRUE(compat::ParseWholeNumber(part, value));
  EXPECT_EQ(12, value);
  long long wide = 0;
  EXPECT_TRUE(compat::ParseWholeNumber(std::string("-5"), wide, -5, 5));
  EXPECT_EQ(-5, wide);
  EXPECT_FALSE(compat::ParseWholeNumber(std::string("-6"), wide, -5, 5));
}

}  // namespace
