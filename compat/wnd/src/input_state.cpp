// Capture, focus, key state and mouse tracking.
#include <array>
#include <atomic>

#include "compat/wnd/cursor_api.h"
#include "compat/wnd/input_api.h"
#include "compat/wnd/message_api.h"
#include "input_state.h"

#include "compat/wnd/hook_api.h"
#include "window_manager.h"

using namespace compat::wnd;

namespace {

// Bit 0x80: down; bit 0x01: toggled by each press. Now, and as of the last input message taken.
std::array<std::atomic<unsigned char>, 256> g_keys{};
std::array<std::atomic<unsigned char>, 256> g_messageKeys{};

void Change(std::array<std::atomic<unsigned char>, 256>& keys, int virtualKey, bool down) {
  if (virtualKey < 0 || virtualKey > 255) return;
  auto& key = keys[static_cast<size_t>(virtualKey)];
  unsigned char state = key.load();
  if (down && (state & 0x80) == 0) state ^= 0x01;
  state = static_cast<unsigned char>(down ? (state | 0x80) : (state & ~0x80));
  key.store(state);
  // The left and right keys of a pair count for the generic key too.
  if (virtualKey == VK_LSHIFT || virtualKey == VK_RSHIFT) Change(keys, VK_SHIFT, down);
  if (virtualKey == VK_LCONTROL || virtualKey == VK_RCONTROL) Change(keys, VK_CONTROL, down);
  if (virtualKey == VK_LMENU || virtualKey == VK_RMENU) Change(keys, VK_MENU, down);
}
std::atomic<UINT> g_doubleClickTime{500};

}  // namespace

namespace compat::wnd {

void SetKeyDown(int virtualKey, bool down) { Change(g_keys, virtualKey, down); }

void SetMessageKeyDown(int virtualKey, bool down) { Change(g_messageKeys, virtualKey, down); }

void NoteRetrievedInput(const MSG& message) {
  switch (message.message) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN: SetMessageKeyDown(static_cast<int>(message.wParam), true); break;
    case WM_KEYUP:
    case WM_SYSKEYUP: SetMessageKeyDown(static_cast<int>(message.wParam), false); break;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: SetMessageKeyDown(VK_LBUTTON, true); break;
    case WM_LBUTTONUP: SetMessageKeyDown(VK_LBUTTON, false); break;
    case WM_RBUTTONDOWN:
    case WM_RBUTTONDBLCLK: SetMessageKeyDown(VK_RBUTTON, true); break;
    case WM_RBUTTONUP: SetMessageKeyDown(VK_RBUTTON, false); break;
    case WM_MBUTTONDOWN:
    case WM_MBUTTONDBLCLK: SetMessageKeyDown(VK_MBUTTON, true); break;
    case WM_MBUTTONUP: SetMessageKeyDown(VK_MBUTTON, false); break;
    default: break;
  }
}

bool IsKeyDown(int virtualKey) {
  return virtualKey >= 0 && virtualKey <= 255 && (g_keys[static_cast<size_t>(virtualKey)].load() & 0x80) != 0;
}

WPARAM MouseKeyFlags() {
  WPARAM flags = 0;
  if (IsKeyDown(VK_LBUTTON)) flags |= MK_LBUTTON;
  if (IsKeyDown(VK_RBUTTON)) flags |= MK_RBUTTON;
  if (IsKeyDown(VK_MBUTTON)) flags |= MK_MBUTTON;
  if (IsKeyDown(VK_SHIFT)) flags |= MK_SHIFT;
  if (IsKeyDown(VK_CONTROL)) flags |= MK_CONTROL;
  return flags;
}

void ResetKeyState() {
  for (auto& key : g_keys) key.store(0);
  for (auto& key : g_messageKeys) key.store(0);
}

void CheckMouseLeave(HWND windowUnderPointer) {
  HWND tracked = nullptr;
  {
    std::lock_guard<std::mutex> lock(Mutex());
    tracked = Shared().mouseTracked;
    if (tracked == nullptr || tracked == windowUnderPointer) return;
    Shared().mouseTracked = nullptr;
  }
  PostMessage(tracked, WM_MOUSELEAVE, 0, 0);
}

}  // namespace compat::wnd

HWND SetCapture(HWND handle) {
  HWND previous = nullptr;
  {
    std::lock_guard<std::mutex> lock(Mutex());
    if (FindLocked(handle) == nullptr) return nullptr;
    previous = Shared().capture;
    Shared().capture = handle;
  }
  if (previous != nullptr && previous != handle) {
    SendMessage(previous, WM_CAPTURECHANGED, 0, reinterpret_cast<LPARAM>(handle));
  }
  return previous;
}

BOOL ReleaseCapture() {
  HWND previous = nullptr;
  {
    std::lock_guard<std::mutex> lock(Mutex());
    previous = Shared().capture;
    Shared().capture = nullptr;
  }
  if (previous != nullptr) SendMessage(previous, WM_CAPTURECHANGED, 0, 0);
  return TRUE;
}

HWND GetCapture() {
  std::lock_guard<std::mutex> lock(Mutex());
  return Shared().capture;
}

HWND SetFocus(HWND handle) {
  HWND previous = nullptr;
  {
    std::lock_guard<std::mutex> lock(Mutex());
    previous = Shared().focus;
    if (handle != nullptr) {
      Window* window = FindLocked(handle);
      if (window == nullptr || (window->style & WS_DISABLED) != 0) return nullptr;
    }
    if (previous == handle) return previous;
  }
  // As with activation, a window of another thread is told without waiting for its thread.
  if (previous != nullptr && IsWindow(previous)) {
    SendNotifyMessage(previous, WM_KILLFOCUS, reinterpret_cast<WPARAM>(handle), 0);
  }
  {
    std::lock_guard<std::mutex> lock(Mutex());
    // The window losing the focus may have destroyed the new one meanwhile.
    Shared().focus = FindLocked(handle) ? handle : nullptr;
  }
  if (handle != nullptr && IsWindow(handle)) {
    HWND root = GetAncestor(handle, GA_ROOT);
    const HWND active = GetActiveWindow();
    if (active != root) {
      // Activation follows the focus, without a second focus change; the thread's CBT hooks hear
      // of it first, as they do of every activation (a dialog focusing its first control as it
      // opens is activated this way), and may move the window or refuse.
      CBTACTIVATESTRUCT activating{FALSE, active};
      if (compat::wnd::CallCbtHooks(HCBT_ACTIVATE, reinterpret_cast<WPARAM>(root),
                                    reinterpret_cast<LPARAM>(&activating)) == 0 &&
          IsWindow(root)) {
        std::lock_guard<std::mutex> lock(Mutex());
        Shared().active = root;
      }
    }
    SendMessage(handle, WM_SETFOCUS, reinterpret_cast<WPARAM>(previous), 0);
  }
  return previous;
}

HWND GetFocus() {
  std::lock_guard<std::mutex> lock(Mutex());
  return Shared().focus;
}

SHORT GetKeyState(int virtualKey) {
  if (virtualKey < 0 || virtualKey > 255) return 0;
  unsigned char state = g_messageKeys[static_cast<size_t>(virtualKey)].load();
  SHORT result = (state & 0x80) ? static_cast<SHORT>(0x8000) : 0;
  if (state & 0x01) result |= 1;
  return result;
}

SHORT GetAsyncKeyState(int virtualKey) {
  return IsKeyDown(virtualKey) ? static_cast<SHORT>(0x8000) : 0;
}

BOOL GetKeyboardState(BYTE* keyStates) {
  if (keyStates == nullptr) return FALSE;
  for (size_t i = 0; i < 256; ++i) keyStates[i] = g_messageKeys[i].load();
  return TRUE;
}

BOOL TrackMouseEvent(LPTRACKMOUSEEVENT track) {
  if (track == nullptr || track->cbSize != sizeof(TRACKMOUSEEVENT)) return FALSE;
  if (track->dwFlags & TME_QUERY) {
    std::lock_guard<std::mutex> lock(Mutex());
    track->hwndTrack = Shared().mouseTracked;
    track->dwFlags = track->hwndTrack ? TME_LEAVE : 0;
    return TRUE;
  }
  if ((track->dwFlags & TME_LEAVE) == 0) return TRUE;
  if (track->dwFlags & TME_CANCEL) {
    std::lock_guard<std::mutex> lock(Mutex());
    if (Shared().mouseTracked == track->hwndTrack) Shared().mouseTracked = nullptr;
    return TRUE;
  }
  if (!IsWindow(track->hwndTrack)) return FALSE;
  POINT pointer{};
  GetCursorPos(&pointer);
  HWND under = WindowFromPoint(pointer);
  {
    std::lock_guard<std::mutex> lock(Mutex());
    Shared().mouseTracked = track->hwndTrack;
  }
  // Already outside: the leave comes at once.
  CheckMouseLeave(under);
  return TRUE;
}

BOOL _TrackMouseEvent(LPTRACKMOUSEEVENT track) { return TrackMouseEvent(track); }

UINT GetDoubleClickTime() { return g_doubleClickTime.load(); }

BOOL SetDoubleClickTime(UINT milliseconds) {
  g_doubleClickTime.store(milliseconds == 0 ? 500 : milliseconds);
  return TRUE;
}

BOOL SwapMouseButton(BOOL /*swap*/) { return FALSE; }

namespace {
std::atomic<unsigned> g_beeps{0};
}  // namespace

// Headless: a beep is only counted, so that tests can see that one was given.
void MessageBeep(UINT /*type*/) { g_beeps.fetch_add(1); }

namespace compat {
unsigned BeepCount() { return g_beeps.load(); }
}  // namespace compat
