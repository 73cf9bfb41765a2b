// What the sandbox's two files share: the sealed library tables and the checked stand-ins.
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

}  // namespace wardeck::script
