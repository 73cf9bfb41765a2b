/*
 * Maps a table file into the process and gives access to its records by slot. Create lays out
 * header, directory, table states and slots; Open maps such a file, and Load checks it and builds
 * the table list that the other methods take their offsets from. Views resolve to the state and
 * slots of their stored table. Writers lock a slot and move the table's change counter; additions
 * also hold the table's lock and raise count and generation, which tell each process's own key
 * index that it is behind. Repair needs the file to itself.
 */
#include "Database.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "Crc32.h"
#include "RecordLock.h"
#include "ValueCodec.h"
#include "compat/diag.h"
#include "compat/gbk.h"
#include "compat/own_files.h"
#include "compat/paths.h"
#include "compat/sys/file_space.h"

namespace kestane {
namespace {

// Rounds up to a multiple of alignment: with 64, 65 becomes 128 and 64 stays 64.
std::uint64_t AlignUp(std::uint64_t value, std::uint64_t alignment) {
  return (value + alignment - 1) / alignment * alignment;
}

// Subtracts rather than adds, because offset + length could wrap round: offset 100 with a length
// near 2^64 would otherwise seem to fit in 200 bytes. The first test keeps size - offset from
// going below zero.
bool FitsIn(std::uint64_t offset, std::uint64_t length, std::uint64_t size) {
  return offset <= size && length <= size - offset;
}

// A name must be non-empty and leave room for its zero inside the field; one that fills the field
// is refused.
bool IsTerminatedName(const char* field, size_t size) {
  size_t len = gbk::FieldLength(field, size);
  return len > 0 && len < size;
}

}  // namespace

int TableInfo::FindColumn(std::string_view name) const {
  for (size_t i = 0; i < columns.size(); ++i) {
    if (gbk::CompareNoCase(columns[i].name, name) == 0) return static_cast<int>(i);
  }
  return -1;
}

Database::~Database() {
  // Map can give up before anything is mapped, so base_ may be null. The members, locks_ among
  // them, are destroyed after this body, so the locks outlast the mapping.
  if (base_ != nullptr) munmap(base_, size_);
}

std::shared_ptr<Database> Database::Open(const std::string& path, bool writable, int& result, std::string& error) {
  // Failure is the preset result, so each early return reports it; only a mapped and attached
  // database changes it to RDB_OK.
  result = RDB_ERR_DATABASE;
  // Only a file of the system's user that nobody else may write, in a folder nobody else may
  // write: another user's file put in its place would feed every program its values.
  const std::string osPath = compat::ResolvePath(path);
  int fd = compat::OpenOwnFile(osPath, writable ? O_RDWR : O_RDONLY, 0, &error);
  if (fd < 0) return nullptr;
  std::shared_ptr<Database> db = Map(fd, osPath, writable, error);
  // Held as long as the mapping: `rtdb check --repair` touches nothing while a process has it.
  if (db && !db->locks_->Attach()) {
    error = "cannot lock the database file";
    return nullptr;
  }
  if (db) result = RDB_OK;
  return db;
}

// Maps the file behind fd, which the database keeps for its locks, with the writers' lock file
// beside osPath: needed for writing; a reader that may not open it reads all the same.
std::shared_ptr<Database> Database::Map(int fd, const std::string& osPath, bool writable, std::string& error) {
  std::shared_ptr<Database> db(new Database());
  std::string whyNoWritersLock;
  const int writersFd = OpenWritersLock(osPath, writable, &whyNoWritersLock);
  struct stat info {};
  const bool isFile = fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
  // The lock object gets both descriptors before the first return below, so the failure paths need
  // no close of their own. That is why the file test is done above but acted on only afterwards.
  db->locks_ = std::make_unique<FileLocks>(fd, writersFd, static_cast<std::uint64_t>(info.st_ino));
  if (!isFile || info.st_size < static_cast<off_t>(sizeof(FileHeader))) {
    error = "not a database file";
    return nullptr;
  }
  if (writable && writersFd < 0) {
    error = "cannot lock the database file: " + whyNoWritersLock;
    return nullptr;
  }
  void* map = mmap(nullptr, static_cast<size_t>(info.st_size), writable ? PROT_READ | PROT_WRITE : PROT_READ,
                   MAP_SHARED, fd, 0);
  if (map == MAP_FAILED) {
    error = "cannot map the database file";
    return nullptr;
  }
  db->writable_ = writable;
  // Set before Load runs: when Load refuses the file, dropping db unmaps it through the
  // destructor.
  db->base_ = static_cast<std::uint8_t*>(map);
  db->size_ = static_cast<size_t>(info.st_size);
  if (!db->Load(error)) return nullptr;
  if (writable) {
    // The state of the first table also holds the counter for writer tokens. Load has refused a
    // table count of zero, so this state exists and lies inside the file.
    auto& first = *reinterpret_cast<TableState*>(db->base_ + db->header_.stateOffset);
    if (!db->locks_->TakeWriterToken(first.lastToken)) {
      error = "cannot lock the database file";
      return nullptr;
    }
  }
  return db;
}

bool Database::Load(std::string& error) {
  FileHeader header;
  // The checks work on a private copy, so a value that has been tested can't be changed by another
  // process before it is used.
  std::memcpy(&header, base_, sizeof header);
  if (std::memcmp(header.magic, kFileMagic, sizeof kFileMagic) != 0) {
    error = "not a real-time database file";
    return false;
  }
  if (header.version != kFileVersion || header.headerSize != sizeof(FileHeader)) {
    error = "database file of another version";
    return false;
  }
  if (Crc32(&header, offsetof(FileHeader, headerCrc)) != header.headerCrc) {
    error = "damaged database header";
    return false;
  }
  // The recorded size must equal the mapped size, so a file that was cut or extended is refused
  // before an offset is followed.
  if (header.fileSize != size_) {
    error = "database file has the wrong size";
    return false;
  }
  // These bounds come before the directory is read: the checksum below runs over directorySize
  // bytes, and both vectors are sized from the counts. The states must start on a 64-byte
  // boundary, as Create places them.
  if (header.tableCount == 0 || header.tableCount > kMaxTables || header.columnCount == 0 ||
      header.columnCount > kMaxTables * kMaxColumns ||
      header.directorySize != header.tableCount * sizeof(TableEntry) + header.columnCount * sizeof(ColumnEntry) ||
      !FitsIn(header.directoryOffset, header.directorySize, size_) ||
      !FitsIn(header.stateOffset, std::uint64_t(header.tableCount) * sizeof(TableState), size_) ||
      header.stateOffset % 64 != 0) {
    error = "damaged database directory";
    return false;
  }
  const std::uint8_t* dir = base_ + header.directoryOffset;
  if (Crc32(dir, header.directorySize) != header.directoryCrc) {
    error = "damaged database directory";
    return false;
  }
  // Kept as the reference that StillSound compares the mapped header with.
  header_ = header;
  std::vector<TableEntry> entries(header.tableCount);
  std::vector<ColumnEntry> columns(header.columnCount);
  std::memcpy(entries.data(), dir, entries.size() * sizeof(TableEntry));
  std::memcpy(columns.data(), dir + entries.size() * sizeof(TableEntry), columns.size() * sizeof(ColumnEntry));

  tables_.clear();
  for (std::uint32_t i = 0; i < header.tableCount; ++i) {
    const TableEntry& e = entries[i];
    auto bad = [&](const char* what) {
      error = std::string("damaged definition of table ") + std::to_string(i) + ": " + what;
      return false;
    };
    if (!IsTerminatedName(e.name, sizeof e.name)) return bad("name");
    if (e.recordSize == 0 || e.recordSize > kMaxRecordSize || e.slotStride != SlotStrideFor(e.recordSize)) {
      return bad("record size");
    }
    if (e.storageIndex >= header.tableCount) return bad("storage");
    // columnCount is compared with what is left after firstColumn, so the sum of the two can't
    // overflow. With 10 columns in all and firstColumn 8, at most 2 are accepted.
    if (e.columnCount == 0 || e.firstColumn > header.columnCount || e.columnCount > header.columnCount - e.firstColumn ||
        e.keyColumn >= e.columnCount) {
      return bad("columns");
    }
    TableInfo t;
    t.name = gbk::FieldText(e.name, sizeof e.name);
    t.index = i;
    t.storageIndex = e.storageIndex;
    t.isView = e.storageIndex != i;
    t.recordSize = e.recordSize;
    t.capacity = e.capacity;
    t.stride = e.slotStride;
    t.slotsOffset = e.slotsOffset;
    t.keyColumn = e.keyColumn;
    for (std::uint32_t c = 0; c < e.columnCount; ++c) {
      const ColumnEntry& ce = columns[e.firstColumn + c];
      // The type is tested against 255 before the cast, which would otherwise cut 256 down to 0.
      // The limit on text width matters to KeyOf and ReadField, which copy a field into a buffer
      // of RDB_VALUE_TEXT_LEN bytes.
      if (!IsTerminatedName(ce.name, sizeof ce.name) || ce.type > 255 || !IsKnownType(static_cast<std::uint8_t>(ce.type)) ||
          ce.width == 0 || ce.offset > e.recordSize || ce.width > e.recordSize - ce.offset ||
          (ce.type != RDB_TYPE_STRING && ce.width != NumericWidth(static_cast<std::uint8_t>(ce.type))) ||
          (ce.type == RDB_TYPE_STRING && ce.width > static_cast<std::uint32_t>(RDB_VALUE_TEXT_LEN))) {
        return bad("column");
      }
      t.columns.push_back({gbk::FieldText(ce.name, sizeof ce.name), static_cast<std::uint8_t>(ce.type), ce.offset, ce.width});
    }
    if (t.Key().type != RDB_TYPE_STRING) return bad("key column");
    if (!t.isView) {
      // A stored table's slots must lie wholly inside the file and behind the table states, so
      // that writing a record can't overwrite a count or a lock.
      if (e.capacity == 0 || e.capacity > kMaxCapacity || e.slotsOffset % 8 != 0 ||
          !FitsIn(e.slotsOffset, std::uint64_t(e.capacity) * e.slotStride, size_) ||
          e.slotsOffset < header.stateOffset + std::uint64_t(header.tableCount) * sizeof(TableState)) {
        return bad("records");
      }
    }
    tables_.push_back(std::move(t));
  }
  // Views show the records of a stored table of the same size, with the key at the same place.
  for (TableInfo& t : tables_) {
    const TableInfo& s = tables_[t.storageIndex];
    if (t.isView && (s.isView || s.recordSize != t.recordSize || s.Key().offset != t.Key().offset ||
                     s.Key().width != t.Key().width)) {
      error = "damaged definition of view " + gbk::ToUtf8Lossy(t.name);
      return false;
    }
    if (t.isView) {
      t.capacity = s.capacity;
      t.slotsOffset = s.slotsOffset;
    }
  }
  indexes_.clear();
  for (const TableInfo& t : tables_) {
    // Views get an index too, though FindRecord uses only the stored table's, so that a position
    // in indexes_ equals the table's index.
    indexes_.emplace_back(new KeyIndex());
    // Tests the raw count, because RecordCount would cap it at the capacity and hide the damage.
    if (!t.isView && LoadAcquire(State(t).count) > t.capacity) {
      error = "damaged record count of table " + gbk::ToUtf8Lossy(t.name);
      return false;
    }
  }
  return true;
}

int Database::Create(const std::string& path, const std::vector<TableDef>& defs, std::string& error) {
  // ValidateSchema is given a copy that it may alter; the layout below is built from that copy,
  // not from the caller's definitions.
  std::vector<TableDef> tables = defs;
  if (!ValidateSchema(tables, error)) return RDB_ERR_PARAM;

  std::vector<TableEntry> entries(tables.size());
  std::vector<ColumnEntry> columns;
  FileHeader header{};
  std::memcpy(header.magic, kFileMagic, sizeof kFileMagic);
  header.version = kFileVersion;
  header.headerSize = sizeof(FileHeader);
  header.tableCount = static_cast<std::uint32_t>(tables.size());
  header.directoryOffset = sizeof(FileHeader);
  for (const TableDef& t : tables) header.columnCount += static_cast<std::uint32_t>(t.columns.size());
  header.directorySize = header.tableCount * sizeof(TableEntry) + header.columnCount * sizeof(ColumnEntry);
  header.stateOffset = static_cast<std::uint32_t>(AlignUp(header.directoryOffset + header.directorySize, 64));
  std::uint64_t end = AlignUp(header.stateOffset + std::uint64_t(header.tableCount) * sizeof(TableState), 64);

  for (size_t i = 0; i < tables.size(); ++i) {
    const TableDef& t = tables[i];
    TableEntry& e = entries[i];
    std::memset(&e, 0, sizeof e);
    gbk::CopyToField(e.name, sizeof e.name, t.name);
    e.recordSize = t.recordSize;
    e.slotStride = SlotStrideFor(t.recordSize);
    e.firstColumn = static_cast<std::uint32_t>(columns.size());
    e.columnCount = static_cast<std::uint32_t>(t.columns.size());
    e.storageIndex = static_cast<std::uint32_t>(i);
    for (size_t c = 0; c < t.columns.size(); ++c) {
      ColumnEntry ce{};
      gbk::CopyToField(ce.name, sizeof ce.name, t.columns[c].name);
      ce.type = t.columns[c].type;
      ce.offset = t.columns[c].offset;
      ce.width = t.columns[c].width;
      columns.push_back(ce);
      if (gbk::CompareNoCase(t.columns[c].name, t.keyColumn) == 0) e.keyColumn = static_cast<std::uint32_t>(c);
    }
    // A view keeps capacity 0 and slot offset 0 in the file, and Load fills them in from its
    // stored table. Each stored table starts on a 64-byte boundary after the one before it.
    if (t.viewOf.empty()) {
      e.capacity = t.capacity;
      e.slotsOffset = end;
      end = AlignUp(end + std::uint64_t(t.capacity) * e.slotStride, 64);
    }
  }
  // Views are linked once every entry exists, so a view may be defined ahead of the table it
  // shows.
  for (size_t i = 0; i < tables.size(); ++i) {
    if (tables[i].viewOf.empty()) continue;
    for (size_t b = 0; b < tables.size(); ++b) {
      if (gbk::CompareNoCase(tables[b].name, tables[i].viewOf) == 0) entries[i].storageIndex = static_cast<std::uint32_t>(b);
    }
  }
  if (end > kMaxFileSize) {
    error = "the tables need more than " + std::to_string(kMaxFileSize >> 20) + " MiB";
    return RDB_ERR_PARAM;
  }
  header.fileSize = end;

  std::string directory(header.directorySize, '\0');
  std::memcpy(&directory[0], entries.data(), entries.size() * sizeof(TableEntry));
  std::memcpy(&directory[entries.size() * sizeof(TableEntry)], columns.data(), columns.size() * sizeof(ColumnEntry));
  header.directoryCrc = Crc32(directory.data(), directory.size());
  // Comes last, when file size and directory checksum are set: it covers the header bytes in front
  // of headerCrc, and a later change to them would make Load refuse the file.
  header.headerCrc = Crc32(&header, offsetof(FileHeader, headerCrc));

  // Written beside the final name and renamed over it, so an open never sees half a file.
  std::string osPath = compat::ResolvePath(path);
  // The process id keeps two processes that create the database at the same time from writing to
  // one temporary file.
  std::string tempPath = osPath + ".new" + std::to_string(getpid());
  // Made afresh (a leftover of a process that died is replaced), in a folder nobody else may write.
  unlink(tempPath.c_str());
  int fd = compat::OpenOwnFile(tempPath, O_RDWR | O_CREAT | O_EXCL, 0640, &error);
  if (fd < 0) {
    error = "cannot create the database file: " + error;
    return RDB_ERR_DATABASE;
  }
  // Every byte's space reserved now: records are written through a shared mapping, where a page
  // the disk has no room for would end the writing program with SIGBUS.
  errno = 0;  // a short write sets none
  bool ok = compat::ReserveFileSpace(fd, end) &&
            pwrite(fd, &header, sizeof header, 0) == static_cast<ssize_t>(sizeof header) &&
            pwrite(fd, directory.data(), directory.size(), header.directoryOffset) ==
                static_cast<ssize_t>(directory.size()) &&
            fsync(fd) == 0;
  // errno is saved at once, because close and unlink below may change it before the message is
  // built.
  int failure = ok ? 0 : (errno != 0 ? errno : EIO);
  if (close(fd) != 0 && ok) {
    ok = false;
    failure = errno;
  }
  if (ok && rename(tempPath.c_str(), osPath.c_str()) != 0) {
    ok = false;
    failure = errno;
  }
  if (!ok) {
    unlink(tempPath.c_str());
    error = std::string("cannot write the database file: ") + std::strerror(failure);
    return RDB_ERR_DATABASE;
  }
  return RDB_OK;
}

// Compares the mapped header byte for byte with the copy kept at load, then repeats the directory
// checksum and the count test. Records aren't covered, since they change in normal use.
bool Database::StillSound() const {
  if (std::memcmp(base_, &header_, sizeof header_) != 0) return false;
  if (Crc32(base_ + header_.directoryOffset, header_.directorySize) != header_.directoryCrc) return false;
  for (const TableInfo& t : tables_) {
    if (!t.isView && LoadAcquire(State(t).count) > t.capacity) return false;
  }
  return true;
}

const TableInfo* Database::FindTable(std::string_view name) const {
  for (const TableInfo& t : tables_) {
    if (gbk::CompareNoCase(t.name, name) == 0) return &t;
  }
  return nullptr;
}

TableState& Database::State(const TableInfo& table) const {
  return *reinterpret_cast<TableState*>(base_ + StateOffset(table));
}

std::uint64_t Database::StateOffset(const TableInfo& table) const {
  // Goes by storageIndex, so a view and its stored table share one count, one lock and one change
  // counter.
  return header_.stateOffset + std::uint64_t(table.storageIndex) * sizeof(TableState);
}

std::uint64_t Database::SlotOffset(const TableInfo& table, std::uint32_t slot) const {
  // Widened to 64 bits before multiplying, since slot times stride can exceed 32 bits in a large
  // table.
  return table.slotsOffset + std::uint64_t(slot) * table.stride;
}

std::uint32_t Database::Changes(const TableInfo& table) const { return LoadAcquire(State(table).changes); }

std::uint32_t Database::Sequence(const TableInfo& table, std::uint32_t slot) const {
  return LoadAcquire(Slot(table, slot).sequence);
}

bool Database::WrittenInPlace(const TableInfo& table) const { return LoadAcquire(State(table).inPlace) != 0; }

std::uint8_t* Database::HandOutAddress(const TableInfo& table, std::uint32_t slot) {
  // The flag must be set before the address leaves this method, so that watchers know to compare
  // values before the first write in place. A read-only mapping can't be stored to and is left
  // alone.
  if (writable_ && LoadAcquire(State(table).inPlace) == 0) StoreRelease(State(table).inPlace, 1);
  return RecordAddress(table, slot);
}

// An atomic addition, because threads and processes may move the same counter at once. Writers of
// an existing record call it before and after: from 10, a reader that saw 11 during the write
// later sees 12 and knows to read again.
void Database::NoteChange(const TableInfo& table) { __atomic_add_fetch(&State(table).changes, 1u, __ATOMIC_RELEASE); }

std::uint32_t Database::RecordCount(const TableInfo& table) const {
  std::uint32_t count = LoadAcquire(State(table).count);
  // The count lies in shared memory and is capped on each read, so a damaged value can't lead a
  // loop past the table's last slot.
  return count <= table.capacity ? count : table.capacity;
}

std::uint8_t* Database::RecordAddress(const TableInfo& table, std::uint32_t slot) const {
  return base_ + SlotOffset(table, slot) + sizeof(SlotHeader);
}

SlotHeader& Database::Slot(const TableInfo& table, std::uint32_t slot) const {
  return *reinterpret_cast<SlotHeader*>(base_ + SlotOffset(table, slot));
}

long Database::SlotOfAddress(const TableInfo& table, const void* address) const {
  const auto* p = static_cast<const std::uint8_t*>(address);
  // Measured from the first record, behind its slot header, so record starts are whole strides
  // apart. With a stride of 64, a distance of 128 is slot 2, while 130 points inside a record and
  // gives -1.
  const std::uint8_t* first = base_ + table.slotsOffset + sizeof(SlotHeader);
  if (p < first) return -1;
  std::uint64_t distance = static_cast<std::uint64_t>(p - first);
  if (distance % table.stride != 0) return -1;
  std::uint64_t slot = distance / table.stride;
  return slot < RecordCount(table) ? static_cast<long>(slot) : -1;
}

bool Database::KeyOf(const TableInfo& table, std::uint32_t slot, std::string& key) const {
  const ColumnInfo& column = table.Key();
  char buffer[RDB_VALUE_TEXT_LEN];
  // Copies the key out through ReadSlot, so that the text is taken from the copy and not from a
  // record being written. False means the wait ran out, and key is then unchanged.
  if (!locks_->ReadSlot(Slot(table, slot), RecordAddress(table, slot), column.offset, column.width, buffer)) {
    TRACE("rtdb: record %u of table %s held by another writer too long\n", slot, table.name.c_str());
    return false;
  }
  key = gbk::FieldText(buffer, column.width);
  return true;
}

bool Database::RebuildIndex(const TableInfo& table, KeyIndex& index) {
  index.built = false;
  index.count = 0;
  index.slots.clear();
  return ExtendIndex(table, index);
}

// Records are only ever added at the end and keys never change in place, so an index that is
// behind needs only the keys of the records added since.
bool Database::ExtendIndex(const TableInfo& table, KeyIndex& index) {
  const TableInfo& stored = tables_[table.storageIndex];
  // The generation before the count: an addition stores its count first, so the count read is
  // at least as new as the generation.
  const std::uint32_t generation = LoadAcquire(State(stored).generation);
  const std::uint32_t count = RecordCount(stored);
  // A count lower than what is indexed means the index no longer fits the table. RebuildIndex sets
  // index.count to 0 before it comes back here, so this can't repeat.
  if (count < index.count) return RebuildIndex(table, index);
  std::string key;
  for (std::uint32_t slot = index.count; slot < count; ++slot) {
    if (!KeyOf(stored, slot, key)) {
      // The index is now incomplete; with built false, the next FindRecord starts over instead of
      // trusting it.
      index.built = false;
      return false;
    }
    // With 5 records indexed and 7 stored, only slots 5 and 6 are read. emplace keeps an existing
    // entry, so if a key occurs twice the lower slot wins.
    index.slots.emplace(key, slot);
    index.count = slot + 1;
  }
  index.generation = generation;
  index.built = true;
  return true;
}

long Database::FindRecord(const TableInfo& table, std::string_view key) {
  const TableInfo& stored = tables_[table.storageIndex];
  KeyIndex& index = *indexes_[stored.index];
  // Guards the index between threads of this process; other processes have their own. AddRecord
  // comes here holding the table's lock, so this method must not take that lock itself.
  std::lock_guard<std::mutex> lock(index.mutex);
  bool rebuild = !index.built;
  for (int attempt = 0; attempt < 2; ++attempt) {
    if (rebuild) {
      if (!RebuildIndex(stored, index)) return kBusy;
    } else if (index.generation != LoadAcquire(State(stored).generation) || index.count != RecordCount(stored)) {
      if (!ExtendIndex(stored, index)) return kBusy;
    }
    auto it = index.slots.find(std::string(key));
    if (it == index.slots.end()) {
      // A record was added after the index was brought up to date, so the key is looked up once
      // more. The second attempt settles the answer, which bounds the work.
      if (attempt == 0 && index.count != RecordCount(stored)) continue;
      return kNoRecord;
    }
    // A writer in place may have changed a key: then the index is stale and is built again.
    std::string current;
    if (!KeyOf(stored, it->second, current)) return kBusy;
    if (current == key) return static_cast<long>(it->second);
    rebuild = true;
  }
  return kNoRecord;
}

int Database::ReadRecord(const TableInfo& table, std::uint32_t slot, void* out) const {
  if (locks_->ReadSlot(Slot(table, slot), RecordAddress(table, slot), 0, table.recordSize, out)) {
    return RDB_OK;
  }
  TRACE("rtdb: record %u of table %s held by another writer too long\n", slot, table.name.c_str());
  return RDB_ERR_BUSY;
}

int Database::ReadField(const TableInfo& table, std::uint32_t slot, const ColumnInfo& column, SREALDB_VAR& out) const {
  std::uint8_t buffer[RDB_VALUE_TEXT_LEN];
  if (!locks_->ReadSlot(Slot(table, slot), RecordAddress(table, slot), column.offset, column.width, buffer)) {
    TRACE("rtdb: record %u of table %s held by another writer too long\n", slot, table.name.c_str());
    return RDB_ERR_BUSY;
  }
  ReadFieldValue(column.type, buffer, column.width, out);
  return RDB_OK;
}

int Database::WriteField(const TableInfo& table, std::uint32_t slot, const ColumnInfo& column, const SREALDB_VAR& value) {
  if (!writable_) return RDB_ERR_RIGHT;
  // Compared by address, so column must be a reference into table.columns; a copy of the key
  // column wouldn't be recognised.
  if (&column == &table.Key()) return RDB_ERR_KEY;  // keys are fixed once a record exists
  SREALDB_VAR converted;
  // Converted before the lock is taken, so a value that doesn't fit leaves record and counters
  // alone and the lock is held only for the store. The limit is width - 1 to leave room for the
  // terminating zero.
  int result = ConvertValue(value, column.type, column.width - 1, converted);
  if (result != RDB_OK) return result;
  SlotHeader& header = Slot(table, slot);
  NoteChange(table);
  if (!locks_->LockSlot(header)) {
    TRACE("rtdb: record %u of table %s not had in time for writing\n", slot, table.name.c_str());
    return RDB_ERR_BUSY;
  }
  StoreFieldValue(converted, column.type, column.width, RecordAddress(table, slot) + column.offset);
  locks_->UnlockSlot(header);
  NoteChange(table);
  return RDB_OK;
}

int Database::WriteRecord(const TableInfo& table, std::uint32_t slot, const void* record) {
  if (!writable_) return RDB_ERR_RIGHT;
  const ColumnInfo& key = table.Key();
  std::string newKey = gbk::FieldText(static_cast<const char*>(record) + key.offset, key.width);
  std::string oldKey;
  // The key indexes rely on a slot keeping its key, so a record with another key is refused before
  // anything is touched.
  if (!KeyOf(table, slot, oldKey)) return RDB_ERR_BUSY;
  if (newKey != oldKey) return RDB_ERR_KEY;
  SlotHeader& header = Slot(table, slot);
  NoteChange(table);
  if (!locks_->LockSlot(header)) {
    TRACE("rtdb: record %u of table %s not had in time for writing\n", slot, table.name.c_str());
    return RDB_ERR_BUSY;
  }
  std::memcpy(RecordAddress(table, slot), record, table.recordSize);
  locks_->UnlockSlot(header);
  NoteChange(table);
  return RDB_OK;
}

int Database::AddRecord(const TableInfo& table, const void* record, std::uint32_t& slot) {
  if (!writable_) return RDB_ERR_RIGHT;
  const TableInfo& stored = tables_[table.storageIndex];
  const ColumnInfo& key = table.Key();
  const char* keyField = static_cast<const char*>(record) + key.offset;
  size_t keyLength = gbk::FieldLength(keyField, key.width);
  // An empty key, or one that fills its field without a terminating zero, is refused before the
  // table is locked.
  if (keyLength == 0 || keyLength >= key.width) return RDB_ERR_KEY;
  TableState& state = State(stored);
  if (!locks_->LockTable(state)) {
    TRACE("rtdb: table %s not had in time for adding a record\n", stored.name.c_str());
    return RDB_ERR_BUSY;
  }
  int result = RDB_OK;
  // Read under the table's lock, so no other AddRecord can take the same slot. The duplicate test
  // comes before the capacity test: an existing key in a full table gives RDB_ERR_KEY, which
  // LoadTableData answers with a rewrite.
  std::uint32_t count = RecordCount(stored);
  long existing = FindRecord(stored, std::string_view(keyField, keyLength));
  if (existing == kBusy) {
    result = RDB_ERR_BUSY;
  } else if (existing >= 0) {
    result = RDB_ERR_KEY;
  } else if (count >= stored.capacity) {
    result = RDB_ERR_FULL;
  } else {
    SlotHeader& header = Slot(stored, count);
    if (!locks_->LockSlot(header)) {
      result = RDB_ERR_BUSY;
    } else {
      // The record is written while the count still excludes it, so readers that go by the count
      // can't reach it half-filled. Raising the count publishes it; the generation follows, in the
      // order ExtendIndex depends on. The other branches leave count and slot as they were.
      std::memcpy(RecordAddress(stored, count), record, stored.recordSize);
      locks_->UnlockSlot(header);
      StoreRelease(state.count, count + 1);
      StoreRelease(state.generation, LoadAcquire(state.generation) + 1);
      NoteChange(stored);
      slot = count;
    }
  }
  locks_->UnlockTable(state);
  return result;
}

std::vector<std::string> Database::UnfinishedWrites() const {
  std::vector<std::string> lines;
  for (const TableInfo& t : tables_) {
    if (t.isView) continue;
    const TableState& state = State(t);
    const std::int32_t adder = __atomic_load_n(&state.lockOwner, __ATOMIC_RELAXED);
    // A lock that is set is reported only if its holder is no longer alive; an addition still
    // running is left out.
    if (LoadAcquire(state.lock) != 0 && !locks_->HolderAlive(LoadAcquire(state.holder), adder)) {
      lines.push_back("table " + gbk::ToUtf8Lossy(t.name) + ": an addition never finished (process " +
                      std::to_string(adder) + ")");
    }
    std::uint32_t count = RecordCount(t);
    for (std::uint32_t slot = 0; slot < count; ++slot) {
      const SlotHeader& header = Slot(t, slot);
      const std::int32_t writer = __atomic_load_n(&header.owner, __ATOMIC_RELAXED);
      // An odd sequence means that a writer entered the record and hasn't left it.
      if ((LoadAcquire(header.sequence) & 1u) == 0 || locks_->HolderAlive(LoadAcquire(header.holder), writer)) continue;
      std::string key;
      const ColumnInfo& column = t.Key();
      // Read straight from the mapping: ReadSlot would wait for the writer to leave, and this one
      // is gone.
      key = gbk::FieldText(reinterpret_cast<const char*>(RecordAddress(t, slot)) + column.offset, column.width);
      lines.push_back("table " + gbk::ToUtf8Lossy(t.name) + " record " + gbk::ToUtf8Lossy(key) +
                      ": a write never finished (process " + std::to_string(writer) + ")");
    }
  }
  return lines;
}

int Database::Repair(const std::string& path, std::vector<std::string>& lines, std::string& error) {
  const std::string osPath = compat::ResolvePath(path);
  int fd = compat::OpenOwnFile(osPath, O_RDWR, 0, &error);
  if (fd < 0) return RDB_ERR_DATABASE;
  // Tested before Map, while fd still belongs to this method; that is why this is the one path
  // that closes it by hand.
  if (!NoProcessAttached(fd)) {
    close(fd);
    error = "programs have the database open: stop them first";
    return RDB_ERR_BUSY;
  }
  // The exclusive attach lock lives on fd, which the database now owns until it is dropped.
  std::shared_ptr<Database> db = Map(fd, osPath, true, error);
  if (!db) return RDB_ERR_DATABASE;
  // Collected before the loop clears the marks it is built from.
  lines = db->UnfinishedWrites();
  for (const TableInfo& t : db->tables_) {
    if (t.isView) continue;
    TableState& state = db->State(t);
    // Plain stores are enough here, since no other process is attached.
    state.lock = 0;
    state.lockOwner = 0;
    state.holder = 0;
    std::uint32_t count = db->RecordCount(t);
    for (std::uint32_t slot = 0; slot < count; ++slot) {
      SlotHeader& header = db->Slot(t, slot);
      // Makes an odd sequence even, 7 becoming 8, so that readers no longer wait. The record's
      // bytes stay as the unfinished write left them.
      if (header.sequence & 1u) ++header.sequence;
      header.owner = 0;
      header.holder = 0;
    }
  }
  // Waits until the changed pages are written to the file, so success is reported only after that.
  // If it fails, lines is already filled.
  if (msync(db->base_, db->size_, MS_SYNC) != 0) {
    error = "cannot write the database file";
    return RDB_ERR_DATABASE;
  }
  return RDB_OK;
}

}  // namespace kestane
