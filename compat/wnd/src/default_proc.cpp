// What a window does with a message its own procedure leaves to the system.
#include <algorithm>
#include <map>

#include "compat/wnd/input_driver.h"
#include "compat/gbk.h"
#include "compat/gdi/dc_functions.h"
#include "compat/gdi/draw_functions.h"
#include "compat/gdi/object_functions.h"
#include "compat/gdi/region_functions.h"
#include "compat/gdi/text_functions.h"
#include "compat/geometry.h"
#include "compat/wnd/cursor_api.h"
#include "compat/wnd/menu_hooks.h"
#include "compat/wnd/input_api.h"
#include "compat/wnd/paint_api.h"
#include "compat/wnd/screen.h"
#include "frame_tracking.h"
#include "rect_math.h"
#include "window_manager.h"

using namespace compat::wnd;

namespace {


// A class brush may be a system colour index plus one.
HBRUSH RealBrush(HBRUSH brush) {
  // Values 1 to 31 stand for colour indexes 0 to 30, so 6 gives index 5. Zero stays null, which
  // WM_ERASEBKGND takes as having no background to paint.
  auto value = reinterpret_cast<std::uintptr_t>(brush);
  if (value != 0 && value <= 31) return GetSysColorBrush(static_cast<int>(value - 1));
  return brush;
}

// Works from the inside out: the client area first, then the sizing border, the menu bar, close
// box and scroll bars, the caption, and HTBORDER for whatever is left. The first match wins, so
// the order of the tests decides where areas overlap.
LRESULT HitTest(HWND handle, POINT screen) {
  RECT windowRect{};
  GetWindowRect(handle, &windowRect);
  if (screen.x < windowRect.left || screen.x >= windowRect.right || screen.y < windowRect.top ||
      screen.y >= windowRect.bottom) {
    return HTNOWHERE;
  }
  POINT client = screen;
  ScreenToClient(handle, &client);
  RECT clientRect{};
  GetClientRect(handle, &clientRect);
  if (client.x >= 0 && client.y >= 0 && client.x < clientRect.right && client.y < clientRect.bottom) return HTCLIENT;
  DWORD style = static_cast<DWORD>(GetWindowLongPtr(handle, GWL_STYLE));
  // Only WS_THICKFRAME windows can be sized by their border; for others the width is 0 and the
  // edge tests are skipped.
  int frame = (style & WS_THICKFRAME) ? GetSystemMetrics(SM_CXFRAME) : 0;
  if (frame > 0) {
    bool left = screen.x < windowRect.left + frame;
    bool right = screen.x >= windowRect.right - frame;
    bool top = screen.y < windowRect.top + frame;
    bool bottom = screen.y >= windowRect.bottom - frame;
    // Corners come before edges, since a corner pixel satisfies two edge tests. With a 4-pixel
    // frame and the window at (100, 50), the point (101, 51) is both left and top and must give
    // HTTOPLEFT, not HTLEFT.
    if (top && left) return HTTOPLEFT;
    if (top && right) return HTTOPRIGHT;
    if (bottom && left) return HTBOTTOMLEFT;
    if (bottom && right) return HTBOTTOMRIGHT;
    if (left) return HTLEFT;
    if (right) return HTRIGHT;
    if (top) return HTTOP;
    if (bottom) return HTBOTTOM;
  }
  RECT bar = compat::wnd::MenuBarRect(handle);
  // The part rectangles below are relative to the window's top left corner, not to the screen or
  // the client area.
  POINT inWindow{screen.x - windowRect.left, screen.y - windowRect.top};
  if (PtInRect(&bar, inWindow)) return HTMENU;
  // Has to be tested before the caption, which looks only at rows and would claim these pixels
  // too.
  RECT closeBox = compat::wnd::CloseBoxRect(handle);
  if (PtInRect(&closeBox, inWindow)) return HTCLOSE;
  RECT verticalBar = compat::wnd::ScrollBarRect(handle, true);
  if (PtInRect(&verticalBar, inWindow)) return HTVSCROLL;
  RECT horizontalBar = compat::wnd::ScrollBarRect(handle, false);
  if (PtInRect(&horizontalBar, inWindow)) return HTHSCROLL;
  // WS_CAPTION is made of two bits, WS_BORDER and WS_DLGFRAME, so the whole mask is compared; a
  // test for non-zero would take a merely bordered window for one with a caption.
  if ((style & WS_CAPTION) == WS_CAPTION) {
    POINT clientOrigin{0, 0};
    ClientToScreen(handle, &clientOrigin);
    // The caption is located upwards from the client area, past the menu bar if there is one. With
    // the client at y = 70, a menu bar 20 high and a caption height of 19, the caption covers rows
    // 31 to 49.
    int captionBottom = clientOrigin.y - (bar.bottom > bar.top ? bar.bottom - bar.top : 0);
    if (screen.y < captionBottom && screen.y >= captionBottom - GetSystemMetrics(SM_CYCAPTION)) {
      // The system menu sits at the caption's left end.
      int frame = (style & WS_THICKFRAME) ? GetSystemMetrics(SM_CXFRAME) : GetSystemMetrics(SM_CXDLGFRAME);
      if ((style & WS_SYSMENU) && inWindow.x < frame + GetSystemMetrics(SM_CXSMICON) + 2) return HTSYSMENU;
      return HTCAPTION;
    }
  }
  // Catches what the bar rectangles left over beside the client area. A point both right of and
  // below it answers HTVSCROLL when the window has both bars, because that test comes first.
  if ((style & WS_VSCROLL) && client.x >= clientRect.right) return HTVSCROLL;
  if ((style & WS_HSCROLL) && client.y >= clientRect.bottom) return HTHSCROLL;
  return HTBORDER;
}

// The frame: a face-coloured border with a dark outline, and the caption bar with its text.
void PaintFrame(HWND handle) {
  RECT client{};
  RECT windowRect{};
  DWORD style = 0;
  DWORD exStyle = 0;
  std::string text;
  RECT shown{};
  bool partlyShown = false;
  {
    // All that painting needs is copied inside this block. The Window pointer must not be used
    // after it, because the lock is released before any drawing starts.
    std::lock_guard<std::mutex> lock(Mutex());
    Window* window = FindLocked(handle);
    if (window == nullptr) return;
    client = window->client;
    windowRect = RECT{0, 0, Width(window->rect), Height(window->rect)};
    // A client area as large as the window leaves no frame to paint.
    if (client.left == 0 && client.top == 0 && client.right == windowRect.right && client.bottom == windowRect.bottom) {
      return;
    }
    // Nothing of a frame wholly off the screen would show: it costs no pixels until it moves.
    if (!FrameOnScreenLocked(window)) {
      // Records that the frame still has to be painted once it comes onto the screen.
      window->frameOffScreen = true;
      return;
    }
    // Nor would the part off the screen (a maximised window's borders): it is painted when the
    // window moves, and its rows of the surface are never made until then.
    shown = ShownPartLocked(window);
    partlyShown = !EqualRect(&shown, &windowRect);
    if (partlyShown) window->frameOffScreen = true;
    style = window->style;
    exStyle = window->exStyle;
    text = window->text;
  }
  HDC dc = GetWindowDC(handle);
  if (dc == nullptr) return;
  // Keeps the drawing below to the visible part, so the hidden rows are not touched.
  if (partlyShown) IntersectClipRect(dc, shown.left, shown.top, shown.right, shown.bottom);
  HBRUSH face = GetSysColorBrush(COLOR_BTNFACE);
  // Everything outside the client area.
  RECT bands[4] = {{0, 0, windowRect.right, client.top},
                   {0, client.bottom, windowRect.right, windowRect.bottom},
                   {0, client.top, client.left, client.bottom},
                   {client.right, client.top, windowRect.right, client.bottom}};
  // The top and bottom bands span the full width and the side bands only the client's height, so
  // the corners are not filled twice. A side without a frame gives an empty band, which is
  // skipped.
  for (RECT& band : bands) {
    if (band.right > band.left && band.bottom > band.top) FillRect(dc, &band, face);
  }
  // Drawn after the bands, which would otherwise cover the outline.
  if (style & (WS_BORDER | WS_DLGFRAME | WS_THICKFRAME)) FrameRect(dc, &windowRect, GetSysColorBrush(COLOR_WINDOWFRAME));
  if ((style & WS_CAPTION) == WS_CAPTION) {
    int frame = (style & WS_THICKFRAME) ? GetSystemMetrics(SM_CXFRAME) : GetSystemMetrics(SM_CXDLGFRAME);
    // With a 4-pixel frame, a width of 300 and a caption height of 19 this is {4, 4, 296, 22}; the
    // last caption row keeps the face colour as a separating line.
    RECT caption{frame, frame, windowRect.right - frame, frame + GetSystemMetrics(SM_CYCAPTION) - 1};
    bool active = GetActiveWindow() == handle;
    FillRect(dc, &caption, GetSysColorBrush(active ? COLOR_ACTIVECAPTION : COLOR_INACTIVECAPTION));
    if (!text.empty()) {
      SetBkMode(dc, TRANSPARENT);
      SetTextColor(dc, GetSysColor(active ? COLOR_CAPTIONTEXT : COLOR_INACTIVECAPTIONTEXT));
      TextOut(dc, caption.left + 4, caption.top + 3, text.c_str(), static_cast<int>(text.size()));
    }
  }
  if (exStyle & WS_EX_CLIENTEDGE) {
    // The sunken edge lies in the two pixels just outside the client area, so it takes nothing
    // from the window's own drawing.
    RECT edge{client.left - 2, client.top - 2, client.right + 2, client.bottom + 2};
    DrawEdge(dc, &edge, EDGE_SUNKEN, BF_RECT);
  }
  compat::wnd::PaintScrollBars(handle, dc);
  compat::wnd::PaintCloseBox(handle, dc);
  RECT bar = compat::wnd::MenuBarRect(handle);
  if (bar.bottom > bar.top) {
    FillRect(dc, &bar, GetSysColorBrush(COLOR_MENU));
    // The hook may be unset; the bar is then just a strip in the menu colour.
    if (auto paintBar = compat::wnd::CurrentMenuHooks().paintBar) paintBar(handle, dc, bar);
  }
  ReleaseDC(handle, dc);
}

bool IsChildWindow(HWND handle) { return (GetWindowLongPtr(handle, GWL_STYLE) & WS_CHILD) != 0; }

}  // namespace

// Answers each message from the window's stored state or by sending further messages. Cases that
// touch a Window hold Mutex() only for that access: it is a plain std::mutex, so calling out to
// code that locks it again would hang the thread. Messages not listed give 0.
LRESULT DefWindowProc(HWND handle, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_NCCREATE:
      // Zero here would make the creation of the window fail.
      return TRUE;
    case WM_NCCALCSIZE: {
      auto* rect = reinterpret_cast<RECT*>(lParam);
      if (rect == nullptr) return 0;
      // With wParam TRUE the first rectangle of NCCALCSIZE_PARAMS is the window's new place.
      DWORD style = static_cast<DWORD>(GetWindowLongPtr(handle, GWL_STYLE));
      DWORD exStyle = static_cast<DWORD>(GetWindowLongPtr(handle, GWL_EXSTYLE));
      // The result is relative to the window and is shifted to its place below: for a window {100,
      // 50, 400, 250}, a client of {4, 23, 296, 196} becomes {104, 73, 396, 246}.
      RECT client = DefaultClientInWindow(style, exStyle, Width(*rect), Height(*rect));
      // Child windows have no menu bar; their menu value is the control id.
      if ((style & WS_CHILD) == 0 && GetMenu(handle) != nullptr) {
        // The limit leaves an empty client area, not an inverted one, when the window is too short
        // for its menu bar.
        client.top = std::min<LONG>(client.top + GetSystemMetrics(SM_CYMENU), client.bottom);
      }
      *rect = RECT{rect->left + client.left, rect->top + client.top, rect->left + client.right,
                   rect->top + client.bottom};
      return 0;
    }
    case WM_NCHITTEST:
      // These macros keep the sign, which matters for screen positions left of or above the
      // primary monitor.
      return HitTest(handle, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
    case WM_NCPAINT:
      PaintFrame(handle);
      return 0;
    case WM_NCACTIVATE:
      // PaintFrame picks the caption colours by asking for the active window, so repainting the
      // frame is enough here.
      RedrawWindow(handle, nullptr, nullptr, RDW_FRAME);
      return TRUE;
    case WM_SETCURSOR: {
      // The parent decides first, so that a container can show one cursor over its children.
      if (IsChildWindow(handle)) {
        if (HWND parent = GetParent(handle); parent && SendMessage(parent, WM_SETCURSOR, wParam, lParam)) return TRUE;
      }
      if (LOWORD(lParam) == HTCLIENT) {
        HCURSOR cursor = reinterpret_cast<HCURSOR>(GetClassLongPtr(handle, GCL_HCURSOR));
        if (cursor != nullptr) {
          SetCursor(cursor);
          return TRUE;
        }
        // A class without a cursor leaves the present one in place.
        return FALSE;
      }
      SetCursor(LoadCursor(nullptr, IDC_ARROW));
      return FALSE;
    }
    case WM_MOUSEACTIVATE:
      if (IsChildWindow(handle)) {
        // A non-zero answer from the parent is final; zero means it has no opinion and the window
        // is activated.
        if (LRESULT answer = SendMessage(GetParent(handle), WM_MOUSEACTIVATE, wParam, lParam)) return answer;
      }
      return MA_ACTIVATE;
    case WM_ACTIVATE:
      if (LOWORD(wParam) != WA_INACTIVE && !IsIconic(handle)) {
        HWND focus = GetFocus();
        // Focus already on the window or one of its children is kept, so activation does not pull
        // it out of a control.
        if (focus != handle && !IsChild(handle, focus)) SetFocus(handle);
      }
      return 0;
    case WM_CLOSE:
      DestroyWindow(handle);
      return 0;
    case WM_SETTEXT: {
      std::lock_guard<std::mutex> lock(Mutex());
      Window* window = FindLocked(handle);
      if (window == nullptr) return FALSE;
      const char* text = reinterpret_cast<const char*>(lParam);
      window->text = text ? text : "";
      // Only marks the frame; painting the new caption here would need the lock that is held now.
      window->framePending = true;
      return TRUE;
    }
    case WM_GETTEXT: {
      auto* buffer = reinterpret_cast<char*>(lParam);
      if (buffer == nullptr || wParam == 0) return 0;
      std::lock_guard<std::mutex> lock(Mutex());
      Window* window = FindLocked(handle);
      if (window == nullptr) {
        // A caller that ignores the result still finds a terminated, empty string.
        buffer[0] = '\0';
        return 0;
      }
      return static_cast<LRESULT>(gbk::CopyToField(buffer, wParam, window->text));
    }
    case WM_SETFONT: {
      // Kept for every window, so that GetFont answers what SetFont gave.
      {
        std::lock_guard<std::mutex> lock(Mutex());
        Window* window = FindLocked(handle);
        if (window == nullptr) return 0;
        // Only the handle is stored; the caller goes on owning the font and must keep it alive
        // while the window uses it.
        window->font = reinterpret_cast<HFONT>(wParam);
      }
      // Comes after the inner block so that the lock is already released.
      if (LOWORD(lParam)) InvalidateRect(handle, nullptr, TRUE);
      return 0;
    }
    case WM_GETFONT: {
      std::lock_guard<std::mutex> lock(Mutex());
      Window* window = FindLocked(handle);
      return window ? reinterpret_cast<LRESULT>(window->font) : 0;
    }
    case WM_SETICON:
    case WM_GETICON: {
      std::lock_guard<std::mutex> lock(Mutex());
      Window* window = FindLocked(handle);
      if (window == nullptr) return 0;
      // Slot 0 is the small icon and slot 1 the big one. The reference lets WM_SETICON write into
      // the slot, and both messages return what it held before.
      HICON& icon = window->icons[wParam ? 1 : 0];
      HICON previous = icon;
      if (message == WM_SETICON) icon = reinterpret_cast<HICON>(lParam);
      return reinterpret_cast<LRESULT>(previous);
    }
    case WM_GETTEXTLENGTH: {
      std::lock_guard<std::mutex> lock(Mutex());
      Window* window = FindLocked(handle);
      return window ? static_cast<LRESULT>(window->text.size()) : 0;
    }
    case WM_PAINT: {
      PAINTSTRUCT paint{};
      // Painting nothing still matters: BeginPaint validates the update region, and without that
      // WM_PAINT would keep coming back.
      BeginPaint(handle, &paint);
      EndPaint(handle, &paint);
      return 0;
    }
    case WM_ERASEBKGND: {
      HBRUSH brush = RealBrush(reinterpret_cast<HBRUSH>(GetClassLongPtr(handle, GCL_HBRBACKGROUND)));
      // The answer 0 tells the sender that the background has not been erased.
      if (brush == nullptr || wParam == 0) return 0;
      RECT client{};
      GetClientRect(handle, &client);
      FillRect(reinterpret_cast<HDC>(wParam), &client, brush);
      return 1;
    }
    // WM_SIZE and WM_MOVE are produced here, so a window that handles this message without passing
    // it on does not get them from this place.
    case WM_WINDOWPOSCHANGED: {
      const auto* position = reinterpret_cast<const WINDOWPOS*>(lParam);
      if (position == nullptr) return 0;
      // The client's size or place can change with the frame alone (a scroll bar shown).
      if ((position->flags & SWP_NOSIZE) == 0 || (position->flags & SWP_NOCLIENTSIZE) == 0) {
        RECT client{};
        GetClientRect(handle, &client);
        WPARAM kind = IsZoomed(handle) ? SIZE_MAXIMIZED : (IsIconic(handle) ? SIZE_MINIMIZED : SIZE_RESTORED);
        SendMessage(handle, WM_SIZE, kind, MAKELPARAM(client.right, client.bottom));
      }
      if ((position->flags & SWP_NOMOVE) == 0 || (position->flags & SWP_NOCLIENTMOVE) == 0) {
        // The client origin is given relative to the parent's client area for a child. The parent
        // of a top-level window is the desktop, for which null is passed and screen coordinates
        // result.
        POINT origin{0, 0};
        MapWindowPoints(handle, GetAncestor(handle, GA_PARENT) == GetDesktopWindow() ? nullptr : GetAncestor(handle, GA_PARENT),
                        &origin, 1);
        SendMessage(handle, WM_MOVE, 0, MAKELPARAM(origin.x, origin.y));
      }
      return 0;
    }
    case WM_SYSCOMMAND:
      // The low four bits are not part of the command: 0xF032 is still SC_MAXIMIZE, 0xF030.
      switch (wParam & 0xFFF0) {
        // Goes through WM_CLOSE instead of destroying directly, so the window can refuse or ask
        // first.
        case SC_CLOSE: SendMessage(handle, WM_CLOSE, 0, 0); break;
        case SC_MAXIMIZE: ShowWindow(handle, SW_MAXIMIZE); break;
        case SC_MINIMIZE: ShowWindow(handle, SW_MINIMIZE); break;
        case SC_RESTORE: ShowWindow(handle, SW_RESTORE); break;
        case SC_KEYMENU:
          if (auto keyMenu = compat::wnd::CurrentMenuHooks().keyMenu) keyMenu(handle, static_cast<UINT>(lParam));
          break;
        default: break;
      }
      return 0;
    case WM_NCLBUTTONDOWN: {
      POINT screen{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
      if (wParam == HTMENU) {
        if (auto pressBar = compat::wnd::CurrentMenuHooks().pressBar) pressBar(handle, screen);
      } else if (wParam == HTSYSMENU) {
        if (auto systemMenu = compat::wnd::CurrentMenuHooks().systemMenu) systemMenu(handle, screen);
      } else {
        // The remaining parts, such as the caption, borders and close box, are told apart by the
        // hit code passed along.
        compat::wnd::StartFrameTracking(handle, static_cast<LRESULT>(wParam), screen);
      }
      return 0;
    }
    case WM_NCLBUTTONDBLCLK:
      if (wParam == HTMENU) {
        // The second press of a quick pair on the menu bar is a press like the first.
        POINT screen{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        if (auto pressBar = compat::wnd::CurrentMenuHooks().pressBar) pressBar(handle, screen);
      } else if (wParam == HTCAPTION && (GetWindowLongPtr(handle, GWL_STYLE) & WS_MAXIMIZEBOX)) {
        // Toggles between maximised and restored, and only for windows that have a maximise box.
        SendMessage(handle, WM_SYSCOMMAND, IsZoomed(handle) ? SC_RESTORE : SC_MAXIMIZE, lParam);
      } else if (wParam == HTSYSMENU) {
        SendMessage(handle, WM_SYSCOMMAND, SC_CLOSE, lParam);
      }
      return 0;
    case WM_SYSKEYDOWN:
    case WM_SYSCHAR: {
      // F10, or Alt with a letter, opens the menu bar of the top-level window.
      HWND root = GetAncestor(handle, GA_ROOT);
      // Every branch asks for WM_SYSKEYDOWN, so the WM_SYSCHAR of the same key press is swallowed
      // and does not open the menu a second time.
      if (message == WM_SYSKEYDOWN && wParam == VK_F10) {
        SendMessage(root, WM_SYSCOMMAND, SC_KEYMENU, 0);
      } else if (message == WM_SYSKEYDOWN && wParam == VK_F4 && handle == root) {
        SendMessage(root, WM_SYSCOMMAND, SC_CLOSE, 0);
      } else if (message == WM_SYSKEYDOWN && wParam == VK_SPACE) {
        // A key press has no mouse point, so {-1, -1} is passed in its place.
        if (auto systemMenu = compat::wnd::CurrentMenuHooks().systemMenu) systemMenu(root, POINT{-1, -1});
      } else if (message == WM_SYSKEYDOWN && ((wParam >= 'A' && wParam <= 'Z') || (wParam >= '0' && wParam <= '9'))) {
        // The key goes along in lParam, where F10 sends 0, so the menu hook can tell the two
        // apart.
        SendMessage(root, WM_SYSCOMMAND, SC_KEYMENU, static_cast<LPARAM>(wParam));
      }
      return 0;
    }
    case WM_CONTEXTMENU:
    case WM_MOUSEWHEEL:
      // Unhandled, these go up to the parent.
      if (IsChildWindow(handle)) return SendMessage(GetParent(handle), message, wParam, lParam);
      return 0;
    case WM_CANCELMODE:
      // Capture held by another window is left alone.
      if (GetCapture() == handle) ReleaseCapture();
      return 0;
    case WM_SETREDRAW: {
      std::lock_guard<std::mutex> lock(Mutex());
      if (Window* window = FindLocked(handle)) {
        window->redrawEnabled = wParam != 0;
        // Wakes threads waiting on the window's queue so that they look at the new state. Nothing
        // is invalidated here: a caller turning redraw back on must do that itself.
        window->queue->wake.notify_all();
      }
      return 0;
    }
    case WM_CTLCOLORMSGBOX:
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORSCROLLBAR: {
      auto dc = reinterpret_cast<HDC>(wParam);
      SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
      // The text background matches the returned brush, so the cells behind the letters do not
      // stand out. The brush belongs to the system and the caller must not delete it.
      SetBkColor(dc, GetSysColor(COLOR_BTNFACE));
      return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_BTNFACE));
    }
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX: {
      auto dc = reinterpret_cast<HDC>(wParam);
      SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
      SetBkColor(dc, GetSysColor(COLOR_WINDOW));
      return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_WINDOW));
    }
    default:
      return 0;
  }
}

LRESULT CallWindowProc(WNDPROC procedure, HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (procedure == nullptr) return DefWindowProc(window, message, wParam, lParam);
  return procedure(window, message, wParam, lParam);
}

UINT RegisterWindowMessage(LPCSTR name) {
  if (name == nullptr || *name == '\0') return 0;
  static std::mutex mutex;
  static auto* registered = new std::map<std::string, UINT>;
  std::lock_guard<std::mutex> lock(mutex);
  // Names are compared without regard to case, so two spellings that differ only in case share one
  // number.
  std::string key = gbk::ToUpper(name);
  auto found = registered->find(key);
  if (found != registered->end()) return found->second;
  // Entries are not removed, so the size gives the next free number: 0xC000 for the first name,
  // 0xC001 for the second.
  UINT number = static_cast<UINT>(0xC000 + registered->size());
  // The range holds 16384 names. The check comes before storing, so a refused name does not enter
  // the map.
  if (number > 0xFFFF) return 0;
  (*registered)[key] = number;
  return number;
}

// Keys that type a character: WM_CHAR follows their WM_KEYDOWN.
BOOL TranslateMessage(const MSG* message) {
  // Only WM_KEYDOWN qualifies; keys pressed with Alt arrive as WM_SYSKEYDOWN and make no character
  // here.
  if (message == nullptr || message->message != WM_KEYDOWN) return FALSE;
  // A keyboard whose own text follows as WM_CHAR needs no second character made here.
  if ((message->lParam & compat::input::kKeyTextFollows) != 0) return FALSE;
  int key = static_cast<int>(message->wParam);
  bool shift = (GetKeyState(VK_SHIFT) & 0x8000) != 0;
  // The low bit is the toggle state, the high bit tested for the other two means the key is held
  // down.
  bool caps = (GetKeyState(VK_CAPITAL) & 1) != 0;
  bool control = (GetKeyState(VK_CONTROL) & 0x8000) != 0;
  int character = -1;
  if (key >= 'A' && key <= 'Z') {
    // Control gives the control codes, so Ctrl+C is 3. Otherwise Shift and Caps Lock cancel each
    // other: with both on, Q types a small q.
    character = control ? key - 'A' + 1 : ((shift != caps) ? key : key - 'A' + 'a');
  } else if (key >= '0' && key <= '9' && !shift) {
    character = key;
  } else if (key >= VK_NUMPAD0 && key <= VK_NUMPAD9) {
    character = '0' + (key - VK_NUMPAD0);
  } else {
    switch (key) {
      case VK_SPACE: character = ' '; break;
      case VK_RETURN: character = '\r'; break;
      case VK_BACK: character = '\b'; break;
      case VK_TAB: character = '\t'; break;
      case VK_ESCAPE: character = 0x1B; break;
      case VK_DECIMAL: character = '.'; break;
      case VK_ADD: character = '+'; break;
      case VK_SUBTRACT: character = '-'; break;
      case VK_MULTIPLY: character = '*'; break;
      case VK_DIVIDE: character = '/'; break;
      default: break;
    }
  }
  // Keys without a character, among them digits with Shift held, leave the -1 in place and add
  // nothing to the queue.
  if (character < 0) return FALSE;
  std::lock_guard<std::mutex> lock(Mutex());
  auto me = CurrentQueueLocked();
  // The copy keeps the window, time and lParam of the key press; only the message and its
  // character are replaced.
  MSG typed = *message;
  typed.message = WM_CHAR;
  typed.wParam = static_cast<WPARAM>(character);
  me->posted.push_front(typed);  // the character comes before anything queued after its key
  return TRUE;
}
