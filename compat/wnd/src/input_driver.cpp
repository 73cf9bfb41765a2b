// The input driver: mouse and keys as a user gives them, queued to the windows they reach.
#include "compat/wnd/input_driver.h"

#include <atomic>
#include <cstdlib>
#include <mutex>
#include <vector>

#include "compat/wnd/cursor_api.h"
#include "compat/wnd/input_api.h"
#include "compat/wnd/message_api.h"
#include "compat/wnd/message_clock.h"
#include "compat/wnd/screen.h"
#include "compat/wnd/window_api.h"
#include "cursor_state.h"
#include "compat/sys/lasterror.h"
#include "compat/sys/library.h"
#include "input_state.h"
#include "window_manager.h"

namespace {

struct LastClick {
  bool valid = false;
  HWND window = nullptr;
  int button = 0;
  std::uint64_t time = 0;
  POINT point{};
};

std::mutex g_clickMutex;
LastClick g_lastClick;

struct ButtonMessages {
  UINT down, up, doubleClick, ncDown, ncUp, ncDoubleClick;
};

ButtonMessages MessagesOf(int button) {
  switch (button) {
    case VK_RBUTTON:
      return {WM_RBUTTONDOWN, WM_RBUTTONUP, WM_RBUTTONDBLCLK, WM_NCRBUTTONDOWN, WM_NCRBUTTONUP, WM_NCRBUTTONDBLCLK};
    case VK_MBUTTON:
      return {WM_MBUTTONDOWN, WM_MBUTTONUP, WM_MBUTTONDBLCLK, WM_NCMBUTTONDOWN, WM_NCMBUTTONUP, WM_NCMBUTTONDBLCLK};
    default:
      return {WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK, WM_NCLBUTTONDOWN, WM_NCLBUTTONUP, WM_NCLBUTTONDBLCLK};
  }
}

LPARAM PointParam(POINT point) { return MAKELPARAM(point.x, point.y); }

// The window under the pointer that takes the mouse, and where in it the point is. A window whose
// hit test answers HTTRANSPARENT (a tip shown at the pointer, a picture laid over a view) lets the
// mouse through to the window under it, through as many such windows as lie there: every press,
// release, move and wheel reaches the window the user sees beneath them.
HWND PointerWindow(POINT screen, LRESULT& hit) {
  hit = HTNOWHERE;
  std::vector<HWND> passedThrough;
  for (HWND target = WindowFromPoint(screen); target != nullptr;
       target = compat::wnd::WindowFromPointPassing(screen, passedThrough)) {
    if (!IsWindowEnabled(target)) return nullptr;
    hit = SendMessage(target, WM_NCHITTEST, 0, PointParam(screen));
    if (hit != HTTRANSPARENT) return IsWindow(target) ? target : nullptr;
    passedThrough.push_back(target);
  }
  return nullptr;
}

// The window a mouse message at that screen point goes to, and where in it the point is.
HWND MouseTarget(POINT screen, UINT mouseMessage, LRESULT& hit, bool* captured = nullptr) {
  hit = HTCLIENT;
  if (captured != nullptr) *captured = false;
  if (HWND capture = GetCapture()) {
    if (captured != nullptr) *captured = true;
    return capture;
  }
  HWND target = PointerWindow(screen, hit);
  if (target == nullptr) return nullptr;
  SendMessage(target, WM_SETCURSOR, reinterpret_cast<WPARAM>(target), MAKELPARAM(hit, mouseMessage));
  return IsWindow(target) ? target : nullptr;
}

void PostMouse(HWND target, LRESULT hit, UINT clientMessage, UINT nonClientMessage, POINT screen) {
  if (hit == HTCLIENT) {
    POINT client = screen;
    ScreenToClient(target, &client);
    PostMessage(target, clientMessage, compat::wnd::MouseKeyFlags(), PointParam(client));
  } else if (hit != HTNOWHERE && hit != HTERROR && hit != HTTRANSPARENT) {
    PostMessage(target, nonClientMessage, static_cast<WPARAM>(hit), PointParam(screen));
  }
}

// Before a press reaches its window, the window is asked whether the press activates: a child
// window at every press (its default answer is its parent's, so frames and views up the chain take
// part: a view becomes its frame's active view and takes the focus this way), a top-level window
// only while it is not the active one. The top-level window is activated unless the answer
// declines; an answer that eats the press keeps it from the window. A captured press goes
// straight to the capture window.
bool ActivateOnPress(HWND target, LRESULT hit, UINT message, bool captured) {
  HWND root = GetAncestor(target, GA_ROOT);
  if (root == nullptr) return true;
  const bool inactive = root != GetActiveWindow();
  const bool child = target != root && (GetWindowLongPtr(target, GWL_STYLE) & WS_CHILD) != 0;
  if (!inactive && (captured || !child)) return true;
  LRESULT answer = SendMessage(target, WM_MOUSEACTIVATE, reinterpret_cast<WPARAM>(root), MAKELPARAM(hit, message));
  const bool activate = answer == MA_ACTIVATE || answer == MA_ACTIVATEANDEAT || answer == 0;
  if (activate && IsWindow(root) && root != GetActiveWindow()) SetActiveWindow(root);
  return answer != MA_ACTIVATEANDEAT && answer != MA_NOACTIVATEANDEAT;
}

bool IsDoubleClick(HWND target, int button, POINT screen) {
  std::lock_guard<std::mutex> lock(g_clickMutex);
  std::uint64_t now = compat::MessageClockNow();
  bool doubleClick = g_lastClick.valid && g_lastClick.window == target && g_lastClick.button == button &&
                     now - g_lastClick.time <= GetDoubleClickTime() &&
                     std::abs(screen.x - g_lastClick.point.x) <= GetSystemMetrics(SM_CXDOUBLECLK) / 2 &&
                     std::abs(screen.y - g_lastClick.point.y) <= GetSystemMetrics(SM_CYDOUBLECLK) / 2 &&
                     (GetClassLongPtr(target, GCL_STYLE) & CS_DBLCLKS) != 0;
  if (doubleClick) {
    g_lastClick.valid = false;  // a third press starts over
  } else {
    g_lastClick = LastClick{true, target, button, now, screen};
  }
  return doubleClick;
}

HWND KeyTarget() {
  HWND focus = GetFocus();
  return focus != nullptr ? focus : GetActiveWindow();
}

LPARAM KeyParam(int virtualKey, bool up) {
  LPARAM param = 1 | (static_cast<LPARAM>(virtualKey & 0xFF) << 16);
  if (up) param |= static_cast<LPARAM>(0xC0000000u);
  return param;
}

// Where a button goes down or up: where the user pressed it. The clip rectangle holds the
// pointer's moves back, but a real pointer (an X server's, brought back inside only after the
// motion) can reach a press beyond it: moved into the rectangle, a press on another window (a
// palette, a status bar) would become one at the edge of the window holding the mouse. The pointer
// position is kept inside; the press keeps its point, so the window holding the mouse gets it
// outside its client area, and without capture it goes to the window the user pressed.
POINT ButtonPoint(POINT screenPoint) {
  compat::wnd::SetCursorPosition(screenPoint);
  return screenPoint;
}

std::atomic<std::uint64_t> g_lastInput{0};

// Every way in of the user's input passes here: GetLastInputInfo reads the time.
void NoteInput() { g_lastInput.store(compat::MessageClockNow()); }

// Programs look the call up by name, as newer systems' libraries hold it.
[[maybe_unused]] const bool g_inputInfoRegistered = (compat::RegisterBuiltInProc("User32.dll", "GetLastInputInfo",
                                                                        reinterpret_cast<FARPROC>(&GetLastInputInfo)),
                                            true);

}  // namespace

BOOL GetLastInputInfo(PLASTINPUTINFO info) {
  if (info == nullptr || info->cbSize != sizeof(LASTINPUTINFO)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  info->dwTime = static_cast<DWORD>(g_lastInput.load());
  return TRUE;
}

namespace compat::input {

POINT MoveMouse(POINT screenPoint) {
  NoteInput();
  POINT at = compat::wnd::SetCursorPosition(screenPoint);
  LRESULT hit = HTCLIENT;
  HWND target = MouseTarget(at, WM_MOUSEMOVE, hit);
  compat::wnd::CheckMouseLeave(target);
  if (target != nullptr) PostMouse(target, hit, WM_MOUSEMOVE, WM_NCMOUSEMOVE, at);
  return at;
}

void PressButton(int button, POINT screenPoint) {
  NoteInput();
  const POINT at = ButtonPoint(screenPoint);
  ButtonMessages messages = MessagesOf(button);
  LRESULT hit = HTCLIENT;
  bool captured = false;
  HWND target = MouseTarget(at, messages.down, hit, &captured);
  compat::wnd::CheckMouseLeave(target);
  compat::wnd::SetKeyDown(button, true);
  if (target == nullptr) {
    compat::wnd::SetMessageKeyDown(button, true);
    return;
  }
  if (!ActivateOnPress(target, hit, messages.down, captured) || !IsWindow(target)) return;
  bool doubleClick = IsDoubleClick(target, button, at);
  PostMouse(target, hit, doubleClick ? messages.doubleClick : messages.down,
            doubleClick ? messages.ncDoubleClick : messages.ncDown, at);
}

void ReleaseButton(int button, POINT screenPoint) {
  NoteInput();
  const POINT at = ButtonPoint(screenPoint);
  ButtonMessages messages = MessagesOf(button);
  compat::wnd::SetKeyDown(button, false);
  LRESULT hit = HTCLIENT;
  HWND target = MouseTarget(at, messages.up, hit);
  if (target == nullptr) {
    compat::wnd::SetMessageKeyDown(button, false);
    return;
  }
  PostMouse(target, hit, messages.up, messages.ncUp, at);
  if (button == VK_RBUTTON && hit == HTCLIENT) {
    // The context menu request follows the right button's release, in screen coordinates.
    PostMessage(target, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(target), PointParam(at));
  }
}

void Click(POINT screenPoint, int button) {
  PressButton(button, screenPoint);
  ReleaseButton(button, screenPoint);
}

void DoubleClick(POINT screenPoint, int button) {
  Click(screenPoint, button);
  Click(screenPoint, button);
}

void Wheel(POINT screenPoint, int delta) {
  NoteInput();
  POINT at = compat::wnd::SetCursorPosition(screenPoint);
  HWND target = GetFocus();
  LRESULT hit = HTCLIENT;
  if (target == nullptr) target = PointerWindow(at, hit);
  if (target == nullptr) return;
  WPARAM param = MAKEWPARAM(compat::wnd::MouseKeyFlags(), static_cast<WORD>(static_cast<short>(delta)));
  PostMessage(target, WM_MOUSEWHEEL, param, PointParam(at));
}

void KeyDown(int virtualKey) {
  NoteInput();
  compat::wnd::SetKeyDown(virtualKey, true);
  HWND target = KeyTarget();
  if (target == nullptr) {
    compat::wnd::SetMessageKeyDown(virtualKey, true);
    return;
  }
  bool system = virtualKey == VK_F10 || virtualKey == VK_MENU || compat::wnd::IsKeyDown(VK_MENU);
  PostMessage(target, system ? WM_SYSKEYDOWN : WM_KEYDOWN, static_cast<WPARAM>(virtualKey), KeyParam(virtualKey, false));
}

void DeviceKeyDown(int virtualKey, bool repeat, bool textFollows) {
  NoteInput();
  compat::wnd::SetKeyDown(virtualKey, true);
  HWND target = KeyTarget();
  if (target == nullptr) {
    compat::wnd::SetMessageKeyDown(virtualKey, true);
    return;
  }
  bool system = virtualKey == VK_F10 || virtualKey == VK_MENU || compat::wnd::IsKeyDown(VK_MENU);
  LPARAM param = KeyParam(virtualKey, false);
  if (repeat) param |= static_cast<LPARAM>(0x40000000);
  if (textFollows) param |= kKeyTextFollows;
  PostMessage(target, system ? WM_SYSKEYDOWN : WM_KEYDOWN, static_cast<WPARAM>(virtualKey), param);
}

void KeyUp(int virtualKey) {
  NoteInput();
  bool system = virtualKey == VK_F10 || virtualKey == VK_MENU || compat::wnd::IsKeyDown(VK_MENU);
  compat::wnd::SetKeyDown(virtualKey, false);
  HWND target = KeyTarget();
  if (target == nullptr) {
    compat::wnd::SetMessageKeyDown(virtualKey, false);
    return;
  }
  PostMessage(target, system ? WM_SYSKEYUP : WM_KEYUP, static_cast<WPARAM>(virtualKey), KeyParam(virtualKey, true));
}

void PressKey(int virtualKey) {
  KeyDown(virtualKey);
  KeyUp(virtualKey);
}

void TypeText(const char* gbkText) {
  NoteInput();
  HWND target = KeyTarget();
  if (target == nullptr || gbkText == nullptr) return;
  for (const char* p = gbkText; *p != '\0'; ++p) {
    PostMessage(target, WM_CHAR, static_cast<WPARAM>(static_cast<unsigned char>(*p)), 1);
  }
}

void Reset() {
  compat::wnd::ResetKeyState();
  compat::wnd::ResetCursorState();
  std::lock_guard<std::mutex> lock(g_clickMutex);
  g_lastClick = LastClick{};
}

}  // namespace compat::input
