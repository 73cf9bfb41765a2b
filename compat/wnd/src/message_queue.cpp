// Sending and posting messages, and the calls of the message loop.
#include <chrono>
#include <vector>

#include "compat/sys/lasterror.h"
#include "compat/sys/thread.h"
#include "compat/wnd/message_clock.h"
#include "compat/wnd/paint_api.h"
#include "compat/wnd/styles.h"
#include "cursor_state.h"
#include "input_state.h"
#include "frame_tracking.h"
#include "window_manager.h"

using namespace compat::wnd;

namespace {

// Carries messages between threads through one queue per thread, all guarded by the window
// manager's mutex. A send to the caller's own window runs the procedure directly; one to another
// thread goes on that thread's incoming list, and the sender, if it waits, answers sends to itself
// meanwhile. Posted messages are stamped here with time and pointer position and stay queued until
// NextMessage picks them. Quit, paint and timer messages are not queued but made from state when
// nothing posted fits. Window procedures called directly from here run with the mutex released,
// since they may call back into these functions.
MSG MakeMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  MSG msg{};
  msg.hwnd = window;
  msg.message = message;
  msg.wParam = wParam;
  msg.lParam = lParam;
  msg.time = static_cast<DWORD>(compat::MessageClockNow());
  msg.pt = compat::wnd::CursorPosition();
  return msg;
}

bool InRange(UINT message, UINT filterMin, UINT filterMax) {
  // Zero for both bounds means no filter at all, not a range holding only message 0.
  if (filterMin == 0 && filterMax == 0) return true;
  return message >= filterMin && message <= filterMax;
}

bool MatchesWindow(HWND messageWindow, HWND filter) {
  if (filter == nullptr) return true;
  // A filter of -1 takes only messages posted without a window; any other handle takes its own
  // messages and those of its descendants.
  if (filter == reinterpret_cast<HWND>(-1)) return messageWindow == nullptr;
  return messageWindow == filter || IsDescendantLocked(filter, messageWindow);
}

// Waits for the send to be answered, answering sends to the calling thread's own windows.
// Returns false when the deadline passed first.
bool AwaitAnswer(std::unique_lock<std::mutex>& lock, ThreadQueue& me, const std::shared_ptr<SentMessage>& sent,
                 const std::chrono::steady_clock::time_point* deadline) {
  // Incoming sends come before waiting, since two threads sending to each other would otherwise
  // block for good. The loop tests done again after each wake, because the same condition variable
  // also signals posts and other sends.
  while (!sent->done) {
    if (!me.incoming.empty()) {
      HandleOneIncoming(lock, me);
      continue;
    }
    if (deadline == nullptr) {
      me.wake.wait(lock);
    } else if (me.wake.wait_until(lock, *deadline) == std::cv_status::timeout && !sent->done) {
      return false;
    }
  }
  return true;
}

// Sent message to a window of another thread; false when the window is gone or its thread ended.
bool QueueSend(std::unique_lock<std::mutex>& lock, HWND window, UINT message, WPARAM wParam, LPARAM lParam,
               bool wait, const std::chrono::steady_clock::time_point* deadline, LRESULT& result) {
  Window* target = FindLocked(window);
  if (target == nullptr || !target->queue->alive) return false;
  auto sent = std::make_shared<SentMessage>();
  sent->window = window;
  sent->message = message;
  sent->wParam = wParam;
  sent->lParam = lParam;
  auto me = CurrentQueueLocked();
  // A notification leaves the sender unset, as nobody waits for its answer.
  if (wait) sent->sender = me;
  // The wait below lets go of the mutex, so the window may be destroyed meanwhile and target must
  // not be used after it. This shared pointer keeps the queue itself alive for the clean-up.
  auto targetQueue = target->queue;
  targetQueue->incoming.push_back(sent);
  targetQueue->wake.notify_all();
  if (!wait) return true;
  if (!AwaitAnswer(lock, *me, sent, deadline)) {
    // Given up: the owner must not answer into a send nobody waits for any more.
    auto& incoming = targetQueue->incoming;
    // If the send is no longer in the list, its thread has already taken it and nothing is erased;
    // done is set either way.
    for (auto it = incoming.begin(); it != incoming.end(); ++it) {
      if (*it == sent) {
        incoming.erase(it);
        break;
      }
    }
    sent->done = true;
    return false;
  }
  result = sent->result;
  return true;
}

// Waits for anything to arrive (or the next timer of the steady clock); the thread counts as idle
// meanwhile.
void WaitIdle(std::unique_lock<std::mutex>& lock, ThreadQueue& me) {
  // Set under the mutex and announced, so that WaitForInputIdle looks at this thread again.
  me.idle = true;
  Shared().idleChanged.notify_all();
  std::uint64_t due = 0;
  // With a manual clock, real time says nothing about when a timer is due, so the wait is
  // unbounded and AdvanceMessageClock wakes the queue instead. On the steady clock, a timer due at
  // 1500 when it is 1200 gives a wait of 300 ms; an overdue one gives 0, which keeps the unsigned
  // difference from wrapping.
  if (!compat::IsMessageClockManual() && NextTimerDueLocked(me, due)) {
    std::uint64_t now = compat::MessageClockNow();
    me.wake.wait_for(lock, std::chrono::milliseconds(due > now ? due - now : 0));
  } else {
    me.wake.wait(lock);
  }
  me.idle = false;
}

// The next message for the calling thread, in the order the system keeps: sent messages are
// handled first, then posted ones, then WM_QUIT, then WM_PAINT, then due timers.
bool NextMessage(MSG* out, HWND filter, UINT filterMin, UINT filterMax, bool remove, bool wait) {
  std::unique_lock<std::mutex> lock(Mutex());
  auto me = CurrentQueueLocked();
  // A message loop nested inside a window procedure leaves the retired surfaces alone; they are
  // let go only at depth zero.
  if (ProcedureDepth() == 0) me->retiredSurfaces.clear();
  for (;;) {
    while (!me->incoming.empty()) HandleOneIncoming(lock, *me);
    for (auto it = me->posted.begin(); it != me->posted.end(); ++it) {
      // A posted WM_QUIT passes any window filter but must still fit the message range.
      if ((it->message == WM_QUIT || MatchesWindow(it->hwnd, filter)) &&
          InRange(it->message, filterMin, filterMax)) {
        *out = *it;
        if (remove) {
          me->posted.erase(it);
          NoteRetrievedInput(*out);
        }
        // Recorded for a peek that removes nothing too, so GetMessageTime and GetMessagePos answer
        // for the message last seen.
        me->last = *out;
        return true;
      }
    }
    // Reached only when no posted message fits, so messages posted before or after PostQuitMessage
    // still come first. A range without WM_QUIT leaves the quit pending for a later call.
    if (me->quitPending && InRange(WM_QUIT, filterMin, filterMax)) {
      *out = MakeMessage(nullptr, WM_QUIT, static_cast<WPARAM>(me->quitCode), 0);
      if (remove) me->quitPending = false;
      me->last = *out;
      return true;
    }
    if (InRange(WM_PAINT, filterMin, filterMax)) {
      if (HWND window = FindWindowToPaintLocked(*me, filter)) {
        *out = MakeMessage(window, WM_PAINT, 0, 0);
        // Taking WM_PAINT clears only the internal request. The pending update stays until the
        // window paints or DispatchMessage drops it, so the same window can be found again.
        if (remove) FindLocked(window)->internalPaint = false;
        me->last = *out;
        return true;
      }
    }
    if (InRange(WM_TIMER, filterMin, filterMax)) {
      MSG timer{};
      if (TakeDueTimerLocked(*me, filter, remove, timer)) {
        *out = timer;
        me->last = *out;
        return true;
      }
    }
    if (!wait) return false;
    WaitIdle(lock, *me);
  }
}

}  // namespace

namespace compat::wnd {

void PostLocked(ThreadQueue& queue, HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  // Callers hold the mutex, which is not recursive, so nothing reached from MakeMessage may lock
  // it.
  queue.posted.push_back(MakeMessage(window, message, wParam, lParam));
  queue.wake.notify_all();
}

}  // namespace compat::wnd

namespace {

// Returns a copy, so a broadcast can call procedures without holding the mutex while windows come
// and go; each handle is looked up again when its turn comes.
std::vector<HWND> TopLevelWindows() {
  std::lock_guard<std::mutex> lock(Mutex());
  return Shared().topLevels;
}

}  // namespace

LRESULT SendMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (window == HWND_BROADCAST) {
    for (HWND top : TopLevelWindows()) SendMessage(top, message, wParam, lParam);
    return 0;
  }
  std::unique_lock<std::mutex> lock(Mutex());
  Window* target = FindLocked(window);
  if (target == nullptr) {
    lock.unlock();
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  if (target->queue == CurrentQueueLocked()) {
    lock.unlock();
    return CallProcedure(window, message, wParam, lParam);
  }
  LRESULT result = 0;
  // When the send cannot be delivered, result keeps its 0 and the caller sees that as the answer.
  QueueSend(lock, window, message, wParam, lParam, true, nullptr, result);
  return result;
}

LRESULT SendMessageTimeout(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT /*flags*/,
                           UINT timeoutMs, PDWORD_PTR result) {
  std::unique_lock<std::mutex> lock(Mutex());
  Window* target = FindLocked(window);
  if (target == nullptr) {
    lock.unlock();
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  LRESULT answer = 0;
  // The timeout has no effect on the caller's own windows: the procedure runs to its end right
  // here.
  if (target->queue == CurrentQueueLocked()) {
    lock.unlock();
    answer = CallProcedure(window, message, wParam, lParam);
  } else {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    if (!QueueSend(lock, window, message, wParam, lParam, true, &deadline, answer)) {
      lock.unlock();
      SetLastError(ERROR_TIMEOUT);
      return 0;
    }
  }
  if (result) *result = static_cast<DWORD_PTR>(answer);
  return 1;
}

BOOL SendNotifyMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  std::unique_lock<std::mutex> lock(Mutex());
  Window* target = FindLocked(window);
  if (target == nullptr) {
    lock.unlock();
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  if (target->queue == CurrentQueueLocked()) {
    lock.unlock();
    CallProcedure(window, message, wParam, lParam);
    return TRUE;
  }
  // Needed only to fill the parameter; a send that does not wait returns before any result is
  // written.
  LRESULT ignored = 0;
  return QueueSend(lock, window, message, wParam, lParam, false, nullptr, ignored) ? TRUE : FALSE;
}

BOOL PostMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (window == HWND_BROADCAST) {
    for (HWND top : TopLevelWindows()) PostMessage(top, message, wParam, lParam);
    return TRUE;
  }
  std::unique_lock<std::mutex> lock(Mutex());
  // Without a window the message goes to the calling thread's own queue. DispatchMessage drops
  // such messages, apart from timer callbacks, so the loop has to handle them itself.
  if (window == nullptr) {
    PostLocked(*CurrentQueueLocked(), nullptr, message, wParam, lParam);
    return TRUE;
  }
  Window* target = FindLocked(window);
  if (target == nullptr || !target->queue->alive) {
    lock.unlock();
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  PostLocked(*target->queue, window, message, wParam, lParam);
  return TRUE;
}

BOOL PostThreadMessage(DWORD threadId, UINT message, WPARAM wParam, LPARAM lParam) {
  std::unique_lock<std::mutex> lock(Mutex());
  auto& queues = Shared().queues;
  auto found = queues.find(threadId);
  // The table holds weak pointers, so an entry can outlast its queue; lock() then gives null. The
  // calling thread can still post to itself through CurrentQueueLocked.
  std::shared_ptr<ThreadQueue> queue = found == queues.end() ? nullptr : found->second.lock();
  if (!queue && threadId == GetCurrentThreadId()) queue = CurrentQueueLocked();
  if (!queue || !queue->alive) {
    lock.unlock();
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  PostLocked(*queue, nullptr, message, wParam, lParam);
  return TRUE;
}

void PostQuitMessage(int exitCode) {
  std::lock_guard<std::mutex> lock(Mutex());
  auto me = CurrentQueueLocked();
  // Only a flag and a code are kept, so a second call before the quit is taken replaces the exit
  // code.
  me->quitPending = true;
  me->quitCode = exitCode;
  me->wake.notify_all();
}

BOOL GetMessage(LPMSG message, HWND window, UINT filterMin, UINT filterMax) {
  if (window != nullptr && window != reinterpret_cast<HWND>(-1) && !IsWindow(window)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    // Neither TRUE nor FALSE: a loop that tests only for nonzero would take this error for a
    // message.
    return -1;
  }
  NextMessage(message, window, filterMin, filterMax, true, true);
  return message->message == WM_QUIT ? FALSE : TRUE;
}

BOOL PeekMessage(LPMSG message, HWND window, UINT filterMin, UINT filterMax, UINT removeFlags) {
  return NextMessage(message, window, filterMin, filterMax, (removeFlags & PM_REMOVE) != 0, false) ? TRUE : FALSE;
}

BOOL WaitMessage() {
  std::unique_lock<std::mutex> lock(Mutex());
  auto me = CurrentQueueLocked();
  while (!me->incoming.empty()) HandleOneIncoming(lock, *me);
  // Looked for and waited on under one lock: a message posted in between would otherwise go
  // unnoticed until the next one came.
  MSG due{};
  // The timer is looked at without being taken, so the GetMessage or PeekMessage that follows
  // still finds it.
  if (!me->posted.empty() || me->quitPending || FindWindowToPaintLocked(*me, nullptr) ||
      TakeDueTimerLocked(*me, nullptr, false, due)) {
    return TRUE;
  }
  WaitIdle(lock, *me);
  return TRUE;
}

LRESULT DispatchMessage(const MSG* message) {
  if (message == nullptr) return 0;
  // A timer with a callback bypasses the window procedure and needs no window.
  if (message->message == WM_TIMER && message->lParam != 0) {
    auto proc = reinterpret_cast<TIMERPROC>(message->lParam);
    // The timer may have been killed since the message was taken.
    proc(message->hwnd, WM_TIMER, message->wParam, static_cast<DWORD>(compat::MessageClockNow()));
    return 0;
  }
  if (message->hwnd == nullptr) return 0;
  if (compat::wnd::DispatchToFrameTracker(*message)) return 0;
  if (message->message != WM_PAINT) {
    return CallProcedure(message->hwnd, message->message, message->wParam, message->lParam);
  }
  unsigned paintsBefore = 0;
  {
    std::lock_guard<std::mutex> lock(Mutex());
    // The count tells whether the handler painted: 4 before and 4 after means it did not, and the
    // pending flags are cleared below; 5 after leaves them as they are. The window is looked up
    // again afterwards because the handler may have destroyed it.
    if (Window* window = FindLocked(message->hwnd)) paintsBefore = window->paintCount;
  }
  LRESULT result = CallProcedure(message->hwnd, message->message, message->wParam, message->lParam);
  // A WM_PAINT handler that did not paint at all would be asked again and again: what it left
  // is taken as painted, so a message loop never spins on one window. What a handler that did
  // paint invalidated meanwhile stays for the next WM_PAINT.
  std::lock_guard<std::mutex> lock(Mutex());
  if (Window* window = FindLocked(message->hwnd); window && window->paintCount == paintsBefore) {
    window->updatePending = false;
    window->erasePending = false;
    window->framePending = false;
    window->internalPaint = false;
  }
  return result;
}

DWORD GetQueueStatus(UINT flags) {
  std::unique_lock<std::mutex> lock(Mutex());
  auto me = CurrentQueueLocked();
  DWORD status = 0;
  if (!me->incoming.empty()) status |= QS_SENDMESSAGE;
  for (const MSG& msg : me->posted) {
    // The order of the tests matters: WM_MOUSEMOVE lies within the mouse range and would count as
    // a button if that range were tested first.
    if (msg.message >= WM_KEYFIRST && msg.message <= WM_KEYLAST) status |= QS_KEY;
    else if (msg.message == WM_MOUSEMOVE) status |= QS_MOUSEMOVE;
    else if (msg.message >= WM_MOUSEFIRST && msg.message <= WM_MOUSELAST) status |= QS_MOUSEBUTTON;
    else status |= QS_POSTMESSAGE;
  }
  if (FindWindowToPaintLocked(*me, nullptr)) status |= QS_PAINT;
  std::uint64_t due = 0;
  if (NextTimerDueLocked(*me, due) && due <= compat::MessageClockNow()) status |= QS_TIMER;
  status &= flags;
  // Both halves carry the same bits: QS_TIMER alone, 0x10, gives 0x00100010.
  return (status << 16) | status;
}

DWORD GetMessageTime() {
  std::lock_guard<std::mutex> lock(Mutex());
  return CurrentQueueLocked()->last.time;
}

DWORD GetMessagePos() {
  std::lock_guard<std::mutex> lock(Mutex());
  POINT pt = CurrentQueueLocked()->last.pt;
  // Each coordinate is cut to 16 bits, x in the low half: (10, 20) gives 0x0014000A. Negative
  // positions need sign extension when read back.
  return static_cast<DWORD>(MAKELONG(pt.x, pt.y));
}

namespace compat {

int PumpPendingMessages() { return PumpPendingMessages([](MSG&) { return false; }); }

int PumpPendingMessages(const std::function<bool(MSG&)>& preTranslate) {
  int handled = 0;
  MSG msg{};
  // Peeks without removing first, so that a WM_QUIT found here stays for the outer message loop.
  while (PeekMessage(&msg, nullptr, 0, 0, PM_NOREMOVE)) {
    if (msg.message == WM_QUIT) break;
    // Sends are handled inside each peek and may change what is waiting, so the second look can
    // find nothing, or find a quit, which is then put back with its exit code.
    if (!PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) continue;
    if (msg.message == WM_QUIT) {
      PostQuitMessage(static_cast<int>(msg.wParam));
      break;
    }
    if (!preTranslate(msg)) {
      TranslateMessage(&msg);
      DispatchMessage(&msg);
    }
    ++handled;
  }
  return handled;
}

bool PumpMessagesUntil(const std::function<bool()>& condition, unsigned timeoutMs) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  for (;;) {
    // Pumping and testing come before the deadline check, so even a timeout of 0 gives the
    // condition one try.
    PumpPendingMessages();
    if (condition()) return true;
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::unique_lock<std::mutex> lock(Mutex());
    auto me = CurrentQueueLocked();
    if (me->incoming.empty() && me->posted.empty()) {
      // Bounded, so a condition made true without any message to this thread is seen too.
      me->wake.wait_for(lock, std::chrono::milliseconds(5));
    }
  }
}

bool WaitForInputIdle(DWORD threadId, unsigned timeoutMs) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  std::unique_lock<std::mutex> lock(Mutex());
  for (;;) {
    // Looked up afresh each round, as the thread may end while this one waits.
    auto found = Shared().queues.find(threadId);
    std::shared_ptr<ThreadQueue> queue = found == Shared().queues.end() ? nullptr : found->second.lock();
    if (!queue || !queue->alive) return false;
    // The idle flag alone is not enough: a message just posted leaves it set until the thread has
    // woken and got the mutex back.
    bool settled = queue->idle && queue->posted.empty() && queue->incoming.empty() && !queue->quitPending &&
                   FindWindowToPaintLocked(*queue, nullptr) == nullptr;
    if (settled) return true;
    if (Shared().idleChanged.wait_until(lock, deadline) == std::cv_status::timeout) {
      // One last look: the thread may have settled just as the time ran out.
      return queue->idle && queue->posted.empty() && queue->incoming.empty() &&
             FindWindowToPaintLocked(*queue, nullptr) == nullptr;
    }
  }
}

}  // namespace compat
