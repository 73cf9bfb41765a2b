// The sandbox's stand-ins for the library functions that take a count, a range or a position from
// the script, call the script's functions from C, or catch its errors. Lua 5.1 trusts their
// arguments (unpack's count overflows and values are pushed until the process dies; a position
// far below a table's start shifts billions of slots) and knows nothing of a run's bound (pcall,
// xpcall and coroutine.resume catch the stop; a C comparator never meets the count hook; every
// new coroutine starts with a fresh instruction count). Here counts are taken in 64 bits, long
// loops look at the bound, and a run past its bound cannot be caught: every protected call and
// resume gives the stop back at once.
#include <cmath>
#include <cstdint>
#include <cstdio>

extern "C" {
#include <lauxlib.h>
#include <lua.h>
}

#include "script/ScriptLibrary.h"
#include "script/ScriptSandboxParts.h"

namespace wardeck::script {

namespace {

// Items (slots, comparisons) between two looks at the run's bound.
constexpr int kItemsPerLook = 4096;
// The most values a library function pushes at once (Lua 5.1's LUAI_MAXCSTACK).
constexpr int64_t kMostResults = 8000;
// The whole numbers a double holds exactly; indexes beyond are held there.
constexpr double kIndexLimit = 9007199254740992.0;  // 2^53

// Argument n as a whole index, cut towards zero as Lua 5.1 converts it, held within +-2^53 so that
// counts taken from it cannot overflow; NaN gives 0.
int64_t IndexArg(lua_State* L, int n) {
  const lua_Number value = luaL_checknumber(L, n);
  if (std::isnan(value)) return 0;
  if (value >= kIndexLimit) return static_cast<int64_t>(kIndexLimit);
  if (value <= -kIndexLimit) return -static_cast<int64_t>(kIndexLimit);
  return static_cast<int64_t>(value);
}

int64_t OptIndexArg(lua_State* L, int n, int64_t absent) { return lua_isnoneornil(L, n) ? absent : IndexArg(L, n); }

void PushItem(lua_State* L, int table, int64_t index) {
  lua_pushnumber(L, static_cast<lua_Number>(index));
  lua_rawget(L, table);
}

// unpack(t [, i [, j]]).
int CheckedUnpack(lua_State* L) {
  luaL_checktype(L, 1, LUA_TTABLE);
  const int64_t first = OptIndexArg(L, 2, 1);
  const int64_t last = OptIndexArg(L, 3, static_cast<int64_t>(lua_objlen(L, 1)));
  if (first > last) return 0;
  const int64_t count = last - first + 1;
  if (count > kMostResults || !lua_checkstack(L, static_cast<int>(count))) {
    return luaL_error(L, "too many results to unpack");
  }
  for (int64_t index = first; index <= last; ++index) PushItem(L, 1, index);
  return static_cast<int>(count);
}

// select(n, ...) and select('#', ...).
int CheckedSelect(lua_State* L) {
  const int n = lua_gettop(L);
  if (lua_type(L, 1) == LUA_TSTRING && *lua_tostring(L, 1) == '#') {
    lua_pushinteger(L, n - 1);
    return 1;
  }
  int64_t index = IndexArg(L, 1);
  if (index < 0) {
    index += n;
  } else if (index > n) {
    index = n;
  }
  luaL_argcheck(L, index >= 1, 1, "index out of range");
  return n - static_cast<int>(index);
}

void AddConcatItem(lua_State* L, luaL_Buffer* buffer, int64_t index) {
  PushItem(L, 1, index);
  if (!lua_isstring(L, -1)) {
    char message[96];
    std::snprintf(message, sizeof message, "invalid value (%s) at index %lld in table for 'concat'",
                  luaL_typename(L, -1), static_cast<long long>(index));
    luaL_error(L, "%s", message);
  }
  luaL_addvalue(buffer);
}

// table.concat(t [, sep [, i [, j]]]).
int CheckedConcat(lua_State* L) {
  size_t separatorLength = 0;
  const char* separator = luaL_optlstring(L, 2, "", &separatorLength);
  luaL_checktype(L, 1, LUA_TTABLE);
  int64_t index = OptIndexArg(L, 3, 1);
  const int64_t last = OptIndexArg(L, 4, static_cast<int64_t>(lua_objlen(L, 1)));
  luaL_Buffer buffer;
  luaL_buffinit(L, &buffer);
  int untilLook = kItemsPerLook;
  for (; index < last; ++index) {
    AddConcatItem(L, &buffer, index);
    luaL_addlstring(&buffer, separator, separatorLength);
    if (--untilLook == 0) {
      untilLook = kItemsPerLook;
      CheckRunTime(L);
    }
  }
  if (index == last) AddConcatItem(L, &buffer, index);
  luaL_pushresult(&buffer);
  return 1;
}

// table.insert(t, [pos,] value); upvalue 1 is Lua's. Lua 5.1 moves every slot from the table's end
// down to the position, so only positions from 1 on are taken.
int CheckedInsert(lua_State* L) {
  luaL_checktype(L, 1, LUA_TTABLE);
  if (IsSealedLibraryTable(L, 1)) return RefuseSealedWrite(L);
  if (lua_gettop(L) == 3) {
    const lua_Number position = luaL_checknumber(L, 2);
    if (!(position >= 1 && position < 2147483648.0)) return luaL_argerror(L, 2, "position out of bounds");
  }
  const int n = lua_gettop(L);
  lua_pushvalue(L, lua_upvalueindex(1));
  lua_insert(L, 1);
  lua_call(L, n, 0);
  return 0;
}

// The order table.sort compares by; upvalue 1 is the script's order, nil for '<'. Whatever the
// order is (a C function such as rawequal never meets the count hook), the bound holds.
int BoundedOrder(lua_State* L) {
  static thread_local int untilLook = kItemsPerLook;
  if (--untilLook <= 0) {
    untilLook = kItemsPerLook;
    CheckRunTime(L);
  }
  if (lua_isnil(L, lua_upvalueindex(1))) {
    lua_pushboolean(L, lua_lessthan(L, 1, 2));
    return 1;
  }
  lua_pushvalue(L, lua_upvalueindex(1));
  lua_pushvalue(L, 1);
  lua_pushvalue(L, 2);
  lua_call(L, 2, 1);
  return 1;
}

// table.sort(t [, order]); upvalue 1 is Lua's.
int CheckedSort(lua_State* L) {
  luaL_checktype(L, 1, LUA_TTABLE);
  if (IsSealedLibraryTable(L, 1)) return RefuseSealedWrite(L);
  if (!lua_isnoneornil(L, 2)) luaL_checktype(L, 2, LUA_TFUNCTION);
  lua_settop(L, 2);
  lua_pushcclosure(L, BoundedOrder, 1);
  lua_pushvalue(L, lua_upvalueindex(1));
  lua_insert(L, 1);
  lua_call(L, 2, 0);
  return 0;
}

// pcall(f, ...): the script's errors are caught, the run's stop is not.
int CheckedPcall(lua_State* L) {
  luaL_checkany(L, 1);
  CheckRunTime(L);
  const int status = lua_pcall(L, lua_gettop(L) - 1, LUA_MULTRET, 0);
  CheckRunTime(L);
  lua_pushboolean(L, status == 0);
  lua_insert(L, 1);
  return lua_gettop(L);
}

// xpcall(f, handler): the handler gets the error after the failed call has unwound, as an
// ordinary call, so the run's bound holds inside it too (Lua's own runs it with hooks off).
int CheckedXpcall(lua_State* L) {
  luaL_checkany(L, 2);
  lua_settop(L, 2);
  CheckRunTime(L);
  lua_pushvalue(L, 1);
  if (lua_pcall(L, 0, LUA_MULTRET, 0) == 0) {
    CheckRunTime(L);
    lua_pushboolean(L, 1);
    lua_replace(L, 1);  // true, the handler's slot, the results
    lua_remove(L, 2);
    return lua_gettop(L);
  }
  CheckRunTime(L);
  lua_pushvalue(L, 2);
  lua_insert(L, -2);
  lua_pushboolean(L, 0);
  lua_insert(L, -3);
  // false, handler, error: the handler's one result, or its own error, goes with false.
  lua_pcall(L, 1, 1, 0);
  CheckRunTime(L);
  return 2;
}

// coroutine.create(f): the new thread runs under the run's guard from its first instruction.
int CheckedCreate(lua_State* L) {
  CheckRunTime(L);
  luaL_argcheck(L, lua_isfunction(L, 1) && !lua_iscfunction(L, 1), 1, "Lua function expected");
  lua_State* thread = lua_newthread(L);
  ArmThread(thread);
  lua_pushvalue(L, 1);
  lua_xmove(L, thread, 1);
  return 1;
}

// coroutine.resume(co, ...); upvalue 1 is Lua's. A stop inside the coroutine goes on in the
// resumer.
int CheckedResume(lua_State* L) {
  lua_State* thread = lua_tothread(L, 1);
  luaL_argcheck(L, thread != nullptr, 1, "coroutine expected");
  CheckRunTime(L);
  if (thread != L) ArmThread(thread);
  const int n = lua_gettop(L);
  lua_pushvalue(L, lua_upvalueindex(1));
  lua_insert(L, 1);
  lua_call(L, n, LUA_MULTRET);
  CheckRunTime(L);
  return lua_gettop(L);
}

// A function made by coroutine.wrap: upvalue 1 the coroutine, 2 the checked resume. Errors go on
// to the caller, a text with the caller's place in front, as Lua's own wrap does.
int WrapStep(lua_State* L) {
  const int n = lua_gettop(L);
  lua_pushvalue(L, lua_upvalueindex(2));
  lua_insert(L, 1);
  lua_pushvalue(L, lua_upvalueindex(1));
  lua_insert(L, 2);
  lua_call(L, n + 1, LUA_MULTRET);
  if (lua_toboolean(L, 1)) {
    lua_remove(L, 1);
    return lua_gettop(L);
  }
  lua_settop(L, 2);
  if (lua_isstring(L, 2)) {
    luaL_where(L, 1);
    lua_insert(L, -2);
    lua_concat(L, 2);
  }
  return lua_error(L);
}

// coroutine.wrap(f): upvalue 1 the checked create, 2 the checked resume.
int CheckedWrap(lua_State* L) {
  lua_pushvalue(L, lua_upvalueindex(1));
  lua_pushvalue(L, 1);
  lua_call(L, 1, 1);
  lua_pushvalue(L, lua_upvalueindex(2));
  lua_pushcclosure(L, WrapStep, 2);
  return 1;
}

// Puts function (with the field's present value as its upvalue) in place of table.name.
void ReplaceWithOriginal(lua_State* L, const char* table, const char* name, lua_CFunction function) {
  lua_getglobal(L, table);
  lua_getfield(L, -1, name);
  lua_pushcclosure(L, function, 1);
  lua_setfield(L, -2, name);
  lua_pop(L, 1);
}

}  // namespace

void OpenCheckedFunctions(lua_State* L) {
  lua_register(L, "unpack", CheckedUnpack);
  lua_register(L, "select", CheckedSelect);
  lua_register(L, "pcall", CheckedPcall);
  lua_register(L, "xpcall", CheckedXpcall);
  lua_getglobal(L, "table");
  lua_pushcfunction(L, CheckedConcat);
  lua_setfield(L, -2, "concat");
  lua_pop(L, 1);
  ReplaceWithOriginal(L, "table", "insert", CheckedInsert);
  ReplaceWithOriginal(L, "table", "sort", CheckedSort);
  ReplaceWithOriginal(L, "coroutine", "resume", CheckedResume);
  lua_getglobal(L, "coroutine");
  lua_pushcfunction(L, CheckedCreate);
  lua_pushvalue(L, -1);
  lua_setfield(L, -3, "create");
  lua_getfield(L, -2, "resume");
  lua_pushcclosure(L, CheckedWrap, 2);
  lua_setfield(L, -2, "wrap");
  lua_pop(L, 1);
}

}  // namespace wardeck::script
