// The per-state context (script result, run guard), table dac and the helpers the display
// library's functions share. The sandbox itself is in ScriptSandbox.cpp.
#include "script/ScriptLibrary.h"
#include "script/ScriptLib.h"
#include "script/ScriptLibFunctions.h"
#include "script/ScriptRunner.h"
#include "host/DisplayHost.h"

#include <chrono>
#include <climits>
#include <cmath>
#include <cstring>
#include <exception>

extern "C" {
#include <lauxlib.h>
}

namespace wardeck::script {

namespace {

// Registry key of the state's context (its address is the key).
const char kContextKey = 0;
// Instructions between two looks of the run guard.
constexpr int kGuardInstructions = 1000;

// Bytes the compiler gets at a time: between two pieces it looks at the run's bound.
constexpr size_t kCompilePiece = 4096;

struct ScriptContext {
  int result;
  size_t compileCap;
  RunGuard guard;
};

int64_t NowNs() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

// Neither call allocates, so this never raises.
ScriptContext* Context(lua_State* L) {
  lua_pushlightuserdata(L, const_cast<char*>(&kContextKey));
  lua_rawget(L, LUA_REGISTRYINDEX);
  auto* context = static_cast<ScriptContext*>(lua_touserdata(L, -1));
  lua_pop(L, 1);
  return context;
}

// True when the guard's run is past its bound; marks it expired.
bool PastBound(RunGuard& guard) {
  if (guard.expired) return true;
  if (!guard.running || guard.limitMs == 0 || guard.waitDepth > 0) return false;
  int64_t usedNs = NowNs() - guard.startNs - guard.waitedNs;
  if (usedNs <= static_cast<int64_t>(guard.limitMs) * 1000000) return false;
  guard.expired = true;
  return true;
}

void BusyHook(lua_State* L, lua_Debug*);

// Stops the run: from now on every instruction fails, so a script catching the error with pcall
// cannot go on.
void RaiseStopped(lua_State* L, const RunGuard& guard) {
  lua_sethook(L, BusyHook, LUA_MASKCOUNT, 1);
  luaL_error(L, kStoppedMessage, static_cast<int>(guard.limitMs));
}

void BusyHook(lua_State* L, lua_Debug*) {
  ScriptContext* context = Context(L);
  if (context == nullptr || !context->guard.running) return;
  if (PastBound(context->guard)) RaiseStopped(L, context->guard);
}

// Whole part of a number as an int, held within int's range (NaN gives 0).
int ClampToInt(lua_Number value) {
  if (std::isnan(value)) return 0;
  if (value >= static_cast<lua_Number>(INT_MAX)) return INT_MAX;
  if (value <= static_cast<lua_Number>(INT_MIN)) return INT_MIN;
  return static_cast<int>(value);
}

// The real-time value of code in table "digital" or "analog", column "Value", from the host's
// reader; false without a code or a host (the function then returns nothing).
bool ReadRdbValue(lua_State* L, const char* table, float* value) {
  if (lua_gettop(L) < 1) return false;
  const char* code = lua_tostring(L, 1);
  if (code == nullptr || !HasDisplayHost()) return false;
  *value = RealtimeValue(table, code, "Value");
  return true;
}

// dac.getdval(code): the digital value, truncated.
int DacGetDval(lua_State* L) {
  float value = 0;
  if (!ReadRdbValue(L, "digital", &value)) return 0;
  lua_pushinteger(L, ClampToInt(value));
  return 1;
}

// dac.getaval(code): the analog value.
int DacGetAval(lua_State* L) {
  float value = 0;
  if (!ReadRdbValue(L, "analog", &value)) return 0;
  lua_pushnumber(L, value);
  return 1;
}

// dac.setresult(number, text): the number's integer part becomes the script result.
int DacSetResult(lua_State* L) {
  lua_Number value = luaL_checknumber(L, 1);
  luaL_checklstring(L, 2, nullptr);
  SetScriptResult(L, ClampToInt(value));
  return 0;
}

}  // namespace

int PrepareState(lua_State* L) {
  OpenSandboxedLibraries(L);
  // The state's context lives in the registry, owned by Lua.
  lua_pushlightuserdata(L, const_cast<char*>(&kContextKey));
  auto* context = static_cast<ScriptContext*>(lua_newuserdata(L, sizeof(ScriptContext)));
  std::memset(context, 0, sizeof(ScriptContext));
  context->result = 0;
  lua_rawset(L, LUA_REGISTRYINDEX);
  lua_sethook(L, BusyHook, LUA_MASKCOUNT, kGuardInstructions);
  RegisterDisplayLibrary(L);
  SealLibraries(L);
  return 0;
}

int RegisterDisplayLibrary(lua_State* L) {
  // Scripts on the runner's worker reach this thread's windows through its call window.
  EnsureCallWindow();
  // One closure per function, shared by its global, its field of graph and its other name, so
  // that graph.f == f.
  lua_newtable(L);
  for (const luaL_Reg* entry = DisplayFunctions(); entry->name != nullptr; ++entry) {
    bool alias = false;
    for (const luaL_Reg* earlier = DisplayFunctions(); earlier != entry; ++earlier) {
      if (earlier->func == entry->func) {
        lua_getfield(L, -1, earlier->name);
        alias = true;
        break;
      }
    }
    if (!alias) lua_pushcfunction(L, entry->func);
    lua_pushvalue(L, -1);
    lua_setfield(L, -3, entry->name);
    lua_setfield(L, LUA_GLOBALSINDEX, entry->name);
  }
  lua_setfield(L, LUA_GLOBALSINDEX, "graph");
  static const luaL_Reg kDac[] = {{"getdval", Guarded<DacGetDval>},
                                  {"getaval", Guarded<DacGetAval>},
                                  {"setresult", Guarded<DacSetResult>},
                                  {nullptr, nullptr}};
  luaL_register(L, "dac", kDac);
  lua_pop(L, 1);
  return 0;
}

int GetScriptResult(lua_State* L) {
  ScriptContext* context = Context(L);
  return context == nullptr ? kNoScriptResult : context->result;
}

void SetScriptResult(lua_State* L, int result) {
  if (ScriptContext* context = Context(L)) context->result = result;
}

CGWnd* CurrentWindow(lua_State* L) {
  lua_pushliteral(L, "GWnd");
  lua_rawget(L, LUA_GLOBALSINDEX);
  void* window = lua_islightuserdata(L, -1) ? lua_touserdata(L, -1) : nullptr;
  lua_pop(L, 1);
  return static_cast<CGWnd*>(window);
}

RunGuard BeginRun(lua_State* L, DWORD limitMs, bool operatorAction) {
  RunGuard enclosing{};
  ScriptContext* context = Context(L);
  if (context == nullptr) return enclosing;
  enclosing = context->guard;
  context->guard = RunGuard{};
  context->guard.limitMs = limitMs;
  context->guard.running = true;
  context->guard.operatorAction = operatorAction;
  context->guard.startNs = NowNs();
  lua_sethook(L, BusyHook, LUA_MASKCOUNT, kGuardInstructions);
  return enclosing;
}

bool EndRun(lua_State* L, const RunGuard& enclosing) {
  ScriptContext* context = Context(L);
  if (context == nullptr) return false;
  bool expired = context->guard.expired;
  context->guard = enclosing;
  lua_sethook(L, BusyHook, LUA_MASKCOUNT, enclosing.expired ? 1 : kGuardInstructions);
  return expired;
}

bool RunHasOperatorAction(lua_State* L) {
  ScriptContext* context = Context(L);
  return context != nullptr && context->guard.running && context->guard.operatorAction;
}

void ArmThread(lua_State* thread) {
  ScriptContext* context = Context(thread);
  const bool stopped = context != nullptr && context->guard.expired;
  lua_sethook(thread, BusyHook, LUA_MASKCOUNT, stopped ? 1 : kGuardInstructions);
}

bool RunTimeOver(lua_State* L) {
  ScriptContext* context = Context(L);
  return context != nullptr && PastBound(context->guard);
}

void CheckRunTime(lua_State* L) {
  ScriptContext* context = Context(L);
  if (context != nullptr && PastBound(context->guard)) RaiseStopped(L, context->guard);
}

DWORD ScriptWaitAllowanceMs(lua_State* L, DWORD wantedMs) {
  DWORD allowed = wantedMs < kLongestScriptWaitMs ? wantedMs : kLongestScriptWaitMs;
  ScriptContext* context = Context(L);
  if (context == nullptr || !context->guard.running || context->guard.limitMs == 0 || context->guard.waitDepth > 0) {
    return allowed;
  }
  const RunGuard& guard = context->guard;
  const int64_t leftNs = static_cast<int64_t>(guard.limitMs) * 1000000 - (NowNs() - guard.startNs - guard.waitedNs);
  // Rounded up, so that a wait to the bound ends past it.
  const int64_t leftMs = leftNs <= 0 ? 0 : (leftNs + 999999) / 1000000;
  return leftMs < static_cast<int64_t>(allowed) ? static_cast<DWORD>(leftMs) : allowed;
}

ScriptWaitScope::ScriptWaitScope(lua_State* L) : L_(L) {
  ScriptContext* context = Context(L_);
  if (context != nullptr && context->guard.waitDepth++ == 0) context->guard.waitStartNs = NowNs();
}

ScriptWaitScope::~ScriptWaitScope() {
  ScriptContext* context = Context(L_);
  if (context != nullptr && context->guard.waitDepth > 0 && --context->guard.waitDepth == 0) {
    context->guard.waitedNs += NowNs() - context->guard.waitStartNs;
  }
}

void SetCompileCap(lua_State* L, size_t bytes) {
  if (ScriptContext* context = Context(L)) context->compileCap = bytes;
}

size_t CompileCap(lua_State* L) {
  ScriptContext* context = Context(L);
  return context == nullptr ? 0 : context->compileCap;
}

void PushTooLongMessage(lua_State* L, size_t length) {
  lua_pushfstring(L, "脚本长度%d字节超过编译上限%d字节", static_cast<int>(length > INT_MAX ? INT_MAX : length),
                  static_cast<int>(CompileCap(L) > INT_MAX ? INT_MAX : CompileCap(L)));
}

namespace {

struct PieceReader {
  const char* text;
  size_t left;
};

// Hands the compiler the next piece; a stop raised here comes back from lua_load as its error.
const char* ReadPiece(lua_State* L, void* data, size_t* size) {
  CheckRunTime(L);
  auto* reader = static_cast<PieceReader*>(data);
  *size = reader->left < kCompilePiece ? reader->left : kCompilePiece;
  if (*size == 0) return nullptr;
  const char* piece = reader->text;
  reader->text += *size;
  reader->left -= *size;
  return piece;
}

}  // namespace

int CompileChunk(lua_State* L, const char* text, size_t length, const char* chunkName) {
  if (length > 0 && text[0] == kBinaryChunkMark) {
    // Precompiled chunks are never loaded: the loader does not check them.
    lua_pushliteral(L, "拒绝加载二进制代码块");
    return LUA_ERRSYNTAX;
  }
  const size_t cap = CompileCap(L);
  if (cap != 0 && length > cap) {
    PushTooLongMessage(L, length);
    return LUA_ERRSYNTAX;
  }
  PieceReader reader{text, length};
  return lua_load(L, ReadPiece, &reader, chunkName);
}

int CallGuarded(lua_State* L, lua_CFunction function) {
  char message[256] = "unknown exception";
  try {
    return function(L);
  } catch (const std::exception& e) {
    std::strncpy(message, e.what(), sizeof(message) - 1);
  } catch (...) {
  }
  // Raised outside the handler: Lua's error leaves by a long jump.
  return luaL_error(L, "%s", message);
}

}  // namespace wardeck::script
