// Shared state of the window manager and the per-thread queues.
#include "window_manager.h"

#include <algorithm>

#include "compat/sys/lasterror.h"
#include "compat/sys/thread.h"

namespace compat::wnd {

// Keeps the process-wide window table and one message queue per thread, and runs window
// procedures. The functions ending in Locked call each other without taking Mutex(), which is not
// recursive, so their caller must already hold it. A message from another thread sits in the
// queue's incoming list until HandleOneIncoming runs it through CallProcedure with the lock
// released, then marks it done and wakes the sender. When a thread ends, its queue holder fails
// the messages still waiting and removes the thread's windows and timers.
State& Shared() {
  static State* state = new State;
  return *state;
}

namespace {

// A thread's windows die with it: messages sent to them from then on fail at once.
void EndThreadQueue(const std::shared_ptr<ThreadQueue>& queue) {
  std::vector<CWnd*> permanents;
  std::vector<CWnd*> temporaries;
  {
    std::lock_guard<std::mutex> lock(Mutex());
    State& state = Shared();
    queue->alive = false;
    for (auto& sent : queue->incoming) {
      // The procedure never runs for these, so a waiting sender wakes to the initial result, 0.
      sent->done = true;
      if (sent->sender) sent->sender->wake.notify_all();
    }
    queue->incoming.clear();
    queue->posted.clear();
    state.timers.erase(std::remove_if(state.timers.begin(), state.timers.end(),
                                      [&](const Timer& timer) { return timer.queue == queue; }),
                       state.timers.end());
    // Handles are gathered first because erasing from the map inside the loop over it would
    // invalidate the loop's iterator.
    std::vector<HWND> gone;
    for (auto& [handle, window] : state.windows) {
      if (window->queue == queue) gone.push_back(handle);
    }
    for (HWND handle : gone) {
      Window* window = FindLocked(handle);
      if (window == nullptr) continue;
      ForgetInputStateLocked(handle);
      if (window->object) permanents.push_back(window->object);
      if (window->temporary) temporaries.push_back(window->temporary);
      auto& siblings = SiblingsLocked(window);
      siblings.erase(std::remove(siblings.begin(), siblings.end(), handle), siblings.end());
    }
    // Records go only after all sibling lists are updated: SiblingsLocked finds the list through
    // the parent's record, and with that gone it would fall back to the top-level list.
    for (HWND handle : gone) EraseWindowLocked(handle);
    state.queues.erase(queue->threadId);
  }
  // Runs after the lock is released. The shorter list is padded with null: 3 permanents and 1
  // temporary give (p0, t0), (p1, null), (p2, null).
  for (size_t i = 0; i < std::max(permanents.size(), temporaries.size()); ++i) {
    DetachObjects(i < permanents.size() ? permanents[i] : nullptr,
                  i < temporaries.size() ? temporaries[i] : nullptr);
  }
}

// As a thread_local its destructor runs at thread exit, which is what triggers the cleanup; a
// thread that never asked for a queue has nothing to end.
struct QueueHolder {
  std::shared_ptr<ThreadQueue> queue;
  ~QueueHolder() {
    if (queue) EndThreadQueue(queue);
  }
};

thread_local QueueHolder t_queue;

}  // namespace

std::shared_ptr<ThreadQueue> CurrentQueueLocked() {
  if (!t_queue.queue) {
    auto queue = std::make_shared<ThreadQueue>();
    queue->threadId = GetCurrentThreadId();
    Shared().queues[queue->threadId] = queue;
    t_queue.queue = queue;
  }
  return t_queue.queue;
}

void WakeAllQueuesLocked() {
  for (auto& [id, weak] : Shared().queues) {
    if (auto queue = weak.lock()) queue->wake.notify_all();
  }
}

Window* FindLocked(HWND window) {
  if (window == nullptr) return nullptr;
  auto& windows = Shared().windows;
  auto found = windows.find(window);
  return found == windows.end() ? nullptr : found->second.get();
}

void EraseWindowLocked(HWND window) {
  State& state = Shared();
  // The count moves only when a record was really removed, so erasing an unknown handle changes
  // nothing.
  if (state.windows.erase(window) != 0) state.windowsRemoved.fetch_add(1, std::memory_order_release);
}

bool IsVisibleLocked(const Window* window) {
  while (window != nullptr) {
    if ((window->style & WS_VISIBLE) == 0 || (window->style & WS_MINIMIZE) != 0 || !window->redrawEnabled) {
      return false;
    }
    if (window->parent == nullptr) return true;
    window = FindLocked(window->parent);
  }
  return false;
}

bool IsDescendantLocked(HWND ancestor, HWND window) {
  const Window* current = FindLocked(window);
  while (current != nullptr && current->parent != nullptr) {
    if (current->parent == ancestor) return true;
    current = FindLocked(current->parent);
  }
  return false;
}

// Climbs by mutual recursion with ClientOriginLocked. A child at (10, 10) in a top-level window at
// (100, 50) whose client area starts at (4, 23) has its origin at (114, 83).
POINT WindowOriginLocked(const Window* window) {
  POINT origin{window->rect.left, window->rect.top};
  if (const Window* parent = FindLocked(window->parent)) {
    POINT parentClient = ClientOriginLocked(parent);
    origin.x += parentClient.x;
    origin.y += parentClient.y;
  }
  return origin;
}

POINT ClientOriginLocked(const Window* window) {
  POINT origin = WindowOriginLocked(window);
  origin.x += window->client.left;
  origin.y += window->client.top;
  return origin;
}

std::vector<HWND>& SiblingsLocked(Window* window) {
  if (Window* parent = FindLocked(window->parent)) return parent->children;
  return Shared().topLevels;
}

namespace {
thread_local int t_procedureDepth = 0;

struct DepthScope {
  DepthScope() { ++t_procedureDepth; }
  ~DepthScope() { --t_procedureDepth; }
  DepthScope(const DepthScope&) = delete;
  DepthScope& operator=(const DepthScope&) = delete;
};
}  // namespace

int ProcedureDepth() { return t_procedureDepth; }

LRESULT CallProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  DepthScope depth;
  WNDPROC proc = nullptr;
  {
    std::lock_guard<std::mutex> lock(Mutex());
    Window* found = FindLocked(window);
    if (found == nullptr) {
      SetLastError(ERROR_INVALID_WINDOW_HANDLE);
      return 0;
    }
    // Copied out under the lock, because the procedure may itself call functions that take the
    // mutex.
    proc = found->proc;
  }
  if (proc == nullptr) return DefWindowProc(window, message, wParam, lParam);
  return proc(window, message, wParam, lParam);
}

namespace {
thread_local std::vector<std::shared_ptr<SentMessage>> t_handling;
}

// The incoming list must not be empty. t_handling is a stack since a procedure can handle further
// messages before it returns.
void HandleOneIncoming(std::unique_lock<std::mutex>& lock, ThreadQueue& queue) {
  std::shared_ptr<SentMessage> sent = queue.incoming.front();
  queue.incoming.pop_front();
  t_handling.push_back(sent);
  lock.unlock();
  LRESULT result = CallProcedure(sent->window, sent->message, sent->wParam, sent->lParam);
  lock.lock();
  t_handling.pop_back();
  // ReplyMessage may have answered while the procedure ran; that earlier result stands.
  if (!sent->done) {
    sent->result = result;
    sent->done = true;
    if (sent->sender) sent->sender->wake.notify_all();
  }
}

}  // namespace compat::wnd

using namespace compat::wnd;

BOOL InSendMessage() {
  std::lock_guard<std::mutex> lock(Mutex());
  return !t_handling.empty() && t_handling.back()->sender != nullptr;
}

BOOL ReplyMessage(LRESULT result) {
  std::lock_guard<std::mutex> lock(Mutex());
  if (t_handling.empty() || t_handling.back()->done) return FALSE;
  auto& sent = t_handling.back();
  sent->result = result;
  sent->done = true;
  if (sent->sender) sent->sender->wake.notify_all();
  return TRUE;
}
