// The runner's and the library's few calls into display windows. Scripts on the worker reach a
// window only through g_LiveWndMap, which answers without touching a window that is not live.
#include <cstring>

#include "display/GWnd.h"
#include "script/ScriptLib.h"
#include "script/ScriptLibrary.h"

namespace wardeck::script {

const char* WindowName(CGWnd* window) {
  thread_local char name[260];
  name[0] = '\0';
  if (window == nullptr) return name;
  g_LiveWndMap.WithLive(window, [&] {
    std::strncpy(name, window->GetDisplayName(), sizeof(name) - 1);
    name[sizeof(name) - 1] = '\0';
  });
  return name;
}

uint64_t LiveSerial(CGWnd* window) {
  uint64_t serial = 0;
  if (window != nullptr) g_LiveWndMap.WithLive(window, [&] { serial = window->GetSerial(); });
  return serial;
}

LRESULT SendToLiveWindow(CGWnd* window, UINT message, WPARAM wParam, LPARAM lParam) {
  HWND target = nullptr;
  if (window == nullptr || !g_LiveWndMap.WithLive(window, [&] { target = window->GetSafeHwnd(); })) return 0;
  // Sent outside the registry's lock: the window's thread takes that lock when a window goes.
  if (target == nullptr || !::IsWindow(target)) return 0;
  return ::SendMessage(target, message, wParam, lParam);
}

}  // namespace wardeck::script
