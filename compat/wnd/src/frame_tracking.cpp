// Frames a user can work with the mouse: dragging the caption, the sizing border (within what
// WM_GETMINMAXINFO allows), the close box, and the scroll bars of WS_HSCROLL/WS_VSCROLL windows.
// A press on one of them starts a tracking of the calling thread that holds the capture; the
// mouse messages that follow are taken by DispatchMessage for the tracking and never reach the
// window's procedure, as the system's own modal tracking would hide them.
#include "frame_tracking.h"

#include <algorithm>

#include "compat/geometry.h"
#include "compat/gdi/draw_functions.h"
#include "compat/gdi/object_functions.h"
#include "compat/wnd/input_api.h"
#include "compat/wnd/paint_api.h"
#include "compat/wnd/scroll_bar_look.h"
#include "compat/wnd/screen.h"
#include "rect_math.h"
#include "window_manager.h"

namespace compat::wnd {
namespace {

// Turns a press on the caption, border, close box or a scroll bar into a tracking that lasts until
// the button comes up. StartFrameTracking fills a record, stores it in t_track and takes the
// capture; DispatchToFrameTracker then measures mouse moves against that record, through
// SetWindowPos, Resize or MoveThumb, and hands the release to Finish. The paint functions read the
// same record to show the part held. ScrollBarRect serves both painting and pressing, so the two
// agree on where a bar lies.
struct FrameTrack {
  bool active = false;
  HWND window = nullptr;
  LRESULT hit = HTNOWHERE;
  POINT start{};
  RECT startRect{};  // in the parent's client coordinates (the screen for top-level windows)
  int part = -1;     // scroll bars: the SB_* part held
  int grab = 0;      // scroll bars: pointer to the thumb's leading edge
};

// Each thread has its own record, so no lock guards it. The other fields keep their last values
// once active is false, which is why readers test active first.
thread_local FrameTrack t_track;

// Gives the rectangle in the coordinates SetWindowPos takes. MapWindowPoints converts both corners
// in one call, reading the RECT as two points.
RECT PlaceInParent(HWND window) {
  RECT rect{};
  GetWindowRect(window, &rect);
  HWND parent = GetAncestor(window, GA_PARENT);
  if (parent != nullptr && parent != GetDesktopWindow()) MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&rect), 2);
  return rect;
}

bool Vertical(LRESULT hit) { return hit == HTVSCROLL; }

SCROLLINFO BarInfo(HWND window, bool vertical) {
  SCROLLINFO info{sizeof(SCROLLINFO), SIF_ALL, 0, 0, 0, 0, 0};
  GetScrollInfo(window, vertical ? SB_VERT : SB_HORZ, &info);
  return info;
}

// A point on the screen in the window's own coordinates (its top-left corner is 0,0).
POINT InWindow(HWND window, POINT screen) {
  RECT rect{};
  GetWindowRect(window, &rect);
  return POINT{screen.x - rect.left, screen.y - rect.top};
}

// The message carries 16 bits of position: 70000 arrives as 4464. MoveThumb puts the full value in
// the bar's nTrackPos before it calls this.
void TellScroll(HWND window, bool vertical, int code, int position = 0) {
  SendMessage(window, vertical ? WM_VSCROLL : WM_HSCROLL, MAKEWPARAM(static_cast<WORD>(code), static_cast<WORD>(position)), 0);
}

// Works from the rectangle at the press plus the whole pointer offset since then, so a limit met
// on the way leaves no error behind in later moves. A corner code sets one horizontal and one
// vertical flag.
void Resize(const FrameTrack& track, POINT screen) {
  int dx = screen.x - track.start.x;
  int dy = screen.y - track.start.y;
  RECT rect = track.startRect;
  LRESULT hit = track.hit;
  bool left = hit == HTLEFT || hit == HTTOPLEFT || hit == HTBOTTOMLEFT;
  bool right = hit == HTRIGHT || hit == HTTOPRIGHT || hit == HTBOTTOMRIGHT;
  bool top = hit == HTTOP || hit == HTTOPLEFT || hit == HTTOPRIGHT;
  bool bottom = hit == HTBOTTOM || hit == HTBOTTOMLEFT || hit == HTBOTTOMRIGHT;
  if (left) rect.left += dx;
  if (right) rect.right += dx;
  if (top) rect.top += dy;
  if (bottom) rect.bottom += dy;
  MINMAXINFO limits{};
  limits.ptMinTrackSize = POINT{GetSystemMetrics(SM_CXMINTRACK), GetSystemMetrics(SM_CYMINTRACK)};
  limits.ptMaxTrackSize = POINT{GetSystemMetrics(SM_CXVIRTUALSCREEN) + 2 * GetSystemMetrics(SM_CXFRAME),
                                GetSystemMetrics(SM_CYVIRTUALSCREEN) + 2 * GetSystemMetrics(SM_CYFRAME)};
  limits.ptMaxSize = POINT{GetSystemMetrics(SM_CXMAXIMIZED), GetSystemMetrics(SM_CYMAXIMIZED)};
  // The defaults go out in the structure and the window's procedure may change them; the limits
  // used below are those it leaves.
  SendMessage(track.window, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&limits));
  // std::clamp needs a lower bound no greater than the upper one, and a window may answer a
  // maximum below its minimum; the minimum wins then. An edge dragged past the opposite one gives
  // a negative width, which also ends at the minimum.
  int width = std::clamp<int>(Width(rect), limits.ptMinTrackSize.x, std::max(limits.ptMinTrackSize.x, limits.ptMaxTrackSize.x));
  int height = std::clamp<int>(Height(rect), limits.ptMinTrackSize.y, std::max(limits.ptMinTrackSize.y, limits.ptMaxTrackSize.y));
  // The edge held moves; the opposite one stays.
  if (left) rect.left = rect.right - width;
  else rect.right = rect.left + width;
  // With top 100, bottom 300, a minimum height of 120 and the top edge dragged down by 150, the
  // raw height is 50; it becomes 120 and top lands on 180. Keeping the raw top would push the
  // window along once the limit is reached.
  if (top) rect.top = rect.bottom - height;
  else rect.bottom = rect.top + height;
  SetWindowPos(track.window, nullptr, rect.left, rect.top, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
}

// The layout is computed anew at each move, since a scroll handler may have changed the range or
// page meanwhile. Subtracting grab turns the pointer into the thumb's leading edge: a pointer at
// 60 with a grab of 7 asks for the position of a thumb at 53.
void MoveThumb(const FrameTrack& track, POINT screen) {
  bool vertical = Vertical(track.hit);
  RECT bar = ScrollBarRect(track.window, vertical);
  SCROLLINFO info = BarInfo(track.window, vertical);
  ScrollBarParts parts = ScrollBarLayout(bar, vertical, info);
  POINT at = InWindow(track.window, screen);
  int position = ScrollPosForThumb(parts, vertical, info, (vertical ? at.y : at.x) - track.grab);
  // Stored before the message goes out, so a handler can ask GetScrollInfo for the position under
  // way; Finish reads it back for SB_THUMBPOSITION. The mask leaves nPos out: moving the real
  // position is up to the window.
  SCROLLINFO trackPos{sizeof(SCROLLINFO), SIF_TRACKPOS, 0, 0, 0, 0, position};
  SetScrollInfo(track.window, vertical ? SB_VERT : SB_HORZ, &trackPos, FALSE);
  TellScroll(track.window, vertical, SB_THUMBTRACK, position);
}

// Takes the record by value: the caller may pass t_track itself, and the messages sent here can
// run code that starts a new tracking and overwrites it.
void Finish(FrameTrack track, POINT screen) {
  // Cleared before the sends below, so that a message loop run by a handler, such as a question
  // before closing, does not feed its mouse messages to this tracking.
  t_track.active = false;
  if (GetCapture() == track.window) ReleaseCapture();
  switch (track.hit) {
    case HTCLOSE:
      // Testing the release point again lets the user back out: a button let go outside the close
      // box sends no SC_CLOSE.
      if (SendMessage(track.window, WM_NCHITTEST, 0, MAKELPARAM(screen.x, screen.y)) == HTCLOSE) {
        SendMessage(track.window, WM_SYSCOMMAND, SC_CLOSE, MAKELPARAM(screen.x, screen.y));
      }
      return;
    case HTVSCROLL:
    case HTHSCROLL: {
      bool vertical = Vertical(track.hit);
      if (track.part == SB_THUMBTRACK) TellScroll(track.window, vertical, SB_THUMBPOSITION, BarInfo(track.window, vertical).nTrackPos);
      // A scroll handler may destroy the window, so the handle is tested again before each further
      // use.
      if (IsWindow(track.window)) TellScroll(track.window, vertical, SB_ENDSCROLL);
      if (IsWindow(track.window)) RedrawWindow(track.window, nullptr, nullptr, RDW_FRAME);
      return;
    }
    default:
      SendMessage(track.window, WM_EXITSIZEMOVE, 0, 0);
      return;
  }
}

}  // namespace

RECT ScrollBarRect(HWND handle, bool vertical) {
  RECT client{};
  DWORD style = 0;
  {
    // The lock covers just the copying of two fields; the Window pointer must not be used after
    // this block, when another thread could remove the window.
    std::lock_guard<std::mutex> lock(Mutex());
    Window* window = FindLocked(handle);
    if (window == nullptr) return RECT{};
    client = window->client;
    style = window->style;
  }
  if (vertical) {
    if ((style & WS_VSCROLL) == 0) return RECT{};
    // The bar lies against the outside of the client area: a client right of 200 and a metric of
    // 17 give 200 to 217.
    return RECT{client.right, client.top, client.right + GetSystemMetrics(SM_CXVSCROLL), client.bottom};
  }
  if ((style & WS_HSCROLL) == 0) return RECT{};
  return RECT{client.left, client.bottom, client.right, client.bottom + GetSystemMetrics(SM_CYHSCROLL)};
}

RECT CloseBoxRect(HWND handle) {
  RECT windowRect{};
  GetWindowRect(handle, &windowRect);
  DWORD style = static_cast<DWORD>(GetWindowLongPtr(handle, GWL_STYLE));
  // WS_CAPTION is two bits, WS_BORDER and WS_DLGFRAME, so a nonzero test would also accept a
  // window with a mere border.
  if ((style & WS_CAPTION) != WS_CAPTION || (style & WS_SYSMENU) == 0) return RECT{};
  int frame = (style & WS_THICKFRAME) ? GetSystemMetrics(SM_CXFRAME) : GetSystemMetrics(SM_CXDLGFRAME);
  int size = GetSystemMetrics(SM_CYCAPTION) - 5;
  // With a window width of 300, a frame of 4 and a caption metric of 19, size is 14 and right is
  // 294; the box runs from 278,6 to 294,20.
  int right = Width(windowRect) - frame - 2;
  return RECT{right - size - 2, frame + 2, right, frame + 2 + size};
}

void PaintScrollBars(HWND handle, HDC windowDc) {
  bool enabled = IsWindowEnabled(handle) != FALSE;
  for (bool vertical : {true, false}) {
    RECT bar = ScrollBarRect(handle, vertical);
    if (bar.right <= bar.left || bar.bottom <= bar.top) continue;
    // A held part belongs to the bar being tracked, not to the window's other one. A held thumb is
    // passed as -1, the same as nothing held.
    int held = (t_track.active && t_track.window == handle && Vertical(t_track.hit) == vertical) ? t_track.part : -1;
    DrawScrollBar(windowDc, bar, vertical, BarInfo(handle, vertical), enabled, held == SB_THUMBTRACK ? -1 : held);
  }
  RECT vertical = ScrollBarRect(handle, true);
  RECT horizontal = ScrollBarRect(handle, false);
  if (vertical.right > vertical.left && horizontal.right > horizontal.left) {
    // Both bars end where the client area ends, which leaves a square at the lower right that
    // neither of them paints.
    RECT corner{vertical.left, horizontal.top, vertical.right, horizontal.bottom};
    FillRect(windowDc, &corner, GetSysColorBrush(COLOR_BTNFACE));
  }
}

void PaintCloseBox(HWND handle, HDC windowDc) {
  RECT box = CloseBoxRect(handle);
  if (box.right <= box.left) return;
  bool pushed = t_track.active && t_track.window == handle && t_track.hit == HTCLOSE;
  DrawFrameControl(windowDc, &box, DFC_CAPTION, DFCS_CAPTIONCLOSE | (pushed ? DFCS_PUSHED : 0));
}

void StartFrameTracking(HWND handle, LRESULT hit, POINT screen) {
  // The eight sizing codes run without a gap from HTLEFT to HTBOTTOMRIGHT, so a range test is
  // enough.
  bool sizing = hit >= HTLEFT && hit <= HTBOTTOMRIGHT;
  bool scrolling = hit == HTVSCROLL || hit == HTHSCROLL;
  if (hit != HTCAPTION && hit != HTCLOSE && !sizing && !scrolling) return;
  if (IsZoomed(handle) && (hit == HTCAPTION || sizing)) return;  // a maximized frame stays put
  FrameTrack track;
  track.active = true;
  track.window = handle;
  track.hit = hit;
  track.start = screen;
  track.startRect = PlaceInParent(handle);
  if (scrolling) {
    bool vertical = Vertical(hit);
    RECT bar = ScrollBarRect(handle, vertical);
    SCROLLINFO info = BarInfo(handle, vertical);
    ScrollBarParts parts = ScrollBarLayout(bar, vertical, info);
    POINT at = InWindow(handle, screen);
    track.part = ScrollBarPartAt(parts, vertical, at);
    // Nothing is stored or captured yet, so a press that meets no part leaves the thread's state
    // as it was.
    if (track.part < 0) return;
    track.grab = vertical ? at.y - parts.thumb.top : at.x - parts.thumb.left;
  }
  // Stored before the capture, the sends and the repaint, since the paint functions look here to
  // draw the part as pressed.
  t_track = track;
  SetCapture(handle);
  if (hit == HTCAPTION || sizing) SendMessage(handle, WM_ENTERSIZEMOVE, 0, 0);
  // Arrows and page areas scroll at the press itself; the thumb waits for the pointer to move.
  if (scrolling && track.part != SB_THUMBTRACK) TellScroll(handle, Vertical(hit), track.part);
  RedrawWindow(handle, nullptr, nullptr, RDW_FRAME);
}

bool DispatchToFrameTracker(const MSG& msg) {
  if (!t_track.active) return false;
  // A destroyed window or a capture that has gone elsewhere ends the tracking, and the message
  // takes its usual way.
  if (!IsWindow(t_track.window) || GetCapture() != t_track.window) {
    t_track.active = false;
    return false;
  }
  if (msg.hwnd != t_track.window) return false;
  bool client = msg.message >= WM_MOUSEFIRST && msg.message <= WM_MOUSELAST;
  bool nonClient = msg.message >= WM_NCMOUSEMOVE && msg.message <= WM_NCMBUTTONDBLCLK;
  if (msg.message == WM_KEYDOWN && msg.wParam == VK_ESCAPE) {
    // Esc puts the frame back where it was.
    FrameTrack track = t_track;
    if (track.hit == HTCAPTION || (track.hit >= HTLEFT && track.hit <= HTBOTTOMRIGHT)) {
      SetWindowPos(track.window, nullptr, track.startRect.left, track.startRect.top, Width(track.startRect),
                   Height(track.startRect), SWP_NOZORDER | SWP_NOACTIVATE);
    }
    Finish(track, track.start);
    return true;
  }
  if (!client && !nonClient) return false;
  POINT screen{GET_X_LPARAM(msg.lParam), GET_Y_LPARAM(msg.lParam)};
  if (client) ClientToScreen(msg.hwnd, &screen);
  // The non-client messages stand in the same order as the client ones, so a shift maps them:
  // WM_NCLBUTTONUP is WM_NCMOUSEMOVE + 2 and becomes WM_MOUSEMOVE + 2, WM_LBUTTONUP.
  UINT message = nonClient ? msg.message - WM_NCMOUSEMOVE + WM_MOUSEMOVE : msg.message;
  if (message == WM_MOUSEMOVE) {
    if (t_track.hit == HTCAPTION) {
      // The offset counts from the press: a frame that began at 100, pressed at 150, stands at 130
      // when the pointer is at 180.
      SetWindowPos(t_track.window, nullptr, t_track.startRect.left + screen.x - t_track.start.x,
                   t_track.startRect.top + screen.y - t_track.start.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    } else if (t_track.hit >= HTLEFT && t_track.hit <= HTBOTTOMRIGHT) {
      Resize(t_track, screen);
    } else if (t_track.part == SB_THUMBTRACK) {
      MoveThumb(t_track, screen);
    }
  } else if (message == WM_LBUTTONUP) {
    Finish(t_track, screen);
  }
  return true;  // every mouse message of the tracked window belongs to the tracking
}

}  // namespace compat::wnd
