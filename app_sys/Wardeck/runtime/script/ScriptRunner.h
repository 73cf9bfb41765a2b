// The per-view script runner: one Lua 5.1 state, a queue of display-script requests and one
// worker thread that runs them in batches. Synchronous runs happen on the calling thread.
//
// Threads: the user-interface thread runs synchronous scripts, queues, removes and runs script
// files; the worker runs batches. Locks go batch, queue, state; every use of the Lua state holds
// the state lock. While the user-interface thread waits here it keeps answering messages sent to
// its windows from other threads, so a worker script that calls into a window never meets it
// waiting for that script.
#pragma once

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

#include "compat/wintypes.h"

struct lua_State;
class CGWnd;

// Results of CScriptRunner::RunScriptFile beside the script's own result.
constexpr int kScriptFileBadArgument = -1;  // no name or no message buffer
constexpr int kScriptFileNoRoot = -2;       // KVROOT is not set
constexpr int kScriptFileNotRun = -3;       // not a bare name, path too long, or the file cannot be read
constexpr int kScriptFileLoadError = -4;    // the file does not compile
constexpr int kScriptFileRunError = -5;     // the script raised an error or was stopped
// What a script file gives when it does not call dac.setresult.
constexpr int kNoScriptResult = 0;
// Default limit of one run's own work (time in the library's waiting functions not counted).
constexpr DWORD kDefaultScriptBusyLimitMs = 10000;

namespace wardeck::script {
// A recursive lock whose waits on the user-interface thread keep answering sent messages.
class PumpingLock {
 public:
  // pumpSent: answer messages sent to the calling thread's windows while waiting. False, not
  // taken, when the holder is a thread whose call this thread is answering now: that holder
  // waits for this thread, so waiting for it would never end.
  bool Lock(bool pumpSent);
  void Unlock();
  bool HeldByCaller();

 private:
  std::mutex mutex_;
  std::condition_variable freed_;
  std::thread::id owner_;
  int depth_ = 0;
};
}  // namespace wardeck::script

class CScriptRunner {
 public:
  // Opens the Lua state (standard libraries less the unsafe ones, the display library, table
  // dac) and starts the worker. The busy limit comes from [全局定义] 脚本运行限时 of the
  // runtime ini, in milliseconds (default 10000, 0 for none).
  CScriptRunner();
  // Stops the worker (any pause released, the rest of a batch dropped) and closes the state.
  ~CScriptRunner();
  CScriptRunner(const CScriptRunner&) = delete;
  CScriptRunner& operator=(const CScriptRunner&) = delete;

  // Runs text for window now, or queues it when queued is true or the text holds "--async"
  // anywhere. Now: 0 for an empty text or a clean run, 1 when it fails to compile, raises an
  // error or is stopped (the error goes to the log with the display's name). Queued: 0 at once.
  // A run asked for while this thread answers a call of the worker's script (a box that script
  // shows) cannot have the state now: it is queued behind that script.
  int RunScript(const char* text, CGWnd* window, BOOL queued);
  // A close script: always runs now, "--async" or not, while its window can still be reached.
  int RunCloseScript(const char* text, CGWnd* window);
  // Runs KVROOT\data\script\<name> under the state lock without touching GWnd and returns the
  // value the script passed to dac.setresult (kNoScriptResult when it passed none), or one of
  // the kScriptFile codes (kScriptFileNotRun too while this thread answers a call of the
  // worker's script, which holds the state). The message buffer is not written.
  int RunScriptFile(const char* name, char* message);
  // The same run for a check that must fail closed: 1 with *result when the script passed a
  // result to dac.setresult in this run, 0 when it passed none, or one of the kScriptFile codes.
  int RunScriptFileForResult(const char* name, int* result);

  // Drops every queued request (of every window), then waits for a running batch.
  void RemoveRequests();
  // Drops the requests of one window, then waits for a running batch; called by a window that
  // is going away, after it stopped being live. Afterwards no request of it runs.
  void RemoveRequests(CGWnd* window);
  // true holds the worker before its next batch (a running batch finishes); false releases it.
  void PauseThread(BOOL pause);

  // Runs text for window on the calling thread under the state lock; GWnd is set for the run
  // and put back afterwards. 0 or 1 as RunScript.
  int RunNow(const char* text, CGWnd* window);
  // Stops and joins the worker; later queued requests never run.
  void StopThread();

  // The limit on one run's own work; 0 turns it off.
  void SetBusyLimitMs(DWORD milliseconds);
  DWORD GetBusyLimitMs() const;
  // Calls action with the Lua state under the state lock (registration of further functions);
  // not while this thread answers a call of the worker's script, which holds the state.
  void WithState(const std::function<void(lua_State*)>& action);
  // Requests waiting for the worker (queued, or moved into the running batch and not yet run).
  int PendingRequests();
  // The same, of one window only.
  int PendingRequests(CGWnd* window);

 private:
  struct Request {
    std::string text;
    CGWnd* window = nullptr;
    bool operatorAction = false;  // queued by a script run for an operator action
  };

  void WorkerMain();
  void Queue(const char* text, CGWnd* window);
  void DropRequests(CGWnd* window, bool all);
  int RunLocked(const char* text, CGWnd* window);
  bool OnWorker() const;

  lua_State* m_lua = nullptr;
  wardeck::script::PumpingLock m_batchLock;  // held by the worker for one batch
  wardeck::script::PumpingLock m_stateLock;  // held by every use of the Lua state
  // The queue lock guards everything down to m_workerEnded; it is never held while a script runs.
  std::mutex m_queueMutex;
  std::condition_variable m_queueChanged;
  std::deque<Request> m_queue;
  std::deque<Request> m_batch;     // moved out of the queue for the running batch, not yet taken
  bool m_hasCurrent = false;       // the worker has taken a request and waits for or holds the state
  CGWnd* m_currentWindow = nullptr;
  bool m_currentCancelled = false;  // removed while the worker waited for the state lock: skipped
  bool m_paused = false;
  bool m_stop = false;
  bool m_workerEnded = true;
  std::thread m_worker;
  std::atomic<DWORD> m_busyLimitMs{kDefaultScriptBusyLimitMs};
};
