// Conversions between stored fields, tagged values (SREALDB_VAR) and the types callers ask for.
// Numbers convert to numbers (toward zero into integers, range-checked), to text and from text
// that holds exactly one number; a text never converts by cutting into a field.
#pragma once

#include <cstdint>
#include <string>

#include "Kestane/RdbTypes.h"

namespace kestane {

// Builds a tagged value of the given type from the bytes at source (width bytes for text).
int MakeValue(std::uint8_t type, const void* source, std::uint32_t width, SREALDB_VAR& out);
// Reads a stored field into a tagged value of the field's own type.
void ReadFieldValue(std::uint8_t type, const std::uint8_t* field, std::uint32_t width, SREALDB_VAR& out);
// Converts value to the target type. Text results longer than maxTextBytes (excluding the NUL)
// give RDB_ERR_TOO_LONG. out may be the same object as value.
int ConvertValue(const SREALDB_VAR& value, std::uint8_t targetType, std::uint32_t maxTextBytes, SREALDB_VAR& out);
// Writes an already converted value into a field of the given type and width.
void StoreFieldValue(const SREALDB_VAR& value, std::uint8_t type, std::uint32_t width, std::uint8_t* field);

// A tagged value as a number; false for text that holds no number or an unknown type.
bool ValueAsDouble(const SREALDB_VAR& value, double& out);
// A tagged value as text: integers in decimal, floats with up to 7 significant digits, doubles
// with up to 15; text as it is.
std::string ValueAsText(const SREALDB_VAR& value);
// Number of bytes of the value that carry meaning (the text up to its NUL for type 10).
size_t ValueSize(const SREALDB_VAR& value);

}  // namespace kestane
