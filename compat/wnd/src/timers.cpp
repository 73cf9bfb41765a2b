// Timers on the message clock. WM_TIMER is made when the thread asks for messages and a timer of
// its own is due; it is never queued, so a killed timer cannot fire afterwards.
#include <algorithm>

#include "compat/sys/lasterror.h"
#include "compat/wnd/message_clock.h"
#include "window_manager.h"

using namespace compat::wnd;

namespace compat::wnd {

// Keeps a shared list of timers, each tied to the message queue of the thread that set it, and
// makes WM_TIMER messages from those that are due. SetTimer and KillTimer take the mutex
// themselves; the functions ending in Locked expect the caller to hold it. TakeDueTimerLocked
// picks a due timer and moves it to its next period, and NextTimerDueLocked gives the nearest due
// time of a queue.
void KillWindowTimersLocked(HWND window) {
  auto& timers = Shared().timers;
  timers.erase(std::remove_if(timers.begin(), timers.end(), [&](const Timer& timer) { return timer.window == window; }),
               timers.end());
}

bool TakeDueTimerLocked(ThreadQueue& queue, HWND filter, bool remove, MSG& message) {
  std::uint64_t now = compat::MessageClockNow();
  Timer* earliest = nullptr;
  for (Timer& timer : Shared().timers) {
    if (timer.queue.get() != &queue || timer.due > now) continue;
    if (filter == reinterpret_cast<HWND>(-1)) {
      if (timer.window != nullptr) continue;  // thread messages only
    } else if (filter != nullptr && timer.window != filter && !IsDescendantLocked(filter, timer.window)) {
      continue;
    }
    // The longest overdue timer wins, and order settles ties. A taken timer gets a new, higher
    // order, so two timers due at the same moment take turns.
    if (earliest == nullptr || timer.due < earliest->due ||
        (timer.due == earliest->due && timer.order < earliest->order)) {
      earliest = &timer;
    }
  }
  if (earliest == nullptr) return false;
  message = MSG{};
  message.hwnd = earliest->window;
  message.message = WM_TIMER;
  message.wParam = earliest->id;
  message.lParam = reinterpret_cast<LPARAM>(earliest->proc);
  message.time = static_cast<DWORD>(now);
  // A peek without removal leaves the due time alone, so the next call finds the timer still due.
  if (remove) {
    // One WM_TIMER however late the thread asks: the next is due one period from now.
    earliest->due = now + earliest->elapse;
    earliest->order = Shared().nextTimerOrder++;
  }
  return true;
}

// due is written only when the queue has a timer; on false it keeps the caller's value.
bool NextTimerDueLocked(const ThreadQueue& queue, std::uint64_t& due) {
  bool any = false;
  for (const Timer& timer : Shared().timers) {
    if (timer.queue.get() != &queue) continue;
    if (!any || timer.due < due) due = timer.due;
    any = true;
  }
  return any;
}

}  // namespace compat::wnd

UINT_PTR SetTimer(HWND window, UINT_PTR id, UINT elapseMs, TIMERPROC procedure) {
  std::unique_lock<std::mutex> lock(Mutex());
  State& state = Shared();
  auto me = CurrentQueueLocked();
  if (window != nullptr) {
    Window* target = FindLocked(window);
    // A window's timer can be set only by the thread that owns the window.
    if (target == nullptr || target->queue != me) {
      lock.unlock();
      SetLastError(target == nullptr ? ERROR_INVALID_WINDOW_HANDLE : ERROR_ACCESS_DENIED);
      return 0;
    }
  }
  // An interval of 0 becomes USER_TIMER_MINIMUM, 10 ms, so a timer is not due again at once.
  elapseMs = std::clamp<UINT>(elapseMs, USER_TIMER_MINIMUM, USER_TIMER_MAXIMUM);
  std::uint64_t now = compat::MessageClockNow();
  for (Timer& timer : state.timers) {
    // Setting a known timer again restarts its period instead of adding a second one. Id 0 without
    // a window never matches, so it makes a new timer.
    if (timer.queue == me && timer.window == window && timer.id == id && (window != nullptr || id != 0)) {
      timer.elapse = elapseMs;
      timer.due = now + elapseMs;
      timer.order = state.nextTimerOrder++;
      timer.proc = procedure;
      me->wake.notify_all();
      return window != nullptr ? id : timer.id;
    }
  }
  Timer timer;
  timer.window = window;
  // A new timer without a window gets a generated id, whatever id was passed; the caller needs the
  // returned one to kill it.
  timer.id = window != nullptr ? id : state.nextThreadTimerId++;
  timer.elapse = elapseMs;
  timer.due = now + elapseMs;
  timer.order = state.nextTimerOrder++;
  timer.proc = procedure;
  timer.queue = me;
  state.timers.push_back(timer);
  me->wake.notify_all();
  // 0 means failure, so a new window timer with id 0 reports 1 while its stored id stays 0.
  return window != nullptr && id == 0 ? 1 : timer.id;
}

BOOL KillTimer(HWND window, UINT_PTR id) {
  std::lock_guard<std::mutex> lock(Mutex());
  auto& timers = Shared().timers;
  auto me = CurrentQueueLocked();
  auto found = std::find_if(timers.begin(), timers.end(), [&](const Timer& timer) {
    // Window timers match by window and id alone; timers without a window must belong to the
    // calling thread.
    return timer.window == window && timer.id == id && (window != nullptr || timer.queue == me);
  });
  if (found == timers.end()) return FALSE;
  timers.erase(found);
  return TRUE;
}
