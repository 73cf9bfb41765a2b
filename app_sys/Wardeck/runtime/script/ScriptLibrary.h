// What every runner's Lua state carries besides the script text: the sandboxed standard
// libraries, the display library and table dac, the per-state script result, the global GWnd,
// and the guard that stops a script busy for too long.
#pragma once

#include <cstddef>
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
// - load and loadstring refuse binary chunks and texts past the compile cap, compile under the
//   run's bound and give the chunk the caller's environment;
// - pcall, xpcall, coroutine.resume and coroutine.wrap catch the script's errors but never the
//   run's stop; xpcall runs its handler after the failed call has unwound, with the bound in
//   force; a new coroutine runs under the run's guard from its first instruction;
// - unpack, select and table.concat take their ranges in 64 bits (too many results are an
//   error, never a stack overrun), table.insert takes positions from 1 on;
// - collectgarbage keeps only "collect", "count" and "step";
// - the pattern functions of string (find, match, gmatch, gfind, gsub), string.rep, table.concat,
//   every order of table.sort and load's reader look at the run's bound as they work;
// - rawset, table.insert and table.sort refuse the sealed library tables.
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
// Pushes the environment of window when it has one (true), else nothing. Never raises.
bool PushExistingEnvironment(lua_State* L, CGWnd* window);
// Forgets the environment of window: its next run starts with empty globals. Never raises.
void DropEnvironment(lua_State* L, CGWnd* window);
// The text a binary (precompiled) chunk starts with; such chunks are never loaded.
constexpr char kBinaryChunkMark = '\033';

// The longest text the state compiles (a display's script, a script file, load and loadstring),
// in bytes; 0 for no cap. The compiler's work grows with the square of some texts' length.
void SetCompileCap(lua_State* L, size_t bytes);
size_t CompileCap(lua_State* L);
// Compiles text for the running script, a piece at a time so that the run's bound holds inside
// the compiler too. Refused: a binary chunk and a text longer than the compile cap. Returns 0 with
// the function pushed, or Lua's error status with the message pushed; after a stop at the bound
// (RunTimeOver) the caller lets the stop go on where the script cannot catch it.
int CompileChunk(lua_State* L, const char* text, size_t length, const char* chunkName);
// The message of a text past the compile cap.
void PushTooLongMessage(lua_State* L, size_t length);

// The script result of this state: set by dac.setresult, read by the script-file run.
int GetScriptResult(lua_State* L);
void SetScriptResult(lua_State* L, int result);

// The window the running script belongs to (global GWnd), NULL outside a run or for none.
CGWnd* CurrentWindow(lua_State* L);

// Per-state run guard: what the state knows of the run in progress. A run's time is measured
// from BeginRun on the wall clock; the count hook stops the script once it exceeds the limit, and
// library functions that work long inside C look at the same bound (CheckRunTime). The script's
// own waits (sleep, pause) count; only time inside a ScriptWaitScope (an operator's answer) does
// not. Once a run has passed its bound it stays stopped: every instruction of every coroutine of
// the state raises the stop again, and the protected calls and resumes of the sandbox give it
// back instead of catching it. A run started inside another (a message handled while a script
// waits) has its own clock and its own author; the enclosing run's come back with EndRun.
struct RunGuard {
  DWORD limitMs;
  bool running;
  bool expired;
  bool operatorAction;  // started by an operator's action on its window (ScriptLib.h)
  int waitDepth;
  int64_t startNs;
  int64_t waitStartNs;
  int64_t waitedNs;
};
RunGuard BeginRun(lua_State* L, DWORD limitMs, bool operatorAction);
// True when this run was stopped by the guard.
bool EndRun(lua_State* L, const RunGuard& enclosing);
// True when the running run was started by an operator's action (false outside a run).
bool RunHasOperatorAction(lua_State* L);
// Gives a thread of the state (a coroutine about to run) the guard's count hook: every
// instruction once the run is stopped, otherwise every few hundred.
void ArmThread(lua_State* thread);

// The message of a run stopped at its bound, with the bound in milliseconds (a %d).
constexpr char kStoppedMessage[] = "脚本运行超过%d毫秒，已被停止";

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
