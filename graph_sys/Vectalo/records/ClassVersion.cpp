// The class-version block: the table of the 35 persistent classes in the order writers store them,
// and the routines that write and read the block.
#include "graph/ClassVersion.h"

#include <cstring>

#include "common/LittleEndian.h"
#include "compat/gbk.h"
#include "graph/ColRecord.h"
#include "graph/RecordReader.h"

// WriteBlock stores the classes in this order, so moving a row changes the bytes of the files
// written. ReadBlock looks each stored name up instead, so files with another order or another set
// of classes still load. Both handlers are null until RegisterClassVersion fills them.
CLASS_VERSION_ENTRY g_ClassVersionTable[CLASS_VERSION_COUNT] = {
    {"CRNGraph", nullptr, nullptr, 0},     {"CRNLayer", nullptr, nullptr, 0},
    {"CBaseObj", nullptr, nullptr, 0},     {"CRectObj", nullptr, nullptr, 0},
    {"CPolygon", nullptr, nullptr, 0},     {"CBaseLine", nullptr, nullptr, 0},
    {"CSpecialLine", nullptr, nullptr, 0}, {"CClockObj", nullptr, nullptr, 0},
    {"CPlugObj", nullptr, nullptr, 0},     {"CCurverObj", nullptr, nullptr, 0},
    {"CLinkNode", nullptr, nullptr, 0},    {"CYaoCeObj", nullptr, nullptr, 0},
    {"CBarObj", nullptr, nullptr, 0},      {"CPowerBase", nullptr, nullptr, 0},
    {"CPointObj", nullptr, nullptr, 0},    {"CLinkLine", nullptr, nullptr, 0},
    {"CEllipseArc", nullptr, nullptr, 0},  {"CGridObj", nullptr, nullptr, 0},
    {"CImageObj", nullptr, nullptr, 0},    {"CRoundRect", nullptr, nullptr, 0},
    {"CTextObj", nullptr, nullptr, 0},     {"CStatusObj", nullptr, nullptr, 0},
    {"CPieGrp", nullptr, nullptr, 0},      {"CTermObj", nullptr, nullptr, 0},
    {"CRealStringObj", nullptr, nullptr, 0}, {"CFeatureLayer", nullptr, nullptr, 0},
    {"CScriptLink", nullptr, nullptr, 0},  {"CHotLink", nullptr, nullptr, 0},
    {"CYaokongObj", nullptr, nullptr, 0},  {"CAtsObj", nullptr, nullptr, 0},
    {"CAtsNode", nullptr, nullptr, 0},     {"CAtsEdge", nullptr, nullptr, 0},
    {"CButtonObj", nullptr, nullptr, 0},   {"CMeterObj", nullptr, nullptr, 0},
    {"CCounterObj", nullptr, nullptr, 0},
};

namespace {

using vectalo::RecordFault;
using vectalo::RecordReader;

// Returns a pointer into the table itself, so callers change the shared entry through it. An
// unknown name gives nullptr.
CLASS_VERSION_ENTRY* FindEntry(const char* className) {
  for (CLASS_VERSION_ENTRY& entry : g_ClassVersionTable) {
    if (std::strncmp(entry.szClassName, className, CLASS_VERSION_NAME_SIZE) == 0) return &entry;
  }
  return nullptr;
}

int WriteBlock(FILE* file) {
  if (!file) return vectalo::SetRecordFault(RecordFault::kNoStream, "class-version block"), 0;
  unsigned char count[4];
  vectalo::PutLE32(count, CLASS_VERSION_COUNT);
  if (std::fwrite(count, 1, sizeof count, file) != sizeof count) {
    return vectalo::SetRecordFault(RecordFault::kWriteFailed, "class-version block"), 0;
  }
  for (const CLASS_VERSION_ENTRY& entry : g_ClassVersionTable) {
    char name[CLASS_VERSION_NAME_SIZE];
    gbk::CopyToField(name, sizeof name, entry.szClassName);
    if (std::fwrite(name, 1, sizeof name, file) != sizeof name) {
      return vectalo::SetRecordFault(RecordFault::kWriteFailed, entry.szClassName), 0;
    }
    if (entry.pfnRWPicColInfo) {
      if (!entry.pfnRWPicColInfo(file, 1)) return 0;
    } else {
      // A class without a handler still takes its place, as a zeroed record size and column count.
      // The reader finds a column count of 0 after the name and goes straight on to the next
      // class.
      const unsigned char empty[COL_BASEINFO_FILE_SIZE] = {};
      if (std::fwrite(empty, 1, sizeof empty, file) != sizeof empty) {
        return vectalo::SetRecordFault(RecordFault::kWriteFailed, entry.szClassName), 0;
      }
    }
  }
  return 1;
}

// Moves past one class's stored table without keeping it.
bool SkipStoredTable(RecordReader& reader, const char* className) {
  // The record size is read only to get past it; the column count alone decides how many bytes
  // follow. A count of 3 skips 3 * COL_DESCRIPTOR_FILE_SIZE bytes, and a count below 1 means no
  // descriptors follow.
  std::int32_t recordSize = 0;
  std::int32_t columnCount = 0;
  if (!reader.ReadInt32(recordSize, className) || !reader.ReadInt32(columnCount, className)) return false;
  if (columnCount < 1) return true;
  return reader.CheckCount(columnCount, 1, vectalo::kMaxStoredColumns, COL_DESCRIPTOR_FILE_SIZE, className) &&
         reader.Skip(static_cast<long long>(columnCount) * COL_DESCRIPTOR_FILE_SIZE, className);
}

int ReadBlock(FILE* file) {
  RecordReader reader(file);
  std::int32_t classCount = 0;
  if (!reader.ReadInt32(classCount, "class-version block")) return 0;
  // Each class takes at least a name and a base info, so a count whose minimum size exceeds what
  // is left in the stream is refused before any entry is touched. A count of 0 passes and leaves
  // every class unloaded.
  if (!reader.CheckCount(classCount, 0, vectalo::kMaxStoredClasses, CLASS_VERSION_NAME_SIZE + COL_BASEINFO_FILE_SIZE,
                         "class count")) {
    return 0;
  }
  for (CLASS_VERSION_ENTRY& entry : g_ClassVersionTable) entry.bLoaded = 0;
  for (std::int32_t i = 0; i < classCount; ++i) {
    char name[CLASS_VERSION_NAME_SIZE];
    bool terminated = false;
    if (!reader.ReadTextField(name, sizeof name, "class name", &terminated)) return 0;
    // A name that fills its field without a terminator matches no class, even if its cut form
    // would. Its table is then skipped like that of an unknown or unregistered class, which keeps
    // the stream at the start of the next name.
    CLASS_VERSION_ENTRY* entry = terminated ? FindEntry(name) : nullptr;
    if (!entry || !entry->pfnRWPicColInfo) {
      if (!SkipStoredTable(reader, name)) return 0;
      continue;
    }
    // Set before the handler runs, so FreeClassVersionInfo also calls the free handler of a class
    // whose read failed partway.
    entry->bLoaded = 1;
    // A class stored without columns is not a fault; anything else that stops its table is.
    vectalo::ClearRecordFault();
    // The handler returns 0 in both cases, so the fault, cleared just before, is what tells them
    // apart.
    if (!entry->pfnRWPicColInfo(file, 0) && vectalo::LastRecordFault() != RecordFault::kNone) return 0;
  }
  return 1;
}

}  // namespace

// Registration has to come before the block is written or read, since a class without a handler is
// stored empty and skipped on reading. Registering a class again replaces both handlers; a null or
// unknown name returns 0 and changes nothing.
int RegisterClassVersion(const char* className, int (*rwPicColInfo)(FILE*, unsigned char), int (*freeColInfo)()) {
  CLASS_VERSION_ENTRY* entry = className ? FindEntry(className) : nullptr;
  if (!entry) return 0;
  entry->pfnRWPicColInfo = rwPicColInfo;
  entry->pfnFreeColInfo = freeColInfo;
  return 1;
}

int RWClassVersionInfo(FILE* file, int write) { return write ? WriteBlock(file) : ReadBlock(file); }

// Calls the free handlers of just those classes whose read handler ran in the latest read. The
// marks stay set until the next read, so a second call runs the same handlers again.
void FreeClassVersionInfo() {
  for (CLASS_VERSION_ENTRY& entry : g_ClassVersionTable) {
    if (entry.bLoaded && entry.pfnFreeColInfo) entry.pfnFreeColInfo();
  }
}
