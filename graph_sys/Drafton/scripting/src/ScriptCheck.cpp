// The Lua 5.1 syntax check of display scripts: compiled in a fresh state, never run.
#include "Drafton/scripting/ScriptCheck.h"

extern "C" {
#include <lauxlib.h>
#include <lua.h>
#include <lualib.h>
}

namespace drafton {
namespace {
// Lua 5.1 opens its libraries through a call, so that an error in one is caught.
bool OpenLibrary(lua_State* state, lua_CFunction open, const char* name) {
  lua_pushcfunction(state, open);
  lua_pushstring(state, name);
  return lua_pcall(state, 1, 0, 0) == 0;
}
}  // namespace

bool CheckScriptSyntax(const CString& script, CString* message) {
  lua_State* state = luaL_newstate();
  if (!state) {
    if (message) *message = "Lua: not enough memory";
    return false;
  }
  bool ok = OpenLibrary(state, luaopen_base, "") && OpenLibrary(state, luaopen_math, LUA_MATHLIBNAME) &&
            OpenLibrary(state, luaopen_os, LUA_OSLIBNAME);
  if (!ok) {
    if (message) *message = lua_isstring(state, -1) ? lua_tostring(state, -1) : "Lua: the libraries did not open";
    lua_close(state);
    return false;
  }
  ok = luaL_loadstring(state, static_cast<const char*>(script)) == 0;
  if (!ok && message) {
    size_t length = 0;
    const char* text = lua_tolstring(state, -1, &length);
    *message = text ? CString(text, static_cast<int>(length)) : CString();
  }
  lua_close(state);
  return ok;
}
}  // namespace drafton
