// A class's column table in a file: written from the current table, read into a stored table whose
// descriptors are matched to the current columns by name and length.
#include <cstring>
#include <new>

#include "common/LittleEndian.h"
#include "graph/ColRecord.h"
#include "graph/RecordReader.h"

namespace {

using vectalo::RecordFault;
using vectalo::RecordReader;

void DescriptorToBytes(const STRUCT_FILECOLINFO& column, unsigned char* bytes) {
  std::memset(bytes, 0, COL_DESCRIPTOR_FILE_SIZE);
  // The current tables are constants with zeros after each name; copy only up to the terminator
  // in case a table was filled otherwise.
  std::memcpy(bytes, column.szColName, strnlen(column.szColName, COL_NAME_SIZE));
  vectalo::PutLE16(bytes + 40, static_cast<std::uint16_t>(column.nColLength));
  vectalo::PutLE16(bytes + 42, static_cast<std::uint16_t>(column.nColOffset));
  vectalo::PutLE32(bytes + 44, static_cast<std::uint32_t>(column.nUnitSize));
}

// A stored name that fills its whole field has no terminator and so names no current column.
void DescriptorFromBytes(const unsigned char* bytes, STRUCT_FILECOLINFO& column, bool& nameTerminated) {
  std::memcpy(column.szColName, bytes, COL_NAME_SIZE);
  nameTerminated = std::memchr(column.szColName, '\0', COL_NAME_SIZE) != nullptr;
  column.szColName[COL_NAME_SIZE - 1] = '\0';
  column.nColLength = static_cast<short>(vectalo::GetLE16(bytes + 40));
  column.nColOffset = static_cast<short>(vectalo::GetLE16(bytes + 42));
  column.nUnitSize = static_cast<int>(vectalo::GetLE32(bytes + 44));
  column.nMatchIndex = -1;
}

short MatchCurrentColumn(const STRUCT_FILECOLINFO& stored, const STRUCT_FILECOLINFO* currentTable, int currentCount) {
  for (int j = 0; j < currentCount; ++j) {
    const STRUCT_FILECOLINFO& current = currentTable[j];
    if (current.nColLength == stored.nColLength &&
        std::strncmp(current.szColName, stored.szColName, COL_NAME_SIZE) == 0) {
      return static_cast<short>(j);
    }
  }
  return -1;
}

int WriteColInfo(FILE* file, const STRUCT_FILECOLBASEINFO* current, const STRUCT_FILECOLINFO* currentTable) {
  if (!file || !current || (current->nColCount > 0 && !currentTable)) {
    return vectalo::SetRecordFault(RecordFault::kNoStream, "column table"), 0;
  }
  unsigned char base[COL_BASEINFO_FILE_SIZE];
  vectalo::PutLE32(base, static_cast<std::uint32_t>(current->nRecordSize));
  vectalo::PutLE32(base + 4, static_cast<std::uint32_t>(current->nColCount));
  if (std::fwrite(base, 1, sizeof base, file) != sizeof base) {
    return vectalo::SetRecordFault(RecordFault::kWriteFailed, "column table"), 0;
  }
  for (int i = 0; i < current->nColCount; ++i) {
    unsigned char bytes[COL_DESCRIPTOR_FILE_SIZE];
    DescriptorToBytes(currentTable[i], bytes);
    if (std::fwrite(bytes, 1, sizeof bytes, file) != sizeof bytes) {
      return vectalo::SetRecordFault(RecordFault::kWriteFailed, "column descriptor"), 0;
    }
  }
  return 1;
}

int ReadColInfo(FILE* file, const STRUCT_FILECOLBASEINFO* current, const STRUCT_FILECOLINFO* currentTable,
                STRUCT_FILECOLBASEINFO* stored, STRUCT_FILECOLINFO** storedTable) {
  FreeStoredColInfo(stored, storedTable);
  RecordReader reader(file);
  std::int32_t recordSize = 0;
  std::int32_t columnCount = 0;
  if (!reader.ReadInt32(recordSize, "column table") || !reader.ReadInt32(columnCount, "column table")) return 0;
  if (columnCount < 1) return 0;  // a class stored without columns: its records read nothing
  if (!reader.CheckCount(columnCount, 1, vectalo::kMaxStoredColumns, COL_DESCRIPTOR_FILE_SIZE, "column count")) {
    return 0;
  }
  // The records come later in the file, if at all (a display without hot links still describes
  // them), so only the maxima bound the size here; each record read checks it against the stream.
  if (recordSize < 0 || recordSize > vectalo::kMaxStoredRecordSize) {
    return vectalo::SetRecordFault(RecordFault::kSizeOutOfRange, "stored record size"), 0;
  }
  auto* table = new (std::nothrow) STRUCT_FILECOLINFO[static_cast<std::size_t>(columnCount)];
  if (!table) return vectalo::SetRecordFault(RecordFault::kNoMemory, "column table"), 0;
  const int currentCount = (current && currentTable) ? current->nColCount : 0;
  for (int i = 0; i < columnCount; ++i) {
    unsigned char bytes[COL_DESCRIPTOR_FILE_SIZE];
    if (!reader.Read(bytes, sizeof bytes, "column descriptor")) {
      delete[] table;
      return 0;
    }
    bool nameTerminated = false;
    DescriptorFromBytes(bytes, table[i], nameTerminated);
    if (nameTerminated) table[i].nMatchIndex = MatchCurrentColumn(table[i], currentTable, currentCount);
  }
  stored->nRecordSize = recordSize;
  stored->nColCount = columnCount;
  *storedTable = table;
  return 1;
}

}  // namespace

int RWColInfo(FILE* file, unsigned char write, const STRUCT_FILECOLBASEINFO* current,
              const STRUCT_FILECOLINFO* currentTable, STRUCT_FILECOLBASEINFO* stored,
              STRUCT_FILECOLINFO** storedTable) {
  if (write) return WriteColInfo(file, current, currentTable);
  if (!stored || !storedTable) return vectalo::SetRecordFault(RecordFault::kNoStoredTable, "column table"), 0;
  return ReadColInfo(file, current, currentTable, stored, storedTable);
}

int FreeStoredColInfo(STRUCT_FILECOLBASEINFO* stored, STRUCT_FILECOLINFO** storedTable) {
  if (stored) {
    stored->nRecordSize = 0;
    stored->nColCount = 0;
  }
  if (storedTable) {
    delete[] *storedTable;
    *storedTable = nullptr;
  }
  return 1;
}
