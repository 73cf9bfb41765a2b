// The real-time database file: the input mapped as rtdb.dat, checked at open, then every record of
// every table read whole and field by field, and every key looked up, as the clients do.
#include "Database.h"
#include "fuzz_support.h"

#include <cstdint>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::InputFile file(data, size, ".dat");
  for (bool writable : {false, true}) {
    int result = 0;
    std::string error;
    std::shared_ptr<kestane::Database> db = kestane::Database::Open(file.Path(), writable, result, error);
    if (!db) continue;
    (void)db->UnfinishedWrites();
    for (const kestane::TableInfo& table : db->Tables()) {
      std::vector<std::uint8_t> record(table.recordSize);
      std::uint32_t count = db->RecordCount(table);
      for (std::uint32_t slot = 0; slot < count; ++slot) {
        db->ReadRecord(table, slot, record.data());
        for (const kestane::ColumnInfo& column : table.columns) {
          SREALDB_VAR value;
          db->ReadField(table, slot, column, value);
        }
        std::string key(reinterpret_cast<const char*>(record.data()) + table.Key().offset,
                        table.Key().width);
        db->FindRecord(table, key.c_str());
      }
    }
  }
  return 0;
}
