// The syntax check of display scripts: the text is compiled, never run, in a fresh Lua 5.1 state.
#pragma once

#include <cstddef>

#include "afxwin.h"

namespace drafton {
// How long one check may compile before it gives up: the window thread keeps answering.
constexpr unsigned kScriptCheckTimeLimitMs = 1000;
// The longest text the runtime compiles on this root ([全局定义] 脚本编译上限 of its settings,
// KiB, default 64): a longer one fails the check as it would fail there.
size_t ScriptCompileCapBytes();
// True when the GBK bytes compile as Lua 5.1 within the cap and the time limit; otherwise Lua's
// message, or the cap's or the limit's, goes into *message.
bool CheckScriptSyntax(const CString& script, CString* message);
}  // namespace drafton
