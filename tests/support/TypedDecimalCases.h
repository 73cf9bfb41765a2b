// Texts an operator may type into a decimal field of a control or protection dialog, and what the
// one decimal reader makes of each: the same table runs through every such field, so a field that
// grows a reader of its own shows here.
#pragma once

namespace typed_decimals {

struct Case {
  const char* typed;
  bool number;  // a decimal number a float holds; whether the field takes it is the field's range
  double value;
};

inline constexpr Case kCases[] = {
    {"12.5", true, 12.5}, {" 3 ", true, 3},     {"1e2", true, 100}, {"0x10", false, 0},
    {"1e39", false, 0},   {"nan", false, 0},    {"", false, 0},     {"3abc", false, 0},
    {"1e-50", false, 0},  // a float would carry it as 0
};

}  // namespace typed_decimals
