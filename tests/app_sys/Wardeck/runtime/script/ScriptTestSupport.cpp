#include "ScriptTestSupport.h"

#include <cstdint>

extern "C" {
#include <lauxlib.h>
#include <lua.h>
}

#include "Cadwin.h"

namespace script_test {

TempRoot& Root() {
  // Built on the first call and never deleted, so the log's directory object lasts until the
  // process ends.
  static TempRoot* root = [] {
    auto* made = new TempRoot();
    InitLog("wardeck_script_tests");
    return made;
  }();
  return *root;
}

std::string LogText() { return Root().ReadFile("log/wardeck_script_tests.log"); }

bool WaitFor(const std::function<bool()>& condition, int timeoutMs) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  std::mutex mutex;
  std::condition_variable never;
  std::unique_lock<std::mutex> lock(mutex);
  while (!condition()) {
    if (std::chrono::steady_clock::now() >= deadline) return false;
    // Nothing notifies this variable; it only paces the polling. The condition is tested before
    // the deadline, so it runs at least once even with a timeout of 0.
    never.wait_for(lock, std::chrono::milliseconds(1));
  }
  return true;
}

CGWnd* FakeWindow(int n) {
  // Only the address matters: n must be 0 to 15, and the same n gives the same pointer in every
  // test.
  static char windows[16];
  return reinterpret_cast<CGWnd*>(&windows[n]);
}

void WriteScript(const std::string& name, const std::string& text) { Root().WriteFile("data/script/" + name, text); }

void Gate::Open() {
  std::lock_guard<std::mutex> lock(mutex_);
  open_ = true;
  opened_.notify_all();
}

void Gate::Close() {
  std::lock_guard<std::mutex> lock(mutex_);
  open_ = false;
}

void Gate::Pass() {
  // Counted before blocking, so a test can see the arrival while the gate is still closed.
  ++arrived_;
  std::unique_lock<std::mutex> lock(mutex_);
  // The result is dropped: after 20 s the script goes on as if the gate had opened.
  opened_.wait_for(lock, std::chrono::seconds(20), [this] { return open_; });
}

namespace {
int GateWait(lua_State* L) {
  static_cast<Gate*>(lua_touserdata(L, lua_upvalueindex(1)))->Pass();
  return 0;
}
}  // namespace

void Notes::Add(int n) {
  std::lock_guard<std::mutex> lock(mutex_);
  notes_.push_back(n);
}

std::vector<int> Notes::Get() {
  std::lock_guard<std::mutex> lock(mutex_);
  return notes_;
}

bool Notes::Has(int n) {
  std::lock_guard<std::mutex> lock(mutex_);
  for (int note : notes_) {
    if (note == n) return true;
  }
  return false;
}

namespace {
int Note(lua_State* L) {
  static_cast<Notes*>(lua_touserdata(L, lua_upvalueindex(1)))->Add(static_cast<int>(lua_tointeger(L, 1)));
  return 0;
}
}  // namespace

void RegisterNotes(lua_State* L, Notes* notes) {
  lua_pushlightuserdata(L, notes);
  lua_pushcclosure(L, Note, 1);
  lua_setglobal(L, "note");
}

void RegisterGate(lua_State* L, Gate* gate) {
  lua_pushlightuserdata(L, gate);
  lua_pushcclosure(L, GateWait, 1);
  lua_setglobal(L, "gate_wait");
}

int GlobalInt(lua_State* L, const char* name) {
  lua_getglobal(L, name);
  // lua_isnumber also accepts numeric strings, so a global "12" reads as 12.
  int value = lua_isnumber(L, -1) ? static_cast<int>(lua_tointeger(L, -1)) : 0;
  lua_pop(L, 1);
  return value;
}

}  // namespace script_test
