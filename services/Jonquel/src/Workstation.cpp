/*
 * Keeps the workstation's log-in in one named shared-memory record, which several processes can
 * read and change. AttachedRecord maps that record, with the writers' mutex, and the process
 * reuses both until KVROOT changes. Changes go through Write, which holds the mutex and keeps the
 * sequence count odd meanwhile. Copy takes no mutex: it repeats its reading until the count is
 * even and the same before and after.
 */
#include "Jonquel/Workstation.h"

#include <unistd.h>

#include <atomic>
#include <cstring>
#include <mutex>
#include <thread>

#include "Jonquel/Settings.h"
#include "compat/diag.h"
#include "compat/gbk.h"
#include "compat/paths.h"
#include "compat/sys/all.h"
#include "compat/sys/object_folder.h"

namespace jonquel {
namespace {

constexpr char kMappingName[] = "JONQUEL_WORKSTATION_LOGIN";
constexpr char kWriterMutexName[] = "JONQUEL_WORKSTATION_WRITER";
// Eight bytes without a closing NUL, so they are compared with memcmp. Map refuses a record that
// begins otherwise; a new layout therefore needs a new value here, or two builds would misread
// each other's fields.
constexpr char kMagic[8] = {'J', 'Q', 'W', 'S', 'T', 'A', 'T', '1'};

// The shared record. Shared between processes of one build only, yet laid out with fixed widths.
struct SharedLogin {
  char magic[8];
  std::atomic<std::uint32_t> sequence;  // odd while a writer is at work
  // Goes up by one with each Write, even one that stores the same values again.
  std::uint32_t changeCount;
  std::uint32_t loggedIn;
  std::uint32_t locked;
  char user[kMaxUserName + 1];
  char role[kMaxRoleName + 2];
  std::int32_t writerPid;
  std::uint32_t reserved;
};
static_assert(sizeof(SharedLogin) == 312, "the shared log-in record has a fixed size");
// An atomic that needed a lock would keep it in the process's own memory, where it could not hold
// off another process.
static_assert(std::atomic<std::uint32_t>::is_always_lock_free, "the sequence count is shared between processes");

// The mutex guards the other fields. A record that is not null means that root, mapping and writer
// are set too.
struct Attachment {
  std::mutex mutex;
  std::string root;  // the record belongs to one KVROOT
  HANDLE mapping = nullptr;
  SharedLogin* record = nullptr;
  HANDLE writer = nullptr;
};

Attachment& Attached() {
  static Attachment* attachment = new Attachment;  // kept to the end of the process
  return *attachment;
}

// Gives null for a mapping that is too small or has another magic; the mapping stays open and is
// the caller's to close.
SharedLogin* Map(HANDLE mapping) {
  if (compat::SharedMappingSize(mapping) < sizeof(SharedLogin)) return nullptr;
  auto* record = static_cast<SharedLogin*>(MapViewOfFile(mapping, FILE_MAP_ALL_ACCESS, 0, 0, sizeof(SharedLogin)));
  if (record != nullptr && std::memcmp(record->magic, kMagic, sizeof kMagic) != 0) {
    UnmapViewOfFile(record);
    return nullptr;
  }
  return record;
}

// Why the record is not attached (UTF-8), for a caller that asked.
SharedLogin* NotAttached(const char* what, DWORD error, std::string* why) {
  const std::string reason = compat::NamedObjectFailureText(error);
  TRACE("rbac: the workstation's log-in %s cannot be made or opened: %s\n", what, DiskText(reason).c_str());
  if (why != nullptr) *why = reason;
  return nullptr;
}

// The pointer returned stays mapped until a later call finds another KVROOT and lets the old
// record go.
SharedLogin* AttachedRecord(std::string* why = nullptr) {
  Attachment& a = Attached();
  std::lock_guard<std::mutex> lock(a.mutex);
  std::string root = compat::KvRoot();
  if (a.record != nullptr && a.root == root) return a.record;
  if (a.record != nullptr) {
    UnmapViewOfFile(a.record);
    CloseHandle(a.mapping);
    CloseHandle(a.writer);
    a.record = nullptr;
    a.mapping = a.writer = nullptr;
  }
  compat::SharedMappingResult result;
  HANDLE mapping = compat::CreateSharedMapping(kMappingName, sizeof(SharedLogin), compat::kSharedObjectWaitMs, &result);
  if (mapping == nullptr) return NotAttached("record", GetLastError(), why);
  if (result == compat::SharedMappingResult::Created) {
    void* view = MapViewOfFile(mapping, FILE_MAP_ALL_ACCESS, 0, 0, sizeof(SharedLogin));
    if (view == nullptr) {
      CloseHandle(mapping);
      return nullptr;
    }
    // All zeros is a valid start: nobody logged in, not locked, and an even sequence count.
    std::memset(view, 0, sizeof(SharedLogin));
    std::memcpy(static_cast<SharedLogin*>(view)->magic, kMagic, sizeof kMagic);
    UnmapViewOfFile(view);
    // Comes after the zeros and the magic, so that a process waiting for the mark finds a filled
    // record.
    compat::MarkSharedMappingReady(mapping);
  }
  SharedLogin* record = Map(mapping);
  if (record == nullptr) {
    TRACE("rbac: the workstation's log-in record is not of this version\n");
    if (why != nullptr) *why = "the record found is not of this version";
    CloseHandle(mapping);
    return nullptr;
  }
  // The writers' mutex is held from the start, as the record is: a disk that fills up later, when
  // no new named object can be made, keeps no process that holds them from logging in.
  HANDLE writer = CreateMutex(nullptr, FALSE, kWriterMutexName);
  if (writer == nullptr) {
    // Taken before the clean-up, whose own calls could replace the last error.
    const DWORD error = GetLastError();
    UnmapViewOfFile(record);
    CloseHandle(mapping);
    return NotAttached("record's writers' mutex", error, why);
  }
  // Stored only once everything has succeeded; after a failure the record is still null and the
  // next call tries again.
  a.mapping = mapping;
  a.record = record;
  a.writer = writer;
  a.root = root;
  return record;
}

// With the count at 6 before and after, the copy is good; at 7 a writer is busy, and 6 followed by
// 8 means the copy may mix two states and is dropped. After 10000 tries it gives false and leaves
// login alone.
bool Copy(const SharedLogin* record, WorkstationLogin& login) {
  // A writer that ended half way leaves the count odd; the next writer mends it.
  for (int attempt = 0; attempt < 10000; ++attempt) {
    std::uint32_t before = record->sequence.load(std::memory_order_acquire);
    if (before & 1u) {
      std::this_thread::yield();
      continue;
    }
    SharedLogin copy;
    std::memcpy(static_cast<void*>(&copy), static_cast<const void*>(record), sizeof copy);
    // Keeps the reads of the copy ahead of the second look at the count.
    std::atomic_thread_fence(std::memory_order_acquire);
    if (record->sequence.load(std::memory_order_relaxed) != before) continue;
    login.loggedIn = copy.loggedIn != 0;
    login.locked = copy.locked != 0;
    login.changeCount = copy.changeCount;
    login.user = gbk::FieldText(copy.user, sizeof copy.user);
    login.role = gbk::FieldText(copy.role, sizeof copy.role);
    return true;
  }
  return false;
}

template <typename Change>
bool Write(Change change) {
  SharedLogin* record = AttachedRecord();
  if (record == nullptr) return false;
  Attachment& a = Attached();
  HANDLE writer;
  {
    std::lock_guard<std::mutex> lock(a.mutex);
    writer = a.writer;
  }
  // WAIT_ABANDONED also gives this thread the mutex: its last owner ended without releasing it.
  DWORD wait = WaitForSingleObject(writer, compat::kSharedObjectWaitMs);
  if (wait != WAIT_OBJECT_0 && wait != WAIT_ABANDONED) {
    TRACE("rbac: the workstation's log-in record is held by another process\n");
    return false;
  }
  std::uint32_t sequence = record->sequence.load(std::memory_order_relaxed);
  // Normally 6 becomes 7 for the change and 8 after it. A count left at 7 by a writer that died
  // stays 7 here and becomes 8 below, which lets readers in again.
  if ((sequence & 1u) == 0) {
    record->sequence.store(++sequence, std::memory_order_relaxed);
    std::atomic_thread_fence(std::memory_order_release);
  }
  change(*record);
  record->changeCount += 1;
  record->writerPid = static_cast<std::int32_t>(getpid());
  record->sequence.store(sequence + 1, std::memory_order_release);
  ReleaseMutex(writer);
  return true;
}

}  // namespace

bool AttachWorkstation(std::string* why) { return AttachedRecord(why) != nullptr; }

// Without attach, a process that holds no record opens it for this one reading and closes it
// again. A record that does not exist counts as success, with login at its defaults.
bool ReadWorkstation(WorkstationLogin& login, bool attach) {
  login = WorkstationLogin();
  bool holding;
  {
    std::lock_guard<std::mutex> lock(Attached().mutex);
    holding = Attached().record != nullptr && Attached().root == compat::KvRoot();
  }
  if (attach || holding) {
    SharedLogin* record = AttachedRecord();
    return record != nullptr && Copy(record, login);
  }
  compat::SharedMappingResult result;
  HANDLE mapping = compat::OpenSharedMapping(kMappingName, compat::kSharedObjectWaitMs, &result);
  if (mapping == nullptr) return result == compat::SharedMappingResult::NotFound;
  SharedLogin* record = Map(mapping);
  bool ok = record != nullptr && Copy(record, login);
  if (record != nullptr) UnmapViewOfFile(record);
  CloseHandle(mapping);
  return ok;
}

bool WorkstationLogIn(const std::string& user, const std::string& role) {
  return Write([&](SharedLogin& r) {
    r.loggedIn = 1;
    r.locked = 0;
    gbk::CopyToField(r.user, sizeof r.user, user);
    gbk::CopyToField(r.role, sizeof r.role, role);
  });
}

// Leaves user and role in place, so readers can still tell whose session is locked.
bool WorkstationLock() {
  return Write([](SharedLogin& r) { r.locked = 1; });
}

bool WorkstationLogOut() {
  return Write([](SharedLogin& r) {
    r.loggedIn = 0;
    r.locked = 0;
    std::memset(r.user, 0, sizeof r.user);
    std::memset(r.role, 0, sizeof r.role);
  });
}

}  // namespace jonquel
