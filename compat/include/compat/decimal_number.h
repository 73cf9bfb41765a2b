// Decimal numbers typed by a person: the one reader of every set point, step, manual value,
// protection value, scale or coordinate that an operator or an engineer types into a dialog.
// Whole numbers (counts, ids, groups, items, sizes in pixels) go through compat/whole_number.h.
//
// The whole text must be the number: an optional sign, decimal digits with at most one point
// (at least one digit), an optional exponent ("1e2", "2.5E-3"), and blanks (space or tab) around
// them. Anything else ("", "0x10", "nan", "inf", "3abc", "1,5", "１２") is no number; so is a value
// that is not finite, or lies outside [low, high], the range the caller's field allows. A refused
// text leaves the value as it was.
#pragma once

#include <cfloat>
#include <string_view>

namespace compat {

bool ParseDecimalNumber(std::string_view text, double& value, double low = -DBL_MAX, double high = DBL_MAX);
// The range defaults to what a float holds, so a value the command would carry as infinity is
// refused; so is one too small for a float ("1e-50"), which it would carry as 0.
bool ParseDecimalNumber(std::string_view text, float& value, float low = -FLT_MAX, float high = FLT_MAX);
// A null text is no number.
bool ParseDecimalNumber(const char* text, double& value, double low = -DBL_MAX, double high = DBL_MAX);
bool ParseDecimalNumber(const char* text, float& value, float low = -FLT_MAX, float high = FLT_MAX);

}  // namespace compat
