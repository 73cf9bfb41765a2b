// Self-describing column-table records.
//
// Every persistent class stores its fixed fields as one fixed-size record and declares a constant
// column table: for each field a column name (GBK), its length and offset in the record and the
// width of its elements. Files begin with the writers' column tables (the class-version block,
// graph/ClassVersion.h); records are written raw in the writer's layout and read column by column
// into the current one, matched by name and length. So moved columns are found at their stored
// place, added columns keep their defaults, and removed or resized columns are skipped.
//
// A persistent class holds, as statics: its constant current table, its record size and column
// count, and the stored table of the file being read (m_FileColBaseInfo, m_FileColInfo), filled by
// its RWPicColInfo through RWColInfo and released by its FreeColInfo through FreeStoredColInfo.
//
// Column descriptor, file form, 48 bytes little-endian: name (40, NUL-terminated), length (int16),
// offset (int16), element width (int32). Base info, file form, 8 bytes: record size, column count.
#pragma once

#include <cstdio>

#include "compat/wintypes.h"
#include "graph/FGeometry.h"

constexpr int COL_NAME_SIZE = 40;
constexpr int COL_DESCRIPTOR_FILE_SIZE = 48;
constexpr int COL_BASEINFO_FILE_SIZE = 8;

struct STRUCT_FILECOLINFO {
  char szColName[COL_NAME_SIZE];  // GBK, NUL-terminated; zeros after the text
  short nColLength;               // bytes
  short nColOffset;               // bytes from the start of the record
  int nUnitSize;                  // element width: 1 texts and bytes, 2, 4 or 8 numbers (byte order only)
  // In memory only: for a stored descriptor the index of the current column it fills, else -1.
  short nMatchIndex = -1;
};

struct STRUCT_FILECOLBASEINFO {
  int nRecordSize;
  int nColCount;
};
static_assert(sizeof(STRUCT_FILECOLBASEINFO) == COL_BASEINFO_FILE_SIZE, "base info is stored whole");

// Writes (write non-zero) the current record size, column count and descriptors, or reads a stored
// table into *stored and *storedTable (freeing any table held before). Reading gives each stored
// descriptor the index of the first current column with equal name and length, or -1.
// 1 on success. 0 for a stored column count below 1 (no descriptors are read; both counts 0, no
// table), for a count, size or table that the stream cannot hold, for a short read and for a failed
// write; graph/RecordReader.h then tells which.
AFX_EXT_API int RWColInfo(FILE* file, unsigned char write, const STRUCT_FILECOLBASEINFO* current,
                          const STRUCT_FILECOLINFO* currentTable, STRUCT_FILECOLBASEINFO* stored,
                          STRUCT_FILECOLINFO** storedTable);

// Releases a stored table that RWColInfo read and zeroes the base info. Safe to repeat; returns 1.
AFX_EXT_API int FreeStoredColInfo(STRUCT_FILECOLBASEINFO* stored, STRUCT_FILECOLINFO** storedTable);

// Writes the record raw (currentSize bytes; the record itself is never changed), or reads one record
// of exactly storedSize bytes and copies every matched column into record. Columns the file does not
// fill keep what record held. 1 on success; 0 without a stored table (nothing is read), for a
// stored size the stream cannot hold or beyond the maxima (nothing is read), on a short read, and
// for a failed write.
AFX_EXT_API int RWColRecord(FILE* file, unsigned char write, int currentSize, int currentCount,
                            const STRUCT_FILECOLINFO* currentTable, int storedSize, int storedCount,
                            STRUCT_FILECOLINFO* storedTable, void* record);

// The column copy of a read: each stored column i with a match j is copied from the stored record at
// its stored offset to record at the current offset of j, and j's match index becomes i (later
// stored columns win). A copy that would reach outside either record is skipped.
AFX_EXT_API void CopyByColInfo(void* record, STRUCT_FILECOLINFO* currentWithMatch, int currentSize, int currentCount,
                               const void* storedRecord, const STRUCT_FILECOLINFO* storedTable, int storedSize,
                               int storedCount);

// Byte order: stored values are little-endian. Each routine converts one value in place between
// file order and host order, and so does nothing on a little-endian host.
AFX_EXT_API bool IsBigEndianHost();
AFX_EXT_API void SwapBytes2(void* value);
AFX_EXT_API void SwapShort(short* value);
AFX_EXT_API void SwapBytes4(void* value);
AFX_EXT_API void SwapInt(int* value);
AFX_EXT_API void SwapUInt(unsigned int* value);
AFX_EXT_API void SwapFloat(void* value);
AFX_EXT_API void SwapLong(LONG* value);
AFX_EXT_API void SwapDouble(double* value);
AFX_EXT_API void SwapChar(char* value);
AFX_EXT_API void SwapUChar(unsigned char* value);
AFX_EXT_API void SwapFRect(FRECT* value);
AFX_EXT_API void SwapRect(RECT* value);
AFX_EXT_API void SwapFPoint(FPOINT* value);
AFX_EXT_API void SwapFSize(FSIZE* value);
// Reverses the bytes of a value whatever the host: what the routines above do on a big-endian host.
AFX_EXT_API void ReverseBytes(void* value, int size);
