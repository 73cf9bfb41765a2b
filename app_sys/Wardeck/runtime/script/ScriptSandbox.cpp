// The sandbox of display scripts: what is taken out of Lua's standard libraries, what is put in
// its place, the read-only library tables and the environments of the display windows. The
// stand-ins that check counts, ranges and protected calls are in ScriptSandboxChecks.cpp, the
// bounded pattern functions in ScriptPatternMatch.cpp.
//
// Lua's own string.rep cannot be stopped once it runs inside C, so this file carries a bounded one.
#include <cctype>
#include <cmath>
#include <cstddef>
#include <cstring>

extern "C" {
#include <lauxlib.h>
#include <lua.h>
#include <lualib.h>
}

#include "script/ScriptLibrary.h"
#include "script/ScriptSandboxParts.h"

namespace wardeck::script {

namespace {

// Registry keys (their addresses are the keys).
char kEnvironmentsKey;     // table: window (light userdata) -> its environment
char kEnvironmentMetaKey;  // the metatable every environment shares
char kReadOnlyKey;         // table: sealed library table -> true
char kOriginalRawsetKey;   // Lua's rawset

// The library tables among the globals that scripts get read-only, and require hands out.
const char* const kSealedLibraries[] = {"string", "table", "math", "os", "coroutine", "graph", "dac", nullptr};

// Longest string string.rep builds before it asks the allocator (which holds the real cap).
constexpr double kLongestRep = 1024.0 * 1024.0 * 1024.0 * 1024.0;

void PushRegistry(lua_State* L, const char* key) {
  lua_pushlightuserdata(L, const_cast<char*>(key));
  lua_rawget(L, LUA_REGISTRYINDEX);
}

void SetRegistry(lua_State* L, const char* key) {  // pops the value
  lua_pushlightuserdata(L, const_cast<char*>(key));
  lua_insert(L, -2);
  lua_rawset(L, LUA_REGISTRYINDEX);
}

void RemoveFields(lua_State* L, const char* table, const char* const* names) {
  lua_getglobal(L, table);
  if (lua_istable(L, -1)) {
    for (; *names != nullptr; ++names) {
      lua_pushnil(L);
      lua_setfield(L, -2, *names);
    }
  }
  lua_pop(L, 1);
}

void SetField(lua_State* L, const char* table, const char* name, lua_CFunction function) {
  lua_getglobal(L, table);
  lua_pushcfunction(L, function);
  lua_setfield(L, -2, name);
  lua_pop(L, 1);
}

// string.rep(s, n): built in one block of the state's own (capped) memory, a piece at a time.
int StrRep(lua_State* L) {
  size_t l = 0;
  const char* s = luaL_checklstring(L, 1, &l);
  const lua_Number n = luaL_checknumber(L, 2);
  if (l == 0 || !(n >= 1)) {
    lua_pushliteral(L, "");
    return 1;
  }
  const double count = std::floor(n);
  if (static_cast<double>(l) * count > kLongestRep) return luaL_error(L, "not enough memory");
  const size_t total = l * static_cast<size_t>(count);
  auto* out = static_cast<char*>(lua_newuserdata(L, total));  // fails at the cap
  std::memcpy(out, s, l);
  size_t done = l;
  constexpr size_t kPiece = 1 << 20;
  while (done < total) {
    size_t copy = done < total - done ? done : total - done;
    if (copy > kPiece && l <= kPiece) copy = kPiece - kPiece % l;  // whole repetitions
    std::memcpy(out + done, out, copy);
    done += copy;
    CheckRunTime(L);
  }
  lua_pushlstring(L, out, total);
  return 1;
}

// ---- table functions ----

int CallOriginal(lua_State* L, const char* key) {
  const int n = lua_gettop(L);
  PushRegistry(L, key);
  lua_insert(L, 1);
  lua_call(L, n, LUA_MULTRET);
  return lua_gettop(L);
}

int Rawset(lua_State* L) {
  if (IsSealedLibraryTable(L, 1)) return RefuseSealedWrite(L);
  return CallOriginal(L, &kOriginalRawsetKey);
}

// ---- loading, errors, memory ----

// The environment of the nearest Lua function up the stack (the script that loads); a new one
// when there is none.
void PushCallersEnvironment(lua_State* L) {
  lua_Debug ar;
  for (int level = 1; lua_getstack(L, level, &ar) != 0; ++level) {
    lua_getinfo(L, "f", &ar);
    if (!lua_iscfunction(L, -1)) {
      lua_getfenv(L, -1);
      lua_remove(L, -2);
      if (!lua_rawequal(L, -1, LUA_GLOBALSINDEX)) return;
      lua_pop(L, 1);
    } else {
      lua_pop(L, 1);
    }
  }
  PushFreshEnvironment(L);
}

// Loads the chunk in text for the calling script: nil and a message for a binary chunk, a text
// past the compile cap or a syntax error, otherwise the function, in the caller's environment.
int LoadForCaller(lua_State* L, const char* text, size_t length, const char* chunkName) {
  if (CompileChunk(L, text, length, chunkName) != 0) {
    CheckRunTime(L);  // a stop inside the compiler ends the run, not only the load
    lua_pushnil(L);
    lua_insert(L, -2);
    return 2;
  }
  PushCallersEnvironment(L);
  lua_setfenv(L, -2);
  return 1;
}

int LoadString(lua_State* L) {
  size_t length = 0;
  const char* text = luaL_checklstring(L, 1, &length);
  const char* chunkName = luaL_optstring(L, 2, text);
  return LoadForCaller(L, text, length, chunkName);
}

// load(function [, name]): the pieces the function gives, joined, then loaded as loadstring does.
// The reader may be a C function the count hook never sees, so each piece looks at the run's
// bound, and the text stops at the compile cap.
int Load(lua_State* L) {
  luaL_checktype(L, 1, LUA_TFUNCTION);
  const char* chunkName = luaL_optstring(L, 2, "=(load)");
  lua_settop(L, 2);
  const size_t cap = CompileCap(L);
  size_t total = 0;
  luaL_Buffer b;
  luaL_buffinit(L, &b);
  for (;;) {
    CheckRunTime(L);
    lua_pushvalue(L, 1);
    lua_call(L, 0, 1);
    if (lua_isnil(L, -1)) {
      lua_pop(L, 1);
      break;
    }
    if (!lua_isstring(L, -1)) return luaL_error(L, "reader function must return a string");
    const size_t piece = lua_objlen(L, -1);
    if (piece == 0) {
      lua_pop(L, 1);
      break;
    }
    total += piece;
    if (cap != 0 && total > cap) {
      lua_settop(L, 2);  // the pieces so far go with the buffer
      lua_pushnil(L);
      PushTooLongMessage(L, total);
      return 2;
    }
    luaL_addvalue(&b);
  }
  luaL_pushresult(&b);
  size_t length = 0;
  const char* text = lua_tolstring(L, -1, &length);
  return LoadForCaller(L, text, length, chunkName);
}

// require(name): one of the sealed libraries, nothing from disk.
int Require(lua_State* L) {
  const char* name = luaL_checkstring(L, 1);
  for (const char* const* library = kSealedLibraries; *library != nullptr; ++library) {
    if (std::strcmp(name, *library) == 0) {
      lua_getfield(L, LUA_GLOBALSINDEX, name);
      return 1;
    }
  }
  return luaL_error(L, "module '%s' not found", name);
}

int CollectGarbage(lua_State* L) {
  static const char* const kOptions[] = {"collect", "count", "step", nullptr};
  const int option = luaL_checkoption(L, 1, "collect", kOptions);
  switch (option) {
    case 1: {
      const int kbytes = lua_gc(L, LUA_GCCOUNT, 0);
      const int bytes = lua_gc(L, LUA_GCCOUNTB, 0);
      lua_pushnumber(L, kbytes + static_cast<lua_Number>(bytes) / 1024);
      return 1;
    }
    case 2:
      lua_pushboolean(L, lua_gc(L, LUA_GCSTEP, luaL_optint(L, 2, 0)));
      return 1;
    default:
      lua_pushinteger(L, lua_gc(L, LUA_GCCOLLECT, 0));
      return 1;
  }
}

int WriteRefused(lua_State* L) {
  const char* name = lua_tostring(L, lua_upvalueindex(1));
  const char* key = lua_tostring(L, 2);
  return luaL_error(L, "库表 %s 只读，不能改写 %s", name != nullptr ? name : "?", key != nullptr ? key : "?");
}

}  // namespace

bool IsSealedLibraryTable(lua_State* L, int index) {
  if (!lua_istable(L, index)) return false;
  lua_pushvalue(L, index);
  PushRegistry(L, &kReadOnlyKey);
  if (!lua_istable(L, -1)) {
    lua_pop(L, 2);
    return false;
  }
  lua_insert(L, -2);
  lua_rawget(L, -2);
  const bool readOnly = lua_toboolean(L, -1) != 0;
  lua_pop(L, 2);
  return readOnly;
}

int RefuseSealedWrite(lua_State* L) { return luaL_error(L, "库表只读，不能改写"); }

int OpenSandboxedLibraries(lua_State* L) {
  luaL_openlibs(L);
  static const char* const kGlobalsRemoved[] = {"io",      "debug",   "package",  "module",   "dofile",
                                                "loadfile", "getfenv", "setfenv", "newproxy", nullptr};
  for (const char* const* name = kGlobalsRemoved; *name != nullptr; ++name) {
    lua_pushnil(L);
    lua_setglobal(L, *name);
  }
  // os: only clock and time stay; the rest reaches the process (exit, locale, files, programs).
  static const char* const kOsRemoved[] = {"execute", "exit",    "remove", "rename", "tmpname",
                                           "getenv",  "setlocale", "date",  "difftime", nullptr};
  RemoveFields(L, "os", kOsRemoved);
  static const char* const kStringRemoved[] = {"dump", nullptr};
  RemoveFields(L, "string", kStringRemoved);
  OpenBoundedPatternFunctions(L);
  SetField(L, "string", "rep", StrRep);
  OpenCheckedFunctions(L);
  lua_getglobal(L, "rawset");
  SetRegistry(L, &kOriginalRawsetKey);
  lua_register(L, "rawset", Rawset);
  lua_register(L, "loadstring", LoadString);
  lua_register(L, "load", Load);
  lua_register(L, "require", Require);
  lua_register(L, "collectgarbage", CollectGarbage);
  return 0;
}

int SealLibraries(lua_State* L) {
  lua_newtable(L);
  const int readOnly = lua_gettop(L);
  for (const char* const* library = kSealedLibraries; *library != nullptr; ++library) {
    lua_getglobal(L, *library);
    if (!lua_istable(L, -1)) {
      lua_pop(L, 1);
      continue;
    }
    lua_newtable(L);  // the stand-in
    lua_newtable(L);  // its metatable
    lua_pushvalue(L, -3);
    lua_setfield(L, -2, "__index");
    lua_pushstring(L, *library);
    lua_pushcclosure(L, WriteRefused, 1);
    lua_setfield(L, -2, "__newindex");
    lua_pushboolean(L, 0);
    lua_setfield(L, -2, "__metatable");
    lua_setmetatable(L, -2);
    lua_pushvalue(L, -1);
    lua_pushboolean(L, 1);
    lua_rawset(L, readOnly);
    lua_setglobal(L, *library);
    lua_pop(L, 1);  // the real table, now reachable only from C
  }
  SetRegistry(L, &kReadOnlyKey);
  // The strings' metatable leads to the real string table: scripts do not get it.
  lua_pushliteral(L, "");
  if (lua_getmetatable(L, -1) != 0) {
    lua_pushboolean(L, 0);
    lua_setfield(L, -2, "__metatable");
    lua_pop(L, 1);
  }
  lua_pop(L, 1);
  // Nothing among the shared globals leads back to them.
  lua_pushnil(L);
  lua_setglobal(L, "_G");
  // Environments: their shared metatable (hidden) reads through to the globals.
  lua_newtable(L);
  lua_pushvalue(L, LUA_GLOBALSINDEX);
  lua_setfield(L, -2, "__index");
  lua_pushboolean(L, 0);
  lua_setfield(L, -2, "__metatable");
  SetRegistry(L, &kEnvironmentMetaKey);
  lua_newtable(L);
  SetRegistry(L, &kEnvironmentsKey);
  return 0;
}

void PushFreshEnvironment(lua_State* L) {
  lua_newtable(L);
  lua_pushvalue(L, -1);
  lua_setfield(L, -2, "_G");
  PushRegistry(L, &kEnvironmentMetaKey);
  lua_setmetatable(L, -2);
}

void PushEnvironment(lua_State* L, CGWnd* window) {
  PushRegistry(L, &kEnvironmentsKey);
  lua_pushlightuserdata(L, window);
  lua_rawget(L, -2);
  if (lua_isnil(L, -1)) {
    lua_pop(L, 1);
    PushFreshEnvironment(L);
    lua_pushlightuserdata(L, window);
    lua_pushvalue(L, -2);
    lua_rawset(L, -4);
  }
  lua_remove(L, -2);
}

// Reads only: never allocates, so this never raises (given room for two values on the stack).
bool PushExistingEnvironment(lua_State* L, CGWnd* window) {
  PushRegistry(L, &kEnvironmentsKey);
  if (!lua_istable(L, -1)) {
    lua_pop(L, 1);
    return false;
  }
  lua_pushlightuserdata(L, window);
  lua_rawget(L, -2);
  lua_remove(L, -2);
  if (lua_istable(L, -1)) return true;
  lua_pop(L, 1);
  return false;
}

// Only a key that is there is cleared: that never allocates, so this never raises.
void DropEnvironment(lua_State* L, CGWnd* window) {
  PushRegistry(L, &kEnvironmentsKey);
  if (lua_istable(L, -1)) {
    lua_pushlightuserdata(L, window);
    lua_rawget(L, -2);
    const bool present = !lua_isnil(L, -1);
    lua_pop(L, 1);
    if (present) {
      lua_pushlightuserdata(L, window);
      lua_pushnil(L);
      lua_rawset(L, -3);
    }
  }
  lua_pop(L, 1);
}

}  // namespace wardeck::script
