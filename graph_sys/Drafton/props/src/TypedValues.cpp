// The numbers typed into the grid.
#include "TypedValues.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>

namespace propview {

namespace {
// The digits of a plain decimal number start here, or null: "inf", "nan" and hexadecimal numbers
// are not numbers here.
const char* DigitsAt(const char* s) {
  while (*s == ' ' || *s == '\t') ++s;
  const char* digits = (*s == '+' || *s == '-') ? s + 1 : s;
  if (!(*digits >= '0' && *digits <= '9') && !(*digits == '.' && digits[1] >= '0' && digits[1] <= '9')) return nullptr;
  if (digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X')) return nullptr;
  return s;
}
}  // namespace

long LeadingInteger(const CString& text) {
  errno = 0;
  char* end = nullptr;
  const long value = std::strtol(static_cast<LPCSTR>(text), &end, 10);
  if (end == static_cast<LPCSTR>(text)) return 0;
  return value;
}

double LeadingNumber(const CString& text) {
  const char* s = DigitsAt(static_cast<LPCSTR>(text));
  if (!s) return 0;
  const double value = std::strtod(s, nullptr);
  return std::isfinite(value) ? value : 0;
}

bool StartsWithNumber(const CString& text) { return DigitsAt(static_cast<LPCSTR>(text)) != nullptr; }

}  // namespace propview
