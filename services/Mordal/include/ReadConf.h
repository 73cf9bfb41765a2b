// CReadConf: reads keys of ini files (private-profile format, GBK texts). Every default is given
// as text, so a caller states a number default the way the file would spell it. A missing file,
// section or key (or a null name) gives the default.
#pragma once

#include <cstddef>

class CReadConf {
 public:
  // Every read stands alone (no state is kept), so the reads work on an object and without one.

  // The leading decimal number of the key's text (blanks before it and a sign allowed; 0 when
  // the text does not start with a number), or the number the default text spells when the key
  // is missing. Out-of-range numbers saturate at the limits of long.
  static long ReadLong(const char* section, const char* key, const char* file, const char* defaultText);

  // Copies the key's text, or the default, into buffer of bufferSize bytes: cut so that it never
  // ends in half a double-byte character, always NUL-terminated, the rest of the buffer zeroed.
  // Returns the bytes copied (without the NUL).
  static int ReadString(const char* section, const char* key, char* buffer, size_t bufferSize,
                        const char* file, const char* defaultText);

  // The same for a buffer that is an array: its size is taken from its type, so the call is
  // always bounded. A plain pointer must use the form with a size.
  template <size_t N>
  static int ReadString(const char* section, const char* key, char (&buffer)[N], const char* file,
                        const char* defaultText) {
    return ReadString(section, key, buffer, N, file, defaultText);
  }
};
