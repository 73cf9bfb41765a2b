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
// context (script result, run guard), the display library, and last the libraries sealed.
// Call through lua_cpcall.
int PrepareState(lua_State* L);
// Opens Lua's standard libraries, then removes what a display script must not reach and bounds
// what would run unbounded inside C:
// - gone: io, debug, package, module, dofile, loadfile, getfenv, setfenv, newproxy (the only
//   way to a __gc metamethod), string.dump, and every os function but clock and time;
// - require hands out only the sealed libraries below, by name;
// - load and loadstring refuse binary chunks and give the chunk the caller's environment;
// - xpcall runs its handler after the failed call has unwound, with the run's bound in force;
// - collectgarbage keeps only "collect", "count" and "step";
// - the pattern functions of string (find, match, gmatch, gfind, gsub), string.rep and the
//   default order of table.sort look at the run's bound as they work;
// - rawset and table.insert refuse the sealed library tables.
// Call through lua_cpcall: it raises on lack of memory.
int OpenSandboxedLibraries(lua_State* L);
// The display library's functions as globals and in table graph, then table dac.
int RegisterDisplayLibrary(lua_State* L);
// Replaces every library table among the globals (string, table, math, os, coroutine, graph,
// dac) by a read-only stand-in whose writes raise an error, hides the strings' metatable and the
// globals table itself from scripts. Later registrations go into the globals as before.
int SealLibraries(lua_State* L);

// Environments. Every display window has its own globals for its scripts (created at its first
// run): its writes stay there, its reads of names it has not set fall through to the shared
// globals (library, GWnd), which scripts cannot write. The global _G of an environment is the
// environment itself.
void PushEnvironment(lua_State* L, CGWnd* window);
// A new environment that belongs to no window (one per script-file run).
void PushFreshEnvironment(lua_State* L);
// Forgets the environment of window: its next run starts with empty globals. Never raises.
void DropEnvironment(lua_State* L, CGWnd* window);
// The text a binary (precompiled) chunk starts with; such chunks are never loaded.
constexpr char kBinaryChunkMark = '\033';

// The script result of this state: set by dac.setresult, read by the script-file run.
int GetScriptResult(lua_State* L);
void SetScriptResult(lua_State* L, int result);

// The window the running script belongs to (global GWnd), NULL outside a run or for none.
CGWnd* CurrentWindow(lua_State* L);

// Per-state run guard. A run's time is measured from BeginRun on the wall clock; the count hook
// stops the script once it exceeds the limit, and library functions that work long inside C
// look at the same bound (CheckRunTime). The script's own waits (sleep, pause) count; only time
// inside a ScriptWaitScope (an operator's answer) does not. A run started inside another (a
// message handled while a script waits) has its own clock; the enclosing run's guard comes back
// with EndRun.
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

// True when the running run has passed its bound (it is then stopped for good).
bool RunTimeOver(lua_State* L);
// Raises the run's stop error when it has passed its bound. Library functions that may work long
// inside C call it now and then; nothing with a destructor may be alive in their frame.
void CheckRunTime(lua_State* L);
// The longest single wait of a script (sleep, pause) when its run has no bound.
constexpr DWORD kLongestScriptWaitMs = 10000;
// How long a script's own wait of wantedMs may last: what is left of the run's bound, and at
// most kLongestScriptWaitMs without a bound. The caller calls CheckRunTime after the wait.
DWORD ScriptWaitAllowanceMs(lua_State* L, DWORD wantedMs);

// Marks a library function's blocking wait for an operator (a confirmation box) so that it does
// not count against the run's bound. Nesting is allowed.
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
