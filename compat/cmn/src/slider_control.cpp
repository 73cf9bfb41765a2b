// "msctls_trackbar32": a thumb on a channel between a minimum (negative ones too) and a maximum.
// The user moves it by clicking the channel (a page), dragging the thumb or keys (a line); each
// move tells the parent WM_HSCROLL (WM_VSCROLL with TBS_VERT) with its TB_* code, and TB_ENDTRACK
// when the press or key ends. The program's TBM_SETPOS is silent.
#include <algorithm>

#include "cmn_common.h"

namespace compat::cmn {
namespace {

// Odd, so the thumb is centred on its position: Thumb reaches 5 pixels before it and, with the
// exclusive far edge, 6 after.
constexpr int kThumbLength = 11;  // along the channel
constexpr int kMargin = 8;

// Per-window state, created in WM_NCCREATE and dropped in WM_NCDESTROY. Positions are in the
// program's units; pixels are worked out from the client area when needed and not kept here.
struct SliderState : CommonState {
  int minimum = 0;
  int maximum = 100;
  int position = 0;
  int lineSize = 1;
  int pageSize = 20;
  int ticFrequency = 1;
  bool dragging = false;
  bool focused = false;
};

bool Vertical(HWND window) { return (StyleOf(window) & TBS_VERT) != 0; }

// The channel is 4 pixels thick and centred 12 pixels from the top or left edge, or in the middle
// of a control less than 24 across. At a height of 40 it covers y 10 to 14.
RECT Channel(HWND window) {
  RECT client{};
  ::GetClientRect(window, &client);
  if (Vertical(window)) {
    int x = std::min<int>(client.right / 2, 12);
    return RECT{x - 2, kMargin, x + 2, client.bottom - kMargin};
  }
  int y = std::min<int>(client.bottom / 2, 12);
  return RECT{kMargin, y - 2, client.right - kMargin, y + 2};
}

// At least 1, because Thumb and Paint divide by it and a program may set the minimum equal to the
// maximum.
int Span(const SliderState& state) { return std::max(1, state.maximum - state.minimum); }

RECT Thumb(HWND window, const SliderState& state) {
  RECT channel = Channel(window);
  if (Vertical(window)) {
    int length = channel.bottom - channel.top;
    // The product is taken in 64 bits, as a wide range times the channel length can exceed an int.
    int y = channel.top + static_cast<int>(static_cast<long long>(state.position - state.minimum) * length / Span(state));
    int x = (channel.left + channel.right) / 2;
    return RECT{x - 10, y - kThumbLength / 2, x + 10, y + kThumbLength / 2 + 1};
  }
  int length = channel.right - channel.left;
  // In a client 200 wide the channel runs from 8 to 192. Position 25 of 0 to 100 lies at 8 + 25 *
  // 184 / 100 = 54, so the thumb covers 49 to 60.
  int x = channel.left + static_cast<int>(static_cast<long long>(state.position - state.minimum) * length / Span(state));
  int y = (channel.top + channel.bottom) / 2;
  return RECT{x - kThumbLength / 2, y - 10, x + kThumbLength / 2 + 1, y + 10};
}

// The inverse of Thumb's mapping. Points beyond the channel's ends are brought to the nearest
// limit, so a captured drag may leave the window.
int PositionAt(HWND window, const SliderState& state, POINT point) {
  RECT channel = Channel(window);
  long long along = Vertical(window) ? point.y - channel.top : point.x - channel.left;
  long long length = std::max<long long>(1, Vertical(window) ? channel.bottom - channel.top : channel.right - channel.left);
  // Adding half the length rounds to the nearest position. With range 0 to 100 and a channel of
  // 184, a point 46 along gives (4600 + 92) / 184 = 25.
  int value = state.minimum + static_cast<int>((along * Span(state) + length / 2) / length);
  return std::clamp(value, state.minimum, state.maximum);
}

// The position travels in the high word, cut to 16 bits: -5 arrives as 65531 and the parent must
// read it as signed. TBM_GETPOS gives the full value.
void Tell(HWND window, const SliderState& state, int code) {
  HWND parent = ::GetParent(window);
  if (parent == nullptr) return;
  ::SendMessage(parent, Vertical(window) ? WM_VSCROLL : WM_HSCROLL,
                MAKEWPARAM(static_cast<WORD>(code), static_cast<WORD>(state.position)), reinterpret_cast<LPARAM>(window));
}

// The shared path of clicks, drags and keys. The position is stored before the parent is told, so
// a handler that asks TBM_GETPOS gets the new one. State isn't touched after Tell, whose handler
// may destroy the control.
void MoveTo(HWND window, SliderState& state, int position, int code) {
  state.position = std::clamp(position, state.minimum, state.maximum);
  ::InvalidateRect(window, nullptr, TRUE);
  Tell(window, state, code);
}

void Paint(HWND window, SliderState& state) {
  PAINTSTRUCT paint{};
  HDC dc = ::BeginPaint(window, &paint);
  RECT client{};
  ::GetClientRect(window, &client);
  ::FillRect(dc, &client, ::GetSysColorBrush(COLOR_BTNFACE));
  bool enabled = ::IsWindowEnabled(window) != FALSE;
  RECT channel = Channel(window);
  ::DrawEdge(dc, &channel, EDGE_SUNKEN, BF_RECT);
  if ((StyleOf(window) & TBS_AUTOTICKS) && !(StyleOf(window) & TBS_NOTICKS) && !Vertical(window)) {
    HPEN pen = ::CreatePen(PS_SOLID, 1, ::GetSysColor(enabled ? COLOR_WINDOWTEXT : COLOR_GRAYTEXT));
    // The former pen is kept to be selected again after the loop, because a pen can't be deleted
    // while the device context still holds it.
    HGDIOBJ old = ::SelectObject(dc, pen);
    int step = std::max(1, state.ticFrequency);
    for (int value = state.minimum; value <= state.maximum; value += step) {
      // Uses the same mapping as Thumb, so a tick lies under the middle of the thumb at that
      // position. The ticks start 12 pixels below the channel's centre, just clear of the thumb's
      // lower edge at 10.
      int x = channel.left + static_cast<int>(static_cast<long long>(value - state.minimum) *
                                              (channel.right - channel.left) / Span(state));
      ::MoveToEx(dc, x, channel.bottom + 10, nullptr);
      ::LineTo(dc, x, channel.bottom + 13);
      // Leaves before value += step could pass the largest int when the maximum is close to it.
      // For 0 to 100 in steps of 30 it stops after drawing 90.
      if (value > state.maximum - step) break;
    }
    ::SelectObject(dc, old);
    ::DeleteObject(pen);
  }
  if (!(StyleOf(window) & TBS_NOTHUMB)) {
    RECT thumb = Thumb(window, state);
    // A disabled thumb is a flat grey outline; an enabled one a raised button.
    ::FillRect(dc, &thumb, ::GetSysColorBrush(COLOR_BTNFACE));
    if (enabled) ::DrawEdge(dc, &thumb, EDGE_RAISED, BF_RECT);
    else ::FrameRect(dc, &thumb, ::GetSysColorBrush(COLOR_GRAYTEXT));
  }
  if (state.focused) {
    // Drawn last, over the finished picture. DrawFocusRect inverts pixels, so it relies on the
    // background having been filled in this same paint.
    RECT focus = client;
    ::DrawFocusRect(dc, &focus);
  }
  ::EndPaint(window, &paint);
}

}  // namespace

LRESULT CALLBACK TrackBarProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* state = StateOf<SliderState>(window);
  // Some messages, such as WM_GETMINMAXINFO, come before WM_NCCREATE has made the state, so they
  // get default handling.
  if (state == nullptr && message != WM_NCCREATE) return ::DefWindowProc(window, message, wParam, lParam);
  switch (message) {
    case WM_NCCREATE:
      SetState(window, std::make_unique<SliderState>());
      return ::DefWindowProc(window, message, wParam, lParam);
    case WM_NCDESTROY:
      DropState(window);
      return 0;
    case WM_PAINT:
      Paint(window, *state);
      return 0;
    case WM_ERASEBKGND:
      // Claims the background as erased, because Paint fills the whole client area itself; erasing
      // first would flicker.
      return 1;
    case WM_ENABLE:
    case WM_SIZE:
      ::InvalidateRect(window, nullptr, TRUE);
      return 0;
    case WM_GETDLGCODE:
      // Without this a dialog would use the arrow keys to move the focus to another control.
      return DLGC_WANTARROWS;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
      state->focused = message == WM_SETFOCUS;
      ::InvalidateRect(window, nullptr, TRUE);
      return 0;
    case WM_LBUTTONDOWN: {
      if (::GetFocus() != window) ::SetFocus(window);
      // Moving the focus runs other windows' handlers, which may destroy this one and its state
      // with it.
      if (!::IsWindow(window)) return 0;
      POINT point{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
      RECT thumb = Thumb(window, *state);
      ::SetCapture(window);
      if (::PtInRect(&thumb, point)) {
        // Pressing the thumb reports nothing yet. The captured mouse's moves send TB_THUMBTRACK,
        // and the release ends the drag.
        state->dragging = true;
        return 0;
      }
      // A click beside the thumb moves one page towards the click.
      int at = PositionAt(window, *state, point);
      // The step stops at the click instead of passing it. From 0 with a page of 20, a click at 50
      // moves to 20, while one at 10 moves to 10.
      if (at < state->position) MoveTo(window, *state, std::max(at, state->position - state->pageSize), TB_PAGEUP);
      else if (at > state->position) MoveTo(window, *state, std::min(at, state->position + state->pageSize), TB_PAGEDOWN);
      return 0;
    }
    case WM_MOUSEMOVE:
      if (state->dragging) {
        int at = PositionAt(window, *state, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
        // Many mouse moves map to the same position; the parent is told when the value changes,
        // not for each pixel.
        if (at != state->position) MoveTo(window, *state, at, TB_THUMBTRACK);
      }
      return 0;
    case WM_LBUTTONUP:
      // Capture marks a press that began here; a button released after a press elsewhere is
      // ignored.
      if (::GetCapture() == window) {
        // Read before ReleaseCapture, which sends WM_CAPTURECHANGED at once and so clears
        // dragging.
        bool dragged = state->dragging;
        state->dragging = false;
        ::ReleaseCapture();
        if (dragged) Tell(window, *state, TB_THUMBPOSITION);
        Tell(window, *state, TB_ENDTRACK);
      }
      return 0;
    case WM_CAPTURECHANGED:
      // Also reached when another window takes the capture in mid-drag, so later mouse moves no
      // longer drag the thumb.
      state->dragging = false;
      return 0;
    case WM_KEYDOWN:
      switch (wParam) {
        case VK_LEFT:
        // Up and Left lower the value in both orientations. MoveTo tells the parent even when the
        // value was already at the limit.
        case VK_UP: MoveTo(window, *state, state->position - state->lineSize, TB_LINEUP); break;
        case VK_RIGHT:
        case VK_DOWN: MoveTo(window, *state, state->position + state->lineSize, TB_LINEDOWN); break;
        case VK_PRIOR: MoveTo(window, *state, state->position - state->pageSize, TB_PAGEUP); break;
        case VK_NEXT: MoveTo(window, *state, state->position + state->pageSize, TB_PAGEDOWN); break;
        case VK_HOME: MoveTo(window, *state, state->minimum, TB_TOP); break;
        case VK_END: MoveTo(window, *state, state->maximum, TB_BOTTOM); break;
        default: break;
      }
      return 0;
    case WM_KEYUP:
      if (wParam == VK_LEFT || wParam == VK_UP || wParam == VK_RIGHT || wParam == VK_DOWN || wParam == VK_PRIOR ||
          wParam == VK_NEXT || wParam == VK_HOME || wParam == VK_END) {
        // Sent for the same keys that WM_KEYDOWN acts on, so a held key gives many moves and one
        // end.
        Tell(window, *state, TB_ENDTRACK);
      }
      return 0;

    case TBM_GETPOS:
      return state->position;
    case TBM_SETPOS:
      // Brought into the range without telling the parent; wParam decides whether the thumb is
      // redrawn now.
      state->position = std::clamp(static_cast<int>(lParam), state->minimum, state->maximum);
      if (wParam) ::InvalidateRect(window, nullptr, TRUE);
      return 0;
    case TBM_GETRANGEMIN:
      return state->minimum;
    case TBM_GETRANGEMAX:
      return state->maximum;
    case TBM_SETRANGE:
      // The words are read as signed 16-bit numbers, which lets a packed range go below zero:
      // 0xFFF6 becomes -10. Wider limits need TBM_SETRANGEMIN and TBM_SETRANGEMAX.
      state->minimum = static_cast<short>(LOWORD(lParam));
      state->maximum = static_cast<short>(HIWORD(lParam));
      state->position = std::clamp(state->position, state->minimum, std::max(state->minimum, state->maximum));
      if (wParam) ::InvalidateRect(window, nullptr, TRUE);
      return 0;
    case TBM_SETRANGEMIN:
    case TBM_SETRANGEMAX:
      (message == TBM_SETRANGEMIN ? state->minimum : state->maximum) = static_cast<int>(lParam);
      // The limits arrive one at a time, so the minimum may for a while exceed the old maximum.
      // std::clamp needs ordered bounds; the inner std::max supplies them and the position becomes
      // the minimum.
      state->position = std::clamp(state->position, state->minimum, std::max(state->minimum, state->maximum));
      if (wParam) ::InvalidateRect(window, nullptr, TRUE);
      return 0;
    case TBM_SETTICFREQ:
      // Kept at 1 or more, since Paint's loop advances by it.
      state->ticFrequency = std::max(1, static_cast<int>(wParam));
      ::InvalidateRect(window, nullptr, TRUE);
      return 0;
    case TBM_SETPAGESIZE: {
      int old = state->pageSize;
      state->pageSize = static_cast<int>(lParam);
      return old;
    }
    case TBM_GETPAGESIZE:
      return state->pageSize;
    case TBM_SETLINESIZE: {
      int old = state->lineSize;
      state->lineSize = static_cast<int>(lParam);
      return old;
    }
    case TBM_GETLINESIZE:
      return state->lineSize;
    case TBM_GETTHUMBRECT:
      if (lParam) *reinterpret_cast<RECT*>(lParam) = Thumb(window, *state);
      return 0;
    case TBM_GETCHANNELRECT:
      if (lParam) *reinterpret_cast<RECT*>(lParam) = Channel(window);
      return 0;
    default:
      return ::DefWindowProc(window, message, wParam, lParam);
  }
}

}  // namespace compat::cmn
