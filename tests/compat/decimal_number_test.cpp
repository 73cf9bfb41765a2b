// The one reader of typed decimals: what is a decimal number, the blanks around it, the range the
// caller gives and what a float holds; a refused text leaves the value as it was.
#include <gtest/gtest.h>

#include <cfloat>
#include <string>

#include "compat/decimal_number.h"

namespace {

TEST(DecimalNumber, TextsThatAreAndAreNotDecimalNumbers) {
  struct Case {
    const char* text;
    bool ok;
    double value;
  } cases[] = {
      {"12.5", true, 12.5},
      {" 3 ", true, 3},
      {"\t-0.25\t", true, -0.25},
      {"+7", true, 7},
      {".5", true, 0.5},
      {"5.", true, 5},
      {"1e2", true, 100},
      {"2.5E-3", true, 0.0025},
      {"1e+2", true, 100},
      {"", false, 0},
      {"  ", false, 0},
      {"-", false, 0},
      {".", false, 0},
      {"e2", false, 0},
      {"1e", false, 0},
      {"1e+", false, 0},
      {"0x10", false, 0},
      {"0X1p3", false, 0},
      {"nan", false, 0},
      {"-nan", false, 0},
      {"inf", false, 0},
      {"infinity", false, 0},
      {"1e400", false, 0},
      {"3abc", false, 0},
      {"1,5", false, 0},
      {"1.2.3", false, 0},
      {"--1", false, 0},
      {"1 2", false, 0},
      {"\n12", false, 0},
      {"１２", false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("\"") + c.text + "\"");
    double value = 42;
    EXPECT_EQ(c.ok, compat::ParseDecimalNumber(c.text, value));
    EXPECT_DOUBLE_EQ(c.ok ? c.value : 42, value);
  }
}

TEST(DecimalNumber, TheCallersRangeAndWhatAFloatHolds) {
  double value = -1;
  EXPECT_TRUE(compat::ParseDecimalNumber("49.5", value, 45.0, 55.0));
  EXPECT_DOUBLE_EQ(49.5, value);
  EXPECT_FALSE(compat::ParseDecimalNumber("55.01", value, 45.0, 55.0));
  EXPECT_FALSE(compat::ParseDecimalNumber("1e2", value, 45.0, 55.0));
  EXPECT_DOUBLE_EQ(49.5, value);

  // A float field refuses what the float would carry as infinity.
  float f = 1;
  EXPECT_FALSE(compat::ParseDecimalNumber("1e39", f));
  EXPECT_FALSE(compat::ParseDecimalNumber("-1e39", f));
  EXPECT_EQ(1.0f, f);
  EXPECT_TRUE(compat::ParseDecimalNumber("3e38", f));
  EXPECT_FLOAT_EQ(3e38f, f);
  // ... and what it would carry as 0 though it is not; a true zero and the smallest floats pass.
  EXPECT_FALSE(compat::ParseDecimalNumber("1e-50", f));
  EXPECT_FALSE(compat::ParseDecimalNumber("-1e-46", f));
  EXPECT_FLOAT_EQ(3e38f, f);
  EXPECT_TRUE(compat::ParseDecimalNumber("-0.0e-50", f));
  EXPECT_EQ(0.0f, f);
  EXPECT_TRUE(compat::ParseDecimalNumber("1e-40", f));
  EXPECT_GT(f, 0.0f);
  // The double reader takes them: its range is the caller's.
  EXPECT_TRUE(compat::ParseDecimalNumber("1e39", value));
  EXPECT_TRUE(compat::ParseDecimalNumber("1e-50", value));
  EXPECT_DOUBLE_EQ(1e-50, value);

  const char* none = nullptr;
  EXPECT_FALSE(compat::ParseDecimalNumber(none, value));
}

}  // namespace
