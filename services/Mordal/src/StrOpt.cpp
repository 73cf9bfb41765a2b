#include "StrOpt.h"

#include <cstring>

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// A trail byte of a double-byte character is 0x40 or above, so it is never taken for a blank.
void TrimBlanks(char* text) {
  size_t length = std::strlen(text);
  while (length > 0 && IsBlank(text[length - 1])) --length;
  size_t start = 0;
  while (start < length && IsBlank(text[start])) ++start;
  std::memmove(text, text + start, length - start);
  text[length - start] = '\0';
}

}  // namespace

char* stropt(char* text, int mode) {
  if (text == nullptr) return nullptr;
  if (mode == STROPT_TRIM) TrimBlanks(text);
  return text;
}
