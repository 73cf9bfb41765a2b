// What every runner's Lua state carries besides the script text: the sandboxed standard
// libraries, the display library and table dac, the per-state script result, the global GWnd,
// and the guard that stops a script busy for too long.
#pragma once

#include <cstdint>

#include "compat/wintypes.h"

extern "C" {
#include <lua.h>
}

class CGWnd;

namespace wardeck::script {

// Makes a new state ready for display scripts: the sandboxed standard libraries, the state's
// context (script result, run guard) and the display library. Call through lua_cpcall.
int PrepareState(lua_State* L);
// Opens Lua's standard libraries, then removes what a display script must not reach: the
// process and file calls of os (its time functions stay), io, package.loadlib with require's
// searchers of C libraries, and debug. Call through lua_cpcall: it raises on lack of memory.
int OpenSandboxedLibraries(lua_State* L);
// The display library's functions as globals and in table graph, then table dac.
int RegisterDisplayLibrary(lua_State* L);

// The script result of this state: set by dac.setresult, read by the script-file run.
int GetScriptResult(lua_State* L);
void SetScriptResult(lua_State* L, int result);

// The window the running script belongs to (global GWnd), NULL outside a run or for none.
CGWnd* CurrentWindow(lua_State* L);

// Per-state run guard. A run's own work is measured from BeginRun; the count hook stops the
// script once it exceeds the limit. Time inside a ScriptWaitScope is not counted. A run started
// inside another (a message handled while a script waits) has its own clock; the enclosing
// run's guard comes back with EndRun.
struct RunGuard {
  DWORD limitMs;
  bool running;
  bool expired;
  int waitDepth;
  int64_t startNs;
  int64_t waitStartNs;
  int64_t waitedNs;
};
RunGuard BeginRun(lua_State* L, DWORD limitMs);
// True when this run was stopped by the guard.
bool EndRun(lua_State* L, const RunGuard& enclosing);

// Marks a library function's blocking wait (pause, sleep, a confirmation box) so that it does
// not count as busy time. Nesting is allowed.
class ScriptWaitScope {
 public:
  explicit ScriptWaitScope(lua_State* L);
  ~ScriptWaitScope();
  ScriptWaitScope(const ScriptWaitScope&) = delete;
  ScriptWaitScope& operator=(const ScriptWaitScope&) = delete;

 private:
  lua_State* L_;
};

// The display name of a live window for log lines; "" for none or a window no longer live.
const char* WindowName(CGWnd* window);

// A library function's call into a display window from whichever thread runs the script:
// returns 0 at once when the window is no longer live or its screen window is gone; otherwise
// sends the message (answered by the window's thread even while it waits in the runner).
LRESULT SendToLiveWindow(CGWnd* window, UINT message, WPARAM wParam, LPARAM lParam);

// Runs a library function so that no C++ exception crosses Lua's C frames: an exception
// becomes a Lua error with its text.
int CallGuarded(lua_State* L, lua_CFunction function);
template <lua_CFunction F>
int Guarded(lua_State* L) {
  return CallGuarded(L, F);
}

}  // namespace wardeck::script
