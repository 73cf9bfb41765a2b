// The interlock script runner: one fresh Lua state per run, holding only what an interlock needs.
//
// A run may read point values and say its verdict, nothing else. The state is built up, not cut
// down: the script's environment is a new table with the point readers, dac.setresult, the math
// functions and a few plain base functions; there is no pcall (nothing can catch the run's bound),
// no load or file function, no coroutine, no metatable access, and of the string library only the
// functions that run in time linear to their text (no patterns, no rep). Memory is capped, and an
// instruction-count hook ends a run that outlasts its bound.
#include <lauxlib.h>
#include <lua.h>
#include <lualib.h>

#include <cerrno>
#include <chrono>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "Fennick/ControlChecks.h"
#include "Internal.h"
#include "compat/gbk.h"
#include "compat/own_files.h"
#include "compat/paths.h"

namespace fennick {

namespace {

constexpr size_t kMemoryCap = 8u << 20;      // bytes of one run's state
constexpr size_t kTextCap = 64u << 10;       // bytes of a script's text
constexpr int kHookInstructions = 1000;

// What one run carries beside its state; found through the allocator's user pointer.
struct Run {
  size_t used = 0;
  bool memoryRefused = false;
  std::chrono::steady_clock::time_point deadline;
  bool resultSet = false;
  int result = 0;
  std::string words;
};

void* CappedAlloc(void* ud, void* block, size_t oldSize, size_t newSize) {
  Run* run = static_cast<Run*>(ud);
  if (newSize == 0) {
    run->used -= oldSize;
    std::free(block);
    return nullptr;
  }
  if (newSize > oldSize && run->used + (newSize - oldSize) > kMemoryCap) {
    run->memoryRefused = true;
    return nullptr;
  }
  void* grown = std::realloc(block, newSize);
  if (grown != nullptr) run->used = run->used - oldSize + newSize;
  return grown;
}

Run* RunOf(lua_State* L) {
  void* ud = nullptr;
  lua_getallocf(L, &ud);
  return static_cast<Run*>(ud);
}

void BoundHook(lua_State* L, lua_Debug*) {
  if (std::chrono::steady_clock::now() > RunOf(L)->deadline) luaL_error(L, "联锁脚本运行超时");
}

// A point's value as the SCADA side reads it now; an error ends the run when the point cannot be
// read, since a value the script never saw cannot let a control through.
lua_Number PointValue(lua_State* L, const char* table) {
  const char* code = luaL_checkstring(L, 1);
  float value = 0;
  char message[200] = {};
  {
    std::string reason;
    if (ReadFloat(table, code, "Value", value, reason)) return value;
    std::snprintf(message, sizeof message, "读不出%s点%s: %s", table, code, reason.c_str());
  }
  // Lua's error jumps over this frame: no object with a destructor may be alive here.
  luaL_error(L, "%s", message);
  return 0;
}

int GetDigital(lua_State* L) {
  const lua_Number value = PointValue(L, "digital");
  lua_pushinteger(L, static_cast<lua_Integer>(std::trunc(value)));
  return 1;
}

int GetAnalog(lua_State* L) {
  lua_pushnumber(L, PointValue(L, "analog"));
  return 1;
}

// dac.setresult(number, words): both arguments are required, as in the display library. NaN or an
// infinity (0/0, 1/0) is no verdict: it ends the run as one that could not be run, whatever the
// script would set after it.
int SetResult(lua_State* L) {
  const lua_Number value = luaL_checknumber(L, 1);
  size_t length = 0;
  const char* words = luaL_checklstring(L, 2, &length);
  if (!std::isfinite(value)) {
    luaL_error(L, "dac.setresult的结果不是有限的数(%s)", std::isnan(value) ? "NaN" : value > 0 ? "+inf" : "-inf");
  }
  Run* run = RunOf(L);
  run->resultSet = true;
  run->result = value >= INT_MAX ? INT_MAX : value <= INT_MIN ? INT_MIN : static_cast<int>(value);
  run->words.assign(words, length);
  return 0;
}

// Copies the named fields of the global table `library` into a new table left on the stack.
void CopyLibrary(lua_State* L, const char* library, std::initializer_list<const char*> names) {
  lua_newtable(L);
  lua_getglobal(L, library);
  for (const char* name : names) {
    lua_getfield(L, -1, name);
    lua_setfield(L, -3, name);
  }
  lua_pop(L, 1);
}

// Builds the script's environment and leaves it on the stack.
void PushEnvironment(lua_State* L) {
  // The libraries are opened only to take functions from; the script never sees their tables.
  lua_pushcfunction(L, luaopen_base);
  lua_call(L, 0, 0);
  lua_pushcfunction(L, luaopen_math);
  lua_call(L, 0, 0);
  lua_pushcfunction(L, luaopen_string);
  lua_call(L, 0, 0);
  lua_pushcfunction(L, luaopen_table);
  lua_call(L, 0, 0);

  lua_newtable(L);  // the environment
  for (const char* name : {"assert", "error", "ipairs", "next", "pairs", "select", "tonumber", "tostring", "type",
                           "unpack"}) {
    lua_getglobal(L, name);
    lua_setfield(L, -2, name);
  }
  CopyLibrary(L, "math", {"abs", "ceil", "floor", "fmod", "max", "min", "modf", "huge", "pi", "sqrt"});
  lua_setfield(L, -2, "math");
  CopyLibrary(L, "table", {"concat", "insert", "remove"});
  lua_setfield(L, -2, "table");
  CopyLibrary(L, "string", {"byte", "char", "format", "len", "lower", "sub", "upper"});
  // Methods on texts ("abc"):len() reach the same few functions.
  lua_pushliteral(L, "");
  lua_newtable(L);
  lua_pushvalue(L, -3);
  lua_setfield(L, -2, "__index");
  lua_setmetatable(L, -2);
  lua_pop(L, 1);
  lua_setfield(L, -2, "string");

  lua_pushcfunction(L, GetDigital);
  lua_setfield(L, -2, "getdval");
  lua_pushcfunction(L, GetAnalog);
  lua_setfield(L, -2, "getaval");
  lua_newtable(L);
  lua_pushcfunction(L, GetDigital);
  lua_setfield(L, -2, "getdval");
  lua_pushcfunction(L, GetAnalog);
  lua_setfield(L, -2, "getaval");
  lua_pushcfunction(L, SetResult);
  lua_setfield(L, -2, "setresult");
  lua_setfield(L, -2, "dac");

  // The globals the libraries put there are gone once the chunk runs in the environment alone.
  lua_newtable(L);
  lua_replace(L, LUA_GLOBALSINDEX);
}

Interlock NotRun(const std::string& script, const std::string& why) {
  Interlock out;
  out.verdict = InterlockVerdict::kNotRun;
  out.script = script;
  out.words = why;
  return out;
}

// Runs the loaded chunk on top of the stack in the environment; 0 or Lua's error code.
int Protected(lua_State* L) {
  PushEnvironment(L);
  lua_setfenv(L, 1);
  lua_call(L, 0, 0);
  return 0;
}

}  // namespace

Interlock RunInterlockText(const std::string& text, const std::string& chunkName) {
  if (text.size() > kTextCap) return NotRun(chunkName, "脚本超过64KiB");
  // Only text is run: compiled chunks could do what no text may.
  if (!text.empty() && text[0] == LUA_SIGNATURE[0]) return NotRun(chunkName, "脚本不是文本");
  Run run;
  run.deadline = std::chrono::steady_clock::now() + kInterlockRunBound;
  lua_State* L = lua_newstate(CappedAlloc, &run);
  if (L == nullptr) return NotRun(chunkName, "脚本运行环境建立失败");
  const std::string chunk = "@" + chunkName;
  int status = luaL_loadbuffer(L, text.data(), text.size(), chunk.c_str());
  if (status == 0) {
    lua_sethook(L, BoundHook, LUA_MASKCOUNT, kHookInstructions);
    // The chunk and the environment are built under the same protection, so that running out of
    // memory while building is an error like any other.
    lua_pushcfunction(L, Protected);
    lua_insert(L, -2);
    status = lua_pcall(L, 1, 0, 0);
  }
  std::string error;
  if (status != 0) {
    const char* message = lua_tostring(L, -1);
    error = run.memoryRefused ? std::string("脚本超过内存上限") : std::string(message != nullptr ? message : "脚本出错");
  }
  lua_close(L);
  if (status != 0) return NotRun(chunkName, error);
  if (!run.resultSet) return NotRun(chunkName, "脚本没有给出结果");
  Interlock out;
  out.script = chunkName;
  if (run.result == 1) {
    out.verdict = InterlockVerdict::kNotMet;
    out.words = run.words;
  } else {
    out.verdict = InterlockVerdict::kMet;
  }
  return out;
}

Interlock RunInterlockScript(const std::string& name) {
  const std::string root = compat::KvRoot();
  if (root.empty()) return NotRun(name, "KVROOT未设置");
  // The name comes from the model: only a bare file name in the script folder is run.
  if (!compat::IsBareName(name)) return NotRun(name, "脚本名不是文件名");
  // The script decides whether a control goes: it is read only through the installation's door, as
  // a file of this user that nobody else may write, in folders nobody else can change.
  const std::string path = compat::ResolvePath(root + "\\data\\script\\" + name);
  std::string text, why;
  if (!compat::ReadOwnFile(path, &text, kTextCap, &why)) {
    if (errno == EFBIG) return NotRun(name, "脚本超过64KiB");
    std::string gbkWhy;
    if (!gbk::FromUtf8(why, gbkWhy)) gbkWhy = why;
    return NotRun(name, "脚本文件不可用：" + gbkWhy);
  }
  return RunInterlockText(text, name);
}

}  // namespace fennick
