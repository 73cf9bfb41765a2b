// The registry of window classes.
#include <cstdio>

#include "compat/gbk.h"
#include "compat/gdi/constants.h"
#include "compat/sys/lasterror.h"
#include "compat/wnd/cursor_api.h"
#include "window_manager.h"

using namespace compat::wnd;

namespace {

// Keeps window classes in one shared map keyed by upper-cased name, so lookups ignore case.
// Registration copies the caller's description into an entry held by shared_ptr; windows point at
// that same entry, so a class change made through one window reaches the others of its class.
// Lookups go through FindClassLocked, which first fills in the built-in classes and expects the
// caller to hold Mutex(). The public functions take that lock themselves, so they must not be
// called with it held.
std::string KeyOf(LPCSTR name) { return gbk::ToUpper(name ? name : ""); }

// Expects a non-null class name; the callers see to that.
std::shared_ptr<WindowClassInfo> MakeClass(const WNDCLASS& info, bool system) {
  auto made = std::make_shared<WindowClassInfo>();
  made->name = info.lpszClassName;
  made->info = info;
  // Points the stored description at the entry's own copy of the name, so the caller's buffer may
  // go away after registering. The name has to be assigned first.
  made->info.lpszClassName = made->name.c_str();
  // The menu name is not copied, so GetClassInfo reports null for it rather than a pointer into
  // the caller's memory.
  made->info.lpszMenuName = nullptr;
  if (made->info.lpfnWndProc == nullptr) made->info.lpfnWndProc = DefWindowProc;
  made->system = system;
  return made;
}

void AddSystemClassLocked(const char* name, UINT style, HBRUSH background) {
  WNDCLASS info{};
  info.style = style;
  info.lpfnWndProc = DefWindowProc;
  info.hCursor = LoadCursor(nullptr, IDC_ARROW);
  info.hbrBackground = background;
  info.lpszClassName = name;
  // Writes straight into the map instead of asking FindClassLocked, as this runs from inside that
  // function's set-up step.
  Shared().classes[KeyOf(name)] = MakeClass(info, true);
}

void EnsureSystemClassesLocked() {
  // A plain bool is enough because callers hold Mutex().
  static bool done = false;
  if (done) return;
  done = true;
  // Win32 lets a class name a system colour in place of a real brush, as the colour index plus
  // one; the one keeps index 0 apart from a null brush.
  auto windowBrush = reinterpret_cast<HBRUSH>(static_cast<std::uintptr_t>(COLOR_WINDOW + 1));
  auto faceBrush = reinterpret_cast<HBRUSH>(static_cast<std::uintptr_t>(COLOR_BTNFACE + 1));
  AddSystemClassLocked(AFX_WND_CLASS, CS_DBLCLKS, nullptr);
  AddSystemClassLocked(AFX_WNDFRAMEORVIEW_CLASS, CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW, windowBrush);
  AddSystemClassLocked(AFX_WNDMDIFRAME_CLASS, CS_DBLCLKS, nullptr);
  AddSystemClassLocked(AFX_WNDCONTROLBAR_CLASS, CS_DBLCLKS, faceBrush);
  AddSystemClassLocked("#32770", CS_DBLCLKS | CS_SAVEBITS, faceBrush);
}

}  // namespace

namespace compat::wnd {

// Lock held. The returned pointer shares ownership, so the entry outlives its removal from the map
// for as long as somebody holds it.
std::shared_ptr<WindowClassInfo> FindClassLocked(LPCSTR name) {
  EnsureSystemClassesLocked();
  if (name == nullptr) return nullptr;
  auto& classes = Shared().classes;
  auto found = classes.find(KeyOf(name));
  return found == classes.end() ? nullptr : found->second;
}

}  // namespace compat::wnd

ATOM RegisterClass(const WNDCLASS* windowClass) {
  if (windowClass == nullptr || windowClass->lpszClassName == nullptr || *windowClass->lpszClassName == '\0') {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  // One lock spans the lookup and the insertion, so two threads cannot both register a name. Names
  // differing only in case collide: after "MyView", "MYVIEW" fails with ERROR_ALREADY_EXISTS.
  std::lock_guard<std::mutex> lock(Mutex());
  if (FindClassLocked(windowClass->lpszClassName)) {
    SetLastError(ERROR_ALREADY_EXISTS);
    return 0;
  }
  Shared().classes[KeyOf(windowClass->lpszClassName)] = MakeClass(*windowClass, false);
  return static_cast<ATOM>(0xC000 + Shared().classes.size());
}

BOOL UnregisterClass(LPCSTR className, HINSTANCE /*instance*/) {
  std::lock_guard<std::mutex> lock(Mutex());
  auto found = FindClassLocked(className);
  if (!found || found->system) return FALSE;
  // Compares entries by identity, not by name, across the windows on record.
  for (auto& [handle, window] : Shared().windows) {
    if (window->windowClass == found) return FALSE;  // still in use
  }
  Shared().classes.erase(KeyOf(className));
  return TRUE;
}

// The copied description's lpszClassName points into the registry's entry, so it is good only
// while that entry lives.
BOOL GetClassInfo(HINSTANCE /*instance*/, LPCSTR className, WNDCLASS* windowClass) {
  std::lock_guard<std::mutex> lock(Mutex());
  auto found = FindClassLocked(className);
  if (!found || windowClass == nullptr) return FALSE;
  *windowClass = found->info;
  return TRUE;
}

int GetClassName(HWND window, LPSTR className, int maxCount) {
  std::lock_guard<std::mutex> lock(Mutex());
  Window* found = FindLocked(window);
  // The count is checked before the cast to size_t, where a negative value would turn into a huge
  // buffer size.
  if (found == nullptr || className == nullptr || maxCount <= 0) return 0;
  return static_cast<int>(
      gbk::CopyToField(className, static_cast<size_t>(maxCount), found->windowClass->name));
}

ULONG_PTR GetClassLongPtr(HWND window, int index) {
  std::lock_guard<std::mutex> lock(Mutex());
  Window* found = FindLocked(window);
  if (found == nullptr) return 0;
  const WNDCLASS& info = found->windowClass->info;
  switch (index) {
    case GCL_HCURSOR: return reinterpret_cast<ULONG_PTR>(info.hCursor);
    case GCL_HBRBACKGROUND: return reinterpret_cast<ULONG_PTR>(info.hbrBackground);
    case GCL_STYLE: return info.style;
    default: return 0;
  }
}

// Changes the entry shared by the class, not a copy for this window: a new CS_HREDRAW, for
// instance, counts at the next SetWindowPos of its other windows too. An index not handled here
// changes nothing and returns 0.
ULONG_PTR SetClassLongPtr(HWND window, int index, LONG_PTR value) {
  std::lock_guard<std::mutex> lock(Mutex());
  Window* found = FindLocked(window);
  if (found == nullptr) return 0;
  WNDCLASS& info = found->windowClass->info;
  ULONG_PTR previous = 0;
  switch (index) {
    case GCL_HCURSOR:
      previous = reinterpret_cast<ULONG_PTR>(info.hCursor);
      info.hCursor = reinterpret_cast<HCURSOR>(value);
      break;
    case GCL_HBRBACKGROUND:
      previous = reinterpret_cast<ULONG_PTR>(info.hbrBackground);
      info.hbrBackground = reinterpret_cast<HBRUSH>(value);
      break;
    case GCL_STYLE:
      previous = info.style;
      info.style = static_cast<UINT>(value);
      break;
    default: break;
  }
  return previous;
}

LPCSTR AfxRegisterWndClass(UINT classStyle, HCURSOR cursor, HBRUSH background, HICON icon) {
  char name[96];
  // The name spells out the arguments in hex, so equal arguments find the same class again: style
  // 8, cursor 0x10 and no brush or icon give "Afx:8:10:0:0".
  std::snprintf(name, sizeof name, "Afx:%x:%lx:%lx:%lx", classStyle, static_cast<unsigned long>(reinterpret_cast<std::uintptr_t>(cursor)),
                static_cast<unsigned long>(reinterpret_cast<std::uintptr_t>(background)),
                static_cast<unsigned long>(reinterpret_cast<std::uintptr_t>(icon)));
  std::lock_guard<std::mutex> lock(Mutex());
  if (auto found = FindClassLocked(name)) return found->name.c_str();
  WNDCLASS info{};
  info.style = classStyle;
  info.lpfnWndProc = DefWindowProc;
  info.hCursor = cursor;
  info.hbrBackground = background;
  info.hIcon = icon;
  info.lpszClassName = name;
  // Marked as a system class so that UnregisterClass refuses it; the name pointer returned here
  // belongs to the entry and must stay valid for the caller.
  auto made = MakeClass(info, true);
  Shared().classes[KeyOf(name)] = made;
  return made->name.c_str();
}

BOOL AfxRegisterClass(WNDCLASS* windowClass) {
  if (windowClass == nullptr) return FALSE;
  WNDCLASS existing{};
  // A name already registered counts as success, whatever its settings. GetClassInfo has released
  // the lock by the time RegisterClass takes it.
  if (GetClassInfo(windowClass->hInstance, windowClass->lpszClassName, &existing)) return TRUE;
  return RegisterClass(windowClass) != 0 ? TRUE : FALSE;
}
