/*
 * Compares tagged values and writes them out as a requested type or as text, leaving type
 * conversion to the kestane helpers.
 */
#include "Kestane/DTOperE.h"

#include <cstdio>
#include <cstring>

#include "Schema.h"
#include "ValueCodec.h"
#include "compat/gbk.h"

// Returns 0 for equal and 1 for different, with no ordering; two nulls are equal. Bytes are
// compared, so 0.0 and -0.0 differ.
int CDTOperE::Vt_Compare(const SREALDB_VAR* a, const SREALDB_VAR* b) {
  if (a == nullptr || b == nullptr) return a != b;
  if (a->type != b->type) return 1;
  size_t sizeA = kestane::ValueSize(*a);
  if (sizeA != kestane::ValueSize(*b)) return 1;
  return std::memcmp(&a->value, &b->value, sizeA) != 0;
}

int CDTOperE::Vt_OutValByType(const SREALDB_VAR* value, int type, int length, void* out) {
  // The range is checked before narrowing to a byte, where 256 would turn into 0, a valid type.
  if (value == nullptr || out == nullptr || type < 0 || type > 255 || length < 0) return RDB_ERR_PARAM;
  auto target = static_cast<std::uint8_t>(type);
  SREALDB_VAR converted;
  if (target == RDB_TYPE_STRING) {
    if (length == 0) return RDB_ERR_PARAM;
    int result = kestane::ConvertValue(*value, target, RDB_VALUE_TEXT_LEN - 1, converted);
    if (result != RDB_OK) return result;
    // out must have room for length + 1 bytes, the NUL included; numeric targets ignore length.
    gbk::CopyToField(static_cast<char*>(out), static_cast<size_t>(length) + 1,
                     std::string_view(converted.value.strVal, kestane::ValueSize(converted)));
    return RDB_OK;
  }
  int result = kestane::ConvertValue(*value, target, 0, converted);
  if (result != RDB_OK) return result;
  std::memcpy(out, &converted.value, kestane::NumericWidth(target));
  return RDB_OK;
}

int CDTOperE::Vt_OutValByChar(const SREALDB_VAR* value, char* buffer, int size, int decimals) {
  if (value == nullptr || buffer == nullptr || size <= 0) return RDB_ERR_PARAM;
  // Later failures thus leave an empty text in buffer.
  buffer[0] = '\0';
  if (decimals < 0) decimals = 0;
  if (decimals > 15) decimals = 15;
  std::string text;
  double number = 0;
  if (value->type == RDB_TYPE_STRING) {
    text = kestane::ValueAsText(*value);
  } else if (kestane::ValueAsDouble(*value, number)) {
    // The longest double takes 309 digits, a sign, a point and 15 decimals: 326 characters, so 400
    // suffices.
    char formatted[400];
    std::snprintf(formatted, sizeof formatted, "%.*f", decimals, number);
    text = formatted;
  } else {
    return RDB_ERR_TYPE;
  }
  // The NUL needs room too: "12.50" requires size 6.
  if (text.size() >= static_cast<size_t>(size)) return RDB_ERR_TOO_LONG;
  std::memcpy(buffer, text.c_str(), text.size() + 1);
  return RDB_OK;
}
