#include "RecordLock.h"

#include <sched.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace kestane {
namespace {

// Spins before yielding the processor, and yields before asking whether the holder still lives.
constexpr unsigned kSpinsBeforeYield = 64;
constexpr unsigned kYieldsBeforeOwnerCheck = 2000;

inline void CpuRelax() {
#if defined(__x86_64__) || defined(__i386__)
  __builtin_ia32_pause();
#endif
}

bool ProcessIsGone(std::int32_t pid) {
  if (pid <= 0) return false;
  return kill(pid, 0) != 0 && errno == ESRCH;
}

class Backoff {
 public:
  // True when it is time to check the holder.
  bool Wait() {
    if (++spins_ < kSpinsBeforeYield) {
      CpuRelax();
      return false;
    }
    sched_yield();
    if (++yields_ < kYieldsBeforeOwnerCheck) return false;
    yields_ = 0;
    return true;
  }

 private:
  unsigned spins_ = 0;
  unsigned yields_ = 0;
};

}  // namespace

std::uint32_t LoadAcquire(const std::uint32_t& word) { return __atomic_load_n(&word, __ATOMIC_ACQUIRE); }
void StoreRelease(std::uint32_t& word, std::uint32_t value) { __atomic_store_n(&word, value, __ATOMIC_RELEASE); }

void LockSlot(SlotHeader& slot) {
  Backoff backoff;
  for (;;) {
    std::uint32_t seq = __atomic_load_n(&slot.sequence, __ATOMIC_RELAXED);
    if ((seq & 1u) == 0) {
      if (__atomic_compare_exchange_n(&slot.sequence, &seq, seq + 1, false, __ATOMIC_ACQUIRE, __ATOMIC_RELAXED)) {
        __atomic_store_n(&slot.owner, static_cast<std::int32_t>(getpid()), __ATOMIC_RELAXED);
        return;
      }
      continue;
    }
    if (backoff.Wait() && ProcessIsGone(__atomic_load_n(&slot.owner, __ATOMIC_RELAXED))) {
      // The writer died inside: take the lock over (the sequence stays odd, now ours).
      if (__atomic_compare_exchange_n(&slot.sequence, &seq, seq + 2, false, __ATOMIC_ACQUIRE, __ATOMIC_RELAXED)) {
        __atomic_store_n(&slot.owner, static_cast<std::int32_t>(getpid()), __ATOMIC_RELAXED);
        return;
      }
    }
  }
}

void UnlockSlot(SlotHeader& slot) {
  __atomic_store_n(&slot.owner, 0, __ATOMIC_RELAXED);
  std::uint32_t seq = __atomic_load_n(&slot.sequence, __ATOMIC_RELAXED);
  __atomic_store_n(&slot.sequence, seq + 1, __ATOMIC_RELEASE);
}

void ReadSlot(const SlotHeader& slot, const std::uint8_t* record, size_t offset, size_t size, void* out) {
  Backoff backoff;
  for (;;) {
    std::uint32_t before = __atomic_load_n(&slot.sequence, __ATOMIC_ACQUIRE);
    if (before & 1u) {
      if (backoff.Wait() && ProcessIsGone(__atomic_load_n(&slot.owner, __ATOMIC_RELAXED))) {
        std::memcpy(out, record + offset, size);  // what the dead writer left; the next writer repairs
        return;
      }
      continue;
    }
    // Byte-wise volatile copy: the writer may change these bytes meanwhile; the check below
    // throws such a copy away.
    const volatile std::uint8_t* from = record + offset;
    auto* to = static_cast<std::uint8_t*>(out);
    for (size_t i = 0; i < size; ++i) to[i] = from[i];
    __atomic_thread_fence(__ATOMIC_ACQUIRE);
    std::uint32_t after = __atomic_load_n(&slot.sequence, __ATOMIC_RELAXED);
    if (before == after) return;
  }
}

void LockTable(TableState& state) {
  Backoff backoff;
  for (;;) {
    std::uint32_t expected = 0;
    if (__atomic_compare_exchange_n(&state.lock, &expected, 1u, false, __ATOMIC_ACQUIRE, __ATOMIC_RELAXED)) {
      __atomic_store_n(&state.lockOwner, static_cast<std::int32_t>(getpid()), __ATOMIC_RELAXED);
      return;
    }
    std::int32_t holder = __atomic_load_n(&state.lockOwner, __ATOMIC_RELAXED);
    if (backoff.Wait() && ProcessIsGone(holder)) {
      // Taken over from a dead holder; the exchange lets only one of several waiters win.
      if (__atomic_compare_exchange_n(&state.lockOwner, &holder, static_cast<std::int32_t>(getpid()), false,
                                      __ATOMIC_ACQUIRE, __ATOMIC_RELAXED)) {
        return;
      }
    }
  }
}

void UnlockTable(TableState& state) {
  __atomic_store_n(&state.lockOwner, 0, __ATOMIC_RELAXED);
  __atomic_store_n(&state.lock, 0u, __ATOMIC_RELEASE);
}

}  // namespace kestane
