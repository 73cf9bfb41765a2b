// What the sandbox's files share: the sealed library tables, the checked stand-ins and the bounded
// pattern functions.
#pragma once

extern "C" {
#include <lua.h>
}

namespace wardeck::script {

// True when the value at index is one of the library tables scripts get read-only.
bool IsSealedLibraryTable(lua_State* L, int index);
// Raises the error of a write into a sealed library table.
int RefuseSealedWrite(lua_State* L);
// Puts the checked unpack, select, pcall, xpcall, table.concat, table.insert, table.sort and
// coroutine.create, resume and wrap in place of Lua's (ScriptSandboxChecks.cpp).
void OpenCheckedFunctions(lua_State* L);
// Puts the bounded string.find, match, gmatch, gfind and gsub in place of Lua's
// (ScriptPatternMatch.cpp).
void OpenBoundedPatternFunctions(lua_State* L);

}  // namespace wardeck::script
