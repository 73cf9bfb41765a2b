// Kernel objects behind HANDLE values: a process-wide handle table and the dispatcher lock under
// which every waitable object of this process changes its signalled state.
#pragma once

#include <condition_variable>
#include <memory>
#include <mutex>

#include "compat/sys/handle.h"

namespace compat::sys {

class KernelObject {
 public:
  virtual ~KernelObject() = default;
};

// An object whose signalled state lives under the dispatcher lock, so that one wait can watch
// several of them at once.
class DispatcherObject : public KernelObject {
 public:
  // Both are called with the dispatcher lock held.
  virtual bool IsSignaledFor(DWORD threadId) const = 0;
  // The wait that saw the object signalled takes it: an auto-reset event resets, a mutex is owned.
  // Returns true when the object was abandoned by its previous owner.
  virtual bool Acquire(DWORD threadId) {
    (void)threadId;
    return false;
  }
};

// An object with a wait of its own (a mutex shared with other processes): it can be waited on
// only alone.
class SelfWaitingObject : public KernelObject {
 public:
  virtual DWORD Wait(DWORD milliseconds) = 0;
};

std::mutex& DispatcherMutex();
// Notified (all waiters) whenever a dispatcher object may have become signalled.
std::condition_variable& DispatcherChanged();

// Stores the object and returns a new handle for it; handle values are never reused.
HANDLE InsertHandle(std::shared_ptr<KernelObject> object);
std::shared_ptr<KernelObject> LookupHandle(HANDLE handle);
template <typename T>
std::shared_ptr<T> LookupHandleAs(HANDLE handle) {
  return std::dynamic_pointer_cast<T>(LookupHandle(handle));
}
// Removes the handle; the object lives on while other references hold it.
bool RemoveHandle(HANDLE handle);

}  // namespace compat::sys
