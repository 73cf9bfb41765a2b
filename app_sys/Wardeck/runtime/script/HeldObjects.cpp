// What a display window's scripts hold in the runner's Lua state.
#include "script/HeldObjects.h"

#include <exception>

extern "C" {
#include <lua.h>
}

#include "script/ScriptLibrary.h"

namespace wardeck::script {
namespace {

// Stack room one level of the walk takes: the object's key and value, or a metatable, upvalue
// or environment, and one to spare.
constexpr int kRoomPerLevel = 4;

struct Walk {
  std::unordered_set<const void*>* entered;
  void (*visit)(const void*, void*);
  void* context;
  CGWnd* window;
  bool found;
};

int Absolute(lua_State* L, int index) { return index < 0 ? lua_gettop(L) + index + 1 : index; }

// Visits the value at index and what it holds. Nothing here has a destructor: a Lua error (no room
// for the stack) leaves by a long jump to the protected call.
void VisitValue(lua_State* L, int index, int depth, Walk* walk) {
  index = Absolute(L, index);
  const int type = lua_type(L, index);
  if (type == LUA_TSTRING) {
    walk->visit(lua_tostring(L, index), walk->context);
    return;
  }
  if (type != LUA_TTABLE && type != LUA_TFUNCTION && type != LUA_TUSERDATA && type != LUA_TTHREAD) return;
  const void* address = lua_topointer(L, index);
  if (!walk->entered->insert(address).second) return;
  walk->visit(address, walk->context);
  if (type == LUA_TTHREAD || depth >= kDeepestHolding || !lua_checkstack(L, kRoomPerLevel)) return;
  if ((type == LUA_TTABLE || type == LUA_TUSERDATA) && lua_getmetatable(L, index)) {
    VisitValue(L, -1, depth + 1, walk);
    lua_pop(L, 1);
  }
  if (type == LUA_TFUNCTION || type == LUA_TUSERDATA) {
    lua_getfenv(L, index);
    VisitValue(L, -1, depth + 1, walk);
    lua_pop(L, 1);
  }
  if (type == LUA_TFUNCTION) {
    for (int n = 1; lua_getupvalue(L, index, n) != nullptr; ++n) {
      VisitValue(L, -1, depth + 1, walk);
      lua_pop(L, 1);
    }
  }
  if (type == LUA_TTABLE) {
    lua_pushnil(L);
    while (lua_next(L, index) != 0) {
      VisitValue(L, -1, depth + 1, walk);
      VisitValue(L, -2, depth + 1, walk);
      lua_pop(L, 1);
    }
  }
}

int ProtectedWalk(lua_State* L) {
  auto* walk = static_cast<Walk*>(lua_touserdata(L, 1));
  lua_settop(L, 0);
  if (!lua_checkstack(L, kRoomPerLevel)) return 0;
  // The shared globals are the library's, which no window's scripts can write.
  lua_pushvalue(L, LUA_GLOBALSINDEX);
  try {
    walk->entered->insert(lua_topointer(L, -1));
  } catch (const std::exception&) {
    return 0;
  }
  lua_pop(L, 1);
  if (!PushExistingEnvironment(L, walk->window)) return 0;
  walk->found = true;
  try {
    VisitValue(L, -1, 0, walk);
  } catch (const std::exception&) {
    // No memory for the set of entered objects: what is left unseen stays where it is charged.
  }
  return 0;
}

}  // namespace

bool VisitHeldObjects(lua_State* L, CGWnd* window, std::unordered_set<const void*>* skip,
                      void (*visit)(const void* address, void* context), void* context) {
  Walk walk{skip, visit, context, window, false};
  return lua_cpcall(L, ProtectedWalk, &walk) == 0 && walk.found;
}

}  // namespace wardeck::script
