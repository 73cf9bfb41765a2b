// Files of the file-backed indexes: names confined to the display's folder, bounded reading of
// index and object files, checked writing, and the object records both indexes share.
#include "graph/IndexFile.h"

#include <sys/stat.h>

#include <cstring>
#include <string>

#include "common/LittleEndian.h"
#include "compat/diag.h"
#include "compat/gbk.h"
#include "compat/paths.h"
#include "compat/wnd/win_app.h"
#include "graph/BaseObj.h"
#include "graph/ClassVersion.h"
#include "graph/ObjFactory.h"
#include "graph/RecordReader.h"

// An entry owns its object, so the object goes with it.
IndexEntry::~IndexEntry() { DropObject(); }

// Objects are given up through their own Delete. The pointer is cleared so that a second call,
// such as the one from the destructor, finds nothing to do.
void IndexEntry::DropObject() {
  if (object) object->Delete();
  object = nullptr;
  rect = CFRect(0, 0, 0, 0);
}

namespace vectalo {

// The name is not checked here; Path and Fault test it on each call.
void IndexFileNames::SetBase(const char* name) { gbk::CopyToField(m_base, sizeof m_base, name); }

// An empty result stands for an unusable name. IndexFileReader stays closed on it, and the save
// methods stop before creating a file.
std::string IndexFileNames::Path(const std::string& suffix) const {
  if (m_folder.empty() || !compat::IsBareName(m_base)) return std::string();
  return compat::JoinBareName(m_folder, std::string(m_base) + suffix);
}

std::string IndexFileNames::Fault() const {
  if (m_folder.empty()) return "index files have no folder";
  if (!compat::IsBareName(m_base)) return std::string("index file base name is not a bare name: \"") + m_base + "\"";
  return std::string();
}

// Takes the size once, at open, and every later bound is measured against it. Anything but a
// regular file is refused, as its size would not say how much can be read.
IndexFileReader::IndexFileReader(const std::string& path) {
  if (path.empty()) return;
  m_file = compat::OpenFile(path, "rb");
  if (!m_file) return;
  struct stat info;
  if (fstat(fileno(m_file), &info) != 0 || !S_ISREG(info.st_mode)) {
    std::fclose(m_file);
    m_file = nullptr;
    return;
  }
  m_size = static_cast<long long>(info.st_size);
}

IndexFileReader::~IndexFileReader() {
  if (m_file) std::fclose(m_file);
}

// Moves only if the needed bytes lie inside the file. In a file of 100 bytes, position 90 with a
// need of 10 passes and 11 fails. The subtraction avoids an overflow that position + need could
// cause. A need of 0 allows the very end of the file.
bool IndexFileReader::SeekTo(long long position, long long need, const char* what) {
  if (!m_file) return SetRecordFault(RecordFault::kNoStream, what);
  if (position < 0 || need < 0 || position > m_size || need > m_size - position) {
    return SetRecordFault(RecordFault::kSizeOutOfRange, what);
  }
  if (fseeko(m_file, static_cast<off_t>(position), SEEK_SET) != 0) return SetRecordFault(RecordFault::kShortRead, what);
  return true;
}

long long IndexFileReader::Tell() const { return m_file ? static_cast<long long>(ftello(m_file)) : -1; }

bool IndexFileReader::Read(void* out, std::size_t bytes, const char* what) {
  RecordReader reader(m_file);
  return reader.Read(out, bytes, what);
}

bool IndexFileReader::ReadI16(std::int16_t& v, const char* what) {
  unsigned char b[2];
  if (!Read(b, sizeof b, what)) return false;
  v = static_cast<std::int16_t>(GetLE16(b));
  return true;
}

// Goes through the unsigned form, so the bytes FF FF FF FF become -1, the offset for which the
// loaders skip an entry.
bool IndexFileReader::ReadI32(std::int32_t& v, const char* what) {
  std::uint32_t raw = 0;
  if (!ReadU32(raw, what)) return false;
  v = static_cast<std::int32_t>(raw);
  return true;
}

bool IndexFileReader::ReadU32(std::uint32_t& v, const char* what) {
  RecordReader reader(m_file);
  return reader.ReadUInt32(v, what);
}

// The low half comes first. The high half must be widened before the shift, or its bits would be
// lost.
bool IndexFileReader::ReadI64(std::int64_t& v, const char* what) {
  unsigned char b[8];
  if (!Read(b, sizeof b, what)) return false;
  const std::uint64_t raw = GetLE32(b) | (static_cast<std::uint64_t>(GetLE32(b + 4)) << 32);
  v = static_cast<std::int64_t>(raw);
  return true;
}

// Copies the bit pattern, so infinities and NaN come through unchanged; the Load methods test for
// them.
bool IndexFileReader::ReadDouble(double& v, const char* what) {
  std::int64_t raw = 0;
  if (!ReadI64(raw, what)) return false;
  std::memcpy(&v, &raw, sizeof v);
  return true;
}

// Takes 4 + 4 + 2 = 10 bytes, in the order Entry writes them. A failure can leave the entry partly
// filled, so callers read into a new one.
bool IndexFileReader::ReadEntry(IndexEntry& entry) {
  return ReadI32(entry.id, "index entry") && ReadI32(entry.offset, "index entry") &&
         ReadI16(entry.length, "index entry");
}

// The first failure sticks: later writes do nothing, and a caller can write a whole record and ask
// ok() once at the end.
void IndexFileWriter::Bytes(const void* data, std::size_t size) {
  if (!m_ok || size == 0) return;
  if (!m_file || std::fwrite(data, 1, size, m_file) != size) {
    m_ok = false;
    SetRecordFault(RecordFault::kWriteFailed, "index file");
  }
}

void IndexFileWriter::I16(std::int16_t v) {
  unsigned char b[2];
  PutLE16(b, static_cast<std::uint16_t>(v));
  Bytes(b, sizeof b);
}

void IndexFileWriter::I32(std::int32_t v) { U32(static_cast<std::uint32_t>(v)); }

void IndexFileWriter::U32(std::uint32_t v) {
  unsigned char b[4];
  PutLE32(b, v);
  Bytes(b, sizeof b);
}

void IndexFileWriter::I64(std::int64_t v) {
  const auto raw = static_cast<std::uint64_t>(v);
  U32(static_cast<std::uint32_t>(raw & 0xFFFFFFFFu));
  U32(static_cast<std::uint32_t>(raw >> 32));
}

void IndexFileWriter::Double(double v) {
  std::int64_t raw = 0;
  std::memcpy(&raw, &v, sizeof raw);
  I64(raw);
}

void IndexFileWriter::Entry(const IndexEntry& entry) {
  I32(entry.id);
  I32(entry.offset);
  I16(entry.length);
}

long long IndexFileWriter::Tell() const { return m_file ? static_cast<long long>(ftello(m_file)) : -1; }

// Finds the next record when the entries of this one are damaged, trying the length from the count
// first and then the size field. A candidate is accepted if it is the end of the file or holds its
// own position. With entries at 200, lengths 30 and 50 make it look for the value 230 at 230, then
// 250 at 250. On success the stream stands at the start of that record.
bool SeekNextRecord(IndexFileReader& file, long long entriesStart, long long entriesBytes, long long sizeField) {
  for (long long length : {entriesBytes, sizeField}) {
    if (length < 0) continue;
    const long long at = entriesStart + length;
    if (at == file.Size()) return file.SeekTo(at, 0, "next index record");
    std::int64_t stored = 0;
    if (file.SeekTo(at, 8, "next index record") && file.ReadI64(stored, "next index record") && stored == at) {
      return file.SeekTo(at, 0, "next index record");
    }
  }
  return SetRecordFault(RecordFault::kSizeOutOfRange, "index record whose size field does not match its entries");
}

// Reads the shape code, creates the matching object and lets it read the rest from the same
// stream. A negative limit means that no block length is known.
bool ReadEntryObject(IndexFileReader& file, long long base, long long limit, IndexEntry& entry, bool quiet) {
  if (entry.offset < 0) return false;
  const long long start = base + entry.offset;
  // The stored length is the record's size as written; a record must at least hold its shape code.
  const long long need = entry.length >= 4 ? entry.length : 4;
  // With a limit of 100 and an offset of 90, a record of 10 bytes fits and one of 20 is refused.
  if (limit >= 0 && (entry.offset > limit || need > limit - entry.offset)) {
    SetRecordFault(RecordFault::kSizeOutOfRange, "index entry beyond its block");
    return false;
  }
  if (!file.SeekTo(start, need, "index entry record")) return false;
  std::int32_t shape = 0;
  if (!file.ReadI32(shape, "object shape code")) return false;
  CBaseObj* obj = NewPlenwickShape(shape);
  if (!obj) {
    if (!quiet) TRACE("READ ERROR!\n");
    return false;
  }
  if (!obj->RWPicFile(file.File(), 0)) {
    obj->Delete();
    return false;
  }
  // The old object is dropped only now, so a failed read leaves the entry as it was.
  entry.DropObject();
  entry.object = obj;
  return true;
}

// Returns the bytes written, including the 4 of the shape code, or -1 on failure. The caller
// stores the result as the entry's length.
long long WriteObjectRecord(FILE* file, CBaseObj* object) {
  if (!file || !object) return -1;
  const long long start = ftello(file);
  IndexFileWriter writer(file);
  writer.I32(static_cast<std::int32_t>(object->GetObjectShape()));
  if (!writer.ok() || !object->RWPicFile(file, 1)) return -1;
  const long long end = ftello(file);
  return start >= 0 && end >= start ? end - start : -1;
}

// Returns the tile open and positioned for the first record; the caller must close it. On failure
// the unfinished file is removed. If the header were 256 bytes and the class block 100, 156 zero
// bytes would follow.
FILE* CreateTileFile(const std::string& path) {
  if (path.empty()) return nullptr;
  FILE* file = compat::OpenFile(path, "w+b");
  if (!file) return nullptr;
  bool ok = RWClassVersionInfo(file, 1) != 0;
  const long long at = ftello(file);
  if (at < 0) ok = false;
  // A block longer than the header pushes the first record further out; offsets still count from
  // the header's end, so the bytes in between are only never referenced.
  if (ok && at < kTileHeaderSize) {
    std::string zeros(static_cast<std::size_t>(kTileHeaderSize - at), '\0');
    ok = std::fwrite(zeros.data(), 1, zeros.size(), file) == zeros.size();
  }
  if (!ok) {
    std::fclose(file);
    compat::RemoveFile(path);
    return nullptr;
  }
  return file;
}

// Remembers whether the cursor was really begun, so the destructor ends only what was started
// here.
WaitCursor::WaitCursor() {
  if (CWinApp* app = AfxGetApp()) {
    app->BeginWaitCursor();
    m_shown = true;
  }
}

WaitCursor::~WaitCursor() {
  if (!m_shown) return;
  if (CWinApp* app = AfxGetApp()) app->EndWaitCursor();
}

// Cuts at the last separator of either kind: "maps/a.vx" gives "maps", "a.vx" gives "." and
// "/a.vx" keeps "/".
std::string FolderOfPath(const std::string& path) {
  const long backslash = gbk::ReverseFindChar(path, '\\');
  const long slash = gbk::ReverseFindChar(path, '/');
  const long at = backslash > slash ? backslash : slash;
  if (at < 0) return ".";
  if (at == 0) return path.substr(0, 1);
  return path.substr(0, static_cast<std::size_t>(at));
}

}  // namespace vectalo
