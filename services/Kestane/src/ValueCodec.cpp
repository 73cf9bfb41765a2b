/*
 * Moves values between raw field bytes, caller memory and tagged SREALDB_VAR values.
 * ReadFieldValue or MakeValue builds the tagged value, ConvertValue brings it to a wanted type,
 * and StoreFieldValue writes it without further checks, so conversion has to come first.
 * Conversions between numeric types pass through double, and StoreInteger checks the range of
 * integer results.
 */
#include "ValueCodec.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>

#include "Schema.h"
#include "TextUtil.h"
#include "compat/gbk.h"
#include "compat/whole_number.h"

namespace kestane {
namespace {

// Zeroes the whole structure, so text copied in afterwards is already NUL-terminated and the bytes
// beyond a narrow number are zero.
void Clear(SREALDB_VAR& v, std::uint8_t type) {
  std::memset(&v, 0, sizeof v);
  v.type = type;
}

bool IsIntegerType(std::uint8_t type) {
  return type == RDB_TYPE_STATE || type == RDB_TYPE_LONG || type == RDB_TYPE_INT;
}

// A number into an integer type: cut toward zero, then checked against the type's range.
int StoreInteger(double number, std::uint8_t type, SREALDB_VAR& out) {
  if (!std::isfinite(number)) return RDB_ERR_TYPE;
  // Cutting comes before the range test, so for a state 255.9 is stored as 255 and -0.5 as 0,
  // while 256 is refused.
  double cut = std::trunc(number);
  if (type == RDB_TYPE_STATE) {
    if (cut < 0 || cut > 255) return RDB_ERR_TYPE;
    Clear(out, type);
    out.value.cVal = static_cast<BYTE>(cut);
    return RDB_OK;
  }
  if (cut < std::numeric_limits<INT>::min() || cut > std::numeric_limits<INT>::max()) return RDB_ERR_TYPE;
  Clear(out, type);
  out.value.lVal = static_cast<INT>(cut);
  return RDB_OK;
}

}  // namespace

size_t ValueSize(const SREALDB_VAR& value) {
  if (value.type == RDB_TYPE_STRING) return gbk::FieldLength(value.value.strVal, sizeof value.value.strVal);
  return NumericWidth(value.type);
}

int MakeValue(std::uint8_t type, const void* source, std::uint32_t width, SREALDB_VAR& out) {
  if (source == nullptr) return RDB_ERR_PARAM;
  if (type == RDB_TYPE_STRING) {
    const char* text = static_cast<const char*>(source);
    // With a width of 0 the source must be NUL-terminated. Text that would leave no room for the
    // NUL in out is refused, not cut.
    size_t len = width ? gbk::FieldLength(text, width) : std::strlen(text);
    if (len >= sizeof out.value.strVal) return RDB_ERR_TOO_LONG;
    Clear(out, type);
    std::memcpy(out.value.strVal, text, len);
    return RDB_OK;
  }
  std::uint32_t size = NumericWidth(type);
  if (size == 0) return RDB_ERR_TYPE;
  Clear(out, type);
  // Copied bytewise, so source need not be aligned. The finiteness tests come after, so out is
  // already overwritten when they fail.
  std::memcpy(&out.value, source, size);
  if (type == RDB_TYPE_FLOAT && !std::isfinite(out.value.fVal)) return RDB_ERR_TYPE;
  if (type == RDB_TYPE_DOUBLE && !std::isfinite(out.value.dVal)) return RDB_ERR_TYPE;
  return RDB_OK;
}

void ReadFieldValue(std::uint8_t type, const std::uint8_t* field, std::uint32_t width, SREALDB_VAR& out) {
  Clear(out, type);
  if (type == RDB_TYPE_STRING) {
    size_t len = gbk::FieldLength(reinterpret_cast<const char*>(field), width);
    // There is no result code to return here, so text that is too long is cut, where MakeValue
    // refuses it.
    if (len >= sizeof out.value.strVal) len = sizeof out.value.strVal - 1;
    std::memcpy(out.value.strVal, field, len);
    return;
  }
  std::memcpy(&out.value, field, NumericWidth(type));
}

bool ValueAsDouble(const SREALDB_VAR& value, double& out) {
  switch (value.type) {
    case RDB_TYPE_STATE: out = value.value.cVal; return true;
    case RDB_TYPE_LONG:
    case RDB_TYPE_INT: out = value.value.lVal; return true;
    case RDB_TYPE_FLOAT: out = value.value.fVal; return true;
    case RDB_TYPE_DOUBLE: out = value.value.dVal; return true;
    case RDB_TYPE_STRING: {
      std::string_view text(value.value.strVal, ValueSize(value));
      return ParseReal(text, out);
    }
    default: return false;
  }
}

std::string ValueAsText(const SREALDB_VAR& value) {
  char buffer[64];
  switch (value.type) {
    case RDB_TYPE_STATE: std::snprintf(buffer, sizeof buffer, "%u", value.value.cVal); break;
    case RDB_TYPE_LONG:
    case RDB_TYPE_INT: std::snprintf(buffer, sizeof buffer, "%d", value.value.lVal); break;
    // Seven significant digits hide the tail that widening a float to double brings out: 0.1f
    // prints as 0.1, not 0.100000001490116.
    case RDB_TYPE_FLOAT: std::snprintf(buffer, sizeof buffer, "%.7g", static_cast<double>(value.value.fVal)); break;
    case RDB_TYPE_DOUBLE: std::snprintf(buffer, sizeof buffer, "%.15g", value.value.dVal); break;
    case RDB_TYPE_STRING: return std::string(value.value.strVal, ValueSize(value));
    default: return std::string();
  }
  return buffer;
}

int ConvertValue(const SREALDB_VAR& value, std::uint8_t targetType, std::uint32_t maxTextBytes, SREALDB_VAR& out) {
  if (!IsKnownType(value.type) || !IsKnownType(targetType)) return RDB_ERR_TYPE;
  if (targetType == RDB_TYPE_STRING) {
    // The text is built in a string of its own before out is cleared, which keeps it intact when
    // out and value are the same object.
    std::string text = ValueAsText(value);
    if (text.size() > maxTextBytes || text.size() >= sizeof out.value.strVal) return RDB_ERR_TOO_LONG;
    Clear(out, targetType);
    std::memcpy(out.value.strVal, text.data(), text.size());
    return RDB_OK;
  }
  if (IsIntegerType(targetType) && IsIntegerType(value.type)) {
    double whole = value.type == RDB_TYPE_STATE ? value.value.cVal : value.value.lVal;
    return StoreInteger(whole, targetType, out);
  }
  double number = 0;
  if (value.type == RDB_TYPE_STRING) {
    // Text for an integer column must be a whole number: "3.7" is not silently cut.
    long long whole = 0;
    std::string_view text(value.value.strVal, ValueSize(value));
    if (IsIntegerType(targetType)) {
      if (!compat::ParseWholeNumber(text, whole)) return RDB_ERR_TYPE;
      // Rounding to double starts only beyond 2^53, far outside the INT range, so it cannot let a
      // wrong whole number through StoreInteger.
      number = static_cast<double>(whole);
    } else if (!ParseReal(text, number)) {
      return RDB_ERR_TYPE;
    }
  } else if (!ValueAsDouble(value, number)) {
    return RDB_ERR_TYPE;
  }
  if (IsIntegerType(targetType)) return StoreInteger(number, targetType, out);
  if (!std::isfinite(number)) return RDB_ERR_TYPE;
  if (targetType == RDB_TYPE_FLOAT) {
    // Tested before the cast, since converting a double beyond the range of float is undefined:
    // 1e39 is finite but refused.
    if (std::fabs(number) > std::numeric_limits<float>::max()) return RDB_ERR_TYPE;
    Clear(out, targetType);
    out.value.fVal = static_cast<float>(number);
    return RDB_OK;
  }
  Clear(out, targetType);
  out.value.dVal = number;
  return RDB_OK;
}

// The value must already carry this type, because the numeric copy takes its bytes unconverted: a
// double passed with the float type would store only the first four of its eight bytes.
void StoreFieldValue(const SREALDB_VAR& value, std::uint8_t type, std::uint32_t width, std::uint8_t* field) {
  if (type == RDB_TYPE_STRING) {
    gbk::CopyToField(reinterpret_cast<char*>(field), width, std::string_view(value.value.strVal, ValueSize(value)));
    return;
  }
  std::memcpy(field, &value.value, NumericWidth(type));
}

}  // namespace kestane
