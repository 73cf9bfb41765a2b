// Layout of the database file KVROOT/data/rtdb.dat, mapped shared by every process:
//   FileHeader | TableEntry[tables] ColumnEntry[columns] (the directory, checksummed)
//   | TableState[tables] | per stored table: capacity x (SlotHeader + record, 8-byte aligned)
// The header and directory never change after creation; table states and slots are the live part.
#pragma once

#include <cstddef>
#include <cstdint>

namespace kestane {

constexpr char kFileMagic[8] = {'K', 'E', 'S', 'T', 'A', 'N', 'E', 0};
constexpr std::uint32_t kFileVersion = 1;
constexpr std::uint32_t kNoStorage = 0xFFFFFFFFu;

struct FileHeader {
  char magic[8];
  std::uint32_t version;
  std::uint32_t headerSize;
  std::uint64_t fileSize;
  std::uint32_t tableCount;
  std::uint32_t columnCount;
  std::uint32_t directoryOffset;
  std::uint32_t directorySize;
  std::uint32_t stateOffset;
  std::uint32_t directoryCrc;
  std::uint32_t headerCrc;  // of the bytes before this field
  std::uint32_t reserved[3];
};
static_assert(sizeof(FileHeader) == 64 && offsetof(FileHeader, headerCrc) == 48, "FileHeader");

struct TableEntry {
  char name[24];
  std::uint32_t recordSize;
  std::uint32_t capacity;
  std::uint32_t slotStride;
  std::uint32_t storageIndex;  // index of the stored table whose slots this table uses (itself or a view's base)
  std::uint32_t firstColumn;
  std::uint32_t columnCount;
  std::uint32_t keyColumn;  // index within this table's columns
  std::uint32_t reserved;
  std::uint64_t slotsOffset;
};
static_assert(sizeof(TableEntry) == 64, "TableEntry");

struct ColumnEntry {
  char name[24];
  std::uint32_t type;
  std::uint32_t offset;
  std::uint32_t width;
  std::uint32_t reserved;
};
static_assert(sizeof(ColumnEntry) == 40, "ColumnEntry");

// Live state of a stored table, one cache line each. Records fill slots 0 .. count-1.
// Fields after generation were reserved (zero) in files of earlier builds; zero means "none" in
// each of them, so such files need no conversion.
struct TableState {
  std::uint32_t lock;        // 0 free, 1 held (adding records)
  std::int32_t lockOwner;    // process id of the holder
  std::uint32_t count;       // records in use
  std::uint32_t generation;  // bumped whenever a record is added
  std::uint32_t changes;     // bumped when a writer enters and leaves any record of the table
  std::uint32_t holder;      // writer token (RecordLock.h) of the adding writer, 0 when free
  std::uint32_t lastToken;   // the first table's state only: the last writer token handed out
  std::uint32_t inPlace;     // 1 once a writer was handed a record's address: such writes move no count
  std::uint32_t reserved[8];
};
static_assert(sizeof(TableState) == 64, "TableState");

// Sequence lock of one record: odd while a writer is inside.
struct SlotHeader {
  std::uint32_t sequence;
  std::int32_t owner;     // process id of the writer inside
  std::uint32_t holder;   // writer token (RecordLock.h) of the writer inside, 0 when free
  std::uint32_t reserved;
};
static_assert(sizeof(SlotHeader) == 16, "SlotHeader");

inline std::uint32_t SlotStrideFor(std::uint32_t recordSize) {
  return static_cast<std::uint32_t>(sizeof(SlotHeader)) + ((recordSize + 7u) & ~7u);
}

}  // namespace kestane
