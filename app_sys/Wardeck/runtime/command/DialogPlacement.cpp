// Placing control dialogs beside what was clicked.
#include "command/DialogPlacement.h"

#include <algorithm>

#include "compat/wnd/screen.h"

namespace wardeck {
namespace command {

namespace {

// Space left between the object and the dialog.
constexpr int kGap = 8;

// low wins when the range is inverted: for a dialog 80 wider than the monitor, Clamp(50, 0, -80)
// gives 0, which keeps its left edge in view.
int Clamp(int value, int low, int high) { return std::max(low, std::min(value, high)); }

}  // namespace

// Tries right, left, below and above in that order and takes the first side with room. With an
// object from x 100 to 140, a dialog 300 wide and a monitor 0 to 1920, the right side has 1780
// free and needs 308, so the dialog starts at 148.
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
  // No side fits, so the one with the smallest shortfall is taken: -20 beats -50, and a tie keeps
  // the earlier side. The clamp below then pulls the dialog onto the monitor, where it may cover
  // part of the object.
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
  MONITORINFO monitor{};
  monitor.cbSize = sizeof monitor;
  if (!::GetMonitorInfo(::MonitorFromPoint(hot.screenPoint, MONITOR_DEFAULTTONEAREST), &monitor)) return;
  CRect object = hot.objectScreenRect;
  // Without an object rectangle the clicked pixel stands for the object.
  if (object.IsRectEmpty()) object = CRect(hot.screenPoint, CSize(1, 1));
  CRect own;
  dialog->GetWindowRect(&own);
  // The work area is used, not the full monitor, so the dialog keeps clear of the taskbar.
  const CRect placed = PlaceBeside(object, own.Size(), CRect(monitor.rcWork));
  dialog->SetWindowPos(nullptr, placed.left, placed.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

}  // namespace command
}  // namespace wardeck
