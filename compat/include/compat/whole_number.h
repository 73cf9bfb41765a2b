// Whole numbers written as text: the one reader for every count, id, setting or argument that a
// program takes as text. The whole text must be the number: an optional sign and decimal digits,
// with blanks (space or tab) allowed around them, and the value within [low, high]. Anything else
// ("", "1.5", "12a", "0x10", "１２", a value past the range or past 64 bits) is no number, and
// the value is then left as it was. Decimal values a person types (set points, scales,
// coordinates) go through compat/decimal_number.h.
#pragma once

#include <climits>
#include <string_view>

namespace compat {

bool ParseWholeNumber(std::string_view text, long long& value, long long low = LLONG_MIN, long long high = LLONG_MAX);
bool ParseWholeNumber(std::string_view text, int& value, int low = INT_MIN, int high = INT_MAX);
// A null text is no number.
bool ParseWholeNumber(const char* text, long long& value, long long low = LLONG_MIN, long long high = LLONG_MAX);
bool ParseWholeNumber(const char* text, int& value, int low = INT_MIN, int high = INT_MAX);

}  // namespace compat
