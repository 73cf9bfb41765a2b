// The Lua 5.1 syntax check of display scripts.
#include "Drafton/scripting/ScriptCheck.h"

namespace drafton {
bool CheckScriptSyntax(const CString&, CString*) { return false; }
}  // namespace drafton
