// The display library's shared pieces: argument reading, the hop to the user-interface thread,
// the author of a running script and the station-service records.
#include "script/ScriptLib.h"

#include <chrono>
#include <climits>
#include <cmath>
#include <condition_variable>
#include <cstring>
#include <exception>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

#include "Cadwin.h"
#include "compat/sys/thread.h"
#include "compat/wnd/message_api.h"
#include "compat/wnd/window_api.h"
#include "display/GWnd.h"
#include "script/ScriptLibFunctions.h"
#include "script/ScriptLibrary.h"
#include "host/DisplayHost.h"

namespace wardeck::script {

// ---- argument conventions ----

int ArgInt(lua_State* L, int n) {
  if (n > lua_gettop(L)) return 0;
  lua_Number value = lua_tonumber(L, n);
  if (std::isnan(value)) return 0;
  value = value < 0 ? -std::floor(-value + 0.5) : std::floor(value + 0.5);
  if (value >= static_cast<lua_Number>(INT_MAX)) return INT_MAX;
  if (value <= static_cast<lua_Number>(INT_MIN)) return INT_MIN;
  return static_cast<int>(value);
}

const char* ArgText(lua_State* L, int n) {
  if (n > lua_gettop(L)) return nullptr;
  return lua_tolstring(L, n, nullptr);
}

// ---- the function table ----

namespace {

#define LIB(name) {#name, Guarded<L_##name>}
const luaL_Reg kDisplayFunctionTable[] = {
    // Objects.
    LIB(getmetacolor), {"getrealsetcolor", Guarded<L_getmetacolor>}, LIB(setmetacolor),
    {"setrealsetcolor", Guarded<L_setmetacolor>}, LIB(setframecolor), LIB(getfreshflag), LIB(setfreshflag),
    LIB(getsymbolstatus), LIB(setsymbolstatus), LIB(moveobj), LIB(moveobjto), LIB(setobjcolor), LIB(changeobjsize),
    LIB(changeobjratio), LIB(changeobjangle), LIB(getobjvisible), LIB(setobjvisible), LIB(setgifrun), LIB(setobjtext),
    LIB(setobjflash), LIB(enableobj), LIB(setbtnsel), LIB(setbtncolor), LIB(setbarcolor),
    // Layers.
    LIB(getlayervisible), LIB(setlayervisible),
    // Windows and views.
    LIB(openwnd), LIB(openwnds), LIB(closewnd), LIB(setwndbkcolor), LIB(getgwndvisible), LIB(setgwndvisible),
    LIB(graphprenext), LIB(getgroupcode), LIB(setgroupcode), LIB(setwndanalogf), LIB(getscreenno), LIB(setseltrainno),
    LIB(setplugpara),
    // Real-time values and variables.
    LIB(getdval), LIB(setdval), LIB(getaval), LIB(setaval), LIB(getavaland), LIB(getavalor), LIB(setvdval),
    LIB(getplatformval), LIB(setvdataint), LIB(getvdataint), LIB(setvdatastr), LIB(getvdatastr),
    // Time, flow and log.
    LIB(getcurtime), LIB(getdifftime), LIB(pause), LIB(sleep), LIB(printlog), LIB(getaojname),
    // Control commands.
    LIB(yk), LIB(yt), LIB(yk2), LIB(yt2), LIB(yk0), LIB(yt0), LIB(setdval0), LIB(setaval0), LIB(trainctrl),
    LIB(modectrl), LIB(getctrlresult),
    // Station services.
    LIB(cctv), LIB(pa), LIB(pis), LIB(screen), LIB(cctvptzbyhk), LIB(cctvpresetbyhk), LIB(cctvmpresethk),
    LIB(cctvgotodevice),
    {nullptr, nullptr}};
#undef LIB
static_assert(sizeof(kDisplayFunctionTable) / sizeof(kDisplayFunctionTable[0]) == kDisplayFunctionCount + 1,
              "the display library has 76 functions");

}  // namespace

const luaL_Reg* DisplayFunctions() { return kDisplayFunctionTable; }

// ---- the user-interface thread ----

namespace {

// The message a script thread sends to a thread's call window; lParam is the number of a call.
const UINT kScriptCallMessage = ::RegisterWindowMessage("WardeckScriptCall");
constexpr int kLogModule = 11;
// A caller whose call has begun on the other thread looks for messages sent to it this often.
constexpr auto kCallPumpInterval = std::chrono::milliseconds(2);

// One hop, on the caller's stack. Calls are reached by number through g_calls, never by address
// from the message: a caller that gave up before its work began takes its call out, so a late
// message finds nothing; once the work has begun the caller waits for it to end, as the work
// holds references into the caller's frame.
struct CallPacket {
  enum class State { Waiting, Running, Done };
  CGWnd* window;  // must still be live when the call arrives; null: no window needed
  const std::function<void()>* work;
  std::thread::id caller;
  State state = State::Waiting;
  bool ran = false;
};

std::mutex g_callsLock;
std::condition_variable g_callsChanged;
std::map<uint64_t, CallPacket*> g_calls;  // guarded by g_callsLock, as are the packets' states
uint64_t g_nextCall = 1;

std::mutex g_callWindowsLock;
std::map<DWORD, HWND> g_callWindows;  // thread id to its call window

thread_local std::vector<std::thread::id> t_answering;  // callers this thread is answering now

// Runs the work of a packet on this thread; true when it ran.
bool RunPacket(const CallPacket& packet) {
  if (packet.window != nullptr && !g_LiveWndMap.IsLive(packet.window)) return false;
  try {
    (*packet.work)();
    return true;
  } catch (const std::exception& e) {
    kprintf(kLogModule, 0, 2, "显示脚本界面调用失败: %s", e.what());
  }
  return false;
}

// Answers call number id, unless its caller has already given up on it.
LRESULT AnswerCall(uint64_t id) {
  CallPacket* packet = nullptr;
  {
    std::lock_guard<std::mutex> hold(g_callsLock);
    auto found = g_calls.find(id);
    if (found == g_calls.end() || found->second->state != CallPacket::State::Waiting) return 0;
    packet = found->second;
    packet->state = CallPacket::State::Running;
  }
  t_answering.push_back(packet->caller);
  const bool ran = RunPacket(*packet);
  t_answering.pop_back();
  {
    std::lock_guard<std::mutex> hold(g_callsLock);
    packet->ran = ran;
    packet->state = CallPacket::State::Done;
  }
  g_callsChanged.notify_all();
  return ran ? 1 : 0;
}

LRESULT CALLBACK CallWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == kScriptCallMessage && lParam != 0) return AnswerCall(static_cast<uint64_t>(lParam));
  if (message == WM_NCDESTROY) {
    std::lock_guard<std::mutex> hold(g_callWindowsLock);
    for (auto it = g_callWindows.begin(); it != g_callWindows.end(); ++it) {
      if (it->second == window) {
        g_callWindows.erase(it);
        break;
      }
    }
  }
  return ::DefWindowProc(window, message, wParam, lParam);
}

HWND CallWindowOf(DWORD thread) {
  std::lock_guard<std::mutex> hold(g_callWindowsLock);
  auto found = g_callWindows.find(thread);
  return found == g_callWindows.end() ? nullptr : found->second;
}

bool RunOnThread(DWORD thread, CGWnd* window, const std::function<void()>& work, unsigned timeoutMs) {
  CallPacket packet{window, &work, std::this_thread::get_id()};
  if (thread == ::GetCurrentThreadId()) return RunPacket(packet);
  HWND target = CallWindowOf(thread);
  if (target == nullptr) return false;
  uint64_t id = 0;
  {
    std::lock_guard<std::mutex> hold(g_callsLock);
    id = g_nextCall++;
    g_calls[id] = &packet;
  }
  DWORD_PTR result = 0;
  const bool answered = ::SendMessageTimeout(target, kScriptCallMessage, 0, static_cast<LPARAM>(id), SMTO_NORMAL,
                                             timeoutMs, &result) != 0;
  std::unique_lock<std::mutex> hold(g_callsLock);
  const bool begun = packet.state != CallPacket::State::Waiting;
  // Begun but not answered in time (a box the operator has not answered yet): the work still
  // uses this frame, so wait for its end, answering what is sent to this thread meanwhile.
  while (packet.state == CallPacket::State::Running) {
    g_callsChanged.wait_for(hold, kCallPumpInterval);
    hold.unlock();
    MSG ignored{};
    ::PeekMessage(&ignored, reinterpret_cast<HWND>(-1), 0xFFFFFFF0u, 0xFFFFFFF0u, PM_NOREMOVE);
    hold.lock();
  }
  g_calls.erase(id);
  const bool ran = packet.state == CallPacket::State::Done && packet.ran;
  hold.unlock();
  if (!answered && !begun) kprintf(kLogModule, 0, 2, "显示脚本界面调用 %u 毫秒无应答, 已放弃", timeoutMs);
  return ran;
}

DWORD ThreadOf(HWND window) { return window == nullptr ? 0 : ::GetWindowThreadProcessId(window, nullptr); }

}  // namespace

void EnsureCallWindow() {
  const DWORD me = ::GetCurrentThreadId();
  if (CallWindowOf(me) != nullptr) return;
  static const char* const kClass = "WardeckScriptCallWnd";
  static std::once_flag registered;
  std::call_once(registered, [] {
    WNDCLASS wc{};
    wc.lpfnWndProc = CallWindowProc;
    wc.lpszClassName = kClass;
    ::RegisterClass(&wc);
  });
  HWND window = ::CreateWindowEx(0, kClass, "", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr);
  if (window == nullptr) return;
  std::lock_guard<std::mutex> hold(g_callWindowsLock);
  g_callWindows[me] = window;
}

bool AnsweringScriptCall() { return !t_answering.empty(); }

bool AnsweringCallOf(std::thread::id caller) {
  for (const std::thread::id& answered : t_answering) {
    if (answered == caller) return true;
  }
  return false;
}

bool OnWindowThread(CGWnd* window, const std::function<void()>& work, unsigned timeoutMs) {
  if (window == nullptr) return false;
  HWND hwnd = nullptr;
  if (!g_LiveWndMap.WithLive(window, [&] { hwnd = window->GetSafeHwnd(); }) || hwnd == nullptr) return false;
  return RunOnThread(ThreadOf(hwnd), window, work, timeoutMs);
}

bool OnFrameThread(CGWnd* window, const std::function<void()>& work, unsigned timeoutMs) {
  DWORD thread = 0;
  if (CWnd* host = DisplayHost().HostWindow()) thread = ThreadOf(host->GetSafeHwnd());
  if (thread == 0 && window != nullptr) {
    HWND hwnd = nullptr;
    g_LiveWndMap.WithLive(window, [&] { hwnd = window->GetSafeHwnd(); });
    thread = ThreadOf(hwnd);
  }
  if (thread == 0) return false;
  return RunOnThread(thread, nullptr, work, timeoutMs);
}

// ---- script commands ----

namespace {
// The operator's action for the run this thread is about to start.
thread_local ActionWindow t_pendingAction;
// The action of the run in progress on this thread when that run is the operator's action and is
// not waiting: what it queues for that window, while it is still that window, carries the action.
thread_local ActionWindow t_runningAction;
}  // namespace

ScriptAuthor CurrentAuthor(lua_State* L) {
  return RunHasOperatorAction(L) ? ScriptAuthor::Operator : ScriptAuthor::Runtime;
}

bool ActionStillHolds(const ActionWindow& action, CGWnd* window) {
  return action.window != nullptr && action.window == window && LiveSerial(window) == action.serial;
}

OperatorActionScope::OperatorActionScope(CGWnd* window) : previous_(t_pendingAction) {
  t_pendingAction = ActionWindow{window, LiveSerial(window)};
}
OperatorActionScope::~OperatorActionScope() { t_pendingAction = previous_; }

ActionWindow OperatorActionFor(CGWnd* window) {
  return ActionStillHolds(t_pendingAction, window) ? t_pendingAction : ActionWindow{};
}

ActionWindow OperatorActionForQueued(CGWnd* window) {
  if (ActionStillHolds(t_pendingAction, window)) return t_pendingAction;
  if (ActionStillHolds(t_runningAction, window)) return t_runningAction;
  return ActionWindow{};
}

OperatorActionOfRun::OperatorActionOfRun(std::nullptr_t) : OperatorActionOfRun(ActionWindow{}) {}

OperatorActionOfRun::OperatorActionOfRun(const ActionWindow& action)
    : pending_(t_pendingAction), running_(t_runningAction) {
  t_pendingAction = ActionWindow{};
  t_runningAction = action;
}

OperatorActionOfRun::~OperatorActionOfRun() {
  t_pendingAction = pending_;
  t_runningAction = running_;
}

// ---- station-service records ----

void CopyGbkField(char* out, size_t width, const char* text) {
  if (out == nullptr || width == 0 || text == nullptr) return;
  size_t used = 0;
  while (text[used] != '\0') {
    const auto lead = static_cast<unsigned char>(text[used]);
    const bool pair = lead >= 0x81 && lead <= 0xFE && text[used + 1] != '\0';
    const size_t step = pair ? 2 : 1;
    if (used + step > width - 1) break;
    used += step;
  }
  std::memcpy(out, text, used);
}

namespace {

void Put16(std::vector<uint8_t>& r, size_t at, int value) {
  r[at] = static_cast<uint8_t>(value & 0xFF);
  r[at + 1] = static_cast<uint8_t>((value >> 8) & 0xFF);
}
void Put32(std::vector<uint8_t>& r, size_t at, int value) {
  const auto v = static_cast<uint32_t>(value);
  for (int i = 0; i < 4; ++i) r[at + i] = static_cast<uint8_t>((v >> (8 * i)) & 0xFF);
}
int At(const std::vector<int>& ints, size_t argument) { return argument - 1 < ints.size() ? ints[argument - 1] : 0; }

// The header at offset h: function, target, 1, 0, data length.
void PutHeader(std::vector<uint8_t>& r, size_t h, int function, int target, int dataLength) {
  Put16(r, h, function);
  Put16(r, h + 2, target);
  r[h + 4] = 1;
  r[h + 5] = 0;
  Put16(r, h + 6, dataLength);
}

}  // namespace

std::vector<uint8_t> BuildCctvRecord(const std::vector<int>& ints, const char* text4, const char* text5, int argCount,
                                     int roleLevel) {
  std::vector<uint8_t> r(570, 0);
  r[0] = 50;
  PutHeader(r, 2, 29, At(ints, 1), 16);
  r[10] = static_cast<uint8_t>(At(ints, 2));
  Put16(r, 12, At(ints, 3));
  r[17] = static_cast<uint8_t>(roleLevel & 0xFF);
  if (argCount > 9) {
    for (size_t i = 0; i < 6; ++i) r[18 + i] = static_cast<uint8_t>(At(ints, 6 + i));
  }
  r[24] = 0;
  // Fixed fields of 24 bytes, not terminated when full, cut on whole characters.
  char field[25] = {};
  CopyGbkField(field, sizeof field, text4);
  std::memcpy(&r[522], field, 24);
  std::memset(field, 0, sizeof field);
  CopyGbkField(field, sizeof field, text5);
  std::memcpy(&r[546], field, 24);
  return r;
}

std::vector<uint8_t> BuildPaRecord(const std::vector<int>& ints) {
  std::vector<uint8_t> r(522, 0);
  r[0] = 50;
  PutHeader(r, 2, 26, At(ints, 1), 16);
  r[10] = static_cast<uint8_t>(At(ints, 2));
  r[11] = static_cast<uint8_t>(At(ints, 6));
  Put16(r, 12, At(ints, 5));
  Put32(r, 14, At(ints, 3));
  Put32(r, 18, At(ints, 4));
  return r;
}

std::vector<uint8_t> BuildPisRecord(const std::vector<int>& ints, const char* text) {
  std::vector<uint8_t> r(522, 0);
  r[0] = 50;
  PutHeader(r, 2, 27, At(ints, 1), 271);
  r[10] = static_cast<uint8_t>(At(ints, 3));
  r[11] = static_cast<uint8_t>(At(ints, 4));
  std::memset(&r[12], '?', 36);
  r[48] = 8;
  CopyGbkField(reinterpret_cast<char*>(&r[49]), 232, text);
  return r;
}

std::vector<uint8_t> BuildScreenRecord(const std::vector<int>& ints) {
  std::vector<uint8_t> r(520, 0);
  PutHeader(r, 0, 30, At(ints, 1), 6);
  Put16(r, 8, At(ints, 1));
  Put16(r, 10, At(ints, 2));
  Put16(r, 12, At(ints, 3));
  return r;
}

}  // namespace wardeck::script
