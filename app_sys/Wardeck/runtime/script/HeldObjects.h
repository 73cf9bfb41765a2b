// What a display window's scripts hold in the runner's Lua state: every collectable object
// reachable from the window's environment (its globals). Lua keeps one copy of equal strings, so a
// string one window made may be the very string another window keeps; the runner asks here which
// open window holds what a closed window's scripts left behind.
#pragma once

#include <unordered_set>

struct lua_State;
class CGWnd;

namespace wardeck::script {

// How deep the walk goes into tables, functions and userdata below the environment.
constexpr int kDeepestHolding = 1000;

// Calls visit(address, context) for every collectable object the scripts of window hold: strings
// (the address of their text), tables, functions, userdata and coroutines, reached from the
// window's environment through tables (keys, values, metatables), functions (upvalues,
// environments) and userdata (metatables, environments). Not seen: what only a suspended
// coroutine's frames or a function's constants hold, and what lies deeper than kDeepestHolding.
// Objects in `skip` (and the state's shared globals) are not entered; `skip` gains every object
// entered, so a second window's walk passes over what the first one's entered. Runs in a
// protected call and allocates nothing of the state's objects (only room on its stack); false
// when the window has no environment or the walk could not be made.
bool VisitHeldObjects(lua_State* L, CGWnd* window, std::unordered_set<const void*>* skip,
                      void (*visit)(const void* address, void* context), void* context);

}  // namespace wardeck::script
