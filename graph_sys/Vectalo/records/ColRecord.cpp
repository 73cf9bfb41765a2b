// One record in column form: written raw in the current layout, read at its stored size and copied
// column by column into the current layout.
#include <cstring>
#include <new>
#include <vector>

#include "graph/ColRecord.h"
#include "graph/RecordReader.h"

namespace {

using vectalo::RecordFault;

// On a big-endian host, the numeric elements of each column (width 2, 4 or 8) change order.
void ConvertColumnOrder(unsigned char* record, int recordSize, const STRUCT_FILECOLINFO& column) {
  const int width = column.nUnitSize;
  if (width != 2 && width != 4 && width != 8) return;
  const int elements = column.nColLength / width;
  if (elements < 1 || column.nColOffset < 0 || column.nColOffset + elements * width > recordSize) return;
  for (int e = 0; e < elements; ++e) ReverseBytes(record + column.nColOffset + e * width, width);
}

bool FitsRecord(int offset, int length, int recordSize) {
  return offset >= 0 && length > 0 && offset <= recordSize - length;
}

int WriteRecord(FILE* file, int currentSize, int currentCount, const STRUCT_FILECOLINFO* currentTable,
                const void* record) {
  if (!file || !record || currentSize < 0) return vectalo::SetRecordFault(RecordFault::kNoStream, "record"), 0;
  std::vector<unsigned char> scratch;
  try {
    scratch.assign(static_cast<const unsigned char*>(record), static_cast<const unsigned char*>(record) + currentSize);
  } catch (const std::bad_alloc&) {
    return vectalo::SetRecordFault(RecordFault::kNoMemory, "record"), 0;
  }
  if (IsBigEndianHost() && currentTable) {
    for (int i = 0; i < currentCount; ++i) ConvertColumnOrder(scratch.data(), currentSize, currentTable[i]);
  }
  if (std::fwrite(scratch.data(), 1, scratch.size(), file) != scratch.size()) {
    return vectalo::SetRecordFault(RecordFault::kWriteFailed, "record"), 0;
  }
  return 1;
}

int ReadRecord(FILE* file, int currentSize, int currentCount, const STRUCT_FILECOLINFO* currentTable,
               int storedSize, int storedCount, STRUCT_FILECOLINFO* storedTable, void* record) {
  if (!file) return vectalo::SetRecordFault(RecordFault::kNoStream, "record"), 0;
  if (!storedTable || storedCount < 1) return vectalo::SetRecordFault(RecordFault::kNoStoredTable, "record"), 0;
  vectalo::RecordReader reader(file);
  if (!reader.CheckLength(storedSize, vectalo::kMaxStoredRecordSize, "stored record")) return 0;
  std::vector<unsigned char> stored;
  std::vector<STRUCT_FILECOLINFO> current;
  try {
    stored.resize(static_cast<std::size_t>(storedSize));
    current.assign(currentTable, currentTable + (currentTable ? currentCount : 0));
  } catch (const std::bad_alloc&) {
    return vectalo::SetRecordFault(RecordFault::kNoMemory, "record"), 0;
  }
  if (!reader.Read(stored.data(), stored.size(), "record")) return 0;
  for (STRUCT_FILECOLINFO& column : current) column.nMatchIndex = -1;
  CopyByColInfo(record, current.data(), currentSize, static_cast<int>(current.size()), stored.data(), storedTable,
                storedSize, storedCount);
  if (IsBigEndianHost()) {
    for (const STRUCT_FILECOLINFO& column : current) {
      if (column.nMatchIndex >= 0) ConvertColumnOrder(static_cast<unsigned char*>(record), currentSize, column);
    }
  }
  return 1;
}

}  // namespace

int RWColRecord(FILE* file, unsigned char write, int currentSize, int currentCount,
                const STRUCT_FILECOLINFO* currentTable, int storedSize, int storedCount,
                STRUCT_FILECOLINFO* storedTable, void* record) {
  if (write) return WriteRecord(file, currentSize, currentCount, currentTable, record);
  return ReadRecord(file, currentSize, currentCount, currentTable, storedSize, storedCount, storedTable, record);
}

void CopyByColInfo(void* record, STRUCT_FILECOLINFO* currentWithMatch, int currentSize, int currentCount,
                   const void* storedRecord, const STRUCT_FILECOLINFO* storedTable, int storedSize,
                   int storedCount) {
  if (!record || !currentWithMatch || !storedRecord || !storedTable) return;
  auto* target = static_cast<unsigned char*>(record);
  const auto* source = static_cast<const unsigned char*>(storedRecord);
  for (int i = 0; i < storedCount; ++i) {
    const STRUCT_FILECOLINFO& stored = storedTable[i];
    const int j = stored.nMatchIndex;
    if (j < 0 || j >= currentCount) continue;
    STRUCT_FILECOLINFO& current = currentWithMatch[j];
    // Both ends are bounded by their own records: a stored offset from a file may point anywhere.
    if (stored.nColLength != current.nColLength) continue;
    if (!FitsRecord(current.nColOffset, current.nColLength, currentSize)) continue;
    if (!FitsRecord(stored.nColOffset, current.nColLength, storedSize)) continue;
    std::memcpy(target + current.nColOffset, source + stored.nColOffset, static_cast<std::size_t>(current.nColLength));
    current.nMatchIndex = static_cast<short>(i);
  }
}
