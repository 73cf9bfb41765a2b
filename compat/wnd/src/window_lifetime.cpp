// Creating and destroying windows.
#include <algorithm>

#include "compat/wnd/display.h"
#include "compat/sys/lasterror.h"
#include "compat/wnd/input_api.h"
#include "compat/wnd/screen.h"
#include "window_manager.h"

using namespace compat::wnd;

namespace {

// Where a top-level window asked for CW_USEDEFAULT goes: cascaded from the screen's corner.
// Lock held (the screen metrics have a lock of their own).
void PlaceDefault(int& x, int& y, int& width, int& height) {
  static int cascade = 0;
  int screenWidth = GetSystemMetrics(SM_CXSCREEN);
  int screenHeight = GetSystemMetrics(SM_CYSCREEN);
  if (x == CW_USEDEFAULT) {
    x = y = 26 * (cascade++ % 8);
  }
  if (width == CW_USEDEFAULT) {
    width = screenWidth * 3 / 4;
    height = screenHeight * 3 / 4;
  }
}

void RemoveWindow(HWND handle) {
  CWnd* permanent = nullptr;
  CWnd* temporary = nullptr;
  {
    std::lock_guard<std::mutex> lock(Mutex());
    Window* window = FindLocked(handle);
    if (window == nullptr) return;
    ForgetInputStateLocked(handle);
    KillWindowTimersLocked(handle);
    ExposeParentLocked(window);
    auto& siblings = SiblingsLocked(window);
    siblings.erase(std::remove(siblings.begin(), siblings.end(), handle), siblings.end());
    for (auto& [other, record] : Shared().windows) {
      if (record->owner == handle) record->owner = nullptr;
    }
    permanent = window->object;
    temporary = window->temporary;
    if (window->surface) window->queue->retiredSurfaces.push_back(std::move(window->surface));
    EraseWindowLocked(handle);
    compat::display::NoteWindowsChanged();
  }
  DetachObjects(permanent, temporary);
}

// WM_DESTROY to the window, then its children are destroyed, then WM_NCDESTROY.
void DestroyTree(HWND handle) {
  {
    std::lock_guard<std::mutex> lock(Mutex());
    Window* window = FindLocked(handle);
    if (window == nullptr) return;
    window->destroying = true;
    ForgetInputStateLocked(handle);
  }
  SendMessage(handle, WM_DESTROY, 0, 0);
  std::vector<HWND> children;
  {
    std::lock_guard<std::mutex> lock(Mutex());
    if (Window* window = FindLocked(handle)) children = window->children;
  }
  for (HWND child : children) DestroyTree(child);
  {
    std::lock_guard<std::mutex> lock(Mutex());
    KillWindowTimersLocked(handle);
  }
  SendMessage(handle, WM_NCDESTROY, 0, 0);
  RemoveWindow(handle);
}

// The active window went away: its owner becomes active (a closed dialog gives the activation
// back), or else the topmost visible and enabled top-level window.
void ActivateAfterDestroyed(HWND owner) {
  HWND next = nullptr;
  {
    std::lock_guard<std::mutex> lock(Mutex());
    auto usable = [](const Window* window) {
      return window != nullptr && (window->style & WS_VISIBLE) != 0 && (window->style & WS_DISABLED) == 0 &&
             !window->destroying;
    };
    if (usable(FindLocked(owner))) {
      next = owner;
    } else {
      for (HWND top : Shared().topLevels) {
        if (usable(FindLocked(top))) {
          next = top;
          break;
        }
      }
    }
  }
  if (next != nullptr) SetActiveWindow(next);
}

}  // namespace

HWND CreateWindowEx(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x, int y, int width,
                    int height, HWND parent, HMENU menuOrId, HINSTANCE instance, LPVOID createParam) {
  HWND handle = nullptr;
  {
    std::unique_lock<std::mutex> lock(Mutex());
    auto windowClass = FindClassLocked(className);
    if (!windowClass) {
      lock.unlock();
      SetLastError(ERROR_CANNOT_FIND_WND_CLASS);
      return nullptr;
    }
    HWND owner = nullptr;
    if (parent == GetDesktopWindow()) parent = nullptr;
    if (parent != nullptr && FindLocked(parent) == nullptr) {
      lock.unlock();
      SetLastError(ERROR_INVALID_WINDOW_HANDLE);
      return nullptr;
    }
    if ((style & WS_CHILD) == 0) {
      // A top-level window's "parent" is its owner: the top-level window above the one given.
      owner = parent;
      while (owner != nullptr && FindLocked(owner)->parent != nullptr) owner = FindLocked(owner)->parent;
      parent = nullptr;
    } else if (parent == nullptr) {
      lock.unlock();
      SetLastError(ERROR_INVALID_PARAMETER);
      return nullptr;
    }
    if (parent == nullptr) {
      PlaceDefault(x, y, width, height);
    } else {
      if (x == CW_USEDEFAULT) x = y = 0;
      if (width == CW_USEDEFAULT) width = height = 0;
    }
    State& state = Shared();
    handle = reinterpret_cast<HWND>(state.nextHandle);
    state.nextHandle += 4;
    auto window = std::make_unique<Window>();
    window->handle = handle;
    window->windowClass = windowClass;
    window->proc = windowClass->info.lpfnWndProc;
    window->style = style & ~static_cast<DWORD>(WS_VISIBLE);  // shown once created
    window->exStyle = exStyle;
    window->parent = parent;
    window->owner = owner;
    window->rect = RECT{x, y, x + std::max(width, 0), y + std::max(height, 0)};
    window->client = DefaultClientInWindow(style, exStyle, std::max(width, 0), std::max(height, 0));
    window->id = parent != nullptr ? reinterpret_cast<UINT_PTR>(menuOrId) : 0;
    window->menu = parent != nullptr ? nullptr : menuOrId;
    window->text = windowName ? windowName : "";
    window->instance = instance;
    window->queue = CurrentQueueLocked();
    state.windows[handle] = std::move(window);
    if (parent != nullptr) {
      FindLocked(parent)->children.push_back(handle);  // new children go below their siblings
    } else {
      // New top-level windows go on top of the others of their kind.
      auto& tops = state.topLevels;
      auto firstOrdinary = std::find_if(tops.begin(), tops.end(), [](HWND top) {
        return (FindLocked(top)->exStyle & WS_EX_TOPMOST) == 0;
      });
      tops.insert((exStyle & WS_EX_TOPMOST) ? tops.begin() : firstOrdinary, handle);
    }
    // No surface yet: a new window is white, and its surface is made at its final size when it is
    // first drawn on, however often the frame's layout moves it before that.
  }
  AttachCreatingObject(handle);

  CREATESTRUCT create{};
  create.lpCreateParams = createParam;
  create.hInstance = instance;
  create.hMenu = menuOrId;
  create.hwndParent = parent;
  create.cx = width;
  create.cy = height;
  create.x = x;
  create.y = y;
  create.style = static_cast<LONG>(style);
  create.lpszName = windowName;
  create.lpszClass = className;
  create.dwExStyle = exStyle;
  if (!SendMessage(handle, WM_NCCREATE, 0, reinterpret_cast<LPARAM>(&create))) {
    DestroyWindow(handle);
    return nullptr;
  }
  RecalculateClientArea(handle);
  if (SendMessage(handle, WM_CREATE, 0, reinterpret_cast<LPARAM>(&create)) == -1) {
    DestroyWindow(handle);
    return nullptr;
  }
  if (!IsWindow(handle)) return nullptr;
  if (parent != nullptr && (exStyle & WS_EX_NOPARENTNOTIFY) == 0) {
    SendMessage(parent, WM_PARENTNOTIFY, MAKEWPARAM(WM_CREATE, reinterpret_cast<UINT_PTR>(menuOrId)),
                reinterpret_cast<LPARAM>(handle));
  }
  RECT client{};
  GetClientRect(handle, &client);
  SendMessage(handle, WM_SIZE, SIZE_RESTORED, MAKELPARAM(client.right, client.bottom));
  POINT origin{0, 0};
  MapWindowPoints(handle, parent, &origin, 1);
  SendMessage(handle, WM_MOVE, 0, MAKELPARAM(origin.x, origin.y));
  if (style & WS_MAXIMIZE) ShowWindow(handle, SW_SHOWMAXIMIZED);
  else if (style & WS_VISIBLE) ShowWindow(handle, SW_SHOW);
  return IsWindow(handle) ? handle : nullptr;
}

BOOL DestroyWindow(HWND handle) {
  std::vector<HWND> owned;
  HWND parent = nullptr;
  bool notifyParent = false;
  UINT_PTR id = 0;
  {
    std::unique_lock<std::mutex> lock(Mutex());
    Window* window = FindLocked(handle);
    if (window == nullptr || window->destroying) {
      lock.unlock();
      SetLastError(ERROR_INVALID_WINDOW_HANDLE);
      return FALSE;
    }
    if (window->queue != CurrentQueueLocked()) {
      lock.unlock();
      SetLastError(ERROR_ACCESS_DENIED);
      return FALSE;
    }
    window->destroying = true;
    for (auto& [other, record] : Shared().windows) {
      if (record->owner == handle && !record->destroying) owned.push_back(other);
    }
    parent = window->parent;
    notifyParent = parent != nullptr && (window->exStyle & WS_EX_NOPARENTNOTIFY) == 0;
    id = window->id;
  }
  for (HWND other : owned) DestroyWindow(other);
  if (IsWindowVisible(handle)) {
    SetWindowPos(handle, nullptr, 0, 0, 0, 0,
                 SWP_HIDEWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
  if (notifyParent) {
    SendMessage(parent, WM_PARENTNOTIFY, MAKEWPARAM(WM_DESTROY, id), reinterpret_cast<LPARAM>(handle));
  }
  // The focus window hears that it loses the focus before it goes, so that an editor in it can
  // take its text; the focus then belongs to nobody.
  HWND focus = GetFocus();
  if (focus != nullptr && (focus == handle || IsChild(handle, focus))) {
    {
      std::lock_guard<std::mutex> lock(Mutex());
      if (Shared().focus == focus) Shared().focus = nullptr;
    }
    SendMessage(focus, WM_KILLFOCUS, 0, 0);
  }
  bool wasActive = GetActiveWindow() == handle;
  HWND owner = GetWindow(handle, GW_OWNER);
  DestroyTree(handle);
  if (wasActive) ActivateAfterDestroyed(owner);
  return TRUE;
}

// The display library asks whether its window lives before each mapping it does, many times for
// each object it draws: a handle this thread last found alive still is while no window has been
// removed since, and that is known without the lock.
BOOL IsWindow(HWND window) {
  thread_local HWND lastAlive = nullptr;
  thread_local std::uint64_t removalsWhenFound = 0;
  State& state = Shared();
  if (window != nullptr && window == lastAlive &&
      state.windowsRemoved.load(std::memory_order_acquire) == removalsWhenFound) {
    return TRUE;
  }
  std::lock_guard<std::mutex> lock(Mutex());
  if (FindLocked(window) == nullptr) return FALSE;
  lastAlive = window;
  removalsWhenFound = state.windowsRemoved.load(std::memory_order_relaxed);
  return TRUE;
}

namespace compat::wnd {

void ForgetInputStateLocked(HWND window) {
  State& state = Shared();
  if (state.capture == window) state.capture = nullptr;
  if (state.focus == window) state.focus = nullptr;
  if (state.active == window) state.active = nullptr;
  if (state.locked == window) state.locked = nullptr;
  if (state.mouseTracked == window) state.mouseTracked = nullptr;
}

}  // namespace compat::wnd
