// The per-view script runner: one Lua 5.1 state, a queue of display-script requests and one
// worker thread that runs them in batches. Synchronous runs happen on the calling thread.
//
// Threads: the user-interface thread runs synchronous scripts, queues, removes and runs script
// files; the worker runs batches. Locks go batch, queue, state; every use of the Lua state holds
// the state lock. While the user-interface thread waits here it keeps answering messages sent to
// its windows from other threads, so a worker script that calls into a window never meets it
// waiting for that script.
//
// Memory: one state serves every window of the view, and one window's scripts must not starve
// the others'. Each block the state allocates carries the account it is charged to: the window
// whose run allocated it (the library, the runner's own steps and script files go to a shared
// account), and its free is credited back to that account, whichever run frees it. Every window
// whose scripts have run holds an equal share of the cap: the cap less what the library took at
// start, divided by the number of such windows still open. A share is what a window can always
// have, not a bound while there is room: a window may keep more as long as what is free under
// the cap still gives every other window the rest of its share. Only under pressure, when it no
// longer does (after a full collection, which takes out the garbage), before and after every run,
// the window most over its share is the one refused: its environment is dropped (its globals start
// afresh), a line naming its display goes to the log, and a run of it that ended so returns 1;
// then the next most over, while the pressure lasts. So a window keeping much keeps it while the
// others hold little, however many windows come in. The cap itself still bounds every run as a
// whole; a run that meets it fails, and then the window most over its share is cleaned first (the
// running one only when it is that window); when no window is over its share, the window whose
// run met the cap is the one cleaned, as it asked for more than all. A window whose run is in
// progress (waiting in a box) is held against its share when that run ends. Lua 5.1 does not
// collect when an allocation fails, so garbage could still stand in a window's way: the collection
// before a run under pressure takes it out first.
//
// Lua keeps one copy of equal strings: a string a window made may be the one another window makes
// again and keeps, charged still to the first. So what a window's scripts leave alive when it
// closes (or is cleared) is charged, after a full collection, to an open window that holds it
// (HeldObjects.h); what no open window is seen to hold (the state's own tables that a run grew,
// what only a suspended coroutine keeps) is left over, taken from the cap before it is shared out,
// as the library is. Under pressure the leftover is looked at again before a window is cleared, as
// a window may have come to hold it since. So a window within its share is never cleared for what
// another window keeps.
#pragma once

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include "compat/wintypes.h"
#include "script/ActionWindow.h"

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
// Default bound of one run on the wall clock (an operator's answer to a box not counted).
constexpr DWORD kDefaultScriptBusyLimitMs = 10000;
// Default cap of the memory of one runner's Lua state, in MiB, and the least one that is taken.
// Every window whose scripts have run is sure of an equal share of it (see CScriptRunner).
constexpr int kDefaultScriptMemoryCapMiB = 64;
constexpr int kLeastScriptMemoryCapMiB = 4;
// Default cap of the text one compile takes, in KiB, and the largest taken. Every script shipped
// with the system is far below; the compiler's time grows with the square of some texts' length.
constexpr int kDefaultScriptCompileCapKiB = 64;
constexpr int kLargestScriptCompileCapKiB = 64 * 1024;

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
  // Opens the Lua state (the sandboxed standard libraries, the display library, table dac) and
  // starts the worker. From [全局定义] of the runtime ini: the bound of a run, 脚本运行限时 in
  // milliseconds (default 10000, 0 for none), and the cap of the state's memory, 脚本内存上限 in
  // MiB (default 64, at least 4), and the cap of the text one compile takes (a display's script, a
  // script file, load and loadstring), 脚本编译上限 in KiB (default 64). A script that hits the
  // memory cap fails with Lua's memory error; a longer text does not compile.
  CScriptRunner();
  // Stops the worker (any pause released, the rest of a batch dropped) and closes the state.
  ~CScriptRunner();
  CScriptRunner(const CScriptRunner&) = delete;
  CScriptRunner& operator=(const CScriptRunner&) = delete;

  // Runs text for window now, or queues it when queued is true or the text holds "--async"
  // anywhere. Now: 0 for an empty text or a clean run, 1 when it fails to compile, is a binary
  // chunk (never run), raises an error or is stopped at the bound or the memory cap, or leaves its
  // window the one cleared, most over its share under pressure (see the top; the error goes to the
  // log with the display's name and the script's first line); a run stopped at the bound counts as stopped
  // even when the script caught the stop. Queued: 0 at once.
  // The run is an operator's action only when this thread is inside an OperatorActionScope for
  // window (ScriptLib.h) and window is still the window clicked; a request it queues carries the
  // action to the worker, where it runs as the operator's only while that still holds.
  // Every window's scripts run in the window's own environment (ScriptLibrary.h); one cleared for
  // holding more than its share under pressure starts afresh (see the top), and so does the next window at a
  // window's address once that window's requests were removed as it went away.
  // A run asked for while this thread answers a call of the worker's script (a box that script
  // shows) cannot have the state now: it is queued behind that script.
  int RunScript(const char* text, CGWnd* window, BOOL queued);
  // A close script: always runs now, "--async" or not, while its window can still be reached.
  int RunCloseScript(const char* text, CGWnd* window);
  // A display's load script: always queued, and never the operator's action, whatever runs or
  // waits on this thread (a click's script that opened the display).
  void RunLoadScript(const char* text, CGWnd* window);
  // Runs KVROOT\data\script\<name> (text only: a binary chunk is a load error) in an
  // environment of its own, under the state lock without touching GWnd, and returns the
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
  // and put back afterwards. 0 or 1 as RunScript, the operator's action taken as RunScript does.
  int RunNow(const char* text, CGWnd* window);
  // Stops and joins the worker; later queued requests never run.
  void StopThread();

  // The bound of one run; 0 turns it off.
  void SetBusyLimitMs(DWORD milliseconds);
  DWORD GetBusyLimitMs() const;
  // The cap of the state's memory in bytes; lowering it below what is in use refuses growth.
  // Each window's share follows it.
  void SetMemoryCapBytes(size_t bytes);
  size_t GetMemoryCapBytes() const;
  // The cap of the text one compile takes, in bytes.
  void SetCompileCapBytes(size_t bytes);
  size_t GetCompileCapBytes() const;
  // The state's memory in use now, and the most it held since construction.
  size_t MemoryInUseBytes() const;
  size_t PeakMemoryBytes() const;
  // The share of the memory each window's scripts are sure of now.
  size_t MemoryShareBytes();
  // What the scripts of window keep now (0 for a window without an environment), measured after a
  // full collection.
  size_t WindowMemoryBytes(CGWnd* window);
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
    wardeck::script::ActionWindow action;  // the operator's action it was queued for, if any
  };

  // What the scripts of one window (or the shared account, or the leftover) have allocated and not
  // yet freed.
  struct MemoryAccount {
    CGWnd* window = nullptr;
    size_t bytes = 0;
    int runs = 0;      // runs of the window in progress: they charge it, so it stays
    bool open = true;  // false once the window's environment was dropped; its blocks then go over
    void* blocks = nullptr;  // its blocks, linked through their headers (ScriptRunnerMemory.cpp)
  };
  // What the state's allocator keeps count of; touched only under the state lock, read anywhere.
  struct MemoryBudget {
    std::atomic<size_t> cap{0};
    std::atomic<size_t> used{0};
    std::atomic<size_t> peak{0};
    bool refused = false;  // a request was refused since the flag was last cleared
    MemoryAccount shared;  // the library, the runner's own steps, script files
    // What closed windows' scripts left alive that no open window is seen to hold.
    MemoryAccount leftover;
    MemoryAccount* charged = &shared;  // where blocks allocated now are charged
    bool leftoverGrew = false;  // blocks went over since the leftover was last charged to holders
  };
  // A window cleaned for holding more than its share.
  struct Cleaned {
    CGWnd* window;
    size_t bytes;
    size_t share;  // the share it held more than
  };
  static void* CappedAlloc(void* budget, void* block, size_t oldSize, size_t newSize);
  // A closed account with no run in progress: its blocks go over to the leftover, and it goes.
  void SettleIfClosed(MemoryAccount* account);
  // After a full collection, charges each block of the leftover that an open window's scripts
  // hold to that window (the windows keeping most looked at first).
  void ChargeLeftoverToHolders();

  void WorkerMain();
  // Forgets the environments of windows whose requests were removed as they went away.
  void ForgetRemovedWindows();
  // The same, and then, when closed windows left blocks over, a full collection and the charge of
  // what stays to the windows holding it.
  void SettleClosedWindows();
  // Drops the environment of window and closes its account.
  void ForgetWindow(CGWnd* window);
  // The open account of window, made at its first run.
  MemoryAccount* AccountOf(CGWnd* window);
  // The cap less what the library took at start and the leftover, divided among the open windows.
  size_t ShareBytes() const;
  // Whether what is free under the cap no longer gives some window the rest of its share.
  bool UnderPressure() const;
  // The window (of those without a run in progress) most over its share, preferring one other
  // than ran on a tie; null when none is over it.
  CGWnd* MostOverShare(CGWnd* ran) const;
  // Under pressure, or when ranMetCap, cleans windows after a full collection as the top says, and
  // logs each; a window ran (afterRun) is not logged here: its run logs its own line.
  std::vector<Cleaned> RelieveMemory(bool afterRun, CGWnd* ran, bool ranMetCap);
  // A full collection after a run that met the cap.
  void CollectGarbage();
  void Queue(const char* text, CGWnd* window, const wardeck::script::ActionWindow& action);
  void DropRequests(CGWnd* window, bool all);
  int RunLocked(const char* text, CGWnd* window, const wardeck::script::ActionWindow& action);
  bool OnWorker() const;

  MemoryBudget m_memory;
  // The open accounts of windows, under the state lock.
  std::unordered_map<CGWnd*, MemoryAccount*> m_accounts;
  size_t m_libraryBytes = 0;  // what the state held once the library was in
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
  std::vector<CGWnd*> m_removedWindows;  // their environments go before the next run
  std::thread m_worker;
  std::atomic<DWORD> m_busyLimitMs{kDefaultScriptBusyLimitMs};
  std::atomic<size_t> m_compileCap{static_cast<size_t>(kDefaultScriptCompileCapKiB) * 1024};
};
