// "SCROLLBAR": a bar of its own (SBS_HORZ or SBS_VERT) that tells its parent what the user did
// with WM_HSCROLL/WM_VSCROLL and the SB_* codes; the parent moves the position.
#include "compat/wnd/scroll_bar_look.h"
#include "control_common.h"

namespace compat::ctl {
namespace {

// Draws a stand-alone scroll bar and turns presses, drags and keys into scroll codes for the
// parent. Range, page and position stay in the system's scroll info, read afresh through InfoOf,
// while the state holds only the current press and the enabled flag. A press fixes the part, moves
// matter only for the thumb, and the release ends the action with SB_ENDSCROLL. The bar does not
// change its own position on user input: the parent has to answer by setting it.
struct ScrollBarState : ControlState {
  // Holds -1 when nothing is pressed, otherwise the SB_* code of the part, so it can be sent as it
  // is.
  int pressedPart = -1;
  int grabOffset = 0;  // pointer to the thumb's leading edge while dragging
  bool arrowsEnabled = true;
};

bool Vertical(HWND window) { return (StyleOf(window) & SBS_VERT) != 0; }

SCROLLINFO InfoOf(HWND window) {
  SCROLLINFO info{sizeof(SCROLLINFO), SIF_ALL, 0, 0, 0, 0, 0};
  ::GetScrollInfo(window, SB_CTL, &info);
  return info;
}

// The message has 16 bits for the position, so 70000 would arrive as 4464. The parent gets the
// window in lParam and can ask it for the full value.
void Tell(HWND window, int code, int position = 0) {
  HWND parent = ::GetParent(window);
  if (parent == nullptr) return;
  ::SendMessage(parent, Vertical(window) ? WM_VSCROLL : WM_HSCROLL,
                MAKEWPARAM(static_cast<WORD>(code), static_cast<WORD>(position)), reinterpret_cast<LPARAM>(window));
}

}  // namespace

LRESULT CALLBACK ScrollBarProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* state = StateOf<ScrollBarState>(window);
  if (state == nullptr && message != WM_NCCREATE) return ::DefWindowProc(window, message, wParam, lParam);
  switch (message) {
    case WM_NCCREATE: {
      SetState(window, std::make_unique<ScrollBarState>());
      // A new bar runs from 0 to 100 at position 0 until the parent sets something else.
      SCROLLINFO info{sizeof(SCROLLINFO), SIF_RANGE | SIF_POS, 0, 100, 0, 0, 0};
      ::SetScrollInfo(window, SB_CTL, &info, FALSE);
      return ::DefWindowProc(window, message, wParam, lParam);
    }
    case WM_NCDESTROY:
      DropState(window);
      return 0;
    case WM_PAINT: {
      ControlPaint paint(window);
      ControlColors(window, paint.dc(), WM_CTLCOLORSCROLLBAR);
      compat::wnd::DrawScrollBar(paint.dc(), paint.client(), Vertical(window), InfoOf(window),
                                 ::IsWindowEnabled(window) && state->arrowsEnabled, state->pressedPart);
      return 0;
    }
    case WM_ERASEBKGND:
      return 1;
    case WM_ENABLE:
      ::InvalidateRect(window, nullptr, TRUE);
      return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
      POINT point{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
      RECT client{};
      ::GetClientRect(window, &client);
      auto parts = compat::wnd::ScrollBarLayout(client, Vertical(window), InfoOf(window));
      int part = compat::wnd::ScrollBarPartAt(parts, Vertical(window), point);
      // Presses that hit no part start nothing, so their release is ignored too.
      if (part < 0) return 0;
      state->pressedPart = part;
      // Keeps the thumb from jumping to the pointer: with its edge at 40 and a press at 46 the
      // offset is 6, so a move to 90 puts the edge at 84. It is used only when the thumb was
      // pressed.
      state->grabOffset = Vertical(window) ? point.y - parts.thumb.top : point.x - parts.thumb.left;
      ::SetCapture(window);
      ::InvalidateRect(window, nullptr, FALSE);
      // Pressing the thumb is not a movement yet; the first code for it comes with a mouse move.
      if (part != SB_THUMBTRACK) Tell(window, part);
      return 0;
    }
    case WM_MOUSEMOVE:
      if (state->pressedPart == SB_THUMBTRACK) {
        RECT client{};
        ::GetClientRect(window, &client);
        SCROLLINFO info = InfoOf(window);
        auto parts = compat::wnd::ScrollBarLayout(client, Vertical(window), info);
        int along = Vertical(window) ? GET_Y_LPARAM(lParam) : GET_X_LPARAM(lParam);
        int position = compat::wnd::ScrollPosForThumb(parts, Vertical(window), info, along - state->grabOffset);
        // Only the tracking position is passed. nPos stays as it is until the parent decides to
        // follow.
        SCROLLINFO track{sizeof(SCROLLINFO), SIF_TRACKPOS, 0, 0, 0, 0, position};
        ::SetScrollInfo(window, SB_CTL, &track, FALSE);
        Tell(window, SB_THUMBTRACK, position);
      }
      return 0;
    case WM_LBUTTONUP: {
      int part = state->pressedPart;
      if (part < 0) return 0;
      // Cleared before the capture is released, because ReleaseCapture sends WM_CAPTURECHANGED at
      // once and that case would take a part still pressed for a lost capture.
      state->pressedPart = -1;
      ::ReleaseCapture();
      if (part == SB_THUMBTRACK) {
        SCROLLINFO info = InfoOf(window);
        Tell(window, SB_THUMBPOSITION, info.nTrackPos);
      }
      // The parent may have destroyed the bar while handling the previous message.
      if (::IsWindow(window)) Tell(window, SB_ENDSCROLL);
      ::InvalidateRect(window, nullptr, FALSE);
      return 0;
    }
    case WM_CAPTURECHANGED:
      // lParam is the window gaining the capture. If it is another one, the press is abandoned and
      // the part is drawn as released.
      if (reinterpret_cast<HWND>(lParam) != window && state->pressedPart >= 0) {
        state->pressedPart = -1;
        ::InvalidateRect(window, nullptr, FALSE);
      }
      return 0;
    case WM_KEYDOWN: {
      bool vertical = Vertical(window);
      switch (wParam) {
        case VK_UP: if (vertical) Tell(window, SB_LINEUP); break;
        case VK_DOWN: if (vertical) Tell(window, SB_LINEDOWN); break;
        case VK_LEFT: if (!vertical) Tell(window, SB_LINELEFT); break;
        case VK_RIGHT: if (!vertical) Tell(window, SB_LINERIGHT); break;
        // The page and end codes have the same values for both directions, so only the arrow keys
        // need to look at the orientation.
        case VK_PRIOR: Tell(window, SB_PAGEUP); break;
        case VK_NEXT: Tell(window, SB_PAGEDOWN); break;
        case VK_HOME: Tell(window, SB_TOP); break;
        case VK_END: Tell(window, SB_BOTTOM); break;
        default: return 0;
      }
      if (::IsWindow(window)) Tell(window, SB_ENDSCROLL);
      return 0;
    }
    case WM_GETDLGCODE:
      return DLGC_WANTARROWS;
    case SBM_SETPOS:
      // Returns the previous position, which is what SetScrollPos reports.
      return ::SetScrollPos(window, SB_CTL, static_cast<int>(wParam), static_cast<BOOL>(lParam));
    case SBM_GETPOS:
      return ::GetScrollPos(window, SB_CTL);
    case SBM_SETRANGE:
    case SBM_SETRANGEREDRAW:
      ::SetScrollRange(window, SB_CTL, static_cast<int>(wParam), static_cast<int>(lParam), message == SBM_SETRANGEREDRAW);
      return ::GetScrollPos(window, SB_CTL);
    case SBM_GETRANGE: {
      int low = 0;
      int high = 0;
      ::GetScrollRange(window, SB_CTL, &low, &high);
      // Either pointer may be null when the caller wants just one end of the range.
      if (wParam) *reinterpret_cast<int*>(wParam) = low;
      if (lParam) *reinterpret_cast<int*>(lParam) = high;
      return 0;
    }
    case SBM_SETSCROLLINFO:
      return ::SetScrollInfo(window, SB_CTL, reinterpret_cast<LPCSCROLLINFO>(lParam), static_cast<BOOL>(wParam));
    case SBM_GETSCROLLINFO:
      return ::GetScrollInfo(window, SB_CTL, reinterpret_cast<LPSCROLLINFO>(lParam));
    case SBM_ENABLE_ARROWS:
      state->arrowsEnabled = wParam != ESB_DISABLE_BOTH;
      ::InvalidateRect(window, nullptr, FALSE);
      return TRUE;
    default:
      return ::DefWindowProc(window, message, wParam, lParam);
  }
}

}  // namespace compat::ctl
