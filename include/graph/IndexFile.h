// What the two file-backed indexes of the oldest display layout share: the index entry (one stored
// object: its id and where its record lies), the files named after a layer, and the bounded reading
// and writing of object records in object and tile files.
//
// Files: a base name of at most 15 bytes, taken from the layer's name, plus a suffix (".vx" index,
// ".blk" objects, ".xbk"/".bbk" while saving, tiles "<base>_<level>_<code>.tm" or
// "<base>#R<row>C<column>.tm"). They live in the folder of the display being opened, never in the
// process's current directory; a base name that is not a bare file name names no file at all.
//
// Object file and tile: the class-version block at offset 0; object records (int32 shape code, then
// the object's own record) found by their offsets. A tile's record offsets count from
// kTileHeaderSize; the class-version block of this library outgrows that header, so its first
// record may lie further out.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

#include "compat/wintypes.h"
#include "graph/FGeometry.h"

class CBaseObj;

namespace vectalo {

constexpr long long kTileHeaderSize = 8192;
constexpr int kIndexBaseNameSize = 16;
// Bytes of one stored entry: object id, record offset, record length.
constexpr int kIndexEntryBytes = 10;
// Most entries one node or cell may list; a larger stored count is taken as damage.
constexpr std::int32_t kMaxIndexEntries = 1 << 22;

}  // namespace vectalo

// One stored object of a node or cell. The entry owns its loaded object.
struct AFX_EXT_CLASS IndexEntry {
  IndexEntry() : rect(0, 0, 0, 0) {}
  IndexEntry(std::int32_t objectId, CBaseObj* loaded) : id(objectId), object(loaded), rect(0, 0, 0, 0) {}
  ~IndexEntry();
  IndexEntry(const IndexEntry&) = delete;
  IndexEntry& operator=(const IndexEntry&) = delete;

  // Deletes the loaded object and forgets its cached rectangle.
  void DropObject();

  std::int32_t offset = -1;  // from the start of the block (or of the tile's records); -1: none
  std::int16_t length = 0;   // bytes of the record, shape code included
  std::int32_t id = -1;
  CBaseObj* object = nullptr;
  CFRect rect;  // the object's GetPosition(0), cached when first drawn
};

namespace vectalo {

// The names of one index's files: a folder (GBK system path) and a base name.
class AFX_EXT_CLASS IndexFileNames {
 public:
  // Takes at most 15 bytes of name, never half a double-byte character.
  void SetBase(const char* name);
  const char* Base() const { return m_base; }
  void SetFolder(const std::string& folder) { m_folder = folder; }
  const std::string& Folder() const { return m_folder; }
  // folder\base+suffix; empty when there is no folder or the base is not a bare file name.
  std::string Path(const std::string& suffix) const;
  // Why Path gives nothing, or empty when it gives names.
  std::string Fault() const;

 private:
  char m_base[kIndexBaseNameSize] = {};
  std::string m_folder;
};

// A file of an index opened for reading: every position and length is checked against its size
// before it is sought or read.
class AFX_EXT_CLASS IndexFileReader {
 public:
  explicit IndexFileReader(const std::string& path);
  ~IndexFileReader();
  IndexFileReader(const IndexFileReader&) = delete;
  IndexFileReader& operator=(const IndexFileReader&) = delete;

  bool IsOpen() const { return m_file != nullptr; }
  FILE* File() const { return m_file; }
  long long Size() const { return m_size; }
  // Moves to position when position .. position + need lies in the file.
  bool SeekTo(long long position, long long need, const char* what);
  long long Tell() const;
  bool Read(void* out, std::size_t bytes, const char* what);
  bool ReadI16(std::int16_t& v, const char* what);
  bool ReadI32(std::int32_t& v, const char* what);
  bool ReadU32(std::uint32_t& v, const char* what);
  bool ReadI64(std::int64_t& v, const char* what);
  bool ReadDouble(double& v, const char* what);
  // Reads an entry as stored: id, offset, length.
  bool ReadEntry(IndexEntry& entry);

 private:
  FILE* m_file = nullptr;
  long long m_size = 0;
};

// Little-endian writing into a file, every write checked; ok() tells whether all of them worked.
class AFX_EXT_CLASS IndexFileWriter {
 public:
  explicit IndexFileWriter(FILE* file) : m_file(file) {}
  void Bytes(const void* data, std::size_t size);
  void I16(std::int16_t v);
  void I32(std::int32_t v);
  void U32(std::uint32_t v);
  void I64(std::int64_t v);
  void Double(double v);
  void Entry(const IndexEntry& entry);
  bool ok() const { return m_ok; }
  long long Tell() const;

 private:
  FILE* m_file;
  bool m_ok = true;
};

// After a record whose size field disagrees with its entries, moves to where the next record
// starts: the end by the entries or the end by the size field, whichever holds a record that starts
// with its own position (records do), or the end of the file. False when neither does.
bool SeekNextRecord(IndexFileReader& file, long long entriesStart, long long entriesBytes, long long sizeField);

// Reads the object of one entry whose record starts at base + entry.offset: a shape code and the
// object's own record, within the file and within limit (the end of the block) when limit >= 0.
// The entry's previous object is deleted when a new one is read. False (the entry keeps no object)
// for a record outside the file or the block, an unknown shape code (traced unless quiet) or a
// record that does not read whole.
bool ReadEntryObject(IndexFileReader& file, long long base, long long limit, IndexEntry& entry, bool quiet);

// Writes shape code and record of object at the file's position; the bytes written, or -1.
long long WriteObjectRecord(FILE* file, CBaseObj* object);

// Creates a tile file anew: the class-version block and zeros up to kTileHeaderSize (when the block
// is shorter). Null on failure.
FILE* CreateTileFile(const std::string& path);

// Shows the application's wait cursor while it lives, when there is an application.
class WaitCursor {
 public:
  WaitCursor();
  ~WaitCursor();
  WaitCursor(const WaitCursor&) = delete;
  WaitCursor& operator=(const WaitCursor&) = delete;

 private:
  bool m_shown = false;
};

// The folder of a display file's path (GBK, '\\' or '/' separators); "." for a bare name.
AFX_EXT_API std::string FolderOfPath(const std::string& path);

}  // namespace vectalo
