/*
 * Reads little-endian values from a stream and checks stored counts and lengths against the bytes
 * left before callers allocate or loop on them. The checks go through Holds to Remaining, which
 * takes the stream's end from the thread's current StreamExtent if that covers the same file, and
 * otherwise asks the stream each time. A failed read or check records a fault and returns false.
 */
#include "graph/RecordReader.h"

#include <sys/stat.h>

#include <cstring>

#include "common/LittleEndian.h"
#include "records/StreamExtent.h"

namespace vectalo {

namespace {

// The stream whose end a StreamExtent took on this thread, and that end.
thread_local FILE* t_extentFile = nullptr;
thread_local long long t_extentEnd = -1;

// The stream's end, asked of the stream: -1 when it cannot tell.
long long EndOf(FILE* file) {
  const int fd = fileno(file);
  struct stat info;
  if (fd >= 0 && fstat(fd, &info) == 0 && S_ISREG(info.st_mode)) return static_cast<long long>(info.st_size);
  // Memory streams and the like: ask the stream itself for its end.
  const off_t position = ftello(file);
  // Finding the end this way moves the stream, so the old position is put back; if that fails the
  // end counts as unknown.
  if (position < 0 || fseeko(file, 0, SEEK_END) != 0) return -1;
  const off_t end = ftello(file);
  if (fseeko(file, position, SEEK_SET) != 0 || end < 0) return -1;
  return static_cast<long long>(end);
}

}  // namespace

// If the end is unknown, the pair in force stays as it was. The destructor restores the saved pair
// either way, so nested scopes must end in reverse order.
StreamExtent::StreamExtent(FILE* file) : previousFile_(t_extentFile), previousEnd_(t_extentEnd) {
  const long long end = file ? EndOf(file) : -1;
  if (end >= 0) {
    t_extentFile = file;
    t_extentEnd = end;
  }
}

StreamExtent::~StreamExtent() {
  t_extentFile = previousFile_;
  t_extentEnd = previousEnd_;
}

// Gives -1 when the end or position is unknown and 0 for a null file. With the end at 100,
// position 60 gives 40 and position 120 gives 0.
long long RecordReader::Remaining() const {
  if (!file_) return 0;
  const off_t position = ftello(file_);
  if (position < 0) return -1;
  const long long end = file_ == t_extentFile ? t_extentEnd : EndOf(file_);
  if (end < 0) return -1;
  return end > position ? end - static_cast<long long>(position) : 0;
}

bool RecordReader::Holds(long long bytes) const {
  if (bytes < 0) return false;
  const long long remaining = Remaining();
  // An unknown end lets the request through; a short stream then shows up in the read itself.
  return remaining < 0 || bytes <= remaining;
}

bool RecordReader::Read(void* out, std::size_t bytes, const char* what) {
  if (!file_) return SetRecordFault(RecordFault::kNoStream, what);
  if (bytes == 0) return true;
  if (std::fread(out, 1, bytes, file_) != bytes) return SetRecordFault(RecordFault::kShortRead, what);
  return true;
}

bool RecordReader::ReadInt32(std::int32_t& value, const char* what) {
  std::uint32_t raw = 0;
  if (!ReadUInt32(raw, what)) return false;
  value = static_cast<std::int32_t>(raw);
  return true;
}

bool RecordReader::ReadUInt32(std::uint32_t& value, const char* what) {
  unsigned char bytes[4];
  if (!Read(bytes, sizeof bytes, what)) return false;
  value = GetLE32(bytes);
  return true;
}

bool RecordReader::Skip(long long bytes, const char* what) {
  if (!file_) return SetRecordFault(RecordFault::kNoStream, what);
  // Seeking past the end of a file succeeds, so the bound has to be checked before fseeko.
  if (!Holds(bytes)) return SetRecordFault(RecordFault::kShortRead, what);
  if (bytes == 0) return true;
  if (Remaining() >= 0) {
    if (fseeko(file_, static_cast<off_t>(bytes), SEEK_CUR) != 0) return SetRecordFault(RecordFault::kShortRead, what);
    return true;
  }
  unsigned char scratch[512];  // a stream that cannot seek is read through
  while (bytes > 0) {
    const std::size_t chunk = bytes > static_cast<long long>(sizeof scratch) ? sizeof scratch : static_cast<std::size_t>(bytes);
    if (!Read(scratch, chunk, what)) return false;
    bytes -= static_cast<long long>(chunk);
  }
  return true;
}

bool RecordReader::ReadTextField(char* field, std::size_t fieldSize, const char* what, bool* terminated) {
  if (fieldSize == 0) return true;
  if (!Read(field, fieldSize, what)) {
    field[fieldSize - 1] = '\0';
    return false;
  }
  // Looked for before the last byte is overwritten, since afterwards every field would seem
  // terminated.
  const bool hasTerminator = std::memchr(field, '\0', fieldSize) != nullptr;
  if (terminated) *terminated = hasTerminator;
  field[fieldSize - 1] = '\0';
  return true;
}

bool RecordReader::CheckCount(std::int64_t count, std::int64_t minimum, std::int64_t maximum, long long itemBytes,
                              const char* what) const {
  // The range is tested before the product is formed, which keeps an outsized count out of the
  // multiplication. Five items of 20 bytes fail when 90 bytes are left.
  if (count < minimum || count > maximum || itemBytes < 0 || !Holds(count * itemBytes)) {
    return SetRecordFault(RecordFault::kCountOutOfRange, what);
  }
  return true;
}

bool RecordReader::CheckLength(std::int64_t length, std::int64_t maximum, const char* what) const {
  if (length < 0 || length > maximum || !Holds(length)) return SetRecordFault(RecordFault::kSizeOutOfRange, what);
  return true;
}

}  // namespace vectalo
