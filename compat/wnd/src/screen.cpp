// Screen metrics and monitors from the monitor layout setting.
#include "compat/wnd/screen.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <mutex>

#include "compat/gbk.h"
#include "compat/wnd/window_api.h"
#include "rect_math.h"
#include "screen_state.h"

using compat::wnd::Contains;

namespace {

// Describes a set of monitors that exists only as a list of rectangles, and answers the system
// calls about screen size, monitors and related metrics from it. The list comes from a layout set
// by the program, else from the COMPAT_MONITORS setting, else it is one 1920 by 1080 monitor. It
// always has at least one entry, and the first is the primary monitor. Queries work on a copy
// taken under this mutex, so a layout change affects later calls but not a loop already running.
std::mutex g_layoutMutex;
// Null while no layout has been set, and never an empty list; guarded by g_layoutMutex.
std::vector<RECT>* g_override = nullptr;

std::vector<RECT> DefaultLayout() { return {RECT{0, 0, 1920, 1080}}; }

// The environment is read on each call, so a change to the setting takes effect at once unless an
// override is set. A setting that does not parse is dropped as a whole.
std::vector<RECT> SettingLayout() {
  const char* setting = std::getenv("COMPAT_MONITORS");
  std::vector<RECT> monitors;
  if (setting != nullptr && compat::ParseMonitorLayout(setting, monitors)) return monitors;
  return DefaultLayout();
}

std::vector<RECT> CurrentLayout() {
  std::lock_guard<std::mutex> lock(g_layoutMutex);
  if (g_override != nullptr) return *g_override;
  return SettingLayout();
}

// Monitor handles are 1-based indexes into the layout.
HMONITOR HandleOf(size_t index) { return reinterpret_cast<HMONITOR>(static_cast<std::uintptr_t>(index + 1)); }

// Checks against the layout as it is now: handle 2 stops working once only one monitor is left.
// index is written only on success.
bool IndexOf(HMONITOR monitor, size_t& index) {
  auto value = reinterpret_cast<std::uintptr_t>(monitor);
  if (value == 0 || value > CurrentLayout().size()) return false;
  index = value - 1;
  return true;
}

// Rectangles that only share an edge overlap by 0. {0,0,1920,1080} and {1900,0,2000,100} share 20
// by 100 pixels, giving 2000.
long long Overlap(const RECT& a, const RECT& b) {
  long long width = std::min(a.right, b.right) - std::max(a.left, b.left);
  long long height = std::min(a.bottom, b.bottom) - std::max(a.top, b.top);
  return width > 0 && height > 0 ? width * height : 0;
}

// Right and bottom edges lie outside the rectangle, hence the + 1: for a monitor spanning 0 to
// 1920, both x = -1 and x = 1920 are one pixel away.
long long DistanceSquared(const RECT& rect, POINT point) {
  long long dx = point.x < rect.left ? rect.left - point.x : (point.x >= rect.right ? point.x - rect.right + 1 : 0);
  long long dy = point.y < rect.top ? rect.top - point.y : (point.y >= rect.bottom ? point.y - rect.bottom + 1 : 0);
  return dx * dx + dy * dy;
}

HMONITOR Fallback(const std::vector<RECT>& layout, POINT nearTo, DWORD flags) {
  if (flags == MONITOR_DEFAULTTOPRIMARY) return HandleOf(0);
  if (flags == MONITOR_DEFAULTTONEAREST) {
    size_t best = 0;
    for (size_t i = 1; i < layout.size(); ++i) {
      // The strict comparison leaves a tie with the earlier monitor.
      if (DistanceSquared(layout[i], nearTo) < DistanceSquared(layout[best], nearTo)) best = i;
    }
    return HandleOf(best);
  }
  return nullptr;
}

// "+X" or "-X", and "+-X" for a negative offset as X geometry writes it.
bool ReadOffset(const char*& text, int& value) {
  if (*text != '+' && *text != '-') return false;
  bool negative = *text == '-';
  ++text;
  if (*text == '-') {
    negative = !negative;
    ++text;
  }
  if (*text < '0' || *text > '9') return false;
  char* end = nullptr;
  long number = std::strtol(text, &end, 10);
  if (number > 100000) return false;
  text = end;
  value = static_cast<int>(negative ? -number : number);
  return true;
}

}  // namespace

namespace compat {

// Reads items separated by semicolons: "1920x1080;1280x1024+1920+0" gives {0,0,1920,1080} and
// {1920,0,3200,1024}. An item without offsets sits at (0, 0) and is not placed beside the one
// before it. Blank items are skipped, one malformed item rejects the whole text, and monitors
// changes only on success.
bool ParseMonitorLayout(const char* text, std::vector<RECT>& monitors) {
  std::vector<RECT> parsed;
  std::string all = text ? text : "";
  size_t start = 0;
  while (start <= all.size()) {
    size_t end = all.find(';', start);
    if (end == std::string::npos) end = all.size();
    std::string item = all.substr(start, end - start);
    start = end + 1;
    if (item.find_first_not_of(' ') == std::string::npos) continue;
    int width = 0, height = 0, x = 0, y = 0, used = 0;
    // %n stores how many characters were read but does not count as a field, so a full match
    // returns 2.
    int fields = std::sscanf(item.c_str(), " %dx%d%n", &width, &height, &used);
    if (fields != 2) return false;
    const char* rest = item.c_str() + used;
    while (*rest == ' ') ++rest;
    if (*rest != '\0') {
      if (!ReadOffset(rest, x) || !ReadOffset(rest, y)) return false;
      while (*rest == ' ') ++rest;
      if (*rest != '\0') return false;
    }
    // With offsets held to 100000 either way by ReadOffset, these limits keep the right and bottom
    // edges far from overflowing.
    if (width <= 0 || height <= 0 || width > 32767 || height > 32767) return false;
    parsed.push_back(RECT{x, y, x + width, y + height});
  }
  if (parsed.empty()) return false;
  monitors = parsed;
  return true;
}

void SetMonitorLayout(const std::vector<RECT>& monitors) {
  std::lock_guard<std::mutex> lock(g_layoutMutex);
  // An empty list removes the override and brings the environment setting or the default back.
  delete g_override;
  g_override = monitors.empty() ? nullptr : new std::vector<RECT>(monitors);
}

std::vector<RECT> MonitorLayout() { return CurrentLayout(); }

}  // namespace compat

namespace compat::wnd {

RECT PrimaryMonitorRect() { return CurrentLayout().front(); }

// The bounding box of all monitors, so it can include areas that no monitor shows, and its left or
// top can be negative.
RECT VirtualScreenRect() {
  std::vector<RECT> layout = CurrentLayout();
  RECT all = layout.front();
  for (const RECT& rect : layout) {
    all.left = std::min(all.left, rect.left);
    all.top = std::min(all.top, rect.top);
    all.right = std::max(all.right, rect.right);
    all.bottom = std::max(all.bottom, rect.bottom);
  }
  return all;
}

}  // namespace compat::wnd

// Position and size metrics follow the current layout; the others are fixed numbers, and an index
// not listed gives 0. Some cases call back into this function, which works because no lock is held
// here. On the default monitor SM_CYFULLSCREEN is 1080 - 22 = 1058 and SM_CYMAXIMIZED is 1080 + 2
// * 4 = 1088.
int GetSystemMetrics(int index) {
  RECT primary = compat::wnd::PrimaryMonitorRect();
  RECT virtualScreen = compat::wnd::VirtualScreenRect();
  switch (index) {
    case SM_CXSCREEN: return primary.right - primary.left;
    case SM_CYSCREEN: return primary.bottom - primary.top;
    case SM_CXFULLSCREEN: return primary.right - primary.left;
    case SM_CYFULLSCREEN: return primary.bottom - primary.top - GetSystemMetrics(SM_CYCAPTION);
    case SM_CXMAXIMIZED: return primary.right - primary.left + 2 * GetSystemMetrics(SM_CXFRAME);
    case SM_CYMAXIMIZED: return primary.bottom - primary.top + 2 * GetSystemMetrics(SM_CYFRAME);
    case SM_XVIRTUALSCREEN: return virtualScreen.left;
    case SM_YVIRTUALSCREEN: return virtualScreen.top;
    case SM_CXVIRTUALSCREEN: return virtualScreen.right - virtualScreen.left;
    case SM_CYVIRTUALSCREEN: return virtualScreen.bottom - virtualScreen.top;
    case SM_CMONITORS: return static_cast<int>(CurrentLayout().size());
    case SM_SAMEDISPLAYFORMAT: return 1;
    case SM_CXVSCROLL:
    case SM_CYHSCROLL:
    case SM_CYVSCROLL:
    case SM_CXHSCROLL:
    case SM_CYVTHUMB:
    case SM_CXHTHUMB: return 17;
    case SM_CYCAPTION: return 22;
    case SM_CYSMCAPTION: return 18;
    case SM_CYMENU: return 20;
    case SM_CXBORDER:
    case SM_CYBORDER: return 1;
    case SM_CXDLGFRAME:
    case SM_CYDLGFRAME: return 3;
    case SM_CXFRAME:
    case SM_CYFRAME: return 4;
    case SM_CXEDGE:
    case SM_CYEDGE: return 2;
    case SM_CXICON:
    case SM_CYICON:
    case SM_CXCURSOR:
    case SM_CYCURSOR: return 32;
    case SM_CXSMICON:
    case SM_CYSMICON: return 16;
    case SM_CXSIZE:
    case SM_CYSIZE: return 18;
    case SM_CXMIN: return 112;
    case SM_CYMIN: return 27;
    case SM_CXMINTRACK: return 112;
    case SM_CYMINTRACK: return 27;
    case SM_CXDOUBLECLK:
    case SM_CYDOUBLECLK:
    case SM_CXDRAG:
    case SM_CYDRAG: return 4;
    case SM_CXMENUCHECK:
    case SM_CYMENUCHECK: return 13;
    case SM_MOUSEPRESENT: return 1;
    case SM_CMOUSEBUTTONS: return 3;
    case SM_MOUSEWHEELPRESENT: return 1;
    default: return 0;
  }
}

BOOL EnumDisplayMonitors(HDC dc, LPCRECT clip, MONITORENUMPROC callback, LPARAM data) {
  if (callback == nullptr) return FALSE;
  // The callback runs on this copy with no lock held, so it may query monitors or change the
  // layout itself.
  std::vector<RECT> layout = CurrentLayout();
  for (size_t i = 0; i < layout.size(); ++i) {
    RECT rect = layout[i];
    if (clip != nullptr) {
      if (Overlap(rect, *clip) == 0) continue;
      // With a clip the callback receives only the part of the monitor inside it, and monitors
      // that do not touch it are left out.
      rect = RECT{std::max(rect.left, clip->left), std::max(rect.top, clip->top), std::min(rect.right, clip->right),
                  std::min(rect.bottom, clip->bottom)};
    }
    if (!callback(HandleOf(i), dc, &rect, data)) break;
  }
  return TRUE;
}

BOOL GetMonitorInfo(HMONITOR monitor, LPMONITORINFO info) {
  size_t index = 0;
  if (info == nullptr || !IndexOf(monitor, index)) return FALSE;
  // The caller must set cbSize first; it tells which of the two structures was passed, and so
  // whether there is room for a device name.
  if (info->cbSize != sizeof(MONITORINFO) && info->cbSize != sizeof(MONITORINFOEX)) return FALSE;
  RECT rect = CurrentLayout()[index];
  info->rcMonitor = rect;
  // No space is set aside for a taskbar, so the work area equals the whole monitor.
  info->rcWork = rect;
  info->dwFlags = index == 0 ? MONITORINFOF_PRIMARY : 0;
  if (info->cbSize == sizeof(MONITORINFOEX)) {
    char name[CCHDEVICENAME];
    std::snprintf(name, sizeof name, "\\\\.\\DISPLAY%zu", index + 1);
    gbk::CopyToField(static_cast<MONITORINFOEX*>(info)->szDevice, CCHDEVICENAME, name);
  }
  return TRUE;
}

HMONITOR MonitorFromPoint(POINT point, DWORD flags) {
  std::vector<RECT> layout = CurrentLayout();
  // Where monitors overlap, the one listed first wins.
  for (size_t i = 0; i < layout.size(); ++i) {
    if (Contains(layout[i], point)) return HandleOf(i);
  }
  return Fallback(layout, point, flags);
}

HMONITOR MonitorFromRect(LPCRECT rect, DWORD flags) {
  if (rect == nullptr) return nullptr;
  std::vector<RECT> layout = CurrentLayout();
  size_t best = 0;
  long long bestOverlap = 0;
  for (size_t i = 0; i < layout.size(); ++i) {
    long long overlap = Overlap(layout[i], *rect);
    // Picks the largest shared area; on a tie the earlier monitor stays.
    if (overlap > bestOverlap) {
      best = i;
      bestOverlap = overlap;
    }
  }
  if (bestOverlap > 0) return HandleOf(best);
  // With no overlap at all, the flags decide, and nearness is measured from the rectangle's
  // centre.
  POINT centre{(rect->left + rect->right) / 2, (rect->top + rect->bottom) / 2};
  return Fallback(layout, centre, flags);
}

HMONITOR MonitorFromWindow(HWND window, DWORD flags) {
  RECT rect{};
  // For a window that has no rectangle, any flag but MONITOR_DEFAULTTONULL gives the primary
  // monitor, even MONITOR_DEFAULTTONEAREST.
  if (!GetWindowRect(window, &rect)) return flags == MONITOR_DEFAULTTONULL ? nullptr : HandleOf(0);
  // An empty rectangle overlaps nothing, so its corner is looked up as a point instead.
  if (rect.right <= rect.left || rect.bottom <= rect.top) {
    POINT corner{rect.left, rect.top};
    return MonitorFromPoint(corner, flags);
  }
  return MonitorFromRect(&rect, flags);
}

// Answers three queries and returns FALSE for any other action or a null pvParam.
BOOL SystemParametersInfo(UINT action, UINT /*uiParam*/, LPVOID pvParam, UINT /*winIni*/) {
  if (action == SPI_GETWORKAREA && pvParam != nullptr) {
    *static_cast<RECT*>(pvParam) = compat::wnd::PrimaryMonitorRect();
    return TRUE;
  }
  auto systemFont = [](LOGFONTA& font, LONG weight) {
    font = LOGFONTA{};
    // A negative height asks for a character height of 12 units rather than a cell height.
    font.lfHeight = -12;
    font.lfWeight = weight;
    font.lfCharSet = 134;  // GB2312_CHARSET
    std::snprintf(font.lfFaceName, sizeof font.lfFaceName, "%s", "宋体");
  };
  if (action == SPI_GETNONCLIENTMETRICS && pvParam != nullptr) {
    auto* metrics = static_cast<NONCLIENTMETRICS*>(pvParam);
    // The caller must have filled in cbSize; with another size nothing is written.
    if (metrics->cbSize != sizeof(NONCLIENTMETRICS)) return FALSE;
    metrics->iBorderWidth = 1;
    metrics->iScrollWidth = GetSystemMetrics(SM_CXVSCROLL);
    metrics->iScrollHeight = GetSystemMetrics(SM_CYHSCROLL);
    metrics->iCaptionWidth = GetSystemMetrics(SM_CXSIZE);
    // One less than the caption metric, 22 - 1 = 21; the menu sizes below come out as 20 - 1 = 19
    // in the same way.
    metrics->iCaptionHeight = GetSystemMetrics(SM_CYCAPTION) - 1;
    systemFont(metrics->lfCaptionFont, 700);
    metrics->iSmCaptionWidth = 12;
    metrics->iSmCaptionHeight = 15;
    systemFont(metrics->lfSmCaptionFont, 400);
    metrics->iMenuWidth = GetSystemMetrics(SM_CYMENU) - 1;
    metrics->iMenuHeight = GetSystemMetrics(SM_CYMENU) - 1;
    systemFont(metrics->lfMenuFont, 400);
    systemFont(metrics->lfStatusFont, 400);
    systemFont(metrics->lfMessageFont, 400);
    return TRUE;
  }
  if (action == SPI_GETICONTITLELOGFONT && pvParam != nullptr) {
    systemFont(*static_cast<LOGFONTA*>(pvParam), 400);
    return TRUE;
  }
  return FALSE;
}
