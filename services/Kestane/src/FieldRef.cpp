/*
 * Turns the texts for a table, a record key and a column into pointers and a slot number within an
 * open database.
 */
#include "FieldRef.h"

#include <cstring>

#include "compat/gbk.h"

namespace kestane {
namespace {

std::string_view Text(const char* s, size_t fieldSize) {
  if (s == nullptr) return std::string_view();
  return fieldSize ? std::string_view(s, gbk::FieldLength(s, fieldSize)) : std::string_view(s);
}

}  // namespace

int ResolveField(Database& db, const char* table, const char* code, const char* column, FieldRef& ref,
                 size_t fieldSize) {
  // Cleared first, so a failed lookup leaves an empty reference.
  ref = FieldRef();
  const TableInfo* t = db.FindTable(Text(table, fieldSize));
  if (t == nullptr) return RDB_ERR_TABLE;
  int c = t->FindColumn(Text(column, fieldSize));
  if (c < 0) return RDB_ERR_COLUMN;
  long slot = db.FindRecord(*t, Text(code, fieldSize));
  // Tested before the sign, so a lookup that found the table busy is not reported as an unknown
  // key.
  if (slot == Database::kBusy) return RDB_ERR_BUSY;
  if (slot < 0) return RDB_ERR_KEY;
  ref.table = t;
  ref.slot = static_cast<std::uint32_t>(slot);
  ref.column = &t->columns[static_cast<size_t>(c)];
  return RDB_OK;
}

}  // namespace kestane
