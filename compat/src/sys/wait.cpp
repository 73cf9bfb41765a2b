// WaitForSingleObject / WaitForMultipleObjects and CloseHandle.
#include <chrono>
#include <vector>

#include "compat/sys/lasterror.h"
#include "compat/sys/thread.h"
#include "kernel_object.h"

using compat::sys::DispatcherObject;
using compat::sys::KernelObject;
using compat::sys::SelfWaitingObject;

namespace {

// Waits under the dispatcher lock until ready() holds or the timeout passes.
template <typename Ready>
bool WaitUntil(std::unique_lock<std::mutex>& lock, DWORD milliseconds, Ready ready) {
  std::condition_variable& changed = compat::sys::DispatcherChanged();
  // INFINITE must be caught before the deadline is computed, since as a plain number it would end
  // the wait after about 49.7 days.
  if (milliseconds == INFINITE) {
    changed.wait(lock, ready);
    return true;
  }
  // A fixed deadline on the steady clock keeps unrelated wake-ups from extending the wait and
  // ignores changes of the system time. With 0 milliseconds the predicate is still tested, so the
  // call works as a poll.
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
  return changed.wait_until(lock, deadline, ready);
}

}  // namespace

BOOL CloseHandle(HANDLE handle) {
  if (!compat::sys::RemoveHandle(handle)) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  return TRUE;
}

DWORD WaitForSingleObject(HANDLE handle, DWORD milliseconds) {
  std::shared_ptr<KernelObject> object = compat::sys::LookupHandle(handle);
  // An unknown handle gives a null object, the cast then gives null too, and the call below
  // reports ERROR_INVALID_HANDLE.
  if (auto self = std::dynamic_pointer_cast<SelfWaitingObject>(object)) return self->Wait(milliseconds);
  return WaitForMultipleObjects(1, &handle, FALSE, milliseconds);
}

// Resolves every handle first, then waits under the dispatcher lock and acquires under that same
// lock, so no other thread can take an object between the test and the acquisition. The shared
// pointers keep the objects alive even if their handles are closed during the wait.
DWORD WaitForMultipleObjects(DWORD count, const HANDLE* handles, BOOL waitAll, DWORD milliseconds) {
  if (count == 0 || count > MAXIMUM_WAIT_OBJECTS || handles == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return WAIT_FAILED;
  }
  std::vector<std::shared_ptr<DispatcherObject>> objects;
  for (DWORD i = 0; i < count; ++i) {
    std::shared_ptr<KernelObject> object = compat::sys::LookupHandle(handles[i]);
    if (!object) {
      SetLastError(ERROR_INVALID_HANDLE);
      return WAIT_FAILED;
    }
    // Such an object waits by its own method rather than on the dispatcher's condition variable,
    // so it can be waited on alone but not combined with others.
    if (auto self = std::dynamic_pointer_cast<SelfWaitingObject>(object)) {
      if (count == 1) return self->Wait(milliseconds);
      SetLastError(ERROR_NOT_SUPPORTED);
      return WAIT_FAILED;
    }
    auto dispatcher = std::dynamic_pointer_cast<DispatcherObject>(object);
    if (!dispatcher) {  // a file mapping or a library cannot be waited on
      SetLastError(ERROR_INVALID_HANDLE);
      return WAIT_FAILED;
    }
    objects.push_back(std::move(dispatcher));
  }

  const DWORD self = GetCurrentThreadId();
  std::unique_lock<std::mutex> lock(compat::sys::DispatcherMutex());
  DWORD signalled = 0;
  // Only tests, never acquires: with waitAll nothing is taken until all objects are signalled at
  // the same moment. Otherwise the lowest signalled index wins.
  auto ready = [&] {
    if (waitAll) {
      for (const auto& object : objects)
        if (!object->IsSignaledFor(self)) return false;
      return true;
    }
    for (DWORD i = 0; i < count; ++i) {
      if (objects[i]->IsSignaledFor(self)) {
        signalled = i;
        return true;
      }
    }
    return false;
  };
  if (!WaitUntil(lock, milliseconds, ready)) return WAIT_TIMEOUT;

  if (waitAll) {
    bool abandoned = false;
    // Acquire stands left of the || so that it runs for each object, even after one was found
    // abandoned.
    for (const auto& object : objects) abandoned = object->Acquire(self) || abandoned;
    return abandoned ? WAIT_ABANDONED_0 : WAIT_OBJECT_0;
  }
  bool abandoned = objects[signalled]->Acquire(self);
  // The index is added to either base: handle 2 of 4 signalled returns WAIT_OBJECT_0 + 2, or
  // WAIT_ABANDONED_0 + 2 if Acquire reports it abandoned.
  return (abandoned ? WAIT_ABANDONED_0 : WAIT_OBJECT_0) + signalled;
}
