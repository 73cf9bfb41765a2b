// Display-library functions on real-time values, display variables, time and the process log.
// They run on the thread that runs the script.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <climits>
#include <cmath>
#include <string>
#include <thread>
#include <vector>

#include "Cadwin.h"
#include "Jonquel/Rbac.h"
#include "KvTime.h"
#include "host/CommandGate.h"
#include "compat/sys/thread.h"
#include "compat/wnd/message_api.h"
#include "compat/wnd/window_api.h"
#include "display/GWnd.h"
#include "script/ScriptLib.h"
#include "script/ScriptLibFunctions.h"
#include "script/ScriptLibrary.h"
#include "host/DisplayHost.h"

namespace wardeck::script {

namespace {

std::atomic<unsigned char> g_pauseFlag{0};

int ClampInt(double value) {
  if (std::isnan(value)) return 0;
  if (value >= static_cast<double>(INT_MAX)) return INT_MAX;
  if (value <= static_cast<double>(INT_MIN)) return INT_MIN;
  return static_cast<int>(value);
}

// A count of seconds, rounded to the nearest; far beyond any time (or not a number) it is held
// where the differences taken from it cannot overflow.
long long ArgSeconds(lua_State* L, int n) {
  constexpr double kFar = 1e15;
  const double value = lua_tonumber(L, n);
  if (std::isnan(value)) return 0;
  return std::llround(std::max(-kFar, std::min(kFar, value)));
}

// The real-time value of the code in the first argument; false without a code or a host.
bool ReadValue(lua_State* L, const char* table, float* value) {
  const char* code = ArgText(L, 1);
  if (code == nullptr || *code == '\0' || !HasDisplayHost()) return false;
  *value = RealtimeValue(table, code, "Value");
  return true;
}

// setdval, setaval, setvdval: code, value. A write that stays in the real-time database is
// display logic (kind of area and right "S" for an operator's); one the front end receives is a
// plant command (SendPlantWrite).
int WriteValue(lua_State* L, const char* function, const char* table, const char* column, int kind, bool integer) {
  if (lua_gettop(L) < 2) return 0;
  const char* code = ArgText(L, 1);
  if (code == nullptr || *code == '\0') return 0;
  const float value = integer ? static_cast<float>(ArgInt(L, 2)) : static_cast<float>(lua_tonumber(L, 2));
  std::string kept = code;
  if (wardeck::host::ReachesPlant(table)) {
    SendPlantWrite(L, function, table, kept.c_str(), value);
    return 0;
  }
  if (!WriteAllowed(L, function, kept.c_str(), kind, "S")) return 0;
  PutValue(table, kept.c_str(), column, value);
  return 0;
}

}  // namespace

bool IsScriptPaused() { return g_pauseFlag.load() != 0; }

float RealtimeValue(const char* table, const char* code, const char* column) {
  CRdbWriter* writer = DisplayHost().Writer();
  if (writer == nullptr || table == nullptr || code == nullptr || column == nullptr) return 0;
  return writer->ReadValue(table, code, column);
}

void PutValue(const char* table, const char* code, const char* column, float value) {
  CRdbWriter* writer = DisplayHost().Writer();
  if (writer == nullptr || table == nullptr || code == nullptr || column == nullptr) return;
  if (CRdbWriter::ReachesFrontEnd(table)) {
    wardeck::host::GateRequest request;
    request.path = "PutRdbValue";
    request.function = "PutRdbValue";
    request.table = table;
    request.object = code;
    wardeck::host::LogRefused(request, "前置机设点只经操作命令发送");
    return;
  }
  writer->QueueWrite(table, code, column, value);
}

int L_getdval(lua_State* L) {
  float value = 0;
  if (!ReadValue(L, "digital", &value)) return 0;
  lua_pushinteger(L, ClampInt(value));
  return 1;
}

int L_getaval(lua_State* L) {
  float value = 0;
  if (!ReadValue(L, "analog", &value)) return 0;
  lua_pushnumber(L, value);
  return 1;
}

int L_setdval(lua_State* L) { return WriteValue(L, "setdval", "digital", "Value", 2, true); }
int L_setaval(lua_State* L) { return WriteValue(L, "setaval", "analog", "Value", 0, false); }
int L_setvdval(lua_State* L) { return WriteValue(L, "setvdval", "digital_vp", "val", 2, true); }

namespace {
template <bool And>
int AnalogMask(lua_State* L) {
  if (lua_gettop(L) < 2) return 0;
  float value = 0;
  if (!ReadValue(L, "analog", &value)) return 0;
  const int mask = ArgInt(L, 2);
  const int whole = ClampInt(value);
  lua_pushnumber(L, And ? (whole & mask) : (whole | mask));
  return 1;
}
}  // namespace

int L_getavaland(lua_State* L) { return AnalogMask<true>(L); }
int L_getavalor(lua_State* L) { return AnalogMask<false>(L); }

int L_getplatformval(lua_State* L) {
  wardeck::Registries* registries = DisplayHost().HostRegistries();
  if (lua_gettop(L) < 1 || registries == nullptr) return 0;
  lua_pushinteger(L, registries->GetPlatformValue(ArgInt(L, 1)));
  return 1;
}

int L_setvdataint(lua_State* L) {
  wardeck::Registries* registries = DisplayHost().HostRegistries();
  if (lua_gettop(L) < 2 || registries == nullptr) return 0;
  registries->SetVarInt(ArgInt(L, 1), ArgInt(L, 2));
  return 0;
}

int L_getvdataint(lua_State* L) {
  wardeck::Registries* registries = DisplayHost().HostRegistries();
  if (lua_gettop(L) < 1 || registries == nullptr) return 0;
  lua_pushinteger(L, registries->GetVarInt(ArgInt(L, 1)));
  return 1;
}

int L_setvdatastr(lua_State* L) {
  wardeck::Registries* registries = DisplayHost().HostRegistries();
  if (lua_gettop(L) < 2 || registries == nullptr) return 0;
  const char* text = ArgText(L, 2);
  registries->SetVarStr(ArgInt(L, 1), text != nullptr ? text : "");
  return 0;
}

int L_getvdatastr(lua_State* L) {
  wardeck::Registries* registries = DisplayHost().HostRegistries();
  if (lua_gettop(L) < 1 || registries == nullptr) return 0;
  // A copy: the variable may change on another thread meanwhile.
  std::string text = registries->CopyVarStr(ArgInt(L, 1));
  lua_pushlstring(L, text.data(), text.size());
  return 1;
}

int L_getcurtime(lua_State* L) {
  lua_pushinteger(L, static_cast<lua_Integer>(CKvTime::GetNow()));
  return 1;
}

int L_getdifftime(lua_State* L) {
  const int argc = lua_gettop(L);
  if (argc < 1) return 0;
  const long long now = CKvTime::GetNow();
  long long elapsed = now - ArgSeconds(L, 1);
  if (elapsed < 1) elapsed = 1;
  long long result;
  if (argc == 1) {
    result = elapsed >= 65535 ? 0 : elapsed;
  } else {
    result = ArgSeconds(L, 2) - elapsed;
    if (result <= 0) result = 0;
  }
  lua_pushinteger(L, static_cast<lua_Integer>(result));
  return 1;
}

// ---- pause ----

namespace {

// Windows whose synchronous script waits in pause or a box on this thread.
thread_local std::vector<CGWnd*> t_heldWindows;
struct HeldWork {
  CGWnd* window;
  bool close;
  bool news;
};
thread_local std::vector<HeldWork> t_heldWork;

HeldWork* HeldEntry(CGWnd* window) {
  for (HeldWork& entry : t_heldWork) {
    if (entry.window == window) return &entry;
  }
  return nullptr;
}

}  // namespace

SyncWaitHold::SyncWaitHold(CGWnd* window) : window_(nullptr) {
  if (window == nullptr || !g_LiveWndMap.IsLive(window)) return;
  HWND hwnd = window->GetSafeHwnd();
  if (hwnd == nullptr || ::GetWindowThreadProcessId(hwnd, nullptr) != ::GetCurrentThreadId()) return;
  window_ = window;
  t_heldWindows.push_back(window);
}

SyncWaitHold::~SyncWaitHold() {
  if (window_ == nullptr) return;
  for (auto it = t_heldWindows.end(); it != t_heldWindows.begin();) {
    --it;
    if (*it == window_) {
      t_heldWindows.erase(it);
      break;
    }
  }
  for (CGWnd* other : t_heldWindows) {
    if (other == window_) return;  // an enclosing wait still holds it
  }
  // What came while the script waited is handed back to the window's queue: it runs once the
  // script has returned to the message loop.
  for (auto it = t_heldWork.begin(); it != t_heldWork.end(); ++it) {
    if (it->window != window_) continue;
    HeldWork work = *it;
    t_heldWork.erase(it);
    if (!g_LiveWndMap.IsLive(work.window)) break;
    HWND hwnd = work.window->GetSafeHwnd();
    if (work.news) ::PostMessage(hwnd, WM_GWND_REALDATA_NEWS, 0, 0);
    if (work.close) {
      if (CWnd* host = work.window->GetWndType() != 0 ? work.window->GetParent() : nullptr) {
        ::PostMessage(host->GetSafeHwnd(), WM_CLOSE, 0, 0);
      } else {
        ::PostMessage(hwnd, WM_CLOSE, 0, 0);
      }
    }
    break;
  }
}

bool HoldWhileScriptWaits(CGWnd* window, UINT message) {
  if (t_heldWindows.empty()) return false;
  bool held = false;
  for (CGWnd* w : t_heldWindows) held = held || w == window;
  if (!held) return false;
  if (message != WM_CLOSE && message != WM_TIMER && message != WM_GWND_REALDATA_NEWS) return false;
  if (message == WM_TIMER) return true;  // the next tick comes by itself
  HeldWork* entry = HeldEntry(window);
  if (entry == nullptr) {
    t_heldWork.push_back(HeldWork{window, false, false});
    entry = &t_heldWork.back();
  }
  (message == WM_CLOSE ? entry->close : entry->news) = true;
  return true;
}

// pause and sleep count against the run's bound and end with it; the wait runs in its own
// function so that nothing with a destructor is alive when the bound's error leaves.
namespace {
void PauseFor(lua_State* L, DWORD ms) {
  SyncWaitHold hold(CurrentWindow(L));
  // What the messages handled meanwhile run or queue is not the operator's action.
  OperatorActionOfRun waiting(nullptr);
  g_pauseFlag = 1;
  const auto start = std::chrono::steady_clock::now();
  while (std::chrono::steady_clock::now() - start < std::chrono::milliseconds(ms)) {
    MSG msg{};
    if (::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
      if (msg.message == WM_QUIT) {
        ::PostQuitMessage(static_cast<int>(msg.wParam));
        break;
      }
      if (msg.message < WM_LBUTTONDOWN || msg.message > WM_MBUTTONUP) {
        ::TranslateMessage(&msg);
        ::DispatchMessage(&msg);
      }
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  g_pauseFlag = 0;
}
}  // namespace

int L_pause(lua_State* L) {
  if (lua_gettop(L) < 1) return 0;
  const int ms = ArgInt(L, 1);
  PauseFor(L, ScriptWaitAllowanceMs(L, ms > 0 ? static_cast<DWORD>(ms) : 0));
  CheckRunTime(L);
  return 0;
}

int L_sleep(lua_State* L) {
  if (lua_gettop(L) < 1) return 0;
  const int ms = ArgInt(L, 1);
  if (ms < 1) return 0;
  std::this_thread::sleep_for(std::chrono::milliseconds(ScriptWaitAllowanceMs(L, static_cast<DWORD>(ms))));
  CheckRunTime(L);
  return 0;
}

int L_printlog(lua_State* L) {
  const char* text = ArgText(L, 1);
  if (text == nullptr) return 0;
  kprintf(8, 2, 1, "%s", text);
  return 0;
}

int L_getaojname(lua_State* L) {
  char role[256] = {};
  RBAC_GetUserRoleDescription(nullptr, nullptr, nullptr, role);
  role[255] = '\0';
  lua_pushstring(L, role);
  return 1;
}

}  // namespace wardeck::script
