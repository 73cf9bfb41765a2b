#include "RecordLock.h"

#include <fcntl.h>
#include <sched.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <thread>

#include "compat/own_files.h"

namespace kestane {
namespace {

using Clock = std::chrono::steady_clock;

// The attach lock lies on the first byte of the file (the magic).
constexpr off_t kAttachByte = 0;
// Writer tokens lock a byte of the writers' lock file: each database file its own range of 2^32
// bytes, past this offset, chosen by the low bits of its inode.
constexpr off_t kTokenBytes = off_t(1) << 40;
constexpr std::uint64_t kTokenRanges = std::uint64_t(1) << 22;
// Tokens tried before an opening gives up writing (another opening holds each one).
constexpr int kTokenTries = 64;

std::atomic<void (*)()> g_insideWriteHook{nullptr};

inline void CpuRelax() {
#if defined(__x86_64__) || defined(__i386__)
  __builtin_ia32_pause();
#endif
}

// Spins first (writers are short), then yields, then sleeps a little longer each time.
class Backoff {
 public:
  void Wait() {
    ++rounds_;
    if (rounds_ < 64) {
      CpuRelax();
    } else if (rounds_ < 256) {
      sched_yield();
    } else {
      std::this_thread::sleep_for(std::chrono::microseconds(rounds_ < 1024 ? 50 : 500));
    }
  }
  // True every so often, when it is worth a system call to look at the holder.
  bool TimeToLook() const { return rounds_ >= 64 && rounds_ % 16 == 0; }
  // The bound of the wait, taken from the clock only once the wait did not end at once.
  bool Expired() {
    if (!timed_) {
      deadline_ = Clock::now() + kLockWait;
      timed_ = true;
      return false;
    }
    return Clock::now() >= deadline_;
  }

 private:
  unsigned rounds_ = 0;
  bool timed_ = false;
  Clock::time_point deadline_{};
};

int FileLock(int fd, int command, short type, off_t offset) {
  struct flock lock {};
  lock.l_type = type;
  lock.l_whence = SEEK_SET;
  lock.l_start = offset;
  lock.l_len = 1;
  int result;
  do {
    result = fcntl(fd, command, &lock);
  } while (result != 0 && errno == EINTR);
  if (result == 0 && command == F_OFD_GETLK) return lock.l_type == F_UNLCK ? 0 : 1;
  return result;
}

}  // namespace

std::uint32_t LoadAcquire(const std::uint32_t& word) { return __atomic_load_n(&word, __ATOMIC_ACQUIRE); }
void StoreRelease(std::uint32_t& word, std::uint32_t value) { __atomic_store_n(&word, value, __ATOMIC_RELEASE); }

void SetInsideWriteHook(void (*hook)()) { g_insideWriteHook.store(hook); }

FileLocks::FileLocks(int fd, int writersFd, std::uint64_t fileId)
    : fd_(fd),
      writersFd_(writersFd),
      tokenBase_(kTokenBytes + static_cast<off_t>((fileId % kTokenRanges) << 32)),
      pid_(static_cast<std::int32_t>(getpid())) {}

FileLocks::~FileLocks() {
  if (fd_ >= 0) close(fd_);
  if (writersFd_ >= 0) close(writersFd_);
}

off_t FileLocks::TokenByte(std::uint32_t token) const { return tokenBase_ + static_cast<off_t>(token); }

bool FileLocks::TakeWriterToken(std::uint32_t& lastToken) {
  if (token_ != 0) return true;
  if (writersFd_ < 0) return false;
  for (int tries = 0; tries < kTokenTries; ++tries) {
    std::uint32_t token = __atomic_add_fetch(&lastToken, 1u, __ATOMIC_ACQ_REL);
    if (token == 0) continue;  // 0 names nobody
    if (FileLock(writersFd_, F_OFD_SETLK, F_WRLCK, TokenByte(token)) == 0) {
      token_ = token;
      return true;
    }
  }
  return false;
}

bool FileLocks::HolderAlive(std::uint32_t holder, std::int32_t owner) const {
  if (holder == 0) return false;
  if (holder == token_) return true;  // this opening: another thread of this process writes
  if (writersFd_ >= 0) return FileLock(writersFd_, F_OFD_GETLK, F_WRLCK, TokenByte(holder)) != 0;
  // A writer not yet noted, or a process that is still there (or whose id was taken again), counts
  // as alive: the wait stays bounded either way.
  return owner <= 0 || kill(owner, 0) == 0 || errno == EPERM;
}

bool FileLocks::Attach() { return FileLock(fd_, F_OFD_SETLK, F_RDLCK, kAttachByte) == 0; }

bool NoProcessAttached(int fd) { return FileLock(fd, F_OFD_SETLK, F_WRLCK, kAttachByte) == 0; }

std::string WritersLockPath(const std::string& osPath) {
  const size_t slash = osPath.rfind('/');
  return (slash == std::string::npos ? std::string() : osPath.substr(0, slash + 1)) + "rtdb.lock";
}

int OpenWritersLock(const std::string& osPath, bool writable, std::string* why) {
  const std::string path = WritersLockPath(osPath);
  const int fd = compat::OpenOwnFile(path, writable ? O_RDWR | O_CREAT : O_RDONLY, 0600, why);
  if (fd < 0) return -1;
  struct stat info {};
  // Whoever can open the file can lock its bytes: it stays the writers' alone.
  if (fstat(fd, &info) != 0 || ((info.st_mode & 077) != 0 && fchmod(fd, 0600) != 0)) {
    if (why != nullptr) *why = "the file " + path + " cannot be made private: " + std::strerror(errno);
    close(fd);
    return -1;
  }
  return fd;
}

// Swaps this opening's token into holder: at once when it is free, after a bounded wait when a
// live writer has it, or over the token of a writer that died.
bool FileLocks::Take(std::uint32_t& holder, const std::int32_t& owner) {
  if (token_ == 0) return false;
  std::uint32_t expected = 0;
  if (__atomic_compare_exchange_n(&holder, &expected, token_, false, __ATOMIC_ACQUIRE, __ATOMIC_RELAXED)) return true;
  Backoff backoff;
  for (;;) {
    expected = __atomic_load_n(&holder, __ATOMIC_RELAXED);
    if ((expected == 0 ||
         (backoff.TimeToLook() && !HolderAlive(expected, __atomic_load_n(&owner, __ATOMIC_RELAXED)))) &&
        __atomic_compare_exchange_n(&holder, &expected, token_, false, __ATOMIC_ACQUIRE, __ATOMIC_RELAXED)) {
      return true;
    }
    if (backoff.Expired()) return false;
    backoff.Wait();
  }
}

bool FileLocks::LockSlot(SlotHeader& slot) {
  if (!Take(slot.holder, slot.owner)) return false;
  // Odd with the record ours: a writer died inside. Moving on by two tells readers that copied
  // meanwhile that the record changed.
  std::uint32_t seq = __atomic_load_n(&slot.sequence, __ATOMIC_RELAXED);
  __atomic_store_n(&slot.sequence, (seq & 1u) ? seq + 2 : seq + 1, __ATOMIC_RELAXED);
  __atomic_thread_fence(__ATOMIC_RELEASE);
  __atomic_store_n(&slot.owner, pid_, __ATOMIC_RELAXED);
  if (void (*hook)() = g_insideWriteHook.load(std::memory_order_relaxed)) hook();
  return true;
}

void FileLocks::UnlockSlot(SlotHeader& slot) {
  __atomic_store_n(&slot.owner, 0, __ATOMIC_RELAXED);
  std::uint32_t seq = __atomic_load_n(&slot.sequence, __ATOMIC_RELAXED);
  __atomic_store_n(&slot.sequence, seq + 1, __ATOMIC_RELEASE);
  __atomic_store_n(&slot.holder, 0u, __ATOMIC_RELEASE);
}

bool FileLocks::ReadSlot(const SlotHeader& slot, const std::uint8_t* record, size_t from, size_t size,
                         void* out) const {
  Backoff backoff;
  for (;;) {
    std::uint32_t before = __atomic_load_n(&slot.sequence, __ATOMIC_ACQUIRE);
    // An odd sequence with nobody alive inside is a write that never finished: what it left is read.
    if ((before & 1u) == 0 ||
        (backoff.TimeToLook() && !HolderAlive(__atomic_load_n(&slot.holder, __ATOMIC_RELAXED),
                                               __atomic_load_n(&slot.owner, __ATOMIC_RELAXED)))) {
      // Byte-wise volatile copy: a writer may change these bytes meanwhile; the check below
      // throws such a copy away.
      const volatile std::uint8_t* source = record + from;
      auto* to = static_cast<std::uint8_t*>(out);
      for (size_t i = 0; i < size; ++i) to[i] = source[i];
      __atomic_thread_fence(__ATOMIC_ACQUIRE);
      if (__atomic_load_n(&slot.sequence, __ATOMIC_RELAXED) == before) return true;
    }
    if (backoff.Expired()) return false;
    backoff.Wait();
  }
}

bool FileLocks::LockTable(TableState& state) {
  if (!Take(state.holder, state.lockOwner)) return false;
  // The flag only tells `rtdb check` that an addition was under way; a dead holder's flag is
  // simply taken over.
  __atomic_store_n(&state.lock, 1u, __ATOMIC_RELAXED);
  __atomic_store_n(&state.lockOwner, pid_, __ATOMIC_RELAXED);
  return true;
}

void FileLocks::UnlockTable(TableState& state) {
  __atomic_store_n(&state.lockOwner, 0, __ATOMIC_RELAXED);
  __atomic_store_n(&state.lock, 0u, __ATOMIC_RELEASE);
  __atomic_store_n(&state.holder, 0u, __ATOMIC_RELEASE);
}

}  // namespace kestane
