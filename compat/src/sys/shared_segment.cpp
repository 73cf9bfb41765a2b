// Named shared-memory blocks with Win32 object lifetime and a ready mark.
#include "shared_segment.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <map>
#include <mutex>
#include <string>
#include <thread>

#include "compat/sys/file_space.h"
#include "compat/sys/handle.h"
#include "compat/sys/lasterror.h"
#include "compat/sys/object_folder.h"

namespace compat::sys {
namespace {

constexpr std::uint32_t kMagic = 0x4f53564b;  // "KVSO"
constexpr std::uint64_t kMaxDataSize = std::uint64_t(1) << 40;
// How long the last closer waits for the guard before leaving the removal to the next opener.
constexpr DWORD kCloseGuardWaitMs = 10000;

// One SharedSegment per name in this process, so that all its handles share one descriptor, one
// "in use" lock and one address.
struct Registry {
  std::mutex mutex;
  std::map<std::string, std::weak_ptr<SharedSegment>> segments;
};

Registry& Segments() {
  static Registry* registry = new Registry;
  return *registry;
}

std::string GuardName(const std::string& name) { return name + ".guard"; }

// Takes the exclusive flock of the name's guard file; -1 with errno ETIMEDOUT when another
// holder keeps it beyond waitMs. A guard file removed by the last closer of the name while we
// waited is not the guard any more: then we start again on the new one.
int LockGuard(const ObjectFolder& folder, const std::string& guardName, DWORD waitMs) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMs == INFINITE ? 0 : waitMs);
  auto pause = std::chrono::milliseconds(1);
  for (;;) {
    int fd = folder.OpenObject(guardName, O_RDWR | O_CREAT);
    if (fd < 0) return -1;
    for (;;) {
      int rc = flock(fd, waitMs == INFINITE ? LOCK_EX : LOCK_EX | LOCK_NB);
      if (rc == 0) break;
      if (errno == EINTR) continue;
      if (errno != EWOULDBLOCK || std::chrono::steady_clock::now() >= deadline) {
        int error = errno == EWOULDBLOCK ? ETIMEDOUT : errno;
        close(fd);
        errno = error;
        return -1;
      }
      // flock has no timed form; back off gently while the holder finishes.
      std::this_thread::sleep_for(pause);
      if (pause < std::chrono::milliseconds(20)) pause *= 2;
    }
    if (folder.StillNames(guardName, fd)) return fd;
    close(fd);
  }
}

// Maps the block through a descriptor of its own, closed at once, so that the mapping holds another
// open file than fd, which carries the holder's lock. The kernel may tear a process's memory down
// after the process has been reaped; a lock on the mapped file would last until then, and a name
// would stay held by a process that has ended. A lock on fd goes with the process's descriptors.
// Without /proc the block is mapped through fd itself, as a last resort.
void* MapApart(int fd, size_t length) {
  const std::string path = "/proc/self/fd/" + std::to_string(fd);
  int own = open(path.c_str(), O_RDWR | O_CLOEXEC);
  void* base = mmap(nullptr, length, PROT_READ | PROT_WRITE, MAP_SHARED, own >= 0 ? own : fd, 0);
  if (own >= 0) {
    int error = errno;
    close(own);
    errno = error;
  }
  return base;
}

SharedSegment::Result Failure(SegmentOutcome outcome, DWORD error) { return {nullptr, outcome, error}; }

bool InitialiseMutex(pthread_mutex_t* mutex) {
  pthread_mutexattr_t attributes;
  pthread_mutexattr_init(&attributes);
  pthread_mutexattr_settype(&attributes, PTHREAD_MUTEX_RECURSIVE);
  pthread_mutexattr_setpshared(&attributes, PTHREAD_PROCESS_SHARED);
  pthread_mutexattr_setrobust(&attributes, PTHREAD_MUTEX_ROBUST);
  int rc = pthread_mutex_init(mutex, &attributes);
  pthread_mutexattr_destroy(&attributes);
  return rc == 0;
}

}  // namespace

SharedSegment::Result SharedSegment::Acquire(const std::string& name, SegmentKind kind, std::uint64_t dataSize,
                                             bool create, bool readyAtOnce, DWORD waitMs) {
  if (create && dataSize > kMaxDataSize) return Failure(SegmentOutcome::Failed, ERROR_NOT_ENOUGH_MEMORY);
  std::shared_ptr<const ObjectFolder> folder = ObjectFolder::Open();
  if (!folder) return Failure(SegmentOutcome::Failed, compat::Win32ErrorFromErrno(errno));
  const std::string guardName = GuardName(name);
  const std::string key = folder->Path() + "/" + name;
  int guard = LockGuard(*folder, guardName, waitMs);
  if (guard < 0) {
    if (errno == ETIMEDOUT) return Failure(SegmentOutcome::Busy, ERROR_TIMEOUT);
    return Failure(SegmentOutcome::Failed, compat::Win32ErrorFromErrno(errno));
  }
  // From here on the guard is ours; every way out releases it unless a creator keeps it to fill.
  auto fail = [guard](SegmentOutcome outcome, DWORD error) {
    close(guard);
    return Failure(outcome, error);
  };

  Registry& registry = Segments();
  std::shared_ptr<SharedSegment> live;  // released outside the registry lock: it may be the last
  {
    std::lock_guard<std::mutex> lock(registry.mutex);
    auto found = registry.segments.find(key);
    if (found != registry.segments.end()) live = found->second.lock();
  }
  if (live) {
    if (live->Header()->kind != static_cast<std::uint32_t>(kind))
      return fail(SegmentOutcome::WrongKind, ERROR_INVALID_HANDLE);
    close(guard);
    return {live, SegmentOutcome::Opened, ERROR_ALREADY_EXISTS};
  }

  // A file that is not ours with mode 0600 is refused here, never trusted and never removed.
  int fd = folder->OpenObject(name, O_RDWR);
  if (fd >= 0) {
    bool trusted = false;
    if (flock(fd, LOCK_EX | LOCK_NB) == 0) {
      // Nobody holds it: every process that used it has ended, so the name is free again.
    } else {
      struct stat info{};
      void* header = MAP_FAILED;
      if (fstat(fd, &info) == 0 && static_cast<size_t>(info.st_size) >= kSegmentHeaderBytes)
        header = mmap(nullptr, kSegmentHeaderBytes, PROT_READ, MAP_SHARED, fd, 0);
      if (header != MAP_FAILED) {
        auto* h = static_cast<SegmentHeader*>(header);
        bool complete = h->magic == kMagic && __atomic_load_n(&h->ready, __ATOMIC_ACQUIRE) == 1 &&
                        static_cast<std::uint64_t>(info.st_size) >= kSegmentHeaderBytes + h->dataSize;
        std::uint32_t foundKind = h->kind;
        std::uint64_t foundSize = h->dataSize;
        munmap(header, kSegmentHeaderBytes);
        if (complete && foundKind != static_cast<std::uint32_t>(kind)) {
          close(fd);
          return fail(SegmentOutcome::WrongKind, ERROR_INVALID_HANDLE);
        }
        // Not ready means its creator ended while filling (a live creator would hold the guard).
        if (complete) {
          trusted = true;
          dataSize = foundSize;
        }
      }
    }
    if (trusted) {
      auto segment = std::shared_ptr<SharedSegment>(new SharedSegment);
      segment->folder_ = folder;
      segment->name_ = name;
      segment->key_ = key;
      segment->dataSize_ = dataSize;
      segment->length_ = kSegmentHeaderBytes + dataSize;
      segment->base_ = MapApart(fd, segment->length_);
      if (segment->base_ == MAP_FAILED || flock(fd, LOCK_SH | LOCK_NB) != 0) {
        int error = errno;
        if (segment->base_ == MAP_FAILED) segment->base_ = nullptr;
        close(fd);
        segment->name_.clear();  // not ours to discard
        return fail(SegmentOutcome::Failed, compat::Win32ErrorFromErrno(error));
      }
      segment->fd_ = fd;
      {
        std::lock_guard<std::mutex> lock(registry.mutex);
        registry.segments[key] = segment;
      }
      close(guard);
      return {segment, SegmentOutcome::Opened, ERROR_ALREADY_EXISTS};
    }
    // Left over or unfinished: discard it. Processes that still map it keep their own copy.
    folder->RemoveObject(name);
    close(fd);
  } else if (errno != ENOENT) {
    return fail(SegmentOutcome::Failed, compat::Win32ErrorFromErrno(errno));
  }

  if (!create) {
    folder->RemoveObject(guardName);
    return fail(SegmentOutcome::NotFound, ERROR_FILE_NOT_FOUND);
  }

  fd = folder->OpenObject(name, O_RDWR | O_CREAT | O_EXCL);
  if (fd < 0) return fail(SegmentOutcome::Failed, compat::Win32ErrorFromErrno(errno));
  auto segment = std::shared_ptr<SharedSegment>(new SharedSegment);
  segment->folder_ = folder;
  segment->name_ = name;
  segment->key_ = key;
  segment->fd_ = fd;
  segment->guardFd_ = guard;  // from here the segment releases the guard, also when it is discarded
  segment->dataSize_ = dataSize;
  segment->length_ = kSegmentHeaderBytes + dataSize;
  // Its space reserved before anything is written through the mapping: on a full disk the block
  // is refused here (ERROR_DISK_FULL), where a sparse file would end the writer with SIGBUS.
  if (!compat::ReserveFileSpace(fd, segment->length_) || flock(fd, LOCK_SH) != 0 ||
      (segment->base_ = MapApart(fd, segment->length_)) == MAP_FAILED) {
    DWORD error = compat::Win32ErrorFromErrno(errno);
    segment->base_ = nullptr;
    segment.reset();  // discards the new block: it is held by nobody else
    return Failure(SegmentOutcome::Failed, error);
  }
  SegmentHeader* header = segment->Header();
  header->magic = kMagic;
  header->kind = static_cast<std::uint32_t>(kind);
  header->dataSize = dataSize;
  if (kind == SegmentKind::Mutex && !InitialiseMutex(&header->mutex)) {
    segment.reset();
    return Failure(SegmentOutcome::Failed, ERROR_NOT_ENOUGH_MEMORY);
  }
  {
    std::lock_guard<std::mutex> lock(registry.mutex);
    registry.segments[key] = segment;
  }
  if (readyAtOnce) segment->Publish();
  return {segment, SegmentOutcome::Created, ERROR_SUCCESS};
}

std::shared_ptr<SharedSegment> SharedSegment::CreateAnonymous(std::uint64_t dataSize) {
  if (dataSize > kMaxDataSize) return nullptr;
  auto segment = std::shared_ptr<SharedSegment>(new SharedSegment);
  segment->dataSize_ = dataSize;
  segment->length_ = kSegmentHeaderBytes + dataSize;
  void* base = mmap(nullptr, segment->length_, PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
  if (base == MAP_FAILED) return nullptr;
  segment->base_ = base;
  segment->Header()->magic = kMagic;
  segment->Header()->kind = static_cast<std::uint32_t>(SegmentKind::Mapping);
  segment->Header()->dataSize = dataSize;
  segment->Header()->ready = 1;
  return segment;
}

void SharedSegment::Publish() {
  __atomic_store_n(&Header()->ready, 1u, __ATOMIC_RELEASE);
  close(guardFd_);
  guardFd_ = -1;
}

bool SharedSegment::MarkReady() {
  if (guardFd_ < 0) return false;
  Publish();
  return true;
}

SharedSegment::~SharedSegment() {
  if (base_ != nullptr) munmap(base_, length_);
  if (fd_ < 0) return;
  // The last holder of the name removes it, under the guard so that no opener races with it.
  // A block left behind (guard busy beyond the bound) is discarded by the next opener instead.
  int guard = guardFd_ >= 0 ? guardFd_ : LockGuard(*folder_, GuardName(name_), kCloseGuardWaitMs);
  {
    Registry& registry = Segments();
    std::lock_guard<std::mutex> lock(registry.mutex);
    auto found = registry.segments.find(key_);
    if (found != registry.segments.end() && found->second.expired()) registry.segments.erase(found);
  }
  if (guard >= 0 && flock(fd_, LOCK_EX | LOCK_NB) == 0) {
    folder_->RemoveObject(name_);
    folder_->RemoveObject(GuardName(name_));
  }
  close(fd_);
  if (guard >= 0) close(guard);
}

}  // namespace compat::sys
