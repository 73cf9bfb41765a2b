// stropt: in-place text operations on NUL-terminated GBK texts, chosen by a mode number.
#pragma once

// Trims blanks (spaces, tabs, CR, LF) at both ends of the text.
constexpr int STROPT_TRIM = 14;

// Applies the operation of mode to text in place and returns text (null stays null). Modes this
// library does not know leave the text unchanged.
char* stropt(char* text, int mode);
