#include "RecordLock.h"

#include <fcntl.h>
#include <sched.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <thread>

namespace kestane {
namespace {

using Clock = std::chrono::steady_clock;

// The attach lock lies on the first byte of the file (the magic).
constexpr off_t kAttachByte = 0;
// Writer tokens lock the byte at this offset plus the token: far past any database file.
constexpr off_t kTokenBytes = off_t(1) << 40;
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

FileLocks::FileLocks(int fd) : fd_(fd), pid_(static_cast<std::int32_t>(getpid())) {}

FileLocks::~FileLocks() {
  if (fd_ >= 0) close(fd_);
}

bool FileLocks::TakeWriterToken(std::uint32_t& lastToken) {
  if (token_ != 0) return true;
  for (int tries = 0; tries < kTokenTries; ++tries) {
    std::uint32_t token = __atomic_add_fetch(&lastToken, 1u, __ATOMIC_ACQ_REL);
    if (token == 0) continue;  // 0 names nobody
    if (FileLock(fd_, F_OFD_SETLK, F_WRLCK, kTokenBytes + static_cast<off_t>(token)) == 0) {
      token_ = token;
      return true;
    }
  }
  return false;
}

bool FileLocks::HolderAlive(std::uint32_t holder) const {
  if (holder == 0) return false;
  if (holder == token_) return true;  // this opening: another thread of this process writes
  return FileLock(fd_, F_OFD_GETLK, F_WRLCK, kTokenBytes + static_cast<off_t>(holder)) != 0;
}

bool FileLocks::Attach() { return FileLock(fd_, F_OFD_SETLK, F_RDLCK, kAttachByte) == 0; }

bool NoProcessAttached(int fd) { return FileLock(fd, F_OFD_SETLK, F_WRLCK, kAttachByte) == 0; }

// Swaps this opening's token into holder: at once when it is free, after a bounded wait when a
// live writer has it, or over the token of a writer that died.
bool FileLocks::Take(std::uint32_t& holder) {
  if (token_ == 0) return false;
  std::uint32_t expected = 0;
  if (__atomic_compare_exchange_n(&holder, &expected, token_, false, __ATOMIC_ACQUIRE, __ATOMIC_RELAXED)) return true;
  Backoff backoff;
  for (;;) {
    expected = __atomic_load_n(&holder, __ATOMIC_RELAXED);
    if ((expected == 0 || (backoff.TimeToLook() && !HolderAlive(expected))) &&
        __atomic_compare_exchange_n(&holder, &expected, token_, false, __ATOMIC_ACQUIRE, __ATOMIC_RELAXED)) {
      return true;
    }
    if (backoff.Expired()) return false;
    backoff.Wait();
  }
}

bool FileLocks::LockSlot(SlotHeader& slot) {
  if (!Take(slot.holder)) return false;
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
        (backoff.TimeToLook() && !HolderAlive(__atomic_load_n(&slot.holder, __ATOMIC_RELAXED)))) {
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
  if (!Take(state.holder)) return false;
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
