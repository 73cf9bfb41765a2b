/*
 * Reads decimal text, with an optional sign and outer blanks, as a whole number within the
 * caller's bounds; every form ends in the long long one, and value changes only on success.
 */
#include "compat/whole_number.h"

namespace compat {

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

}  // namespace

bool ParseWholeNumber(std::string_view text, long long& value, long long low, long long high) {
  size_t at = 0;
  size_t end = text.size();
  while (at < end && IsBlank(text[at])) ++at;
  while (end > at && IsBlank(text[end - 1])) --end;
  const bool negative = at < end && text[at] == '-';
  if (at < end && (text[at] == '-' || text[at] == '+')) ++at;
  // Empty text, blanks alone or a lone sign leave no digit to read.
  if (at == end) return false;
  // Gathered as a negative number, whose range reaches LLONG_MIN.
  long long number = 0;
  for (; at < end; ++at) {
    const char c = text[at];
    if (c < '0' || c > '9') return false;
    const int digit = c - '0';
    // Tested before multiplying, which could overflow: after -922337203685477580 a digit 8 passes
    // and gives exactly LLONG_MIN, a 9 is refused.
    if (number < (LLONG_MIN + digit) / 10) return false;
    number = number * 10 - digit;
  }
  if (!negative) {
    // LLONG_MIN has no positive counterpart, so negating it would overflow.
    if (number == LLONG_MIN) return false;
    number = -number;
  }
  if (number < low || number > high) return false;
  value = number;
  return true;
}

bool ParseWholeNumber(std::string_view text, int& value, int low, int high) {
  long long number = 0;
  if (!ParseWholeNumber(text, number, low, high)) return false;
  // Lossless, since number already lies between two int bounds.
  value = static_cast<int>(number);
  return true;
}

bool ParseWholeNumber(const char* text, long long& value, long long low, long long high) {
  // Null is ruled out first because building a string_view from it is undefined.
  return text != nullptr && ParseWholeNumber(std::string_view(text), value, low, high);
}

bool ParseWholeNumber(const char* text, int& value, int low, int high) {
  return text != nullptr && ParseWholeNumber(std::string_view(text), value, low, high);
}

}  // namespace compat
