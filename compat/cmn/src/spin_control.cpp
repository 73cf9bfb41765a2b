// "msctls_updown32": two arrows that step a position within a range and, with UDS_SETBUDDYINT,
// write it into the buddy window as text ("1,000" unless UDS_NOTHOUSANDS). The range binds the
// arrows only: text typed into the buddy is left as typed, and an arrow starts from it brought
// into the range. Each step asks UDN_DELTAPOS and tells the parent WM_VSCROLL (WM_HSCROLL with
// UDS_HORZ) with SB_THUMBPOSITION, then SB_ENDSCROLL when the press ends.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unordered_map>
#include <mutex>

#include "cmn_common.h"

namespace compat::cmn {
namespace {

constexpr int kSpinWidth = 16;

// Per-window state. With the default limits lower is greater than upper, so the upper arrow counts
// down; code that needs ordered limits takes the min and max of the two.
struct SpinState : CommonState {
  int lower = 100;  // the platform's default range runs from 100 down to 0
  int upper = 0;
  int position = 0;
  int base = 10;
  // Not owned: the buddy may be destroyed at any time, so its handle is checked with IsWindow
  // before it is used.
  HWND buddy = nullptr;
  int pressed = 0;  // +1 upper arrow, -1 lower arrow
};

// Buddies whose arrow keys the spin takes (UDS_ARROWKEYS): the buddy's own procedure and its spin.
struct BuddyHook {
  WNDPROC previous = nullptr;
  HWND spin = nullptr;
};
// Guards the map below. It isn't recursive, so no message may be sent to a hooked buddy while it
// is held.
std::mutex g_hookMutex;
std::unordered_map<HWND, BuddyHook>& Hooks() {
  // Allocated once and not deleted, so the map is still there for a buddy message that arrives
  // while static objects are being destroyed.
  static auto* hooks = new std::unordered_map<HWND, BuddyHook>;
  return *hooks;
}

std::string FormatPosition(HWND window, const SpinState& state, int value) {
  char digits[32];
  if (state.base == 16) {
    // Hexadecimal text shows the low 16 bits in at least four digits: 255 gives 0x00FF and -1
    // gives 0xFFFF.
    std::snprintf(digits, sizeof digits, "0x%04X", static_cast<unsigned>(value) & 0xFFFFU);
    return digits;
  }
  std::snprintf(digits, sizeof digits, "%d", value);
  std::string text = digits;
  if (StyleOf(window) & UDS_NOTHOUSANDS) return text;
  // Commas go in from the right, and the bound keeps one from following the sign. For -1234567
  // they land at 5 and then 2, giving -1,234,567; for -123 the first place is 1, which isn't past
  // the sign, so none is added.
  size_t start = (text[0] == '-') ? 1 : 0;
  for (int at = static_cast<int>(text.size()) - 3; at > static_cast<int>(start); at -= 3) {
    text.insert(static_cast<size_t>(at), ",");
  }
  return text;
}

// The buddy's text as a number (separators allowed); false when it is none.
bool ParseBuddy(const SpinState& state, int* value) {
  if (state.buddy == nullptr || !::IsWindow(state.buddy)) return false;
  char text[64] = {};
  ::GetWindowText(state.buddy, text, sizeof text);
  std::string digits;
  for (const char* at = text; *at; ++at) {
    if (*at != ',' && *at != ' ') digits += *at;
  }
  if (digits.empty()) return false;
  char* end = nullptr;
  // Base 16 accepts the 0x prefix that FormatPosition writes. Any character left over makes the
  // text no number, so 12a fails while 1,250 gives 1250. Values too large for long are saturated
  // by strtol and then held to plus or minus 2147483647.
  long parsed = std::strtol(digits.c_str(), &end, state.base == 16 ? 16 : 10);
  if (end == nullptr || *end != '\0') return false;
  *value = static_cast<int>(std::clamp<long>(parsed, -0x7FFFFFFFL, 0x7FFFFFFFL));
  return true;
}

// Works for ranges that run either way, as std::clamp needs its bounds in order.
int Clamp(const SpinState& state, int value) {
  return std::clamp(value, std::min(state.lower, state.upper), std::max(state.lower, state.upper));
}

void WriteBuddy(HWND window, SpinState& state) {
  if ((StyleOf(window) & UDS_SETBUDDYINT) && state.buddy && ::IsWindow(state.buddy)) {
    ::SetWindowText(state.buddy, FormatPosition(window, state, state.position).c_str());
  }
}

// The high word holds the low 16 bits of the position: 70000 arrives as 4464. UDM_GETPOS32 gives
// the whole value.
void TellParent(HWND window, SpinState& state, int code) {
  HWND parent = ::GetParent(window);
  if (parent == nullptr) return;
  UINT message = (StyleOf(window) & UDS_HORZ) ? WM_HSCROLL : WM_VSCROLL;
  ::SendMessage(parent, message, MAKEWPARAM(static_cast<WORD>(code), static_cast<WORD>(state.position)),
                reinterpret_cast<LPARAM>(window));
}

// One arrow step: +1 is the upper arrow (towards `upper`).
void Step(HWND window, SpinState& state, int direction) {
  // With UDS_SETBUDDYINT a number in the buddy overrides the stored position, so an arrow
  // continues from what the user typed. Text that is no number falls back to the stored one.
  int current = state.position;
  if (StyleOf(window) & UDS_SETBUDDYINT) {
    int typed = 0;
    if (ParseBuddy(state, &typed)) current = typed;
  }
  // Typed text may lie outside the range. With 0 to 100 and 250 typed, the step starts from 100.
  current = Clamp(state, current);
  // The upper arrow moves towards upper, whichever limit is greater. With the default 100 down to
  // 0 it gives a delta of -1.
  int delta = state.upper >= state.lower ? direction : -direction;
  NMUPDOWN change{};
  change.iPos = current;
  change.iDelta = delta;
  // The parent sees the step before it is made: a nonzero answer refuses it, and its handler may
  // destroy the spin, after which state must not be touched.
  if (SendNotify(window, UDN_DELTAPOS, &change.hdr) != 0 || !::IsWindow(window)) return;
  // The limits are read after the notification, so a range the handler has just set already
  // applies.
  int low = std::min(state.lower, state.upper);
  int high = std::max(state.lower, state.upper);
  // The delta is taken from the structure again because the parent may have changed it, for
  // instance to step by 10.
  int next = current + change.iDelta;
  // Past one end the position stops there or, with UDS_WRAP, goes to the other end: in 0 to 100, a
  // step up from 100 gives 101 and then 0.
  if (next < low) next = (StyleOf(window) & UDS_WRAP) ? high : low;
  if (next > high) next = (StyleOf(window) & UDS_WRAP) ? low : high;
  // Position and buddy text are both updated before the parent hears of it, so its handler reads
  // the new value from either.
  state.position = next;
  WriteBuddy(window, state);
  TellParent(window, state, SB_THUMBPOSITION);
}

LRESULT CALLBACK BuddyProc(HWND buddy, UINT message, WPARAM wParam, LPARAM lParam) {
  BuddyHook hook;
  {
    // The entry is copied and the lock released before anything is called. Step and the former
    // procedure can send messages that come back here or reach Unhook, and locking again on the
    // same thread would hang.
    std::lock_guard<std::mutex> lock(g_hookMutex);
    auto found = Hooks().find(buddy);
    if (found == Hooks().end()) return ::DefWindowProc(buddy, message, wParam, lParam);
    hook = found->second;
    // This is the buddy's last message, so the entry goes now, before the handle can be reused.
    // The copy still passes the message to the former procedure.
    if (message == WM_NCDESTROY) Hooks().erase(found);
  }
  // The key is consumed: an edit buddy doesn't also move its caret. If the spin is gone or has no
  // state, the key goes on to the buddy.
  if (message == WM_KEYDOWN && (wParam == VK_UP || wParam == VK_DOWN) && ::IsWindow(hook.spin)) {
    if (auto* state = StateOf<SpinState>(hook.spin)) {
      Step(hook.spin, *state, wParam == VK_UP ? 1 : -1);
      return 0;
    }
  }
  if (message == WM_KEYUP && (wParam == VK_UP || wParam == VK_DOWN) && ::IsWindow(hook.spin)) {
    if (auto* state = StateOf<SpinState>(hook.spin)) {
      TellParent(hook.spin, *state, SB_ENDSCROLL);
      return 0;
    }
  }
  if (message == WM_GETDLGCODE) {
    // Added to the buddy's own answer so that a dialog leaves the arrow keys to it instead of
    // moving the focus.
    return ::CallWindowProc(hook.previous, buddy, message, wParam, lParam) | DLGC_WANTARROWS;
  }
  return ::CallWindowProc(hook.previous, buddy, message, wParam, lParam);
}

void Unhook(HWND spin, HWND buddy) {
  if (buddy == nullptr) return;
  std::lock_guard<std::mutex> lock(g_hookMutex);
  auto found = Hooks().find(buddy);
  // A buddy hooked for another spin is left alone, since that spin still needs the entry.
  if (found == Hooks().end() || found->second.spin != spin) return;
  if (::IsWindow(buddy)) ::SetWindowLongPtr(buddy, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(found->second.previous));
  Hooks().erase(found);
}

// A new buddy: placed beside the spin's alignment and, with UDS_ARROWKEYS, its Up and Down keys taken.
HWND SetBuddy(HWND window, SpinState& state, HWND buddy) {
  HWND old = state.buddy;
  // Done before the field changes; afterwards nothing would lead from this spin to the old buddy's
  // hook.
  Unhook(window, old);
  state.buddy = (buddy && ::IsWindow(buddy)) ? buddy : nullptr;
  if (state.buddy == nullptr) return old;
  DWORD style = StyleOf(window);
  if (style & (UDS_ALIGNRIGHT | UDS_ALIGNLEFT)) {
    RECT rect{};
    ::GetWindowRect(state.buddy, &rect);
    // The rectangle is in screen coordinates, while SetWindowPos places a child relative to its
    // parent, hence the mapping.
    HWND parent = ::GetParent(state.buddy);
    ::MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&rect), 2);
    RECT own{};
    ::GetWindowRect(window, &own);
    // The spin takes its width out of the buddy, overlapping it by 2 pixels. With a buddy from 10
    // to 110 and a width of 16, right alignment leaves the buddy 10 to 96 and puts the spin at 94
    // to 110; left alignment mirrors this.
    int width = std::max<int>(kSpinWidth, own.right - own.left);
    int height = rect.bottom - rect.top;
    if (style & UDS_ALIGNRIGHT) {
      ::SetWindowPos(state.buddy, nullptr, rect.left, rect.top, rect.right - rect.left - width + 2, height,
                     SWP_NOZORDER | SWP_NOACTIVATE);
      ::SetWindowPos(window, nullptr, rect.right - width, rect.top, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
    } else {
      ::SetWindowPos(window, nullptr, rect.left, rect.top, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
      ::SetWindowPos(state.buddy, nullptr, rect.left + width - 2, rect.top, rect.right - rect.left - width + 2, height,
                     SWP_NOZORDER | SWP_NOACTIVATE);
    }
  }
  if (style & UDS_ARROWKEYS) {
    std::lock_guard<std::mutex> lock(g_hookMutex);
    // A buddy that already has an entry keeps it. Hooking twice would record BuddyProc as its own
    // former procedure and make it call itself without end.
    if (Hooks().find(state.buddy) == Hooks().end()) {
      BuddyHook hook;
      hook.spin = window;
      hook.previous = reinterpret_cast<WNDPROC>(
          ::SetWindowLongPtr(state.buddy, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&BuddyProc)));
      Hooks()[state.buddy] = hook;
    }
  }
  return old;
}

void Paint(HWND window, SpinState& state) {
  PAINTSTRUCT paint{};
  HDC dc = ::BeginPaint(window, &paint);
  RECT client{};
  ::GetClientRect(window, &client);
  bool horizontal = (StyleOf(window) & UDS_HORZ) != 0;
  RECT first = client, second = client;
  if (horizontal) {
    // The halves must match the hit test in WM_LBUTTONDOWN, or a click would press the other arrow
    // than the one under the mouse.
    first.right = second.left = (client.left + client.right) / 2;
  } else {
    first.bottom = second.top = (client.top + client.bottom) / 2;
  }
  UINT disabled = ::IsWindowEnabled(window) ? 0 : DFCS_INACTIVE;
  // Upper arrow first (up, or right when horizontal: the left half is the lower one).
  RECT upper = horizontal ? second : first;
  RECT lower = horizontal ? first : second;
  ::DrawFrameControl(dc, &upper, DFC_SCROLL,
                     (horizontal ? DFCS_SCROLLRIGHT : DFCS_SCROLLUP) | disabled | (state.pressed > 0 ? DFCS_PUSHED : 0));
  ::DrawFrameControl(dc, &lower, DFC_SCROLL,
                     (horizontal ? DFCS_SCROLLLEFT : DFCS_SCROLLDOWN) | disabled | (state.pressed < 0 ? DFCS_PUSHED : 0));
  ::EndPaint(window, &paint);
}

}  // namespace

LRESULT CALLBACK UpDownProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* state = StateOf<SpinState>(window);
  if (state == nullptr && message != WM_NCCREATE) return ::DefWindowProc(window, message, wParam, lParam);
  switch (message) {
    case WM_NCCREATE:
      SetState(window, std::make_unique<SpinState>());
      return ::DefWindowProc(window, message, wParam, lParam);
    case WM_CREATE:
      // UDS_AUTOBUDDY: the window before the spin in the parent's order, as a template lists it.
      if (StyleOf(window) & UDS_AUTOBUDDY) SetBuddy(window, *state, ::GetWindow(window, GW_HWNDPREV));
      return 0;
    case WM_DESTROY:
      // Must come before WM_NCDESTROY drops the state, which holds the buddy's handle; the buddy
      // gets its own procedure back here.
      Unhook(window, state->buddy);
      return 0;
    case WM_NCDESTROY:
      DropState(window);
      return 0;
    case WM_PAINT:
      Paint(window, *state);
      return 0;
    case WM_ERASEBKGND:
      return 1;
    case WM_ENABLE:
      ::InvalidateRect(window, nullptr, TRUE);
      return 0;
    case WM_LBUTTONDOWN: {
      RECT client{};
      ::GetClientRect(window, &client);
      bool horizontal = (StyleOf(window) & UDS_HORZ) != 0;
      int x = GET_X_LPARAM(lParam), y = GET_Y_LPARAM(lParam);
      // The middle pixel counts as the right or lower half. In a horizontal spin 40 wide, x of 20
      // or more is the upper arrow; in a vertical one it is the top half.
      int direction = horizontal ? (x >= client.right / 2 ? 1 : -1) : (y < client.bottom / 2 ? 1 : -1);
      state->pressed = direction;
      ::SetCapture(window);
      ::InvalidateRect(window, nullptr, TRUE);
      if (state->buddy && ::IsWindow(state->buddy)) ::SetFocus(state->buddy);
      Step(window, *state, direction);
      return 0;
    }
    case WM_LBUTTONUP:
      if (state->pressed != 0) {
        // Cleared before ReleaseCapture, whose WM_CAPTURECHANGED then finds nothing pressed and
        // does nothing.
        state->pressed = 0;
        ::ReleaseCapture();
        ::InvalidateRect(window, nullptr, TRUE);
        TellParent(window, *state, SB_ENDSCROLL);
      }
      return 0;
    case WM_CAPTURECHANGED:
      // Still set here when the capture was lost without a button release, so the arrow must be
      // drawn raised again.
      if (state->pressed != 0) {
        state->pressed = 0;
        ::InvalidateRect(window, nullptr, TRUE);
      }
      return 0;
    case WM_KEYDOWN:
      // For a spin that has the focus itself; keys pressed in the buddy come through BuddyProc.
      if ((StyleOf(window) & UDS_ARROWKEYS) && (wParam == VK_UP || wParam == VK_DOWN)) {
        Step(window, *state, wParam == VK_UP ? 1 : -1);
      }
      return 0;
    case WM_KEYUP:
      if ((StyleOf(window) & UDS_ARROWKEYS) && (wParam == VK_UP || wParam == VK_DOWN)) {
        TellParent(window, *state, SB_ENDSCROLL);
      }
      return 0;

    case UDM_SETRANGE:
      // The low word is the upper limit and the high word the lower, both signed 16-bit.
      // UDM_SETRANGE32 instead takes the lower limit first, in wParam.
      state->upper = static_cast<short>(LOWORD(lParam));
      state->lower = static_cast<short>(HIWORD(lParam));
      state->position = Clamp(*state, state->position);
      return 0;
    case UDM_GETRANGE:
      return MAKELONG(static_cast<WORD>(state->upper), static_cast<WORD>(state->lower));
    case UDM_SETRANGE32:
      state->lower = static_cast<int>(wParam);
      state->upper = static_cast<int>(lParam);
      // The stored position follows the new range, but the buddy's text isn't rewritten until a
      // step, a set position or a change of base.
      state->position = Clamp(*state, state->position);
      return 0;
    case UDM_GETRANGE32:
      if (wParam) *reinterpret_cast<int*>(wParam) = state->lower;
      if (lParam) *reinterpret_cast<int*>(lParam) = state->upper;
      return 0;
    case UDM_SETPOS:
    case UDM_SETPOS32: {
      int old = state->position;
      int wanted = message == UDM_SETPOS ? static_cast<short>(LOWORD(lParam)) : static_cast<int>(lParam);
      state->position = Clamp(*state, wanted);
      WriteBuddy(window, *state);
      // The 16-bit form returns the old position as an unsigned word: -5 comes back as 65531,
      // where UDM_SETPOS32 returns -5.
      return message == UDM_SETPOS ? static_cast<LRESULT>(static_cast<WORD>(old)) : old;
    }
    case UDM_GETPOS:
    case UDM_GETPOS32: {
      // A number in the buddy that lies in the range becomes the position; anything else is an
      // error (high word set, or *wParam) and the position stays.
      bool error = false;
      if ((StyleOf(window) & UDS_SETBUDDYINT) && state->buddy) {
        int typed = 0;
        // A typed number is taken when clamping leaves it unchanged, that is, when it already lies
        // in the range.
        if (ParseBuddy(*state, &typed) && typed == Clamp(*state, typed)) state->position = typed;
        else error = true;
      }
      if (message == UDM_GETPOS32) {
        if (wParam) *reinterpret_cast<BOOL*>(wParam) = error ? TRUE : FALSE;
        return state->position;
      }
      // The low word holds the position cut to 16 bits. Position 500 with unreadable buddy text
      // gives 500 + 65536 = 66036.
      return MAKELONG(static_cast<WORD>(state->position), error ? 1 : 0);
    }
    case UDM_SETBUDDY:
      return reinterpret_cast<LRESULT>(SetBuddy(window, *state, reinterpret_cast<HWND>(wParam)));
    case UDM_GETBUDDY:
      return reinterpret_cast<LRESULT>(state->buddy);
    case UDM_SETBASE: {
      int old = state->base;
      // Other bases are refused with 0, which can't be mistaken for a former base, and the current
      // one stays.
      if (wParam != 10 && wParam != 16) return 0;
      state->base = static_cast<int>(wParam);
      // Shows the same position in the new base at once: 255 becomes 0x00FF.
      WriteBuddy(window, *state);
      return old;
    }
    case UDM_GETBASE:
      return state->base;
    default:
      return ::DefWindowProc(window, message, wParam, lParam);
  }
}

}  // namespace compat::cmn
