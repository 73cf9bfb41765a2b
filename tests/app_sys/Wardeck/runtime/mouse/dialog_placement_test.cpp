// Where a control dialog or a box goes beside the object clicked: inside the monitor, never over the
// object while any side has room for it.
#include <gtest/gtest.h>

#include "afxwin.h"
#include "host/DialogPlacement.h"
#include "compat/wnd/cursor_api.h"
#include "compat/wnd/modal.h"
#include "compat/wnd/screen.h"

using wardeck::host::PlaceBeside;

TEST(DialogPlacement, BesideTheObjectOnTheFirstSideWithRoom) {
  const CRect monitor(1920, 0, 3840, 1080);
  const CSize dialog(400, 300);
  struct Case {
    const char* what;
    CRect object;
    CRect expected;
  } cases[] = {
      {"room on the right: right of it, centred on it", CRect(2400, 500, 2500, 540), CRect(2508, 370, 2908, 670)},
      {"near the right edge: left of it", CRect(3600, 500, 3700, 540), CRect(3192, 370, 3592, 670)},
      {"near the top: centred but kept on the monitor", CRect(2400, 10, 2500, 40), CRect(2508, 0, 2908, 300)},
      {"as wide as the monitor, high up: below it", CRect(1920, 100, 3840, 200), CRect(2680, 208, 3080, 508)},
      {"as wide as the monitor, low down: above it", CRect(1920, 900, 3840, 1000), CRect(2680, 592, 3080, 892)},
  };
  for (const Case& c : cases) {
    const CRect placed = PlaceBeside(c.object, dialog, monitor);
    EXPECT_EQ(placed, c.expected) << c.what;
    CRect overlap;
    EXPECT_FALSE(overlap.IntersectRect(&placed, &c.object)) << c.what;
  }
}

TEST(DialogPlacement, WithoutRoomOnAnySideTheDialogStaysOnTheMonitor) {
  const CRect monitor(0, 0, 1280, 1024);
  const CRect placed = PlaceBeside(CRect(100, 100, 1200, 1000), CSize(400, 300), monitor);
  EXPECT_GE(placed.left, monitor.left);
  EXPECT_GE(placed.top, monitor.top);
  EXPECT_LE(placed.right, monitor.right);
  EXPECT_LE(placed.bottom, monitor.bottom);
  EXPECT_EQ(placed.Size(), CSize(400, 300));
}

// A box a click's command opens (a confirmation, a refusal, the log-in box) goes beside the object
// of that click on its monitor; a box asked with no placement in force stays where it opens.
TEST(DialogPlacement, TheNextBoxGoesBesideTheLastClick) {
  compat::SetMonitorLayout({RECT{0, 0, 1920, 1080}, RECT{1920, 0, 3840, 1080}});
  HotRecord hot;
  hot.onScreen = true;
  hot.screenPoint = CPoint(2450, 560);
  hot.objectScreenRect = CRect(2420, 540, 2510, 580);
  wardeck::host::NoteClick(hot);
  ::SetCursorPos(2450, 560);
  const auto boxAt = [](bool placed) {
    CRect where;
    compat::modal::QueueAction([&where](HWND box) {
      RECT r{};
      ::GetWindowRect(box, &r);
      where = CRect(r);
      ::EndDialog(box, IDCANCEL);
    });
    if (placed) {
      const wardeck::host::NextWindowBesideClick beside;
      ::MessageBox(nullptr, "请您确认是否要对“频率设定”进行调节？", "调节确认", MB_OKCANCEL);
    } else {
      ::MessageBox(nullptr, "请您确认是否要对“频率设定”进行调节？", "调节确认", MB_OKCANCEL);
    }
    return where;
  };
  const CRect beside = boxAt(true);
  EXPECT_EQ(beside.left, 2510 + 8) << "right of the object, on its monitor";
  CRect overlap;
  EXPECT_FALSE(overlap.IntersectRect(&beside, &hot.objectScreenRect));
  // The control: without the placement the box opens centred on the first monitor.
  const CRect centred = boxAt(false);
  EXPECT_LT(centred.right, 1920);
  compat::SetMonitorLayout({});
}
