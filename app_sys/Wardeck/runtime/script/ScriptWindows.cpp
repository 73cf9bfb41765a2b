// The runner's and the library's few calls into display windows.
#include "script/ScriptLibrary.h"

namespace wardeck::script {

const char* WindowName(CGWnd*) { return ""; }

LRESULT SendToLiveWindow(CGWnd*, UINT, WPARAM, LPARAM) { return 0; }

}  // namespace wardeck::script
