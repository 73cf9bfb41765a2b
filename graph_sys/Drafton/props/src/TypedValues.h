// Reading what was typed into the grid's edit box: the leading whole or decimal number of a text.
#pragma once

#include "compat/cstring.h"

namespace propview {

// A whole number from the start of text: 0 when there is none, clamped to the long range.
long LeadingInteger(const CString& text);
// A decimal number from the start of text; 0 when there is none or it is not finite.
double LeadingNumber(const CString& text);
// True when text starts with a number (blanks first allowed), whole or decimal.
bool StartsWithNumber(const CString& text);

}  // namespace propview
