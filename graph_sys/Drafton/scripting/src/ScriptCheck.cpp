// The Lua 5.1 syntax check of display scripts: compiled in a fresh state, never run.
//
// The compiler's time grows with the square of some texts' length (a long chain of "and"), and
// the check runs on the window thread: a text longer than the runtime compiles is refused as the
// runtime refuses it, and the compiler, fed a piece at a time, gives up after a time limit.
#include "Drafton/scripting/ScriptCheck.h"

#include <chrono>
#include <cstring>
#include <string>

#include "compat/paths.h"
#include "compat/profile.h"

extern "C" {
#include <lauxlib.h>
#include <lua.h>
#include <lualib.h>
}

namespace drafton {
namespace {

// The runtime's cap of one compiled text: [全局定义] 脚本编译上限 in KiB of its settings.
constexpr int kDefaultCompileCapKiB = 64;
constexpr int kLargestCompileCapKiB = 64 * 1024;
// Bytes the compiler gets at a time; between two pieces the check looks at the clock.
constexpr size_t kCheckPiece = 4096;

// Lua 5.1 opens its libraries through a call, so that an error in one is caught.
bool OpenLibrary(lua_State* state, lua_CFunction open, const char* name) {
  lua_pushcfunction(state, open);
  lua_pushstring(state, name);
  return lua_pcall(state, 1, 0, 0) == 0;
}

struct TimedText {
  const char* next;
  size_t left;
  std::chrono::steady_clock::time_point deadline;
};

// The next piece of the text for the compiler; past the deadline the compile fails with the
// limit's message.
const char* NextPiece(lua_State* state, void* data, size_t* size) {
  auto* text = static_cast<TimedText*>(data);
  if (std::chrono::steady_clock::now() > text->deadline) {
    luaL_error(state, "脚本编译超过%d毫秒，已停止", static_cast<int>(kScriptCheckTimeLimitMs));
  }
  *size = text->left > kCheckPiece ? kCheckPiece : text->left;
  const char* piece = *size > 0 ? text->next : nullptr;
  text->next += *size;
  text->left -= *size;
  return piece;
}

}  // namespace

size_t ScriptCompileCapBytes() {
  const std::string ini = compat::KvPath("cfg\\Wardeckcfg.ini");
  int kib = static_cast<int>(GetPrivateProfileInt("全局定义", "脚本编译上限", kDefaultCompileCapKiB, ini.c_str()));
  if (kib <= 0) kib = kDefaultCompileCapKiB;
  if (kib > kLargestCompileCapKiB) kib = kLargestCompileCapKiB;
  return static_cast<size_t>(kib) * 1024;
}

bool CheckScriptSyntax(const CString& script, CString* message) {
  const char* text = static_cast<const char*>(script);
  const size_t length = std::strlen(text);
  const size_t cap = ScriptCompileCapBytes();
  if (length > cap) {
    if (message) message->Format("脚本长度%u字节超过编译上限%u字节", static_cast<unsigned>(length), static_cast<unsigned>(cap));
    return false;
  }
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
  // Named by its text, as luaL_loadstring names a chunk.
  TimedText pieces{text, length, std::chrono::steady_clock::now() + std::chrono::milliseconds(kScriptCheckTimeLimitMs)};
  ok = lua_load(state, NextPiece, &pieces, text) == 0;
  if (!ok && message) {
    size_t size = 0;
    const char* said = lua_tolstring(state, -1, &size);
    *message = said ? CString(said, static_cast<int>(size)) : CString();
  }
  lua_close(state);
  return ok;
}
}  // namespace drafton
