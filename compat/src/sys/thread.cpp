// Threads: std::thread behind CreateThread, with a handle that is signalled when the thread ends.
#include "compat/sys/thread.h"

#include <sys/types.h>
#include <unistd.h>

#include <system_error>
#include <thread>

#include "compat/sys/lasterror.h"
#include "kernel_object.h"

namespace compat::sys {

// Shared by the handle table and the running thread, so either may let go first: a closed handle
// does not end the thread, and an ended thread can still be asked for its exit code.
class ThreadObject : public DispatcherObject {
 public:
  // All members are used with the dispatcher lock held.
  bool IsSignaledFor(DWORD) const override { return finished; }

  bool started = false;  // false while held back by CREATE_SUSPENDED
  bool finished = false;
  DWORD threadId = 0;
  // Reads as STILL_ACTIVE until the routine returns; a routine that returns that same value cannot
  // be told from a running one by the exit code alone.
  DWORD exitCode = STILL_ACTIVE;
  int priority = THREAD_PRIORITY_NORMAL;
};

}  // namespace compat::sys

using compat::sys::ThreadObject;

// Starts a detached std::thread that publishes its id, waits until it is marked started and then
// runs the routine. The security attributes and stack size are ignored. The call returns only
// after the id is known, even for a suspended thread, which by then exists but has not entered its
// routine.
HANDLE CreateThread(LPSECURITY_ATTRIBUTES, size_t, LPTHREAD_START_ROUTINE routine, LPVOID parameter,
                    DWORD creationFlags, LPDWORD threadId) {
  if (routine == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  auto state = std::make_shared<ThreadObject>();
  state->started = (creationFlags & CREATE_SUSPENDED) == 0;
  std::mutex& dispatcher = compat::sys::DispatcherMutex();
  std::condition_variable& changed = compat::sys::DispatcherChanged();
  try {
    // The state is captured by value, which keeps it alive until the thread has stored its result,
    // even if the caller has closed the handle by then.
    std::thread([state, routine, parameter, &dispatcher, &changed] {
      {
        std::unique_lock<std::mutex> lock(dispatcher);
        state->threadId = GetCurrentThreadId();
        changed.notify_all();
        // Wakes at once unless created suspended; otherwise ResumeThread sets started. The
        // condition variable is shared by all dispatcher objects, so the predicate filters out
        // wake-ups meant for others.
        changed.wait(lock, [&] { return state->started; });
      }
      DWORD result = routine(parameter);
      {
        // Exit code and finished change under one lock, so a waiter that sees the thread signalled
        // also reads its final exit code.
        std::lock_guard<std::mutex> lock(dispatcher);
        state->exitCode = result;
        state->finished = true;
      }
      changed.notify_all();
    }).detach();
  } catch (const std::system_error&) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  {
    // The id is known once the thread has begun; callers may use it at once.
    std::unique_lock<std::mutex> lock(dispatcher);
    // Zero means "not begun yet", which works because a Linux thread id is never 0.
    changed.wait(lock, [&] { return state->threadId != 0; });
    if (threadId != nullptr) *threadId = state->threadId;
  }
  SetLastError(ERROR_SUCCESS);
  return compat::sys::InsertHandle(state);
}

// There is no nested suspend count: the first call on a held-back thread returns 1 and releases
// it, later calls return 0 and change nothing.
DWORD ResumeThread(HANDLE thread) {
  auto state = compat::sys::LookupHandleAs<ThreadObject>(thread);
  if (!state) {
    SetLastError(ERROR_INVALID_HANDLE);
    return static_cast<DWORD>(-1);
  }
  DWORD previous;
  {
    std::lock_guard<std::mutex> lock(compat::sys::DispatcherMutex());
    previous = state->started ? 0 : 1;
    state->started = true;
  }
  compat::sys::DispatcherChanged().notify_all();
  return previous;
}

BOOL GetExitCodeThread(HANDLE thread, LPDWORD exitCode) {
  auto state = compat::sys::LookupHandleAs<ThreadObject>(thread);
  if (!state || exitCode == nullptr) {
    // A bad handle is reported ahead of a null exitCode when both are wrong.
    SetLastError(state ? ERROR_INVALID_PARAMETER : ERROR_INVALID_HANDLE);
    return FALSE;
  }
  std::lock_guard<std::mutex> lock(compat::sys::DispatcherMutex());
  *exitCode = state->exitCode;
  return TRUE;
}

BOOL SetThreadPriority(HANDLE thread, int priority) {
  auto state = compat::sys::LookupHandleAs<ThreadObject>(thread);
  if (!state) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  std::lock_guard<std::mutex> lock(compat::sys::DispatcherMutex());
  // The value is only remembered for GetThreadPriority; the scheduling of the underlying thread is
  // not touched.
  state->priority = priority;
  return TRUE;
}

int GetThreadPriority(HANDLE thread) {
  auto state = compat::sys::LookupHandleAs<ThreadObject>(thread);
  if (!state) {
    SetLastError(ERROR_INVALID_HANDLE);
    return 0x7FFFFFFF;  // THREAD_PRIORITY_ERROR_RETURN
  }
  std::lock_guard<std::mutex> lock(compat::sys::DispatcherMutex());
  return state->priority;
}

DWORD GetCurrentThreadId() {
  // Cached per thread, so the system call is made once in each thread.
  thread_local const DWORD id = static_cast<DWORD>(gettid());
  return id;
}

DWORD GetCurrentProcessId() { return static_cast<DWORD>(getpid()); }
