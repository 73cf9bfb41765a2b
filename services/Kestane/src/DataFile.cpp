/*
 * Turns comma-separated text into table records and back. A load goes in two passes: the first
 * parses the rows, checks them and builds complete records in memory, the second hands those to
 * the database to be rewritten or added. The dump walks the slots in order and writes each field
 * as text. The initial load runs the same loader over one file per stored table and stops at the
 * first failure.
 */
#include "DataFile.h"

#include <cstring>
#include <unordered_map>

#include "Csv.h"
#include "ValueCodec.h"
#include "compat/gbk.h"
#include "compat/paths.h"

namespace kestane {

int LoadTableData(Database& db, const TableInfo& table, std::string_view text, std::string& error,
                  size_t* rowsLoaded) {
  if (!db.Writable()) return RDB_ERR_RIGHT;
  std::vector<CsvRow> rows;
  if (!ParseCsv(text, rows, error)) return RDB_ERR_PARAM;
  if (rows.empty()) {
    error = "no header row";
    return RDB_ERR_PARAM;
  }
  std::vector<int> columns;
  int keyAt = -1;
  for (const std::string& name : rows[0].fields) {
    int column = table.FindColumn(name);
    if (column < 0) {
      error = "line 1: unknown column " + gbk::ToUtf8Lossy(name);
      return RDB_ERR_COLUMN;
    }
    // keyAt is the key's position among the file's columns, not the table's, because the file may
    // name its columns in another order.
    if (static_cast<std::uint32_t>(column) == table.keyColumn) keyAt = static_cast<int>(columns.size());
    columns.push_back(column);
  }
  if (keyAt < 0) {
    error = "line 1: the key column " + gbk::ToUtf8Lossy(table.Key().name) + " is missing";
    return RDB_ERR_COLUMN;
  }

  // Records to write, in the order their keys first appear, with the slot each had at the start.
  struct Pending {
    std::string key;
    std::vector<std::uint8_t> record;
    long slot;
  };
  std::vector<Pending> pending;
  std::unordered_map<std::string, size_t> byKey;
  pending.reserve(rows.size());
  byKey.reserve(rows.size());
  std::uint32_t added = 0;
  for (size_t r = 1; r < rows.size(); ++r) {
    const CsvRow& row = rows[r];
    auto fail = [&](int code, const std::string& what) {
      error = "line " + std::to_string(row.line) + ": " + what;
      return code;
    };
    if (row.fields.size() != columns.size()) return fail(RDB_ERR_PARAM, "wrong number of fields");
    const std::string& key = row.fields[keyAt];
    // The width includes the terminating zero, so a key column of width 16 takes at most 15 bytes.
    if (key.empty() || key.size() >= table.Key().width) return fail(RDB_ERR_KEY, "empty or overlong key");
    auto found = byKey.find(key);
    // Rows with the same key share one pending record, so a later row adds its fields to those of
    // the earlier one. Keys A, B, A give two pending records and count at most two additions.
    if (found == byKey.end()) {
      std::vector<std::uint8_t> record(table.recordSize, 0);
      long slot = db.FindRecord(table, key);
      if (slot == Database::kBusy) return fail(RDB_ERR_BUSY, "record held by another writer too long");
      if (slot >= 0) {
        // Starting from the stored record keeps the columns that the file doesn't name; a new
        // record starts from zeros.
        int read = db.ReadRecord(table, static_cast<std::uint32_t>(slot), record.data());
        if (read != RDB_OK) return fail(read, RdbResultText(read));
      } else {
        ++added;
      }
      found = byKey.emplace(key, pending.size()).first;
      pending.push_back({key, std::move(record), slot});
    }
    std::vector<std::uint8_t>& record = pending[found->second].record;
    for (size_t f = 0; f < columns.size(); ++f) {
      const ColumnInfo& column = table.columns[columns[f]];
      const std::string& cell = row.fields[f];
      if (cell.empty() && column.type != RDB_TYPE_STRING) continue;  // an empty number keeps the field
      SREALDB_VAR value;
      int result = MakeValue(RDB_TYPE_STRING, cell.c_str(), 0, value);
      if (result == RDB_OK) result = ConvertValue(value, column.type, column.width - 1, value);
      if (result != RDB_OK) {
        return fail(result, "bad value for column " + gbk::ToUtf8Lossy(column.name) + ": " + RdbResultText(result));
      }
      StoreFieldValue(value, column.type, column.width, record.data() + column.offset);
    }
  }
  // Only new keys need room: with 98 records, a capacity of 100 and 3 new keys, 101 is too many
  // and nothing is written. AddRecord tests again under the table's lock, since other processes
  // may add meanwhile.
  if (db.RecordCount(table) + added > table.capacity) {
    error = "the table has room for " + std::to_string(table.capacity) + " records";
    return RDB_ERR_FULL;
  }
  for (const Pending& p : pending) {
    // A record that existed is rewritten where it was (keys never move); a new one is added, or
    // rewritten when another writer added its key meanwhile.
    std::uint32_t newSlot = 0;
    long slot = p.slot;
    // RDB_ERR_KEY doubles as "this key already has a slot": a known slot starts with it and goes
    // straight to the rewrite below. A failure in this loop leaves the records before it written.
    int result = slot >= 0 ? RDB_ERR_KEY : db.AddRecord(table, p.record.data(), newSlot);
    if (result == RDB_ERR_KEY) {
      if (slot < 0) slot = db.FindRecord(table, p.key);
      result = slot == Database::kBusy ? RDB_ERR_BUSY
               : slot >= 0         ? db.WriteRecord(table, static_cast<std::uint32_t>(slot), p.record.data())
                                   : RDB_ERR_KEY;
    }
    if (result != RDB_OK) {
      error = "record " + gbk::ToUtf8Lossy(p.key) + ": " + RdbResultText(result);
      return result;
    }
  }
  // Counts data rows, not distinct keys: A, B, A gives 3.
  if (rowsLoaded != nullptr) *rowsLoaded = rows.size() - 1;
  return RDB_OK;
}

int DumpTableData(const Database& db, const TableInfo& table, std::string& out) {
  out.clear();
  for (size_t c = 0; c < table.columns.size(); ++c) {
    if (c > 0) out.push_back(',');
    out += CsvField(table.columns[c].name);
  }
  out += "\r\n";
  // The count is taken once, so records added during the dump are left out. After a failed read,
  // out holds the rows up to that point.
  std::uint32_t count = db.RecordCount(table);
  for (std::uint32_t slot = 0; slot < count; ++slot) {
    for (size_t c = 0; c < table.columns.size(); ++c) {
      if (c > 0) out.push_back(',');
      SREALDB_VAR value;
      int result = db.ReadField(table, slot, table.columns[c], value);
      if (result != RDB_OK) return result;
      out += CsvField(ValueAsText(value));
    }
    out += "\r\n";
  }
  return RDB_OK;
}

int LoadInitialData(Database& db, const std::string& folder, std::string& error) {
  for (const TableInfo& table : db.Tables()) {
    // A view has no records of its own; they are loaded through its stored table.
    if (table.isView) continue;
    std::string path = compat::JoinBareName(folder, table.name + ".csv");
    if (path.empty() || !compat::FileExists(path)) continue;
    std::string text;
    if (!compat::ReadWholeFile(path, text)) {
      error = gbk::ToUtf8Lossy(table.name) + ".csv: cannot be read";
      return RDB_ERR_DATABASE;
    }
    int result = LoadTableData(db, table, text, error);
    if (result != RDB_OK) {
      error = gbk::ToUtf8Lossy(table.name) + ".csv: " + error;
      return result;
    }
  }
  return RDB_OK;
}

}  // namespace kestane
