#include "compat/decimal_number.h"

#include <charconv>
#include <cmath>

namespace compat {

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Digits with at most one point, then an optional exponent: the shape is checked here, so the
// conversion never meets the hexadecimal, infinity and nan forms the library would accept.
bool IsPlainDecimal(std::string_view t) {
  size_t at = 0;
  size_t digits = 0;
  while (at < t.size() && IsDigit(t[at])) ++at, ++digits;
  if (at < t.size() && t[at] == '.') {
    ++at;
    while (at < t.size() && IsDigit(t[at])) ++at, ++digits;
  }
  if (digits == 0) return false;
  if (at < t.size() && (t[at] == 'e' || t[at] == 'E')) {
    ++at;
    if (at < t.size() && (t[at] == '+' || t[at] == '-')) ++at;
    size_t exponent = 0;
    while (at < t.size() && IsDigit(t[at])) ++at, ++exponent;
    if (exponent == 0) return false;
  }
  return at == t.size();
}

}  // namespace

bool ParseDecimalNumber(std::string_view text, double& value, double low, double high) {
  size_t at = 0;
  size_t end = text.size();
  while (at < end && IsBlank(text[at])) ++at;
  while (end > at && IsBlank(text[end - 1])) --end;
  std::string_view t = text.substr(at, end - at);
  const bool negative = !t.empty() && t[0] == '-';
  if (!t.empty() && (t[0] == '+' || t[0] == '-')) t.remove_prefix(1);
  if (!IsPlainDecimal(t)) return false;
  // from_chars reads the C locale's point whatever locale the program runs in.
  double number = 0;
  const auto [last, error] = std::from_chars(t.data(), t.data() + t.size(), number, std::chars_format::general);
  if (error != std::errc() || last != t.data() + t.size() || !std::isfinite(number)) return false;
  if (negative) number = -number;
  if (!(number >= low && number <= high)) return false;
  value = number;
  return true;
}

bool ParseDecimalNumber(std::string_view text, float& value, float low, float high) {
  double number = 0;
  if (!ParseDecimalNumber(text, number, low, high)) return false;
  // A value too small for a float would travel as 0, which it is not.
  const float carried = static_cast<float>(number);
  if (carried == 0.0f && number != 0.0) return false;
  value = carried;
  return true;
}

bool ParseDecimalNumber(const char* text, double& value, double low, double high) {
  return text != nullptr && ParseDecimalNumber(std::string_view(text), value, low, high);
}

bool ParseDecimalNumber(const char* text, float& value, float low, float high) {
  return text != nullptr && ParseDecimalNumber(std::string_view(text), value, low, high);
}

}  // namespace compat
