// The shared real-time database of one workstation: the file KVROOT/data/rtdb.dat mapped into
// every process that uses it. Opening checks the whole header and directory before anything is
// used; records are read and written under their sequence locks (RecordLock.h), and every wait
// for a lock is bounded: a record that another writer holds too long gives RDB_ERR_BUSY.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "FileLayout.h"
#include "Kestane/RdbTypes.h"
#include "RecordLock.h"
#include "Schema.h"

namespace kestane {

struct ColumnInfo {
  std::string name;
  std::uint8_t type = 0;
  std::uint32_t offset = 0;
  std::uint32_t width = 0;
};

struct TableInfo {
  std::string name;
  std::uint32_t index = 0;
  std::uint32_t storageIndex = 0;  // the stored table whose records this one shows
  bool isView = false;
  std::uint32_t recordSize = 0;
  std::uint32_t capacity = 0;
  std::uint32_t stride = 0;
  std::uint64_t slotsOffset = 0;
  std::uint32_t keyColumn = 0;
  std::vector<ColumnInfo> columns;

  // Index of the column (names compare without regard to ASCII case), or -1.
  int FindColumn(std::string_view name) const;
  const ColumnInfo& Key() const { return columns[keyColumn]; }
};

class Database {
 public:
  ~Database();
  Database(const Database&) = delete;
  Database& operator=(const Database&) = delete;

  // Maps an existing database file (GBK system path). RDB_ERR_DATABASE with a reason in error
  // when it is missing, damaged or not a database of this layout.
  static std::shared_ptr<Database> Open(const std::string& path, bool writable, int& result, std::string& error);
  // Writes a new database file for the tables, with no records, replacing an old one.
  static int Create(const std::string& path, const std::vector<TableDef>& tables, std::string& error);
  // The database of the current KVROOT, shared by the whole process; created from the schema
  // files and the initial data when the file does not exist yet.
  static std::shared_ptr<Database> Shared(bool writable, int& result);

  bool Writable() const { return writable_; }
  // The header, directory and record counts are still as checked at open (the file may have
  // been overwritten or cut meanwhile).
  bool StillSound() const;
  size_t MappedSize() const { return size_; }
  const std::vector<TableInfo>& Tables() const { return tables_; }
  const TableInfo* FindTable(std::string_view name) const;

  std::uint32_t RecordCount(const TableInfo& table) const;
  // Moves whenever a writer enters or leaves a record of the table (or adds one): a reader that
  // saw the same number before saw every record as it is now.
  std::uint32_t Changes(const TableInfo& table) const;
  // The record's write sequence: moves with every write of the record through this class.
  std::uint32_t Sequence(const TableInfo& table, std::uint32_t slot) const;
  // A writer may change the table's records straight through their addresses, which moves
  // neither Changes nor Sequence: watchers must compare values. Set by HandOutAddress, for good.
  bool WrittenInPlace(const TableInfo& table) const;
  // The address of a record for a caller that may write it in place (RecordAddress otherwise).
  std::uint8_t* HandOutAddress(const TableInfo& table, std::uint32_t slot);
  // Slot of the record whose key is key, kNoRecord, or kBusy when a key could not be read in time.
  static constexpr long kNoRecord = -1;
  static constexpr long kBusy = -2;
  long FindRecord(const TableInfo& table, std::string_view key);
  std::uint8_t* RecordAddress(const TableInfo& table, std::uint32_t slot) const;
  SlotHeader& Slot(const TableInfo& table, std::uint32_t slot) const;
  // Slot whose record starts at address, or -1.
  long SlotOfAddress(const TableInfo& table, const void* address) const;

  // RDB_OK, or RDB_ERR_BUSY when a writer kept the record longer than the bound.
  int ReadRecord(const TableInfo& table, std::uint32_t slot, void* out) const;
  int ReadField(const TableInfo& table, std::uint32_t slot, const ColumnInfo& column, SREALDB_VAR& out) const;
  // Converts value to the column's type and stores it under the record's lock.
  int WriteField(const TableInfo& table, std::uint32_t slot, const ColumnInfo& column, const SREALDB_VAR& value);
  // Replaces a whole record under its lock; its key must stay the same.
  int WriteRecord(const TableInfo& table, std::uint32_t slot, const void* record);
  // Adds a record (its key taken from the record) and gives its slot.
  int AddRecord(const TableInfo& table, const void* record, std::uint32_t& slot);

  // Records whose write never finished (the writer died inside) and tables whose addition never
  // finished, one line each for `rtdb check`.
  std::vector<std::string> UnfinishedWrites() const;
  // Marks every unfinished write finished. Only when no process has the file open: otherwise
  // RDB_ERR_BUSY and nothing changes. lines tells what was repaired.
  static int Repair(const std::string& path, std::vector<std::string>& lines, std::string& error);

 private:
  struct KeyIndex {
    std::mutex mutex;
    bool built = false;
    std::uint32_t generation = 0;
    std::uint32_t count = 0;
    std::unordered_map<std::string, std::uint32_t> slots;
  };

  Database() = default;
  static std::shared_ptr<Database> Map(int fd, const std::string& osPath, bool writable, std::string& error);
  bool Load(std::string& error);
  std::uint64_t SlotOffset(const TableInfo& table, std::uint32_t slot) const;
  std::uint64_t StateOffset(const TableInfo& table) const;
  TableState& State(const TableInfo& table) const;
  bool KeyOf(const TableInfo& table, std::uint32_t slot, std::string& key) const;
  bool RebuildIndex(const TableInfo& table, KeyIndex& index);
  bool ExtendIndex(const TableInfo& table, KeyIndex& index);
  void NoteChange(const TableInfo& table);

  bool writable_ = false;
  std::uint8_t* base_ = nullptr;
  FileHeader header_{};
  size_t size_ = 0;
  std::vector<TableInfo> tables_;
  std::vector<std::unique_ptr<KeyIndex>> indexes_;  // per stored table
  std::unique_ptr<FileLocks> locks_;
};

}  // namespace kestane
