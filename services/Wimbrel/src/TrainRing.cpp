#include "Wimbrel/TrainRing.h"

#include <fcntl.h>
#include <pthread.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <utility>

#include "compat/sys/file_space.h"
#include "compat/sys/object_folder.h"

namespace wimbrel {

namespace {
constexpr ULONGLONG kMagic = 0x314E5254424D5757ULL;  // "WWMBTRN1" read as little-endian bytes
constexpr DWORD kVersion = 1;
constexpr DWORD kStateOpen = 1;
constexpr DWORD kStateClosed = 2;
constexpr size_t kHeaderSize = 128;
}  // namespace

// The mapping starts with this header; the items follow at kHeaderSize. The magic is stored last
// by the creator, so a reader that sees it sees a complete header and an initialised lock.
struct TrainRingHeader {
  ULONGLONG magic;
  DWORD version;
  DWORD headerSize;
  DWORD itemSize;
  DWORD capacity;
  ULONGLONG written;  // items ever put
  ULONGLONG taken;    // items ever taken or dropped
  ULONGLONG dropped;  // items dropped by overflow
  DWORD state;
  DWORD creatorPid;
  ULONGLONG session;  // tells this creation apart from any other under the same name
  pthread_mutex_t lock;
};
static_assert(sizeof(TrainRingHeader) <= kHeaderSize, "the ring header fits its slot");
static_assert(offsetof(TrainRingHeader, written) == 24 && offsetof(TrainRingHeader, state) == 48,
              "ring header layout");

// Holds the ring's process-shared lock. A holder that died leaves the lock to the next one: the
// counters are only ever advanced after an item is complete, so the ring stays consistent.
class TrainRing::Lock {
 public:
  explicit Lock(TrainRingHeader* header) : mutex_(&header->lock) {
    if (pthread_mutex_lock(mutex_) == EOWNERDEAD) pthread_mutex_consistent(mutex_);
  }
  ~Lock() { pthread_mutex_unlock(mutex_); }
  Lock(const Lock&) = delete;
  Lock& operator=(const Lock&) = delete;

 private:
  pthread_mutex_t* mutex_;
};

namespace {

size_t MappingSize(UINT capacity, UINT itemSize) { return kHeaderSize + static_cast<size_t>(capacity) * itemSize; }

// Keeps the counters within what the ring can hold even if the mapping was written by something
// else: at most capacity items wait.
ULONGLONG NewSession() {
  static std::atomic<ULONGLONG> counter{0};
  auto now = static_cast<ULONGLONG>(std::chrono::steady_clock::now().time_since_epoch().count());
  return (static_cast<ULONGLONG>(getpid()) << 40) ^ now ^ (++counter << 20);
}

void RepairCounters(TrainRingHeader* h) {
  if (h->taken > h->written) h->taken = h->written;
  if (h->written - h->taken > h->capacity) h->taken = h->written - h->capacity;
}

}  // namespace

std::unique_ptr<TrainRing> TrainRing::Create(const std::string& name, UINT capacity) {
  return CreateSized(name, capacity, kTrainItemSize);
}

std::unique_ptr<TrainRing> TrainRing::CreateSized(const std::string& name, UINT capacity, UINT itemSize) {
  if (capacity == 0 || capacity > kMaxCapacity || itemSize == 0 || itemSize > kMaxItemSize) {
    errno = EINVAL;
    return nullptr;
  }
  std::shared_ptr<const compat::ObjectFolder> folder = compat::ObjectFolder::Open();
  if (!folder) return nullptr;
  // Only this user can have made a ring in the folder: an older one is replaced.
  folder->RemoveObject(name);
  int fd = folder->OpenObject(name, O_RDWR | O_CREAT | O_EXCL);
  if (fd < 0) return nullptr;
  size_t size = MappingSize(capacity, itemSize);
  // Its space reserved before the mapping is written: a full disk refuses the ring (ENOSPC) here
  // instead of ending the writer with SIGBUS later.
  if (!compat::ReserveFileSpace(fd, size)) {
    int saved = errno;
    close(fd);
    folder->RemoveObject(name);
    errno = saved;
    return nullptr;
  }
  void* base = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
  int saved = errno;
  close(fd);
  if (base == MAP_FAILED) {
    folder->RemoveObject(name);
    errno = saved;
    return nullptr;
  }

  auto* h = static_cast<TrainRingHeader*>(base);
  h->version = kVersion;
  h->headerSize = kHeaderSize;
  h->itemSize = itemSize;
  h->capacity = capacity;
  h->written = h->taken = h->dropped = 0;
  h->state = kStateOpen;
  h->creatorPid = static_cast<DWORD>(getpid());
  h->session = NewSession();
  pthread_mutexattr_t attr;
  pthread_mutexattr_init(&attr);
  pthread_mutexattr_setpshared(&attr, PTHREAD_PROCESS_SHARED);
  pthread_mutexattr_setrobust(&attr, PTHREAD_MUTEX_ROBUST);
  pthread_mutex_init(&h->lock, &attr);
  pthread_mutexattr_destroy(&attr);
  __atomic_store_n(&h->magic, kMagic, __ATOMIC_RELEASE);
  return std::unique_ptr<TrainRing>(new TrainRing(std::move(folder), name, base, size, capacity, itemSize, true));
}

std::unique_ptr<TrainRing> TrainRing::Open(const std::string& name) { return OpenSized(name, kTrainItemSize); }

std::unique_ptr<TrainRing> TrainRing::OpenSized(const std::string& name, UINT itemSize) {
  std::shared_ptr<const compat::ObjectFolder> folder = compat::ObjectFolder::Open();
  if (!folder) return nullptr;
  int fd = folder->OpenObject(name, O_RDWR);
  if (fd < 0) return nullptr;
  struct stat st;
  if (fstat(fd, &st) != 0 || static_cast<size_t>(st.st_size) < kHeaderSize) {
    close(fd);
    return nullptr;
  }
  size_t size = static_cast<size_t>(st.st_size);
  void* base = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
  close(fd);
  if (base == MAP_FAILED) return nullptr;

  auto* h = static_cast<TrainRingHeader*>(base);
  bool valid = __atomic_load_n(&h->magic, __ATOMIC_ACQUIRE) == kMagic && h->version == kVersion &&
               h->headerSize == kHeaderSize && h->itemSize == itemSize && h->capacity > 0 &&
               h->capacity <= kMaxCapacity && MappingSize(h->capacity, itemSize) <= size;
  if (!valid) {
    munmap(base, size);
    return nullptr;
  }
  return std::unique_ptr<TrainRing>(
      new TrainRing(std::move(folder), name, base, size, h->capacity, itemSize, false));
}

TrainRing::TrainRing(std::shared_ptr<const compat::ObjectFolder> folder, std::string name, void* base, size_t size,
                     UINT capacity, UINT itemSize, bool owner)
    : folder_(std::move(folder)),
      name_(std::move(name)),
      base_(base),
      size_(size),
      capacity_(capacity),
      itemSize_(itemSize),
      owner_(owner),
      header_(static_cast<TrainRingHeader*>(base)) {}

TrainRing::~TrainRing() {
  if (owner_) {
    MarkClosed();
    // Remove the name only while it still names this mapping: a newer front end may have
    // replaced it.
    int fd = folder_->OpenObject(name_, O_RDONLY);
    if (fd >= 0) {
      struct stat st;
      bool same = fstat(fd, &st) == 0 && static_cast<size_t>(st.st_size) >= kHeaderSize;
      if (same) {
        void* other = mmap(nullptr, kHeaderSize, PROT_READ, MAP_SHARED, fd, 0);
        same = other != MAP_FAILED && static_cast<const TrainRingHeader*>(other)->session == header_->session;
        if (other != MAP_FAILED) munmap(other, kHeaderSize);
      }
      close(fd);
      if (same) folder_->RemoveObject(name_);
    }
  }
  munmap(base_, size_);
}

BYTE* TrainRing::ItemAt(ULONGLONG position) const {
  return static_cast<BYTE*>(base_) + kHeaderSize + (position % capacity_) * itemSize_;
}

void TrainRing::Put(const S_TRAIN& train) {
  BYTE bytes[kTrainItemSize];
  EncodeTrain(train, bytes);
  PutBytes(bytes);
}

bool TrainRing::Take(S_TRAIN* train) {
  BYTE bytes[kTrainItemSize];
  if (!TakeBytes(bytes)) return false;
  *train = DecodeTrain(bytes);
  return true;
}

void TrainRing::PutBytes(const BYTE* item) {
  Lock lock(header_);
  RepairCounters(header_);
  if (header_->written - header_->taken >= capacity_) {
    ++header_->taken;
    ++header_->dropped;
  }
  std::memcpy(ItemAt(header_->written), item, itemSize_);
  ++header_->written;
}

bool TrainRing::TakeBytes(BYTE* item) {
  Lock lock(header_);
  RepairCounters(header_);
  if (header_->written == header_->taken) return false;
  std::memcpy(item, ItemAt(header_->taken), itemSize_);
  ++header_->taken;
  return true;
}

UINT TrainRing::Waiting() {
  Lock lock(header_);
  RepairCounters(header_);
  return static_cast<UINT>(header_->written - header_->taken);
}

ULONGLONG TrainRing::DroppedCount() {
  Lock lock(header_);
  return header_->dropped;
}

void TrainRing::MarkClosed() { __atomic_store_n(&header_->state, kStateClosed, __ATOMIC_RELEASE); }

bool TrainRing::IsClosed() const { return __atomic_load_n(&header_->state, __ATOMIC_ACQUIRE) != kStateOpen; }

}  // namespace wimbrel
