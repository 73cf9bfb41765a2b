// Splitting and quoting Windows command lines.
#include <gtest/gtest.h>

#include "compat/sys/command_line.h"

namespace {

// Checks splitting of command lines against a table of expected arguments, and quoting by sending
// each argument through QuoteArgument and back through SplitCommandLine. The second suite relies
// on the splitter that the first one pins down, so a failure in both points to splitting first.
struct SplitCase {
  const char* line;
  std::vector<std::string> arguments;
};

class SplitCommandLineCases : public ::testing::TestWithParam<SplitCase> {};

TEST_P(SplitCommandLineCases, GivesTheArgumentsWindowsProgramsSee) {
  EXPECT_EQ(compat::SplitCommandLine(GetParam().line), GetParam().arguments) << GetParam().line;
}

// Cases are named by their position; the failure message shows the line.
struct ByIndex {
  // Test names allow only letters, digits and underscores, so lines full of quotes and spaces
  // cannot serve as names.
  template <typename Info>
  std::string operator()(const Info& info) const {
    return "case" + std::to_string(info.index);
  }
};

// Before a quote, backslashes pair up: in p \\\"a the first two give one backslash and the third
// makes the quote literal, so the argument is \"a. Backslashes elsewhere stay as they are.
INSTANTIATE_TEST_SUITE_P(
    SysCommandLine, SplitCommandLineCases,
    ::testing::Values(
        SplitCase{"", {}}, SplitCase{"   ", {}}, SplitCase{"Sondrel.exe", {"Sondrel.exe"}},
        SplitCase{"  prog  a\tb  ", {"prog", "a", "b"}},
        SplitCase{"\"C:\\Program Files\\x.exe\" -v", {"C:\\Program Files\\x.exe", "-v"}},
        // The program takes backslashes literally, even before a quote.
        SplitCase{"c:\\dir\\\"odd\" a", {"c:\\dir\\odd", "a"}},
        SplitCase{"p \"a b\" c", {"p", "a b", "c"}}, SplitCase{"p \"\" x", {"p", "", "x"}},
        SplitCase{"p a\"b c\"d", {"p", "ab cd"}}, SplitCase{"p \\\"a", {"p", "\"a"}},
        SplitCase{"p \\\\\"a b\"", {"p", "\\a b"}}, SplitCase{"p \\\\\\\"a", {"p", "\\\"a"}},
        SplitCase{"p a\\\\b \\c", {"p", "a\\\\b", "\\c"}}, SplitCase{"p \"a\"\"b\"", {"p", "a\"b"}},
        SplitCase{"p \"unterminated arg", {"p", "unterminated arg"}},
        SplitCase{"p a;b \"a; rm x\" $(id) `id` *", {"p", "a;b", "a; rm x", "$(id)", "`id`", "*"}},
        // GBK: the second byte of the character 0xB0 0x5C is not an escape before the quote.
        SplitCase{"p \"\xB0\\\" \xCC\xE1\xCA\xBE", {"p", "\xB0\\", "\xCC\xE1\xCA\xBE"}}),
    ByIndex());

class QuoteArgumentCases : public ::testing::TestWithParam<std::string> {};

TEST_P(QuoteArgumentCases, SplitsBackUnchanged) {
  // The word after the argument shows that quoting closed properly: a final backslash left single
  // before the closing quote would draw "next" into the argument.
  std::string line = "prog " + compat::QuoteArgument(GetParam()) + " next";
  std::vector<std::string> expected{"prog", GetParam(), "next"};
  EXPECT_EQ(compat::SplitCommandLine(line), expected) << line;
}

INSTANTIATE_TEST_SUITE_P(SysCommandLine, QuoteArgumentCases,
                         ::testing::Values("plain", "", "two words", "say \"hi\"", "trailing\\", "dir\\ with\\",
                                           "\\\"", "a; rm x", "\t", "\xB0\\", "\xB0\\\"x", "提示 信息",
                                           "\\\\server\\share\\a b"),
                         ByIndex());

TEST(SysQuoteArgument, LeavesSimpleArgumentsAlone) {
  EXPECT_EQ(compat::QuoteArgument("abc\\d"), "abc\\d");
  EXPECT_EQ(compat::QuoteArgument("a b"), "\"a b\"");
}

}  // namespace
