// Colour texts and single-key codes of the runtime ini.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "Wardeck/Settings.h"

namespace wardeck {

// Splits the text at commas and accepts exactly three parts: "1,2" and "1,2,3,4" both give the
// default grey, as null does. The terminating NUL is handled like a comma so that the last part is
// stored too. A part that is not a number counts as 0.
COLORREF ParseColorText(const char* text) {
  if (text == nullptr) return RGB(192, 192, 192);
  std::string parts[3];
  int count = 0;
  std::string current;
  for (const char* p = text;; ++p) {
    if (*p == ',' || *p == '\0') {
      if (count < 3) parts[count] = current;
      ++count;
      current.clear();
      if (*p == '\0') break;
    } else {
      current += *p;
    }
  }
  if (count != 3) return RGB(192, 192, 192);
  return RGB(std::atoi(parts[0].c_str()) & 0xFF, std::atoi(parts[1].c_str()) & 0xFF,
             std::atoi(parts[2].c_str()) & 0xFF);
}

// Looser at the end than ParseColorText: "1,2,3,4" is accepted as 1,2,3, because the scan stops
// after the third number.
COLORREF ParseTipColor(const char* text, COLORREF fallback) {
  int r = 0, g = 0, b = 0;
  if (text == nullptr || std::sscanf(text, "%d,%d,%d", &r, &g, &b) != 3) return fallback;
  return RGB(r & 0xFF, g & 0xFF, b & 0xFF);
}

// Letters are raised to upper case because virtual key codes of letters are the capitals: "a"
// gives 0x41. Function keys run from F1 to F12, so "f5" gives 0x6F + 5 = 0x74. 0 means no key.
int HotKeyCode(const std::string& key) {
  if (key.size() == 1) {
    unsigned char c = static_cast<unsigned char>(key[0]);
    if (c >= 'a' && c <= 'z') c = static_cast<unsigned char>(c - 'a' + 'A');
    return c;
  }
  if ((key.size() == 2 || key.size() == 3) && (key[0] == 'f' || key[0] == 'F')) {
    int n = 0;
    for (size_t i = 1; i < key.size(); ++i) {
      if (key[i] < '0' || key[i] > '9') return 0;
      n = n * 10 + (key[i] - '0');
    }
    if (n >= 1 && n <= 12) return 0x6F + n;
  }
  return 0;
}

}  // namespace wardeck
