// The reason of the last failed record read or write, kept process-wide like the stored column
// tables themselves (one file is read or written at a time in a process).
#include <string>

#include "graph/RecordReader.h"

namespace vectalo {
namespace {

RecordFault g_lastFault = RecordFault::kNone;
std::string g_lastFaultText;

const char* FaultName(RecordFault fault) {
  switch (fault) {
    case RecordFault::kNone: return "no fault";
    case RecordFault::kNoStream: return "no file";
    case RecordFault::kShortRead: return "file ends inside a record";
    case RecordFault::kCountOutOfRange: return "stored count out of range";
    case RecordFault::kSizeOutOfRange: return "stored size out of range";
    case RecordFault::kNoStoredTable: return "no stored column table";
    case RecordFault::kNoMemory: return "out of memory";
    case RecordFault::kWriteFailed: return "write failed";
  }
  return "unknown fault";
}

}  // namespace

RecordFault LastRecordFault() { return g_lastFault; }

const char* LastRecordFaultText() { return g_lastFaultText.c_str(); }

void ClearRecordFault() {
  g_lastFault = RecordFault::kNone;
  g_lastFaultText.clear();
}

bool SetRecordFault(RecordFault fault, const char* what) {
  g_lastFault = fault;
  g_lastFaultText = FaultName(fault);
  if (what && *what) {
    g_lastFaultText += ": ";
    g_lastFaultText += what;
  }
  return false;
}

}  // namespace vectalo
