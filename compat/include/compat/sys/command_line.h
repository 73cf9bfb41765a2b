// Windows command lines: one text that the started program splits into its arguments.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace compat {

// Splits a GBK command line by the Windows rules: arguments are separated by blanks and tabs;
// double quotes group blanks into an argument and are removed; inside quotes "" is one quote;
// 2n backslashes before a quote give n backslashes (the quote groups), 2n+1 give n and a literal
// quote; other backslashes are literal. The first argument (the program) ends at the next blank
// outside quotes and takes backslashes literally. A backslash that is the second byte of a
// double-byte character is never an escape.
std::vector<std::string> SplitCommandLine(std::string_view commandLine);

// Quotes one argument so that SplitCommandLine gives it back unchanged.
std::string QuoteArgument(std::string_view argument);

}  // namespace compat
