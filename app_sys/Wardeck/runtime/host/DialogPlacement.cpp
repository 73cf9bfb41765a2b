// Placing what a click opens beside what was clicked.
#include "host/DialogPlacement.h"

#include <algorithm>
#include <climits>
#include <vector>

#include "host/HotRecord.h"
#include "compat/wnd/cursor_api.h"
#include "compat/wnd/hook_api.h"
#include "compat/wnd/screen.h"

namespace wardeck {
namespace host {

namespace {

// Space left between the object and the dialog.
constexpr int kGap = 8;

int Clamp(int value, int low, int high) { return std::max(low, std::min(value, high)); }

// The last click noted, in screen coordinates. The user-interface thread notes and reads it.
struct NotedClick {
  bool known = false;
  CPoint point{0, 0};
  CRect object{0, 0, 0, 0};
};
NotedClick g_lastClick;

bool MonitorOf(CPoint point, CRect& work) {
  MONITORINFO monitor{};
  monitor.cbSize = sizeof monitor;
  if (!::GetMonitorInfo(::MonitorFromPoint(point, MONITOR_DEFAULTTONEAREST), &monitor)) return false;
  work = CRect(monitor.rcWork);
  return true;
}

// Moves window beside object (a point when empty) on the monitor of point.
void PlaceWindow(HWND window, CPoint point, CRect object) {
  CRect monitor;
  if (window == nullptr || !MonitorOf(point, monitor)) return;
  if (object.IsRectEmpty()) object = CRect(point, CSize(1, 1));
  RECT own{};
  ::GetWindowRect(window, &own);
  const CRect placed = PlaceBeside(object, CRect(own).Size(), monitor);
  ::SetWindowPos(window, nullptr, placed.left, placed.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// The placing hook of this thread, there while a placement lives; armed until a window takes it.
thread_local HHOOK t_placingHook = nullptr;
thread_local int t_placements = 0;
thread_local bool t_armed = false;

LRESULT CALLBACK PlaceActivatedWindow(int code, WPARAM wParam, LPARAM lParam) {
  if (code == HCBT_ACTIVATE && t_armed) {
    // One window only: disarmed before the move, so that nothing the move causes comes back here.
    t_armed = false;
    POINT cursor{};
    const bool cursorKnown = ::GetCursorPos(&cursor) != FALSE;
    CRect clickMonitor, cursorMonitor;
    const HWND window = reinterpret_cast<HWND>(wParam);
    if (g_lastClick.known && (!cursorKnown || (MonitorOf(g_lastClick.point, clickMonitor) &&
                                               MonitorOf(cursor, cursorMonitor) && clickMonitor == cursorMonitor))) {
      PlaceWindow(window, g_lastClick.point, g_lastClick.object);
    } else if (cursorKnown) {
      PlaceWindow(window, CPoint(cursor), CRect());
    }
  }
  return ::CallNextHookEx(t_placingHook, code, wParam, lParam);
}

}  // namespace

CRect PlaceBeside(const CRect& object, CSize size, const CRect& monitor) {
  const int centreX = Clamp(object.CenterPoint().x - size.cx / 2, monitor.left, monitor.right - size.cx);
  const int centreY = Clamp(object.CenterPoint().y - size.cy / 2, monitor.top, monitor.bottom - size.cy);
  struct Side {
    int room;   // free space on that side of the object
    int need;   // what the dialog takes there
    CPoint at;  // its top left there
  } const sides[] = {
      {monitor.right - object.right, size.cx + kGap, CPoint(object.right + kGap, centreY)},
      {object.left - monitor.left, size.cx + kGap, CPoint(object.left - kGap - size.cx, centreY)},
      {monitor.bottom - object.bottom, size.cy + kGap, CPoint(centreX, object.bottom + kGap)},
      {object.top - monitor.top, size.cy + kGap, CPoint(centreX, object.top - kGap - size.cy)},
  };
  const Side* chosen = nullptr;
  for (const Side& side : sides) {
    if (side.room >= side.need) {
      chosen = &side;
      break;
    }
  }
  if (chosen == nullptr) {
    chosen = &sides[0];
    for (const Side& side : sides) {
      if (side.room - side.need > chosen->room - chosen->need) chosen = &side;
    }
  }
  const int x = Clamp(chosen->at.x, monitor.left, std::max(monitor.left, monitor.right - size.cx));
  const int y = Clamp(chosen->at.y, monitor.top, std::max(monitor.top, monitor.bottom - size.cy));
  return CRect(x, y, x + size.cx, y + size.cy);
}

void MoveBesideClick(CWnd* dialog, const HotRecord& hot) {
  if (dialog == nullptr || dialog->GetSafeHwnd() == nullptr || !hot.onScreen) return;
  PlaceWindow(dialog->GetSafeHwnd(), hot.screenPoint, hot.objectScreenRect);
}

void MoveBesideClickAnd(CWnd* dialog, const HotRecord& hot, HWND opened) {
  if (dialog == nullptr || dialog->GetSafeHwnd() == nullptr || !hot.onScreen) return;
  CRect object = hot.objectScreenRect;
  if (object.IsRectEmpty()) object = CRect(hot.screenPoint, CSize(1, 1));
  RECT other{};
  if (opened != nullptr && ::IsWindowVisible(opened) && ::GetWindowRect(opened, &other)) object.UnionRect(&object, &other);
  PlaceWindow(dialog->GetSafeHwnd(), hot.screenPoint, object);
}

void NoteClick(const HotRecord& hot) {
  if (!hot.onScreen) return;
  g_lastClick.known = true;
  g_lastClick.point = hot.screenPoint;
  g_lastClick.object = hot.objectScreenRect;
}

NextWindowBesideClick::NextWindowBesideClick() : m_bOuterArmed(t_armed) {
  if (t_placements++ == 0) t_placingHook = ::SetWindowsHookEx(WH_CBT, PlaceActivatedWindow, nullptr, ::GetCurrentThreadId());
  t_armed = true;
}

NextWindowBesideClick::~NextWindowBesideClick() {
  // An enclosing placement whose window has not come yet still waits for it.
  t_armed = m_bOuterArmed;
  if (--t_placements == 0 && t_placingHook != nullptr) {
    ::UnhookWindowsHookEx(t_placingHook);
    t_placingHook = nullptr;
    t_armed = false;
  }
}

int ScreenIndexAt(POINT p, int views) {
  std::vector<RECT> monitors = compat::MonitorLayout();
  if (monitors.empty() || views <= 0) return 0;
  const RECT primary = monitors.front();
  // Monitors from the primary rightwards, in the order the views are laid out.
  std::vector<RECT> order;
  for (const RECT& m : monitors) {
    if (m.left >= primary.left) order.push_back(m);
  }
  std::sort(order.begin(), order.end(), [](const RECT& a, const RECT& b) { return a.left < b.left; });
  int index = -1;
  long best = LONG_MAX;
  for (size_t i = 0; i < order.size(); ++i) {
    const RECT& m = order[i];
    if (p.x >= m.left && p.x < m.right && p.y >= m.top && p.y < m.bottom) {
      index = static_cast<int>(i);
      break;
    }
    const long dx = p.x < m.left ? m.left - p.x : (p.x >= m.right ? p.x - m.right + 1 : 0);
    const long dy = p.y < m.top ? m.top - p.y : (p.y >= m.bottom ? p.y - m.bottom + 1 : 0);
    if (dx + dy < best) {
      best = dx + dy;
      index = static_cast<int>(i);
    }
  }
  // Left of the primary lies no view: the first one.
  if (p.x < primary.left) index = 0;
  return std::clamp(index, 0, views - 1);
}

namespace {
bool g_centreNextActivation = false;

// Moves the next window activated on this thread to the middle of the cursor's screen, once.
LRESULT CALLBACK CentreOnCursorScreenHook(int code, WPARAM wParam, LPARAM lParam) {
  if (code == HCBT_ACTIVATE && g_centreNextActivation) {
    const HWND activated = reinterpret_cast<HWND>(wParam);
    CRect rect;
    ::GetWindowRect(activated, &rect);
    const int screenWidth = GetSystemMetrics(SM_CXSCREEN);
    const int screenHeight = GetSystemMetrics(SM_CYSCREEN);
    POINT cursor{};
    ::GetCursorPos(&cursor);
    const int monitor = ScreenIndexAt(cursor, GetSystemMetrics(SM_CMONITORS));
    int x = screenWidth * monitor + (screenWidth / 2 - 305);
    int y = screenHeight / 2 - 215;
    if (x <= 0) x = 0;
    if (y <= 0) y = 0;
    ::MoveWindow(activated, x, y, rect.Width(), rect.Height(), TRUE);
    g_centreNextActivation = false;
    return 0;
  }
  return CallNextHookEx(nullptr, code, wParam, lParam);
}
}  // namespace

void RunCentredOnCursorScreen(const std::function<void()>& run) {
  g_centreNextActivation = true;
  HHOOK hook = ::SetWindowsHookEx(WH_CBT, &CentreOnCursorScreenHook, nullptr, ::GetCurrentThreadId());
  run();
  if (hook != nullptr) ::UnhookWindowsHookEx(hook);
}

}  // namespace host
}  // namespace wardeck
