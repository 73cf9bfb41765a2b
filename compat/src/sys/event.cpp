// Manual- and auto-reset events.
#include "compat/sys/event.h"

#include "compat/sys/lasterror.h"
#include "kernel_object.h"

namespace {

// An event's state for the shared wait machinery. A manual-reset event stays signalled until
// Reset, while an auto-reset one is cleared by the Acquire that consumes it.
class Event : public compat::sys::DispatcherObject {
 public:
  Event(bool manualReset, bool signalled) : manualReset_(manualReset), signalled_(signalled) {}

  // All members are used with the dispatcher lock held.
  bool IsSignaledFor(DWORD) const override { return signalled_; }
  bool Acquire(DWORD) override {
    if (!manualReset_) signalled_ = false;
    return false;
  }
  void Set() { signalled_ = true; }
  void Reset() { signalled_ = false; }

 private:
  const bool manualReset_;
  bool signalled_;
};

// Applies a change under the dispatcher lock, then wakes the waiters after releasing it so that
// they do not run straight into a held mutex. All of them are woken, as they share one condition.
template <typename Change>
BOOL ChangeEvent(HANDLE handle, Change change) {
  auto event = compat::sys::LookupHandleAs<Event>(handle);
  if (!event) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  {
    std::lock_guard<std::mutex> lock(compat::sys::DispatcherMutex());
    change(*event);
  }
  compat::sys::DispatcherChanged().notify_all();
  return TRUE;
}

}  // namespace

HANDLE CreateEvent(LPSECURITY_ATTRIBUTES, BOOL manualReset, BOOL initialState, LPCSTR name) {
  // Only unnamed events are made; a name is refused rather than silently giving an event no other
  // process shares.
  if (name != nullptr && *name != '\0') {
    SetLastError(ERROR_NOT_SUPPORTED);
    return nullptr;
  }
  SetLastError(ERROR_SUCCESS);
  return compat::sys::InsertHandle(std::make_shared<Event>(manualReset != FALSE, initialState != FALSE));
}

BOOL SetEvent(HANDLE event) {
  return ChangeEvent(event, [](Event& e) { e.Set(); });
}

BOOL ResetEvent(HANDLE event) {
  return ChangeEvent(event, [](Event& e) { e.Reset(); });
}
