// Table definitions as the schema files under KVROOT/cfg/rtdb describe them (one *.tbl file per
// table). A table either stores records of its own or is a view: another name, with its own
// column names, over the records of a stored table.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kestane {

struct ColumnDef {
  std::string name;
  std::uint8_t type = 0;  // RdbValueType
  std::uint32_t offset = 0;
  std::uint32_t width = 0;
};

struct TableDef {
  std::string name;
  std::string viewOf;  // empty for a stored table
  std::uint32_t recordSize = 0;
  std::uint32_t capacity = 0;
  std::string keyColumn;
  std::vector<ColumnDef> columns;
};

// Limits that keep a damaged or hostile definition from asking for absurd sizes.
constexpr std::uint32_t kMaxRecordSize = 65536;
constexpr std::uint32_t kMaxCapacity = 1000000;
constexpr std::uint32_t kMaxColumns = 512;
constexpr std::uint32_t kMaxTables = 256;
constexpr std::uint64_t kMaxFileSize = std::uint64_t(1) << 30;  // all tables together

// Width in bytes of a numeric type; 0 for text and for unknown codes.
std::uint32_t NumericWidth(std::uint8_t type);
bool IsKnownType(std::uint8_t type);
// Schema-file spelling of a type ("state", "long", "int", "float", "double", "text").
const char* TypeName(std::uint8_t type);

// Parses one table file. On failure returns false with a message naming the line.
bool ParseTableDef(std::string_view text, TableDef& table, std::string& error);
// Checks one definition on its own (sizes, column ranges, key) and the set as a whole (unique
// names, views over stored tables of the same record size with the key at the same place).
bool ValidateSchema(std::vector<TableDef>& tables, std::string& error);
// Reads every *.tbl file of the folder (a GBK system path), sorted by name, and validates them.
bool LoadSchema(const std::string& folder, std::vector<TableDef>& tables, std::string& error);

}  // namespace kestane
