// The one place where stored records from outside enter the library: a reader over a stdio stream
// that checks every count, length and offset against what the stream still holds and against sane
// maxima before anything is allocated or copied, NUL-terminates texts within their fields, and
// remembers why a read failed.
//
// The routines that read column-table records, the class-version block and the objects' own parts
// use it; their results stay the plain 1/0 of the stored formats, and the reason of the last
// failure is kept process-wide (files are read one at a time per process) for the caller that
// wants to tell the user more than "failed".
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "compat/wintypes.h"

namespace vectalo {

enum class RecordFault {
  kNone = 0,
  kNoStream,        // no file was given
  kShortRead,       // the stream ended inside a record, a table or a text
  kCountOutOfRange, // a stored count is negative, absurd, or more than the stream holds
  kSizeOutOfRange,  // a stored size or length is negative, absurd, or more than the stream holds
  kNoStoredTable,   // a record of a class the file's class-version block did not describe
  kNoMemory,        // a buffer of a checked size could not be had
  kWriteFailed,     // a write or seek of the stream fell short
};

// Sane maxima of stored values; the largest current record is a few hundred bytes.
constexpr std::int32_t kMaxStoredColumns = 1024;
constexpr std::int32_t kMaxStoredRecordSize = 65536;
constexpr std::int32_t kMaxStoredClasses = 1024;
constexpr std::uint32_t kMaxStoredTextBytes = 64u * 1024u * 1024u;

// The fault of the last failed record read or write, and a short English description of it
// ("stored column count out of range: CBaseObj", say).
AFX_EXT_API RecordFault LastRecordFault();
AFX_EXT_API const char* LastRecordFaultText();
AFX_EXT_API void ClearRecordFault();
// Records a fault with what it concerns; returns false so that callers can `return Fail(...)`.
AFX_EXT_API bool SetRecordFault(RecordFault fault, const char* what);

class AFX_EXT_CLASS RecordReader {
 public:
  // The stream is not owned. A null stream makes every read fail with kNoStream.
  explicit RecordReader(FILE* file) : file_(file) {}

  // Bytes between the stream's position and its end, or -1 when the stream cannot tell (a pipe):
  // then only the maxima bound what is read.
  long long Remaining() const;
  // 0 <= bytes and, when the stream can tell, bytes <= Remaining().
  bool Holds(long long bytes) const;

  // Exactly bytes bytes, or a recorded kShortRead (what arrived is left in out).
  bool Read(void* out, std::size_t bytes, const char* what);
  bool ReadInt32(std::int32_t& value, const char* what);
  bool ReadUInt32(std::uint32_t& value, const char* what);
  // Moves past bytes bytes, checked against what remains.
  bool Skip(long long bytes, const char* what);
  // Reads a fixed text field of fieldSize bytes (fieldSize >= 1). The field is always
  // NUL-terminated within itself afterwards; terminated tells whether the stored field was.
  bool ReadTextField(char* field, std::size_t fieldSize, const char* what, bool* terminated = nullptr);

  // value lies in minimum..maximum and count * itemBytes bytes fit what remains; else kCountOutOfRange.
  bool CheckCount(std::int64_t count, std::int64_t minimum, std::int64_t maximum, long long itemBytes,
                  const char* what) const;
  // 0 <= length <= maximum and length bytes fit what remains; else kSizeOutOfRange.
  bool CheckLength(std::int64_t length, std::int64_t maximum, const char* what) const;

  FILE* file() const { return file_; }

 private:
  FILE* file_;
};

}  // namespace vectalo
