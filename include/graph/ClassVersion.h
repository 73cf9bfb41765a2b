// The class-version block at the start of every file of column-table records: for each of the 35
// persistent classes, in a fixed order, its name and the column table of the layout that wrote the
// file (graph/ColRecord.h).
//
// Block, file form: class count (int32, writers store 35); per class a 24-byte NUL-terminated name,
// the 8-byte base info and 48 bytes per column.
//
// Each persistent class enters its two column routines into g_ClassVersionTable when the library
// loads (RegisterClassVersion). A class of the table that has not entered them yet is written with
// an empty table (size 0, no columns), which every reader takes as "no stored columns".
#pragma once

#include <cstdio>

#include "compat/wintypes.h"

constexpr int CLASS_VERSION_COUNT = 35;
constexpr int CLASS_VERSION_NAME_SIZE = 24;

struct CLASS_VERSION_ENTRY {
  char szClassName[CLASS_VERSION_NAME_SIZE];
  int (*pfnRWPicColInfo)(FILE* file, unsigned char write);
  int (*pfnFreeColInfo)();
  unsigned char bLoaded;  // the last block read held this class
};

extern AFX_EXT_DATA CLASS_VERSION_ENTRY g_ClassVersionTable[CLASS_VERSION_COUNT];

// Enters a class's column routines into its entry of the table; 0 when no entry has that name.
AFX_EXT_API int RegisterClassVersion(const char* className, int (*rwPicColInfo)(FILE*, unsigned char),
                                     int (*freeColInfo)());

// Writes (write non-zero) or reads the block at the stream's position. Reading clears every loaded
// flag, then gives each listed class its stored table; listed classes may come in any order and
// any subset, and a class the table does not know (or whose routines are not registered) is
// skipped by its stored sizes. 1 on success; 0 for a failed write, and for a block that is cut
// short or whose counts or sizes are out of range (graph/RecordReader.h tells which); the stream
// is then out of step and the file cannot be read further.
AFX_EXT_API int RWClassVersionInfo(FILE* file, int write);

// Calls FreeColInfo of every class whose loaded flag is set; the flags stay set.
AFX_EXT_API void FreeClassVersionInfo();
