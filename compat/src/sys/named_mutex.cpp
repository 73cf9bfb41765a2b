// Mutexes: robust, recursive pthread mutexes, in a shared segment when named.
#include "compat/sys/named_mutex.h"

#include <cerrno>
#include <ctime>
#include <vector>

#include "compat/sys/lasterror.h"
#include "compat/sys/thread.h"
#include "kernel_object.h"
#include "object_names.h"
#include "shared_segment.h"

namespace compat::sys {
namespace {

// Memory of a mutex that was still owned when its last handle closed. The owning thread's robust
// list points into it, so it must stay mapped until the process ends.
std::mutex graveyardMutex;
std::vector<std::shared_ptr<void>> graveyard;

// Whichever constructor runs, mutex_ points into memory that either segment_ or local_ keeps
// alive, so waiting and releasing need not know which kind it is.
class MutexObject : public SelfWaitingObject {
 public:
  // A mutex of this process only.
  MutexObject() : local_(std::make_shared<pthread_mutex_t>()), mutex_(local_.get()) {
    pthread_mutexattr_t attributes;
    pthread_mutexattr_init(&attributes);
    // Recursive lets the owning thread lock again, each level needing its own release; robust
    // makes a lock return EOWNERDEAD after the owner died instead of blocking forever.
    pthread_mutexattr_settype(&attributes, PTHREAD_MUTEX_RECURSIVE);
    pthread_mutexattr_setrobust(&attributes, PTHREAD_MUTEX_ROBUST);
    pthread_mutex_init(mutex_, &attributes);
    pthread_mutexattr_destroy(&attributes);
  }
  // Uses the mutex in the segment's header without initialising it. segment_ must stay declared
  // before mutex_, whose initialiser reads through it.
  explicit MutexObject(std::shared_ptr<SharedSegment> segment)
      : segment_(std::move(segment)), mutex_(&segment_->Header()->mutex) {}

  ~MutexObject() override {
    std::lock_guard<std::mutex> lock(ownersMutex_);
    if (heldLevels_ == 0) return;
    std::lock_guard<std::mutex> keep(graveyardMutex);
    if (segment_) graveyard.push_back(segment_);
    if (local_) graveyard.push_back(local_);
  }

  DWORD Wait(DWORD milliseconds) override {
    int rc;
    if (milliseconds == INFINITE) {
      rc = pthread_mutex_lock(mutex_);
    } else if (milliseconds == 0) {
      rc = pthread_mutex_trylock(mutex_);
    } else {
      // The lock call takes an absolute time, on the monotonic clock so that setting the system
      // time cannot stretch or cut the wait. At 10.7 s, a wait of 2500 ms gives 12 s and
      // 1200000000 ns, carried over to 13 s and 200000000 ns.
      timespec deadline;
      clock_gettime(CLOCK_MONOTONIC, &deadline);
      deadline.tv_sec += milliseconds / 1000;
      deadline.tv_nsec += static_cast<long>(milliseconds % 1000) * 1000000L;
      if (deadline.tv_nsec >= 1000000000L) {
        deadline.tv_sec += 1;
        deadline.tv_nsec -= 1000000000L;
      }
      rc = pthread_mutex_clocklock(mutex_, CLOCK_MONOTONIC, &deadline);
    }
    // Unlocking without first marking the state consistent would make the mutex permanently
    // unusable.
    if (rc == EOWNERDEAD) {
      // The owner ended without releasing it: the caller owns it now, and is told so.
      pthread_mutex_consistent(mutex_);
      CountLevel(+1);
      return WAIT_ABANDONED;
    }
    if (rc == 0) {
      CountLevel(+1);
      return WAIT_OBJECT_0;
    }
    // EBUSY comes from the try with zero milliseconds, ETIMEDOUT from the timed lock.
    if (rc == EBUSY || rc == ETIMEDOUT) return WAIT_TIMEOUT;
    // The pthread calls return their error rather than setting errno, hence rc.
    SetLastError(compat::Win32ErrorFromErrno(rc));
    return WAIT_FAILED;
  }

  bool Release() {
    // The unlock fails when the calling thread is not the owner, and the count then stays as it
    // was.
    if (pthread_mutex_unlock(mutex_) != 0) return false;
    CountLevel(-1);
    return true;
  }

 private:
  // Needs its own lock: Release counts down after unlocking, when another thread may already own
  // the mutex and be counting up.
  void CountLevel(int change) {
    std::lock_guard<std::mutex> lock(ownersMutex_);
    heldLevels_ += change;
  }

  std::shared_ptr<SharedSegment> segment_;
  std::shared_ptr<pthread_mutex_t> local_;
  pthread_mutex_t* mutex_;
  std::mutex ownersMutex_;
  int heldLevels_ = 0;  // levels taken through this object and not released
};

HANDLE OpenOrCreate(BOOL initialOwner, LPCSTR name, bool create) {
  std::string fileName = ObjectFileName(name);
  if (fileName.empty()) {
    SetLastError(ERROR_INVALID_NAME);
    return nullptr;
  }
  SharedSegment::Result result =
      SharedSegment::Acquire(fileName, SegmentKind::Mutex, 0, create, true, kSharedObjectWaitMs);
  if (!result.segment) {
    SetLastError(result.error);
    return nullptr;
  }
  auto mutex = std::make_shared<MutexObject>(result.segment);
  // Ownership is asked for only on a mutex just created; for one that already existed,
  // initialOwner has no effect.
  if (result.outcome == SegmentOutcome::Created && initialOwner) mutex->Wait(INFINITE);
  HANDLE handle = InsertHandle(mutex);
  // ERROR_ALREADY_EXISTS accompanies a valid handle here, so callers must judge failure by the
  // null handle.
  SetLastError(result.outcome == SegmentOutcome::Opened ? ERROR_ALREADY_EXISTS : ERROR_SUCCESS);
  return handle;
}

}  // namespace
}  // namespace compat::sys

HANDLE CreateMutex(LPSECURITY_ATTRIBUTES, BOOL initialOwner, LPCSTR name) {
  using compat::sys::MutexObject;
  // Without a name there is no shared segment, and the mutex is reachable only through its handle.
  if (name == nullptr || *name == '\0') {
    auto mutex = std::make_shared<MutexObject>();
    if (initialOwner) mutex->Wait(INFINITE);
    SetLastError(ERROR_SUCCESS);
    return compat::sys::InsertHandle(mutex);
  }
  return compat::sys::OpenOrCreate(initialOwner, name, true);
}

HANDLE OpenMutex(DWORD, BOOL, LPCSTR name) {
  if (name == nullptr || *name == '\0') {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  HANDLE handle = compat::sys::OpenOrCreate(FALSE, name, false);
  // Finding an existing mutex is the expected result here, so the ERROR_ALREADY_EXISTS left by
  // OpenOrCreate is replaced.
  if (handle != nullptr) SetLastError(ERROR_SUCCESS);
  return handle;
}

BOOL ReleaseMutex(HANDLE mutex) {
  // Also null for a handle to another kind of object. The reference held here keeps the mutex
  // alive if another thread removes the handle meanwhile.
  auto object = compat::sys::LookupHandleAs<compat::sys::MutexObject>(mutex);
  if (!object) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  if (!object->Release()) {
    SetLastError(ERROR_NOT_OWNER);
    return FALSE;
  }
  return TRUE;
}
