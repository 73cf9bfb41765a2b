/*
 * Checks that stropt trims blanks at both ends under STROPT_TRIM and leaves text unchanged under
 * modes 0 and 15.
 */
#include <gtest/gtest.h>

#include <string>

#include "StrOpt.h"

namespace {

struct TrimCase {
  const char* text;
  const char* expected;
};

TEST(StrOpt, Mode14TrimsBlanksAtBothEndsInPlace) {
  const TrimCase cases[] = {
      {"  key = value \t\r\n", "key = value"},
      {"\r\n", ""},
      {"", ""},
      {"   ", ""},
      {"x", "x"},
      {"inner  blanks", "inner  blanks"},
      {"\t提示 \n", "提示"},
      {"; comment\r", "; comment"},
  };
  for (const TrimCase& c : cases) {
    SCOPED_TRACE(c.text);
    std::string text(c.text);
    char* result = stropt(text.data(), STROPT_TRIM);
    // The result must be the original pointer even when blanks led the text, so the remaining
    // characters have to move to the front of the buffer.
    EXPECT_EQ(result, text.data());
    EXPECT_STREQ(result, c.expected);
  }
}

TEST(StrOpt, OtherModesAndNullLeaveTextAlone) {
  std::string text("  Ab  ");
  EXPECT_EQ(stropt(text.data(), 0), text.data());
  EXPECT_EQ(stropt(text.data(), 15), text.data());
  EXPECT_EQ(text, "  Ab  ");
  EXPECT_EQ(stropt(nullptr, STROPT_TRIM), nullptr);
}

}  // namespace
