// Kestane: comparing and converting tagged values.
#pragma once

#include "Kestane/RdbTypes.h"

class CDTOperE {
 public:
  // Non-zero when the values differ: another type, or other bytes of the value (texts up to
  // their NUL).
  static int Vt_Compare(const SREALDB_VAR* a, const SREALDB_VAR* b);
  static int Vt_Compare(const SREALDB_VAR& a, const SREALDB_VAR& b) { return Vt_Compare(&a, &b); }
  // Converts value into out: type 9 a double, 8 a float, 4 and 5 a 32-bit integer (cut toward
  // zero), 0 a byte, 10 a text of at most length bytes (out holds length + 1 bytes; a longer text
  // is cut on a character boundary); length is 0 for numbers. RDB_OK or a result code, out
  // untouched on failure.
  static int Vt_OutValByType(const SREALDB_VAR* value, int type, int length, void* out);
  static int Vt_OutValByType(const SREALDB_VAR& value, int type, int length, void* out) {
    return Vt_OutValByType(&value, type, length, out);
  }
  // The value as text in buffer (size bytes), numbers with the given decimals. RDB_OK, or
  // RDB_ERR_TOO_LONG with an empty text when it does not fit.
  static int Vt_OutValByChar(const SREALDB_VAR* value, char* buffer, int size, int decimals);
  static int Vt_OutValByChar(const SREALDB_VAR& value, char* buffer, int size, int decimals) {
    return Vt_OutValByChar(&value, buffer, size, decimals);
  }
};
