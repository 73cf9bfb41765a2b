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

// Copies every matched stored column into record; with matches, the current column j filled by
// stored column i gets matches[j] = i (later stored columns win). Neighbouring columns that lie in
// the same order in both records are copied in one piece.
void CopyColumns(unsigned char* target, const STRUCT_FILECOLINFO* currentTable, int currentSize, int currentCount,
                 const unsigned char* source, const STRUCT_FILECOLINFO* storedTable, int storedSize,
                 int storedCount, short* matches) {
  int runTarget = 0, runSource = 0, runLength = 0;
  for (int i = 0; i < storedCount; ++i) {
    const STRUCT_FILECOLINFO& stored = storedTable[i];
    const int j = stored.nMatchIndex;
    if (j < 0 || j >= currentCount) continue;
    const STRUCT_FILECOLINFO& current = currentTable[j];
    // Both ends are bounded by their own records: a stored offset from a file may point anywhere.
    if (stored.nColLength != current.nColLength) continue;
    if (!FitsRecord(current.nColOffset, current.nColLength, currentSize)) continue;
    if (!FitsRecord(stored.nColOffset, current.nColLength, storedSize)) continue;
    if (runLength > 0 && current.nColOffset == runTarget + runLength && stored.nColOffset == runSource + runLength) {
      runLength += current.nColLength;
    } else {
      if (runLength > 0) std::memcpy(target + runTarget, source + runSource, static_cast<std::size_t>(runLength));
      runTarget = current.nColOffset;
      runSource = stored.nColOffset;
      runLength = current.nColLength;
    }
    if (matches) matches[j] = static_cast<short>(i);
  }
  if (runLength > 0) std::memcpy(target + runTarget, source + runSource, static_cast<std::size_t>(runLength));
}

// Records up to this size are read into a buffer on the stack; larger ones (up to the maximum) into
// one from the heap.
constexpr int kStackRecordSize = 2048;

int ReadRecord(FILE* file, int currentSize, int currentCount, const STRUCT_FILECOLINFO* currentTable,
               int storedSize, int storedCount, STRUCT_FILECOLINFO* storedTable, void* record) {
  if (!file) return vectalo::SetRecordFault(RecordFault::kNoStream, "record"), 0;
  if (!storedTable || storedCount < 1) return vectalo::SetRecordFault(RecordFault::kNoStoredTable, "record"), 0;
  vectalo::RecordReader reader(file);
  unsigned char local[kStackRecordSize];
  std::vector<unsigned char> large;
  unsigned char* stored = local;
  if (storedSize >= 0 && storedSize <= kStackRecordSize) {
    // Nothing is allocated for a small record, so the read itself bounds it by what the stream
    // holds: a record that runs past the end of a stream that knows its end is out of range, as
    // when checked before reading.
    if (!reader.Read(stored, static_cast<std::size_t>(storedSize), "record")) {
      if (reader.Remaining() >= 0) vectalo::SetRecordFault(RecordFault::kSizeOutOfRange, "stored record");
      return 0;
    }
  } else {
    if (!reader.CheckLength(storedSize, vectalo::kMaxStoredRecordSize, "stored record")) return 0;
    try {
      large.resize(static_cast<std::size_t>(storedSize));
    } catch (const std::bad_alloc&) {
      return vectalo::SetRecordFault(RecordFault::kNoMemory, "record"), 0;
    }
    stored = large.data();
    if (!reader.Read(stored, static_cast<std::size_t>(storedSize), "record")) return 0;
  }
  const int columns = currentTable ? currentCount : 0;
  if (!IsBigEndianHost()) {
    CopyColumns(static_cast<unsigned char*>(record), currentTable, currentSize, columns, stored, storedTable,
                storedSize, storedCount, nullptr);
    return 1;
  }
  // Numbers change order only in the columns that the file filled.
  std::vector<short> matches;
  try {
    matches.assign(static_cast<std::size_t>(columns > 0 ? columns : 0), -1);
  } catch (const std::bad_alloc&) {
    return vectalo::SetRecordFault(RecordFault::kNoMemory, "record"), 0;
  }
  CopyColumns(static_cast<unsigned char*>(record), currentTable, currentSize, columns, stored, storedTable,
              storedSize, storedCount, matches.data());
  for (int j = 0; j < columns; ++j) {
    if (matches[j] >= 0) ConvertColumnOrder(static_cast<unsigned char*>(record), currentSize, currentTable[j]);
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
  if (!record || !currentWithMatch || !storedRecord || !storedTable || currentCount < 1) return;
  std::vector<short> matches(static_cast<std::size_t>(currentCount), -1);
  CopyColumns(static_cast<unsigned char*>(record), currentWithMatch, currentSize, currentCount,
              static_cast<const unsigned char*>(storedRecord), storedTable, storedSize, storedCount, matches.data());
  for (int j = 0; j < currentCount; ++j) {
    if (matches[j] >= 0) currentWithMatch[j].nMatchIndex = matches[j];
  }
}
