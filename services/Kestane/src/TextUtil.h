// Small text helpers of the service: lines, words and the rules for names and numbers.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace kestane {

// Lines without their "\n" or "\r\n".
std::vector<std::string_view> SplitLines(std::string_view text);
// Words separated by blanks and tabs.
std::vector<std::string_view> SplitWords(std::string_view line);
std::string_view Trim(std::string_view s);
// A table or column name: 1 to 23 bytes, no blanks, separators or control characters.
bool IsFieldName(std::string_view name);
// Strict decimal parsing of a whole text (surrounding blanks allowed); whole numbers are read by
// compat::ParseWholeNumber.
bool ParseReal(std::string_view text, double& value);

}  // namespace kestane
