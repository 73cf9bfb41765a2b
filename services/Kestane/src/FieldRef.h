// One field of one record, found by table name, point code (the record's key) and column name.
#pragma once

#include <cstdint>

#include "Database.h"

namespace kestane {

struct FieldRef {
  const TableInfo* table = nullptr;
  std::uint32_t slot = 0;
  const ColumnInfo* column = nullptr;
};

// RDB_OK, or RDB_ERR_TABLE / RDB_ERR_KEY / RDB_ERR_COLUMN for what is unknown. The texts are
// read from fixed fields of at most fieldSize bytes (0: NUL-terminated texts).
int ResolveField(Database& db, const char* table, const char* code, const char* column, FieldRef& ref,
                 size_t fieldSize = 0);

}  // namespace kestane
