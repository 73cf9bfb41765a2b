// Writing and reading the template file. Every object's record goes through the object's own
// RWPicFile, framed by its shape code and length, after the class-version block of the display
// library, as in display files.
#include "TemplateFile.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>

#include "compat/diag.h"
#include "compat/paths.h"
#include "graph/BaseObj.h"
#include "graph/ClassVersion.h"
#include "graph/Global.h"
#include "graph/ObjFactory.h"
#include "graph/RecordReader.h"

namespace velloc {
namespace {

void PutLE32(std::string& out, std::uint32_t v) {
  // Lowest byte first whatever the host's byte order: 0x01020304 is stored as 04 03 02 01.
  for (int i = 0; i < 4; ++i) out += static_cast<char>((v >> (8 * i)) & 0xFF);
}

// Records are written and read as layout 3.10 of the display files; the previous setting is put
// back afterwards, since the display library keeps it process-wide.
class RecordLayout {
 public:
  RecordLayout() : major_(CGlobal::MajorVersion), minor_(CGlobal::MinorVersion) {
    CGlobal::MajorVersion = 3;
    CGlobal::MinorVersion = 10;
  }
  // Runs on every return path, so a failed save or open also puts the setting back.
  ~RecordLayout() {
    CGlobal::MajorVersion = major_;
    CGlobal::MinorVersion = minor_;
  }

 private:
  unsigned short major_, minor_;
};

// The bytes a stdio writer puts into memory.
bool WriteToMemory(const std::function<bool(FILE*)>& writer, std::string& out) {
  char* bytes = nullptr;
  size_t size = 0;
  FILE* memory = open_memstream(&bytes, &size);
  if (memory == nullptr) return false;
  bool ok = writer(memory);
  // Closing flushes the stream and settles bytes and size, so it has to come before they are used.
  // A failed close counts as a failed write.
  if (std::fclose(memory) != 0) ok = false;
  if (ok) out.assign(bytes, size);
  // The buffer belongs to the caller of open_memstream and is freed on failure too; out then keeps
  // its old content.
  std::free(bytes);
  return ok;
}

void DeleteAll(std::vector<CBaseObj*>& objects) {
  for (CBaseObj* obj : objects) delete obj;
  objects.clear();
}

}  // namespace

// Builds the whole file in out and swaps it into bytes at the end, so a failure leaves bytes
// untouched. The objects are only borrowed.
bool BuildTemplate(const CRect& area, const std::vector<CBaseObj*>& objects, std::string& bytes) {
  RecordLayout layout;
  std::string out(kMagic, sizeof kMagic);
  PutLE32(out, kVersion);
  // The cast keeps the bit pattern of negative coordinates: -1 is stored as FF FF FF FF and read
  // back as -1 by ReadInt32.
  PutLE32(out, static_cast<std::uint32_t>(area.left));
  PutLE32(out, static_cast<std::uint32_t>(area.top));
  PutLE32(out, static_cast<std::uint32_t>(area.right));
  PutLE32(out, static_cast<std::uint32_t>(area.bottom));
  std::string block;
  bool ok = WriteToMemory([](FILE* f) { return RWClassVersionInfo(f, 1) == 1; }, block);
  // Called before ok is tested, so the version tables are released after a failed write as well.
  FreeClassVersionInfo();
  if (!ok) return false;
  out += block;
  PutLE32(out, static_cast<std::uint32_t>(objects.size()));
  for (CBaseObj* obj : objects) {
    std::string record;
    // Each record goes to its own buffer first, because its length must be known before the record
    // is appended. One failing object fails the whole template.
    if (obj == nullptr || !WriteToMemory([obj](FILE* f) { return obj->RWPicFile(f, 1) == 1; }, record)) {
      return false;
    }
    PutLE32(out, static_cast<std::uint32_t>(obj->GetObjectShape()));
    PutLE32(out, static_cast<std::uint32_t>(record.size()));
    out += record;
  }
  bytes.swap(out);
  return true;
}

bool ReadTemplate(const char* path, CRect& area, std::vector<CBaseObj*>& objects, int& skipped) {
  // Clears the vector without deleting what it pointed to; the caller must not leave owned objects
  // in it.
  objects.clear();
  skipped = 0;
  if (path == nullptr || *path == '\0') return false;
  std::unique_ptr<FILE, int (*)(FILE*)> file(compat::OpenFile(path, "rb"), &std::fclose);
  if (!file) return false;
  RecordLayout layout;
  // A fault left from an earlier read would otherwise show up in the message traced below.
  vectalo::ClearRecordFault();
  vectalo::RecordReader reader(file.get());
  char magic[sizeof kMagic];
  std::uint32_t version = 0;
  std::int32_t corners[4] = {};
  if (!reader.Read(magic, sizeof magic, "template magic") || std::memcmp(magic, kMagic, sizeof kMagic) != 0 ||
      !reader.ReadUInt32(version, "template version") || version != kVersion) {
    TRACE("template %s: not a template of this version\n", path);
    return false;
  }
  for (std::int32_t& corner : corners) {
    if (!reader.ReadInt32(corner, "template area")) return false;
  }
  // Reads from the same FILE as reader, so it must stay between the area and the object count to
  // keep the file position right.
  bool ok = RWClassVersionInfo(file.get(), 0) == 1;
  std::uint32_t count = 0;
  ok = ok && reader.ReadUInt32(count, "template object count") &&
       reader.CheckCount(count, 0, kMaxObjects, 8, "template object count");
  std::vector<CBaseObj*> read;
  std::vector<char> record;
  for (std::uint32_t i = 0; ok && i < count; ++i) {
    std::int32_t shape = 0;
    std::uint32_t length = 0;
    // The length is checked before the buffer is resized, so a damaged value cannot ask for a huge
    // allocation.
    ok = reader.ReadInt32(shape, "template object shape") && reader.ReadUInt32(length, "template record length") &&
         reader.CheckLength(length, vectalo::kMaxStoredTextBytes, "template record length");
    if (!ok) break;
    std::unique_ptr<CBaseObj> obj(NewPlenwickShape(shape));
    if (!obj) {
      ++skipped;
      // A failed skip sets ok to false, and the loop condition then ends the reading.
      ok = reader.Skip(length, "template record of an unknown shape");
      continue;
    }
    record.resize(length);
    // A known shape with an empty record counts as damage, unlike an unknown shape, whose length
    // may be zero.
    ok = length > 0 && reader.Read(record.data(), length, "template record");
    if (!ok) break;
    // The object reads from its own record only, so a record that claims more cannot run on.
    std::unique_ptr<FILE, int (*)(FILE*)> recordStream(fmemopen(record.data(), length, "rb"), &std::fclose);
    ok = recordStream && obj->RWPicFile(recordStream.get(), 0) == 1;
    // Until this release the unique_ptr deletes the object on failure; afterwards DeleteAll has
    // to.
    if (ok) read.push_back(obj.release());
  }
  // The version tables must last until the final record is read, and they are released on failure
  // too.
  FreeClassVersionInfo();
  if (!ok) {
    TRACE("template %s: %s\n", path, vectalo::LastRecordFaultText());
    DeleteAll(read);
    skipped = 0;
    return false;
  }
  // The area and the objects are handed over only after a complete read, so on failure area is
  // unchanged and objects is empty.
  area.SetRect(corners[0], corners[1], corners[2], corners[3]);
  objects.swap(read);
  return true;
}

}  // namespace velloc
