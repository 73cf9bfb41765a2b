// The syntax check of display scripts: the text is compiled, never run, in a fresh Lua 5.1 state.
#pragma once

#include "afxwin.h"

namespace drafton {
// True when the GBK bytes compile as Lua 5.1; otherwise Lua's message goes into *message.
bool CheckScriptSyntax(const CString& script, CString* message);
}  // namespace drafton
