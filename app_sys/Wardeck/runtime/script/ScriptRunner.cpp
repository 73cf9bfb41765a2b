// The per-view script runner.
#include "script/ScriptRunner.h"

#include <algorithm>
#include <chrono>
#include <climits>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <cstdio>
#include <exception>
#include <memory>

extern "C" {
#include <lauxlib.h>
#include <lua.h>
}

#include "Cadwin.h"
#include "compat/paths.h"
#include "compat/profile.h"
#include "compat/wnd/message_api.h"
#include "script/ScriptLib.h"
#include "script/ScriptLibrary.h"

namespace wardeck::script {

namespace {

// Longest path of a script file that is run.
constexpr size_t kMaxScriptPath = 299;
// A waiting user-interface thread looks for sent messages at least this often.
constexpr auto kPumpInterval = std::chrono::milliseconds(2);

// Answers the messages other threads have sent to the calling thread's windows, and nothing else:
// no message range matches, so posted messages, paint and timers stay where they are.
void AnswerSentMessages() {
  MSG ignored{};
  ::PeekMessage(&ignored, reinterpret_cast<HWND>(-1), 0xFFFFFFF0u, 0xFFFFFFF0u, PM_NOREMOVE);
}

// The runner whose worker is the calling thread.
thread_local const CScriptRunner* t_workerOf = nullptr;

}  // namespace

bool PumpingLock::Lock(bool pumpSent) {
  std::unique_lock<std::mutex> lock(mutex_);
  const std::thread::id me = std::this_thread::get_id();
  for (;;) {
    if (depth_ == 0 || owner_ == me) {
      owner_ = me;
      ++depth_;
      return true;
    }
    if (AnsweringCallOf(owner_)) return false;
    if (!pumpSent) {
      freed_.wait(lock);
      continue;
    }
    freed_.wait_for(lock, kPumpInterval);
    lock.unlock();
    AnswerSentMessages();
    lock.lock();
  }
}

void PumpingLock::Unlock() {
  std::lock_guard<std::mutex> lock(mutex_);
  if (depth_ == 0 || owner_ != std::this_thread::get_id()) return;
  if (--depth_ == 0) {
    owner_ = std::thread::id();
    freed_.notify_all();
  }
}

bool PumpingLock::HeldByCaller() {
  std::lock_guard<std::mutex> lock(mutex_);
  return depth_ > 0 && owner_ == std::this_thread::get_id();
}

}  // namespace wardeck::script

using wardeck::script::PumpingLock;

namespace {

// The runtime's module number in the process log.
constexpr int kLogModule = 11;

class LockHolder {
 public:
  LockHolder(PumpingLock& lock, bool pumpSent) : lock_(lock), held_(lock_.Lock(pumpSent)) {}
  ~LockHolder() {
    if (held_) lock_.Unlock();
  }
  bool held() const { return held_; }
  LockHolder(const LockHolder&) = delete;
  LockHolder& operator=(const LockHolder&) = delete;

 private:
  PumpingLock& lock_;
  bool held_;
};

// One protected run inside lua_cpcall: nothing here may have a destructor, as Lua's errors leave
// by a long jump. GWnd is read and written raw, so a script's metatable on the globals cannot
// turn the runner's own steps into errors.
struct RunFrame {
  const char* text;
  size_t length;
  const char* chunkName;
  CGWnd* window;
  bool setWindow;  // a display script: GWnd set and the window's environment; else a fresh one
  bool operatorAction;  // run for an operator's action on its window
  int loadStatus;
  int runStatus;
  bool stopped;  // by the run's bound
  char message[512];
};

void CopyMessage(lua_State* L, RunFrame* frame) {
  const char* text = lua_tostring(L, -1);
  if (text == nullptr) text = "(错误对象不是文本)";
  std::strncpy(frame->message, text, sizeof(frame->message) - 1);
  frame->message[sizeof(frame->message) - 1] = '\0';
}

int ProtectedRun(lua_State* L) {
  auto* frame = static_cast<RunFrame*>(lua_touserdata(L, 1));
  lua_settop(L, 0);
  if (frame->setWindow) {
    lua_pushliteral(L, "GWnd");
    lua_rawget(L, LUA_GLOBALSINDEX);  // index 1: the previous value, put back afterwards
    lua_pushliteral(L, "GWnd");
    lua_pushlightuserdata(L, frame->window);
    lua_rawset(L, LUA_GLOBALSINDEX);
  }
  if (frame->length > 0 && frame->text[0] == wardeck::script::kBinaryChunkMark) {
    // Precompiled chunks are never loaded: the loader does not check them.
    frame->loadStatus = LUA_ERRSYNTAX;
    std::strcpy(frame->message, "拒绝运行二进制代码块");
  } else {
    frame->loadStatus = wardeck::script::CompileChunk(L, frame->text, frame->length, frame->chunkName);
    if (frame->loadStatus != 0) CopyMessage(L, frame);
  }
  if (frame->loadStatus == 0) {
    if (frame->setWindow) {
      wardeck::script::PushEnvironment(L, frame->window);
    } else {
      wardeck::script::PushFreshEnvironment(L);
    }
    lua_setfenv(L, -2);
    frame->runStatus = lua_pcall(L, 0, 0, 0);
    if (frame->runStatus != 0) CopyMessage(L, frame);
  }
  if (frame->setWindow) {
    lua_pushliteral(L, "GWnd");
    lua_pushvalue(L, 1);
    lua_rawset(L, LUA_GLOBALSINDEX);
  }
  return 0;
}

// Runs frame under the run guard; false when Lua could not even start it (no memory).
bool RunFrameGuarded(lua_State* L, RunFrame* frame, DWORD limitMs) {
  int top = lua_gettop(L);
  wardeck::script::RunGuard enclosing = wardeck::script::BeginRun(L, limitMs, frame->operatorAction);
  int status = lua_cpcall(L, ProtectedRun, frame);
  frame->stopped = wardeck::script::EndRun(L, enclosing);
  if (status != 0) {
    CopyMessage(L, frame);
    if (frame->loadStatus == 0 && frame->runStatus == 0) frame->runStatus = status;
  }
  if (frame->stopped && frame->loadStatus == 0 && frame->runStatus == 0) {
    // Stopped, though the script got to its end: a stop it caught somewhere is a stop all the same.
    frame->runStatus = LUA_ERRRUN;
    std::snprintf(frame->message, sizeof frame->message, wardeck::script::kStoppedMessage, static_cast<int>(limitMs));
  }
  lua_settop(L, top);
  return status == 0;
}

// A script's name in the log: its first line, cut short.
std::string ScriptName(const char* text) {
  char name[49] = {};
  size_t length = std::strcspn(text, "\r\n");
  std::string line(text, length < 200 ? length : 200);
  wardeck::script::CopyGbkField(name, sizeof name, line.c_str());
  std::string result = name;
  if (result.size() < length) result += "...";
  return result;
}

// A whole number of [全局定义] in the runtime ini.
int GlobalSetting(const char* key, int fallback) {
  const std::string ini = compat::KvPath("cfg\\Wardeckcfg.ini");
  return static_cast<int>(GetPrivateProfileInt("全局定义", key, fallback, ini.c_str()));
}

size_t ReadMemoryCap() {
  int mib = GlobalSetting("脚本内存上限", kDefaultScriptMemoryCapMiB);
  if (mib <= 0) mib = kDefaultScriptMemoryCapMiB;
  if (mib < kLeastScriptMemoryCapMiB) mib = kLeastScriptMemoryCapMiB;
  if (mib > 65536) mib = 65536;
  return static_cast<size_t>(mib) * 1024 * 1024;
}

int Panic(lua_State* L) {
  kprintf(kLogModule, 0, 3, "脚本环境出现无保护错误: %s", lua_tostring(L, -1) != nullptr ? lua_tostring(L, -1) : "");
  return 0;
}

size_t ReadCompileCap() {
  int kib = GlobalSetting("脚本编译上限", kDefaultScriptCompileCapKiB);
  if (kib <= 0) kib = kDefaultScriptCompileCapKiB;
  if (kib > kLargestScriptCompileCapKiB) kib = kLargestScriptCompileCapKiB;
  return static_cast<size_t>(kib) * 1024;
}

DWORD ReadBusyLimit() {
  const int value = GlobalSetting("脚本运行限时", static_cast<int>(kDefaultScriptBusyLimitMs));
  return value < 0 ? kDefaultScriptBusyLimitMs : static_cast<DWORD>(value);
}

}  // namespace

CScriptRunner::CScriptRunner() {
  m_busyLimitMs = ReadBusyLimit();
  m_memory.cap = ReadMemoryCap();
  m_compileCap = ReadCompileCap();
  m_lua = lua_newstate(&CScriptRunner::CappedAlloc, &m_memory);
  if (m_lua != nullptr) lua_atpanic(m_lua, Panic);
  if (m_lua != nullptr && lua_cpcall(m_lua, wardeck::script::PrepareState, nullptr) != 0) {
    kprintf(kLogModule, 0, 2, "脚本环境建立失败: %s", lua_tostring(m_lua, -1));
    lua_close(m_lua);
    m_lua = nullptr;
  }
  if (m_lua == nullptr) kprintf(kLogModule, 0, 2, "%s", "脚本环境建立失败, 本视图不运行脚本");
  m_libraryBytes = m_memory.shared.bytes;
  m_workerEnded = false;
  m_worker = std::thread(&CScriptRunner::WorkerMain, this);
}

CScriptRunner::~CScriptRunner() {
  StopThread();
  LockHolder state(m_stateLock, true);
  if (m_lua != nullptr) lua_close(m_lua);
  m_lua = nullptr;
  // Every block is freed now: what is left are the open accounts, all empty.
  for (auto& entry : m_accounts) delete entry.second;
  m_accounts.clear();
}

bool CScriptRunner::OnWorker() const { return wardeck::script::t_workerOf == this; }

size_t CScriptRunner::MemoryShareBytes() {
  LockHolder state(m_stateLock, !OnWorker());
  if (!state.held()) return 0;
  if (m_lua != nullptr) SettleClosedWindows();
  return ShareBytes();
}

size_t CScriptRunner::WindowMemoryBytes(CGWnd* window) {
  LockHolder state(m_stateLock, !OnWorker());
  if (!state.held() || m_lua == nullptr) return 0;
  SettleClosedWindows();
  CollectGarbage();
  auto found = m_accounts.find(window);
  return found == m_accounts.end() ? 0 : found->second->bytes;
}

int CScriptRunner::RunScript(const char* text, CGWnd* window, BOOL queued) {
  if (text == nullptr) text = "";
  if (queued || std::strstr(text, "--async") != nullptr) {
    Queue(text, window, wardeck::script::OperatorActionForQueued(window));
    return 0;
  }
  return RunNow(text, window);
}

int CScriptRunner::RunCloseScript(const char* text, CGWnd* window) { return RunNow(text, window); }

void CScriptRunner::RunLoadScript(const char* text, CGWnd* window) {
  Queue(text != nullptr ? text : "", window, wardeck::script::ActionWindow{});
}

int CScriptRunner::RunNow(const char* text, CGWnd* window) {
  if (text == nullptr || *text == '\0') return 0;
  const wardeck::script::ActionWindow action = wardeck::script::OperatorActionFor(window);
  try {
    LockHolder state(m_stateLock, !OnWorker());
    if (!state.held()) {
      // The worker's script holds the state and waits for this thread: run after it.
      kprintf(kLogModule, 0, 1, "显示脚本 [%s] 等工作线程的脚本结束后运行", wardeck::script::WindowName(window));
      Queue(text, window, action);
      return 0;
    }
    return RunLocked(text, window, action);
  } catch (const std::exception& e) {
    kprintf(kLogModule, 0, 2, "显示脚本运行失败: %s", e.what());
  }
  return 1;
}

int CScriptRunner::RunLocked(const char* text, CGWnd* window, const wardeck::script::ActionWindow& action) {
  if (text == nullptr || *text == '\0') return 0;
  if (m_lua == nullptr) return 1;
  // Only this run is the operator's action, with what it queues for its window while that is
  // still the window clicked; nothing it starts, nor anything run while it waits
  // (ScriptLibData.cpp, ScriptLibCommands.cpp).
  wardeck::script::OperatorActionOfRun actionOfRun(action);
  // A window that came in shrinks every share: when the rest of a share is no longer free now,
  // garbage goes first, then who is most over a share, before this run.
  AccountOf(window);
  RelieveMemory(false, window, false);
  MemoryAccount* account = AccountOf(window);
  ++account->runs;
  MemoryAccount* enclosingCharge = m_memory.charged;
  m_memory.charged = account;
  const bool enclosingRefused = m_memory.refused;
  m_memory.refused = false;
  wardeck::script::SetCompileCap(m_lua, m_compileCap);
  RunFrame frame{};
  frame.text = text;
  frame.length = std::strlen(text);
  frame.chunkName = text;  // as luaL_loadstring names it
  frame.window = window;
  frame.setWindow = true;
  frame.operatorAction = static_cast<bool>(action);
  RunFrameGuarded(m_lua, &frame, m_busyLimitMs);
  m_memory.charged = enclosingCharge;
  --account->runs;
  SettleIfClosed(account);  // closed meanwhile (its window went): nothing refers to it after this
  const bool capHit = m_memory.refused;
  m_memory.refused = enclosingRefused || capHit;
  const bool failed = frame.loadStatus != 0 || frame.runStatus != 0;
  // A script that caught the memory error leaves what it gave up to the collector at once.
  if (capHit && !failed) CollectGarbage();
  // Under pressure, or after meeting the cap, whoever is most over a share is cleaned; only when
  // nobody is, the window whose run met the cap, as it asked for more than all there was.
  const std::vector<Cleaned> cleaned = RelieveMemory(true, window, capHit && failed);
  const auto self = std::find_if(cleaned.begin(), cleaned.end(), [&](const Cleaned& c) { return c.window == window; });
  const bool selfCleaned = self != cleaned.end();
  if (!failed && !selfCleaned) return 0;
  const char* display = wardeck::script::WindowName(window);
  const std::string name = ScriptName(text);
  if (frame.stopped) {
    kprintf(kLogModule, 0, 2, "显示脚本超过运行限时被停止 [%s] [%s]: %s", display, name.c_str(), frame.message);
  } else if (capHit && failed) {
    kprintf(kLogModule, 0, 2, selfCleaned ? "显示脚本超过内存上限%uMiB被停止, 其全局变量已清空 [%s] [%s]: %s"
                                          : "显示脚本超过内存上限%uMiB被停止 [%s] [%s]: %s",
            static_cast<unsigned>(m_memory.cap.load() >> 20), display, name.c_str(), frame.message);
  } else if (failed) {
    kprintf(kLogModule, 0, 2, "显示脚本出错 [%s] [%s]: %s", display, name.c_str(), frame.message);
  }
  if (selfCleaned && !(capHit && failed)) {
    kprintf(kLogModule, 0, 2, "显示脚本占用内存%uKiB, 超过其份额%uKiB, 被拒绝, 其全局变量已清空 [%s] [%s]",
            static_cast<unsigned>(self->bytes >> 10), static_cast<unsigned>(self->share >> 10), display,
            name.c_str());
  }
  return 1;
}

namespace {
// Put in place of the result before a run: no script can leave it there by chance, since
// dac.setresult keeps the integer part and a result this far down reads as "not met" anyway.
constexpr int kResultNotSet = INT_MIN;
}  // namespace

int CScriptRunner::RunScriptFile(const char* name, char* message) {
  if (message == nullptr) return kScriptFileBadArgument;
  int result = kNoScriptResult;
  const int ran = RunScriptFileForResult(name, &result);
  if (ran < 0) return ran;
  return ran == 1 ? result : kNoScriptResult;
}

int CScriptRunner::RunScriptFileForResult(const char* name, int* result) {
  if (name == nullptr || result == nullptr) return kScriptFileBadArgument;
  std::string root = compat::KvRoot();
  if (root.empty()) return kScriptFileNoRoot;
  // The name comes from the model database: only a bare file name in the script folder is run.
  if (!compat::IsBareName(name) || std::strstr(name, "..") != nullptr) return kScriptFileNotRun;
  std::string path = root + "\\data\\script\\" + name;
  if (path.size() > wardeck::script::kMaxScriptPath) return kScriptFileNotRun;
  std::string bytes;
  if (!compat::ReadWholeFile(path, bytes)) return kScriptFileNotRun;
  std::string chunkName = std::string("@") + name;
  try {
    LockHolder state(m_stateLock, !OnWorker());
    if (!state.held()) {
      kprintf(kLogModule, 0, 2, "联锁脚本 [%s] 未运行: 工作线程的脚本正等本线程应答", name);
      return kScriptFileNotRun;
    }
    if (m_lua == nullptr) return kScriptFileRunError;
    wardeck::script::OperatorActionOfRun none(nullptr);
    ForgetRemovedWindows();
    // A script file belongs to no window: its memory is the shared account's, garbage after it.
    MemoryAccount* enclosingCharge = m_memory.charged;
    m_memory.charged = &m_memory.shared;
    const bool enclosingRefused = m_memory.refused;
    m_memory.refused = false;
    wardeck::script::SetCompileCap(m_lua, m_compileCap);
    wardeck::script::SetScriptResult(m_lua, kResultNotSet);
    RunFrame frame{};
    frame.text = bytes.data();
    frame.length = bytes.size();
    frame.chunkName = chunkName.c_str();
    frame.setWindow = false;
    RunFrameGuarded(m_lua, &frame, m_busyLimitMs);
    m_memory.charged = enclosingCharge;
    const int value = wardeck::script::GetScriptResult(m_lua);
    // The next run of a display script must not see this run's marker.
    wardeck::script::SetScriptResult(m_lua, kNoScriptResult);
    if (m_memory.refused) CollectGarbage();
    m_memory.refused = enclosingRefused || m_memory.refused;
    if (frame.loadStatus != 0 || frame.runStatus != 0) {
      kprintf(kLogModule, 0, 2, frame.stopped ? "联锁脚本超过运行限时被停止 [%s]: %s" : "联锁脚本出错 [%s]: %s", name,
              frame.message);
      return frame.loadStatus != 0 ? kScriptFileLoadError : kScriptFileRunError;
    }
    if (value == kResultNotSet) return 0;
    *result = value;
    return 1;
  } catch (const std::exception& e) {
    kprintf(kLogModule, 0, 2, "联锁脚本运行失败 [%s]: %s", name, e.what());
  }
  return kScriptFileRunError;
}

void CScriptRunner::Queue(const char* text, CGWnd* window, const wardeck::script::ActionWindow& action) {
  {
    std::lock_guard<std::mutex> lock(m_queueMutex);
    if (m_stop) return;
    m_queue.push_back(Request{text, window, action});
  }
  m_queueChanged.notify_all();
}

void CScriptRunner::RemoveRequests() { DropRequests(nullptr, true); }

void CScriptRunner::RemoveRequests(CGWnd* window) { DropRequests(window, false); }

void CScriptRunner::DropRequests(CGWnd* window, bool all) {
  auto matches = [&](const Request& request) { return all || request.window == window; };
  {
    std::lock_guard<std::mutex> lock(m_queueMutex);
    for (auto* list : {&m_queue, &m_batch}) {
      for (auto it = list->begin(); it != list->end();) {
        it = matches(*it) ? list->erase(it) : it + 1;
      }
    }
    // The worker may have taken a request and be waiting for the state lock.
    if (m_hasCurrent && (all || m_currentWindow == window)) m_currentCancelled = true;
    // A window going away: its scripts' globals go too (a later window may get its address).
    if (!all) m_removedWindows.push_back(window);
  }
  // Holding the state lock, this thread must not wait for the worker, which may be waiting for
  // it; the worker cannot be running a script now and skips what was cancelled.
  if (m_stateLock.HeldByCaller()) return;
  // Answering a worker script's call into a window (which closed one), this thread must not wait
  // for that worker either: it waits for the answer. Its script reaches only live windows.
  if (wardeck::script::AnsweringScriptCall()) return;
  LockHolder batch(m_batchLock, !OnWorker());
}

void CScriptRunner::PauseThread(BOOL pause) {
  {
    std::lock_guard<std::mutex> lock(m_queueMutex);
    m_paused = pause != FALSE;
  }
  m_queueChanged.notify_all();
}

void CScriptRunner::StopThread() {
  {
    std::lock_guard<std::mutex> lock(m_queueMutex);
    m_stop = true;
    m_paused = false;
  }
  m_queueChanged.notify_all();
  if (!m_worker.joinable() || OnWorker()) return;
  // A script on the worker may be waiting for this thread's windows: keep answering them.
  std::unique_lock<std::mutex> lock(m_queueMutex);
  while (!m_workerEnded) {
    m_queueChanged.wait_for(lock, wardeck::script::kPumpInterval);
    lock.unlock();
    wardeck::script::AnswerSentMessages();
    lock.lock();
  }
  lock.unlock();
  m_worker.join();
}

void CScriptRunner::WorkerMain() {
  wardeck::script::t_workerOf = this;
  for (;;) {
    {
      std::unique_lock<std::mutex> lock(m_queueMutex);
      m_queueChanged.wait(lock, [this] { return m_stop || (!m_paused && !m_queue.empty()); });
      if (m_stop) break;
    }
    LockHolder batch(m_batchLock, false);
    {
      std::lock_guard<std::mutex> lock(m_queueMutex);
      while (!m_queue.empty()) {
        m_batch.push_back(std::move(m_queue.front()));
        m_queue.pop_front();
      }
    }
    for (;;) {
      Request request;
      {
        std::lock_guard<std::mutex> lock(m_queueMutex);
        if (m_stop || m_batch.empty()) {
          m_batch.clear();
          break;
        }
        request = std::move(m_batch.front());
        m_batch.pop_front();
        m_hasCurrent = true;
        m_currentWindow = request.window;
        m_currentCancelled = false;
      }
      {
        LockHolder state(m_stateLock, false);
        bool cancelled;
        {
          std::lock_guard<std::mutex> lock(m_queueMutex);
          cancelled = m_currentCancelled;
        }
        if (!cancelled) {
          try {
            // A request queued for an operator action runs for that operator, while its window is
            // still the window clicked.
            const bool holds = wardeck::script::ActionStillHolds(request.action, request.window);
            RunLocked(request.text.c_str(), request.window, holds ? request.action : wardeck::script::ActionWindow{});
          } catch (const std::exception& e) {
            kprintf(kLogModule, 0, 2, "显示脚本运行失败: %s", e.what());
          }
        }
      }
      std::lock_guard<std::mutex> lock(m_queueMutex);
      m_hasCurrent = false;
      m_currentWindow = nullptr;
    }
  }
  std::lock_guard<std::mutex> lock(m_queueMutex);
  m_workerEnded = true;
  m_queueChanged.notify_all();
}

void CScriptRunner::SetBusyLimitMs(DWORD milliseconds) { m_busyLimitMs = milliseconds; }

DWORD CScriptRunner::GetBusyLimitMs() const { return m_busyLimitMs; }

void CScriptRunner::SetMemoryCapBytes(size_t bytes) { m_memory.cap = bytes; }

size_t CScriptRunner::GetMemoryCapBytes() const { return m_memory.cap; }

void CScriptRunner::SetCompileCapBytes(size_t bytes) { m_compileCap = bytes; }

size_t CScriptRunner::GetCompileCapBytes() const { return m_compileCap; }

size_t CScriptRunner::MemoryInUseBytes() const { return m_memory.used; }

size_t CScriptRunner::PeakMemoryBytes() const { return m_memory.peak; }

void CScriptRunner::WithState(const std::function<void(lua_State*)>& action) {
  LockHolder state(m_stateLock, !OnWorker());
  if (state.held() && m_lua != nullptr) action(m_lua);
}

int CScriptRunner::PendingRequests() {
  std::lock_guard<std::mutex> lock(m_queueMutex);
  return static_cast<int>(m_queue.size() + m_batch.size());
}

int CScriptRunner::PendingRequests(CGWnd* window) {
  std::lock_guard<std::mutex> lock(m_queueMutex);
  int count = 0;
  for (const Request& request : m_queue) count += request.window == window ? 1 : 0;
  for (const Request& request : m_batch) count += request.window == window ? 1 : 0;
  return count;
}
