// Relations between windows, window data, visibility, enabling, text and activation.
#include <algorithm>
#include <unistd.h>

#include "compat/gbk.h"
#include "compat/sys/lasterror.h"
#include "compat/wnd/display.h"
#include "compat/wnd/hook_api.h"
#include "compat/wnd/input_api.h"
#include "compat/wnd/screen.h"
#include "rect_math.h"
#include "window_manager.h"

using namespace compat::wnd;

namespace {

// Answers and changes window relations, styles, stored data, visibility and activation in the
// shared window table. The lock is held only while records are read or written and is let go
// before messages, hooks or enumeration callbacks run, since those may come back into these
// functions and the mutex is not recursive. After such a gap the code works from the handle again,
// not from a kept Window pointer, because the window may be gone. ShowWindow, for instance,
// settles the style and target rectangle under the lock, then leaves the rest to SetWindowPos and
// SetActiveWindow.
HWND RootLocked(HWND handle) {
  Window* window = FindLocked(handle);
  while (window != nullptr && window->parent != nullptr) window = FindLocked(window->parent);
  return window ? window->handle : nullptr;
}

// Walks depth first, each window before its children. A false from the callback comes back through
// every level of the recursion and so ends the whole walk.
bool EnumTree(const std::vector<HWND>& handles, WNDENUMPROC callback, LPARAM param, bool recurse) {
  for (HWND handle : handles) {
    // The list is a copy taken earlier, so a callback may have destroyed some of its windows by
    // now.
    if (!IsWindow(handle)) continue;
    if (!callback(handle, param)) return false;
    if (recurse) {
      std::vector<HWND> children;
      {
        std::lock_guard<std::mutex> lock(Mutex());
        // Copied only after the callback ran, so children it added or removed are taken into
        // account.
        if (Window* window = FindLocked(handle)) children = window->children;
      }
      if (!EnumTree(children, callback, param, true)) return false;
    }
  }
  return true;
}

// Maximized windows fill their monitor (a child: its parent's client area), frame outside.
RECT MaximizedRectLocked(Window* window) {
  if (Window* parent = FindLocked(window->parent)) {
    // A child's rectangle is in its parent's client coordinates, hence the corner at (0, 0).
    return RECT{0, 0, Width(parent->client), Height(parent->client)};
  }
  // The window's present screen rectangle decides which monitor it fills.
  POINT origin = WindowOriginLocked(window);
  RECT rect{origin.x, origin.y, origin.x + Width(window->rect), origin.y + Height(window->rect)};
  HMONITOR monitor = MonitorFromRect(&rect, MONITOR_DEFAULTTOPRIMARY);
  MONITORINFO info{};
  info.cbSize = sizeof info;
  GetMonitorInfo(monitor, &info);
  // The 1000 by 1000 size is just a sample to measure the frame with: the left inset is used for
  // all four sides. With an inset of 4 and a work area of (0, 0, 1920, 1040) the result is (-4,
  // -4, 1924, 1044), which puts the frame just outside.
  RECT client = DefaultClientInWindow(window->style, window->exStyle, 1000, 1000);
  int frame = client.left;
  return RECT{info.rcWork.left - frame, info.rcWork.top - frame, info.rcWork.right + frame,
              info.rcWork.bottom + frame};
}

}  // namespace

HWND GetParent(HWND handle) {
  std::lock_guard<std::mutex> lock(Mutex());
  Window* window = FindLocked(handle);
  if (window == nullptr) return nullptr;
  // The style decides which link is given: a window with neither WS_CHILD nor WS_POPUP yields null
  // even when it has an owner.
  if (window->style & WS_CHILD) return window->parent;
  if (window->style & WS_POPUP) return window->owner;
  return nullptr;
}

HWND SetParent(HWND child, HWND newParent) {
  // The desktop has no record in the table; a null parent is how a top-level window is stored.
  if (newParent == GetDesktopWindow()) newParent = nullptr;
  std::lock_guard<std::mutex> lock(Mutex());
  Window* window = FindLocked(child);
  // A window put under itself or under one of its descendants would close a loop of parent links,
  // and the code that climbs them to the root would never finish.
  if (window == nullptr || (newParent != nullptr && FindLocked(newParent) == nullptr) || newParent == child ||
      (newParent != nullptr && IsDescendantLocked(child, newParent))) {
    return nullptr;
  }
  HWND previous = window->parent ? window->parent : GetDesktopWindow();
  // Must come before the parent link changes, since SiblingsLocked finds the old list through it.
  auto& oldSiblings = SiblingsLocked(window);
  oldSiblings.erase(std::remove(oldSiblings.begin(), oldSiblings.end(), child), oldSiblings.end());
  window->parent = newParent;
  if (newParent != nullptr) {
    // The style has to follow the link, because GetParent chooses between parent and owner by
    // these bits. The window enters its new list at the front, which is the top of the z-order.
    window->style = (window->style & ~static_cast<DWORD>(WS_POPUP)) | WS_CHILD;
    FindLocked(newParent)->children.insert(FindLocked(newParent)->children.begin(), child);
  } else {
    window->style &= ~static_cast<DWORD>(WS_CHILD);
    Shared().topLevels.insert(Shared().topLevels.begin(), child);
  }
  ExposeFramesLocked(window);
  compat::display::NoteWindowsChanged();
  return previous;
}

HWND GetAncestor(HWND handle, UINT flags) {
  std::lock_guard<std::mutex> lock(Mutex());
  Window* window = FindLocked(handle);
  if (window == nullptr) return nullptr;
  switch (flags) {
    case GA_PARENT: return window->parent ? window->parent : GetDesktopWindow();
    case GA_ROOT: return RootLocked(handle);
    // Climbs to the root, then from its owner to that owner's root, until a root has no owner. For
    // a button in a dialog owned by a main window, the first root is the dialog and the answer is
    // the main window. The owner may itself be a child, so its root is looked up again.
    case GA_ROOTOWNER: {
      HWND root = RootLocked(handle);
      while (Window* top = FindLocked(root)) {
        if (top->owner == nullptr) break;
        root = RootLocked(top->owner);
      }
      return root;
    }
    default: return nullptr;
  }
}

HWND GetWindow(HWND handle, UINT command) {
  std::lock_guard<std::mutex> lock(Mutex());
  Window* window = FindLocked(handle);
  if (window == nullptr) return nullptr;
  if (command == GW_CHILD) return window->children.empty() ? nullptr : window->children.front();
  if (command == GW_OWNER) return window->owner;
  // The list holds the window itself and runs topmost first, so "next" is the window just below
  // and "previous" the one just above; past either end the answer is null.
  const auto& siblings = SiblingsLocked(window);
  auto self = std::find(siblings.begin(), siblings.end(), handle);
  switch (command) {
    case GW_HWNDFIRST: return siblings.front();
    case GW_HWNDLAST: return siblings.back();
    case GW_HWNDNEXT: return self + 1 < siblings.end() ? *(self + 1) : nullptr;
    case GW_HWNDPREV: return self != siblings.begin() ? *(self - 1) : nullptr;
    default: return nullptr;
  }
}

HWND GetTopWindow(HWND handle) {
  std::lock_guard<std::mutex> lock(Mutex());
  if (handle == nullptr || IsDesktop(handle)) {
    return Shared().topLevels.empty() ? nullptr : Shared().topLevels.front();
  }
  Window* window = FindLocked(handle);
  return window && !window->children.empty() ? window->children.front() : nullptr;
}

BOOL IsChild(HWND parent, HWND window) {
  std::lock_guard<std::mutex> lock(Mutex());
  // Descendants at any depth count, but a window is not its own child.
  return IsDescendantLocked(parent, window) ? TRUE : FALSE;
}

int GetDlgCtrlID(HWND handle) {
  std::lock_guard<std::mutex> lock(Mutex());
  Window* window = FindLocked(handle);
  return window ? static_cast<int>(window->id) : 0;
}

HWND GetDlgItem(HWND dialog, int id) {
  std::lock_guard<std::mutex> lock(Mutex());
  Window* window = FindLocked(dialog);
  if (window == nullptr) return nullptr;
  for (HWND child : window->children) {
    // Only direct children are searched, and if two share an id the one higher in the z-order
    // wins. The stored id is pointer-sized, so it is narrowed to int before comparing.
    if (static_cast<int>(FindLocked(child)->id) == id) return child;
  }
  return nullptr;
}

DWORD GetWindowThreadProcessId(HWND handle, LPDWORD processId) {
  std::lock_guard<std::mutex> lock(Mutex());
  Window* window = FindLocked(handle);
  if (window == nullptr) return 0;
  // Every window in the table belongs to this process. For an unknown handle the output is left
  // untouched.
  if (processId) *processId = static_cast<DWORD>(getpid());
  return window->queue->threadId;
}

BOOL EnumChildWindows(HWND parent, WNDENUMPROC callback, LPARAM param) {
  if (callback == nullptr) return FALSE;
  std::vector<HWND> children;
  {
    std::lock_guard<std::mutex> lock(Mutex());
    // Null or the desktop starts from the top-level windows, and the walk then goes on into all
    // their descendants.
    if (parent == nullptr || IsDesktop(parent)) {
      children = Shared().topLevels;
    } else if (Window* window = FindLocked(parent)) {
      children = window->children;
    } else {
      return FALSE;
    }
  }
  // The walk's result is dropped: a callback that stops early still leaves TRUE for the caller.
  EnumTree(children, callback, param, true);
  return TRUE;
}

BOOL EnumWindows(WNDENUMPROC callback, LPARAM param) {
  if (callback == nullptr) return FALSE;
  std::vector<HWND> tops;
  {
    std::lock_guard<std::mutex> lock(Mutex());
    tops = Shared().topLevels;
  }
  EnumTree(tops, callback, param, false);
  return TRUE;
}

BOOL EnumThreadWindows(DWORD threadId, WNDENUMPROC callback, LPARAM param) {
  if (callback == nullptr) return FALSE;
  std::vector<HWND> tops;
  {
    std::lock_guard<std::mutex> lock(Mutex());
    for (HWND top : Shared().topLevels) {
      if (FindLocked(top)->queue->threadId == threadId) tops.push_back(top);
    }
  }
  EnumTree(tops, callback, param, false);
  // FALSE means the thread had no top-level windows, not that the callback stopped the walk.
  return tops.empty() ? FALSE : TRUE;
}

HWND FindWindow(LPCSTR className, LPCSTR windowName) {
  std::lock_guard<std::mutex> lock(Mutex());
  for (HWND top : Shared().topLevels) {
    Window* window = FindLocked(top);
    // A null class name or title matches anything. The class is compared without regard to case,
    // the title exactly, and the topmost match is returned.
    if (className != nullptr && gbk::CompareNoCase(window->windowClass->name, className) != 0) continue;
    if (windowName != nullptr && window->text != windowName) continue;
    return top;
  }
  return nullptr;
}

LONG_PTR GetWindowLongPtr(HWND handle, int index) {
  std::lock_guard<std::mutex> lock(Mutex());
  Window* window = FindLocked(handle);
  if (window == nullptr) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  switch (index) {
    case GWL_STYLE: return static_cast<LONG_PTR>(window->style);
    case GWL_EXSTYLE: return static_cast<LONG_PTR>(window->exStyle);
    case GWL_WNDPROC: return reinterpret_cast<LONG_PTR>(window->proc);
    case GWL_USERDATA: return window->userData;
    case GWL_ID: return static_cast<LONG_PTR>(window->id);
    case GWL_HINSTANCE: return reinterpret_cast<LONG_PTR>(window->instance);
    case GWL_HWNDPARENT: return reinterpret_cast<LONG_PTR>(window->parent ? window->parent : window->owner);
    default: break;
  }
  // Negative indexes other than those above yield 0. The rest are looked up by their exact index,
  // not as byte offsets into one block, and one never written reads as 0.
  if (index < 0) return 0;
  auto found = window->extraBytes.find(index);
  return found == window->extraBytes.end() ? 0 : found->second;
}

// The two styles take a separate path, because the window is told before and after the change and
// the lock must be free for both messages.
LONG_PTR SetWindowLongPtr(HWND handle, int index, LONG_PTR value) {
  if (index == GWL_STYLE || index == GWL_EXSTYLE) {
    STYLESTRUCT change{};
    change.styleOld = static_cast<DWORD>(GetWindowLongPtr(handle, index));
    change.styleNew = static_cast<DWORD>(value);
    if (!IsWindow(handle)) return 0;
    // The handler gets a pointer to the structure and may alter styleNew; what it leaves there is
    // what gets stored.
    SendMessage(handle, WM_STYLECHANGING, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&change));
    {
      std::lock_guard<std::mutex> lock(Mutex());
      Window* window = FindLocked(handle);
      // The handler may have destroyed the window, so it is looked up afresh.
      if (window == nullptr) return 0;
      (index == GWL_STYLE ? window->style : window->exStyle) = change.styleNew;
      compat::display::NoteWindowsChanged();
    }
    SendMessage(handle, WM_STYLECHANGED, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&change));
    return static_cast<LONG_PTR>(change.styleOld);
  }
  std::lock_guard<std::mutex> lock(Mutex());
  Window* window = FindLocked(handle);
  if (window == nullptr) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  LONG_PTR previous = 0;
  switch (index) {
    case GWL_WNDPROC:
      previous = reinterpret_cast<LONG_PTR>(window->proc);
      window->proc = reinterpret_cast<WNDPROC>(value);
      return previous;
    case GWL_USERDATA:
      previous = window->userData;
      window->userData = value;
      return previous;
    case GWL_ID:
      previous = static_cast<LONG_PTR>(window->id);
      window->id = static_cast<UINT_PTR>(value);
      return previous;
    case GWL_HINSTANCE:
      previous = reinterpret_cast<LONG_PTR>(window->instance);
      window->instance = reinterpret_cast<HINSTANCE>(value);
      return previous;
    case GWL_HWNDPARENT:
      previous = reinterpret_cast<LONG_PTR>(window->owner);
      if (window->parent == nullptr) window->owner = reinterpret_cast<HWND>(value);
      return previous;
    default: break;
  }
  if (index < 0) return 0;
  // The subscript creates a missing entry as 0, so the first write to an index returns 0.
  previous = window->extraBytes[index];
  window->extraBytes[index] = value;
  return previous;
}

BOOL IsWindowVisible(HWND handle) {
  std::lock_guard<std::mutex> lock(Mutex());
  Window* window = FindLocked(handle);
  if (window == nullptr) return FALSE;
  // Minimized windows count as visible, as they do on the task bar.
  for (Window* current = window; current != nullptr; current = FindLocked(current->parent)) {
    // One hidden ancestor is enough to make the window count as hidden. Unlike IsVisibleLocked,
    // this takes no account of redrawEnabled.
    if ((current->style & WS_VISIBLE) == 0) return FALSE;
  }
  return TRUE;
}

BOOL IsIconic(HWND handle) {
  std::lock_guard<std::mutex> lock(Mutex());
  Window* window = FindLocked(handle);
  return window && (window->style & WS_MINIMIZE) ? TRUE : FALSE;
}

BOOL IsZoomed(HWND handle) {
  std::lock_guard<std::mutex> lock(Mutex());
  Window* window = FindLocked(handle);
  return window && (window->style & WS_MAXIMIZE) ? TRUE : FALSE;
}

// Returns whether the window was visible before the call, not whether the call worked.
BOOL ShowWindow(HWND handle, int command) {
  bool wasVisible = false;
  bool activate = false;
  RECT target{};
  bool resize = false;
  DWORD style = 0;
  {
    std::lock_guard<std::mutex> lock(Mutex());
    Window* window = FindLocked(handle);
    if (window == nullptr) return FALSE;
    wasVisible = (window->style & WS_VISIBLE) != 0;
    bool topLevel = window->parent == nullptr;
    switch (command) {
      case SW_SHOWMAXIMIZED:
        // Saved only once: maximizing a window that is already maximized would otherwise store the
        // maximized rectangle as the one to return to.
        if (!window->hasNormalRect) {
          window->normalRect = window->rect;
          window->hasNormalRect = true;
        }
        window->style = (window->style | WS_MAXIMIZE) & ~static_cast<DWORD>(WS_MINIMIZE);
        target = MaximizedRectLocked(window);
        resize = true;
        activate = topLevel;
        break;
      case SW_MINIMIZE:
      case SW_SHOWMINIMIZED:
      case SW_SHOWMINNOACTIVE:
        // Neither the rectangle nor the saved one changes here. A window at (10, 10, 210, 110)
        // that is maximized, then minimized, then restored therefore goes back to (10, 10, 210,
        // 110).
        window->style = (window->style | WS_MINIMIZE) & ~static_cast<DWORD>(WS_MAXIMIZE);
        break;
      case SW_RESTORE:
      case SW_SHOWNORMAL:
        // A window minimized from its normal size has no saved rectangle; it only loses the style
        // bit and stays where it is.
        if ((window->style & (WS_MAXIMIZE | WS_MINIMIZE)) && window->hasNormalRect) {
          target = window->normalRect;
          resize = true;
          window->hasNormalRect = false;
        }
        window->style &= ~static_cast<DWORD>(WS_MAXIMIZE | WS_MINIMIZE);
        activate = topLevel;
        break;
      case SW_SHOW:
      case SW_SHOWDEFAULT:
        activate = topLevel;
        break;
      default: break;
    }
    style = window->style;
  }
  if (command == SW_HIDE) {
    if (!wasVisible) return FALSE;
    SendMessage(handle, WM_SHOWWINDOW, FALSE, 0);
    SetWindowPos(handle, nullptr, 0, 0, 0, 0, SWP_HIDEWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    // Focus must not stay inside a hidden window, so it passes to whatever GetParent gives, which
    // can be null.
    if (GetFocus() == handle || IsChild(handle, GetFocus())) SetFocus(GetParent(handle));
    return TRUE;
  }
  if (!wasVisible) SendMessage(handle, WM_SHOWWINDOW, TRUE, 0);
  UINT flags = SWP_SHOWWINDOW | SWP_NOZORDER | SWP_NOACTIVATE;
  // Without a new rectangle, target is all zeros, and these flags keep SetWindowPos from moving
  // the window to the corner with no size.
  if (!resize) flags |= SWP_NOMOVE | SWP_NOSIZE;
  SetWindowPos(handle, nullptr, target.left, target.top, Width(target), Height(target), flags);
  // Minimizing left the rectangle as it was, so the window is told of its new state by an explicit
  // message.
  if (style & WS_MINIMIZE) {
    SendMessage(handle, WM_SIZE, SIZE_MINIMIZED, 0);
  }
  if (activate) SetActiveWindow(handle);
  return wasVisible ? TRUE : FALSE;
}

BOOL EnableWindow(HWND handle, BOOL enable) {
  bool wasDisabled = false;
  {
    std::lock_guard<std::mutex> lock(Mutex());
    Window* window = FindLocked(handle);
    if (window == nullptr) return FALSE;
    wasDisabled = (window->style & WS_DISABLED) != 0;
    // Already in the wanted state, so no message is sent. Enabling an enabled window compares
    // false with false and returns FALSE, the previous disabled state.
    if (wasDisabled == !enable) return wasDisabled ? TRUE : FALSE;
    if (enable) window->style &= ~static_cast<DWORD>(WS_DISABLED);
    else window->style |= WS_DISABLED;
  }
  // A disabled window must not go on receiving input. Focus is taken away even when a descendant
  // has it, capture only when the window itself holds it.
  if (!enable && (GetFocus() == handle || IsChild(handle, GetFocus()))) SetFocus(nullptr);
  if (!enable && GetCapture() == handle) ReleaseCapture();
  SendMessage(handle, WM_ENABLE, enable ? TRUE : FALSE, 0);
  return wasDisabled ? TRUE : FALSE;
}

BOOL IsWindowEnabled(HWND handle) {
  std::lock_guard<std::mutex> lock(Mutex());
  Window* window = FindLocked(handle);
  return window && (window->style & WS_DISABLED) == 0 ? TRUE : FALSE;
}

BOOL SetWindowText(HWND handle, LPCSTR text) {
  if (!IsWindow(handle)) return FALSE;
  return SendMessage(handle, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text ? text : "")) ? TRUE : FALSE;
}

int GetWindowText(HWND handle, LPSTR text, int maxCount) {
  if (text == nullptr || maxCount <= 0) return 0;
  // Leaves an empty string in the buffer if the handler writes nothing.
  text[0] = '\0';
  return static_cast<int>(SendMessage(handle, WM_GETTEXT, static_cast<WPARAM>(maxCount), reinterpret_cast<LPARAM>(text)));
}

int GetWindowTextLength(HWND handle) { return static_cast<int>(SendMessage(handle, WM_GETTEXTLENGTH, 0, 0)); }

HWND GetActiveWindow() {
  std::lock_guard<std::mutex> lock(Mutex());
  return Shared().active;
}

HWND SetActiveWindow(HWND handle) {
  HWND previous = nullptr;
  {
    std::lock_guard<std::mutex> lock(Mutex());
    if (handle != nullptr) {
      // Activation applies to whole top-level windows, so a child's handle stands for its root.
      handle = RootLocked(handle);
      if (handle == nullptr) return nullptr;
    }
    previous = Shared().active;
    if (previous == handle) return previous;
  }
  if (handle != nullptr) {
    // The thread's CBT hooks see the window first (and may move it, or refuse the activation).
    CBTACTIVATESTRUCT activating{FALSE, previous};
    if (compat::wnd::CallCbtHooks(HCBT_ACTIVATE, reinterpret_cast<WPARAM>(handle),
                                  reinterpret_cast<LPARAM>(&activating)) != 0 ||
        !IsWindow(handle)) {
      return nullptr;
    }
  }
  {
    std::lock_guard<std::mutex> lock(Mutex());
    // Read again because the hooks ran without the lock and may have changed the active window
    // themselves.
    previous = Shared().active;
    if (previous == handle) return previous;
    Shared().active = handle;
  }
  // A window of another thread hears of the change when its thread next reads its messages: the
  // activating thread does not wait for it. A busy thread (the editor opening a project while its
  // progress window's thread shows that window) would otherwise hold the other one still.
  if (previous != nullptr && IsWindow(previous)) {
    // The window losing activation is notified before the one gaining it, and each message names
    // the other window.
    SendNotifyMessage(previous, WM_NCACTIVATE, FALSE, 0);
    SendNotifyMessage(previous, WM_ACTIVATE, MAKEWPARAM(WA_INACTIVE, 0), reinterpret_cast<LPARAM>(handle));
  }
  if (handle != nullptr) {
    SendNotifyMessage(handle, WM_NCACTIVATE, TRUE, 0);
    SendNotifyMessage(handle, WM_ACTIVATE, MAKEWPARAM(WA_ACTIVE, 0), reinterpret_cast<LPARAM>(previous));
  }
  return previous;
}

// One active window is kept for the whole table, shared by all threads, and it doubles as the
// foreground window.
HWND GetForegroundWindow() { return GetActiveWindow(); }

BOOL SetForegroundWindow(HWND handle) {
  if (!IsWindow(handle)) return FALSE;
  // The handle may be a child, so it is its top-level window that is raised.
  BringWindowToTop(GetAncestor(handle, GA_ROOT));
  SetActiveWindow(handle);
  return TRUE;
}
