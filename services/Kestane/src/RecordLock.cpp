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

// The attach lock lies on the first byte of the file (the magic), which no slot or state shares.
constexpr off_t kAttachByte = 0;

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

 private:
  unsigned rounds_ = 0;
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

FileLocks::FileLocks(int fd) : fd_(fd) {}

FileLocks::~FileLocks() {
  if (fd_ >= 0) close(fd_);
}

std::timed_mutex& FileLocks::Stripe(std::uint64_t offset, bool table) const {
  size_t index = static_cast<size_t>((offset / 8) % kStripes);
  return table ? tableStripes_[index] : slotStripes_[index];
}

bool FileLocks::TakeFileLock(std::uint64_t offset, Clock::time_point deadline) const {
  Backoff backoff;
  for (;;) {
    if (FileLock(fd_, F_OFD_SETLK, F_WRLCK, static_cast<off_t>(offset)) == 0) return true;
    if (errno != EAGAIN && errno != EACCES) return false;
    if (Clock::now() >= deadline) return false;
    backoff.Wait();
  }
}

void FileLocks::DropFileLock(std::uint64_t offset) const { FileLock(fd_, F_OFD_SETLK, F_UNLCK, static_cast<off_t>(offset)); }

bool FileLocks::WriterInside(std::uint64_t offset, bool table) const {
  std::timed_mutex& stripe = Stripe(offset, table);
  if (!stripe.try_lock()) return true;  // a thread of this process writes (this or a neighbour)
  stripe.unlock();
  return FileLock(fd_, F_OFD_GETLK, F_WRLCK, static_cast<off_t>(offset)) != 0;
}

bool FileLocks::Attach() { return FileLock(fd_, F_OFD_SETLK, F_RDLCK, kAttachByte) == 0; }

bool NoProcessAttached(int fd) { return FileLock(fd, F_OFD_SETLK, F_WRLCK, kAttachByte) == 0; }

bool FileLocks::LockSlot(SlotHeader& slot, std::uint64_t offset) {
  Clock::time_point deadline = Clock::now() + kLockWait;
  std::timed_mutex& stripe = Stripe(offset, false);
  if (!stripe.try_lock_until(deadline)) return false;
  if (!TakeFileLock(offset, deadline)) {
    stripe.unlock();
    return false;
  }
  // Odd with the lock ours: a writer died inside. Moving on by two tells readers that copied
  // meanwhile that the record changed.
  std::uint32_t seq = __atomic_load_n(&slot.sequence, __ATOMIC_RELAXED);
  __atomic_store_n(&slot.sequence, (seq & 1u) ? seq + 2 : seq + 1, __ATOMIC_RELAXED);
  __atomic_thread_fence(__ATOMIC_RELEASE);
  __atomic_store_n(&slot.owner, static_cast<std::int32_t>(getpid()), __ATOMIC_RELAXED);
  if (void (*hook)() = g_insideWriteHook.load()) hook();
  return true;
}

void FileLocks::UnlockSlot(SlotHeader& slot, std::uint64_t offset) {
  __atomic_store_n(&slot.owner, 0, __ATOMIC_RELAXED);
  std::uint32_t seq = __atomic_load_n(&slot.sequence, __ATOMIC_RELAXED);
  __atomic_store_n(&slot.sequence, seq + 1, __ATOMIC_RELEASE);
  DropFileLock(offset);
  Stripe(offset, false).unlock();
}

bool FileLocks::ReadSlot(const SlotHeader& slot, std::uint64_t offset, const std::uint8_t* record, size_t from,
                         size_t size, void* out) const {
  Clock::time_point deadline = Clock::now() + kLockWait;
  Backoff backoff;
  for (;;) {
    std::uint32_t before = __atomic_load_n(&slot.sequence, __ATOMIC_ACQUIRE);
    // An odd sequence with nobody inside is a write that never finished: what it left is read.
    if ((before & 1u) == 0 || (backoff.TimeToLook() && !WriterInside(offset, false))) {
      // Byte-wise volatile copy: a writer may change these bytes meanwhile; the check below
      // throws such a copy away.
      const volatile std::uint8_t* source = record + from;
      auto* to = static_cast<std::uint8_t*>(out);
      for (size_t i = 0; i < size; ++i) to[i] = source[i];
      __atomic_thread_fence(__ATOMIC_ACQUIRE);
      if (__atomic_load_n(&slot.sequence, __ATOMIC_RELAXED) == before) return true;
    }
    if (Clock::now() >= deadline) return false;
    backoff.Wait();
  }
}

bool FileLocks::LockTable(TableState& state, std::uint64_t offset) {
  Clock::time_point deadline = Clock::now() + kLockWait;
  std::timed_mutex& stripe = Stripe(offset, true);
  if (!stripe.try_lock_until(deadline)) return false;
  if (!TakeFileLock(offset, deadline)) {
    stripe.unlock();
    return false;
  }
  // The flag only tells `rtdb check` that an addition was under way; a dead holder's flag is
  // simply taken over.
  __atomic_store_n(&state.lock, 1u, __ATOMIC_RELAXED);
  __atomic_store_n(&state.lockOwner, static_cast<std::int32_t>(getpid()), __ATOMIC_RELAXED);
  return true;
}

void FileLocks::UnlockTable(TableState& state, std::uint64_t offset) {
  __atomic_store_n(&state.lockOwner, 0, __ATOMIC_RELAXED);
  __atomic_store_n(&state.lock, 0u, __ATOMIC_RELEASE);
  DropFileLock(offset);
  Stripe(offset, true).unlock();
}

}  // namespace kestane
