// The menu bar's place in a window's frame and the hooks through which the menus take part.
#include "compat/wnd/menu_hooks.h"

#include <mutex>

#include "compat/wnd/paint_api.h"
#include "compat/wnd/screen.h"
#include "window_manager.h"

using namespace compat::wnd;

namespace {

// Keeps one process-wide set of menu hooks and ties menu handles to window frames. The hooks have
// a mutex of their own, while a window's menu and rectangle are read and written under the window
// manager's lock. SetMenu stores the handle first and then has the frame worked out again.
std::mutex g_hooksMutex;
MenuHooks& Hooks() {
  // Allocated once and never deleted, so the hooks outlive static objects destroyed at exit.
  static auto* hooks = new MenuHooks;
  return *hooks;
}

}  // namespace

namespace compat::wnd {

void SetMenuHooks(const MenuHooks& hooks) {
  std::lock_guard<std::mutex> lock(g_hooksMutex);
  Hooks() = hooks;
}

const MenuHooks& CurrentMenuHooks() {
  std::lock_guard<std::mutex> lock(g_hooksMutex);
  return Hooks();
}

RECT MenuBarRect(HWND handle) {
  RECT windowRect{};
  DWORD style = 0;
  DWORD exStyle = 0;
  {
    std::lock_guard<std::mutex> lock(Mutex());
    Window* window = FindLocked(handle);
    if (window == nullptr || window->menu == nullptr || (window->style & WS_CHILD)) return RECT{};
    windowRect = window->rect;
    style = window->style;
    exStyle = window->exStyle;
  }
  int width = windowRect.right - windowRect.left;
  int height = windowRect.bottom - windowRect.top;
  RECT inset = DefaultClientInWindow(style, exStyle, width, height);
  // The bar sits between the caption and the client area, inside the frame.
  int border = inset.left;
  // The left inset includes the client edge, which the bar does not leave room for: with an inset
  // of 6 and an edge of 2, a window 300 wide gets a bar from x 4 to x 296, counted from the
  // window's own corner.
  if (exStyle & WS_EX_CLIENTEDGE) border -= GetSystemMetrics(SM_CXEDGE);
  int top = inset.top - ((exStyle & WS_EX_CLIENTEDGE) ? GetSystemMetrics(SM_CYEDGE) : 0);
  return RECT{border, top, width - border, top + GetSystemMetrics(SM_CYMENU)};
}

}  // namespace compat::wnd

HMENU GetMenu(HWND handle) {
  std::lock_guard<std::mutex> lock(Mutex());
  Window* window = FindLocked(handle);
  if (window == nullptr || (window->style & WS_CHILD)) return nullptr;
  return window->menu;
}

BOOL SetMenu(HWND handle, HMENU menu) {
  {
    std::lock_guard<std::mutex> lock(Mutex());
    Window* window = FindLocked(handle);
    if (window == nullptr || (window->style & WS_CHILD)) return FALSE;
    window->menu = menu;
  }
  SetWindowPos(handle, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
  return TRUE;
}

BOOL DrawMenuBar(HWND handle) {
  if (!IsWindow(handle)) return FALSE;
  RedrawWindow(handle, nullptr, nullptr, RDW_FRAME);
  return TRUE;
}
