// Numbers typed into the pages of train overviews and track objects.
#pragma once

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <string>

#include "compat/decimal_number.h"

namespace pages {

// The leading decimal number of a text as atoi reads it (0 when there is none), held at the
// bounds of int instead of overflowing.
inline long long LeadingInt(const char* text) {
  if (!text) return 0;
  errno = 0;
  const long long value = std::strtoll(text, nullptr, 10);
  if (value > INT_MAX) return INT_MAX;
  if (value < INT_MIN) return INT_MIN;
  return value;
}

inline std::string Trimmed(const char* text) {
  std::string s = text ? text : "";
  const auto first = s.find_first_not_of(" \t");
  if (first == std::string::npos) return "";
  return s.substr(first, s.find_last_not_of(" \t") - first + 1);
}

// A whole text that is a finite decimal number a float holds.
inline bool ReadFloat(const char* text, float* value) { return compat::ParseDecimalNumber(text, *value); }

}  // namespace pages
