// The information tip: shown after its delay on the message clock, in its colours, hidden by
// itself after the automatic hide, by Hide and by a relayed press.
#include <gtest/gtest.h>

#include <cstdlib>

#include "afxcmn.h"
#include "compat/gdi/surface.h"
#include "compat/kits/XInfoTip.h"
#include "compat/wnd/screen.h"

namespace {

class InfoTipTest : public ::testing::Test {
 protected:
  void SetUp() override {
    compat::UseManualMessageClock();
    WNDCLASS windowClass{};
    windowClass.lpfnWndProc = DefWindowProc;
    windowClass.lpszClassName = "InfoTipTestFrame";
    RegisterClass(&windowClass);
    frame_ = CreateWindowEx(0, "InfoTipTestFrame", "", WS_POPUP | WS_VISIBLE, 0, 0, 300, 200, nullptr, nullptr,
                            nullptr, nullptr);
    ASSERT_NE(frame_, nullptr);
  }
  void TearDown() override {
    tip_.DestroyWindow();
    DestroyWindow(frame_);
    compat::PumpPendingMessages();
  }
  void Run(int milliseconds) {
    compat::AdvanceMessageClock(static_cast<std::uint64_t>(milliseconds));
    compat::PumpPendingMessages();
  }
  HWND frame_ = nullptr;
  CXInfoTip tip_;
};

TEST_F(InfoTipTest, ShowsAfterTheDelayInItsColoursAndHidesByItself) {
  ASSERT_TRUE(tip_.Create(CWnd::FromHandle(frame_), RGB(255, 0, 0), RGB(0, 0, 255)));
  tip_.SetShowDelay(10);
  tip_.SetHideDelay(3000);
  CPoint at(400, 300);
  tip_.Show("开关 101 合位", &at);
  compat::PumpPendingMessages();
  EXPECT_FALSE(tip_.IsShowing());
  Run(10);
  ASSERT_TRUE(tip_.IsShowing());
  CRect rect;
  tip_.GetWindowRect(&rect);
  EXPECT_EQ(rect.TopLeft(), at);
  EXPECT_GT(rect.Width(), 20);
  EXPECT_TRUE(GetWindowLongPtr(tip_.GetSafeHwnd(), GWL_EXSTYLE) & WS_EX_TOPMOST);
  // A press on the tip goes to what lies under it: the tip takes no input.
  EXPECT_EQ(tip_.SendMessage(WM_NCHITTEST, 0, MAKELPARAM(at.x + 2, at.y + 2)), HTTRANSPARENT);

  tip_.UpdateWindow();
  compat::PixelSurface picture(0, 0);
  ASSERT_TRUE(compat::CaptureWindow(tip_.GetSafeHwnd(), picture));
  EXPECT_EQ(picture.GetPixel(0, 0), compat::ColorRefToPixel(RGB(255, 0, 0)));
  EXPECT_EQ(picture.GetPixel(2, 2), compat::ColorRefToPixel(GetSysColor(COLOR_INFOBK)));
  int blue = 0;
  for (int x = 0; x < picture.Width(); ++x)
    for (int y = 0; y < picture.Height(); ++y) blue += picture.GetPixel(x, y) == compat::ColorRefToPixel(RGB(0, 0, 255));
  EXPECT_GT(blue, 10);

  Run(2999);
  EXPECT_TRUE(tip_.IsShowing());
  Run(1);
  EXPECT_FALSE(tip_.IsShowing());
}

TEST_F(InfoTipTest, HideAndARelayedPressTakeItAway) {
  ASSERT_TRUE(tip_.Create(CWnd::FromHandle(frame_)));
  CPoint at(10, 10);
  tip_.Show("说明", &at);
  compat::PumpPendingMessages();
  EXPECT_TRUE(tip_.IsShowing());
  EXPECT_EQ(std::string(tip_.GetText()), "说明");
  MSG press{frame_, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5), 0, {}};
  tip_.RelayEvent(&press);
  EXPECT_FALSE(tip_.IsShowing());
  // Shown at the screen's edge it stays inside the screen.
  CPoint corner(GetSystemMetrics(SM_CXSCREEN) - 3, GetSystemMetrics(SM_CYSCREEN) - 3);
  tip_.Show("很长的一段提示文字", &corner);
  compat::PumpPendingMessages();
  CRect rect;
  tip_.GetWindowRect(&rect);
  EXPECT_LE(rect.right, GetSystemMetrics(SM_CXSCREEN));
  EXPECT_LE(rect.bottom, GetSystemMetrics(SM_CYSCREEN));
  tip_.Hide();
  EXPECT_FALSE(tip_.IsShowing());
  // A delayed show cancelled before it is due never appears.
  tip_.SetShowDelay(100);
  tip_.Show("迟", &at);
  tip_.Hide();
  Run(200);
  EXPECT_FALSE(tip_.IsShowing());
}

// A tip asked for under the pointer (a device's name as the pointer rests on it) goes beside the
// pointer, on the pointer's monitor, so the next click reaches what the pointer is on; a tip asked
// for elsewhere stays where it was asked, kept on its monitor.
TEST_F(InfoTipTest, ATipAskedForAtThePointerGoesBesideIt) {
  const RECT monitors[] = {{0, 0, 1280, 1024}, {1280, 0, 2560, 1024}};
  compat::SetMonitorLayout({monitors[0], monitors[1]});
  ASSERT_TRUE(tip_.Create(CWnd::FromHandle(frame_)));
  const struct Case {
    const char* name;
    POINT pointer, asked;
    int monitor;
    bool atPointer;
    POINT expectedCorner;  // where its top-left goes when asked away from the pointer
  } cases[] = {
      {"at the pointer on the first monitor", {400, 300}, {400, 300}, 0, true, {}},
      {"at the pointer by the second monitor's right edge", {2550, 500}, {2550, 500}, 1, true, {}},
      {"at the pointer by the second monitor's bottom", {2000, 1020}, {2000, 1020}, 1, true, {}},
      {"away from the pointer", {10, 10}, {400, 300}, 0, false, {400, 300}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetCursorPos(c.pointer.x, c.pointer.y);
    CPoint asked(c.asked);
    tip_.Show("1#进线 断路器", &asked);
    compat::PumpPendingMessages();
    ASSERT_TRUE(tip_.IsShowing());
    CRect rect;
    tip_.GetWindowRect(&rect);
    EXPECT_FALSE(rect.PtInRect(c.pointer)) << "the tip covers the pointer";
    const RECT& monitor = monitors[c.monitor];
    EXPECT_TRUE(rect.left >= monitor.left && rect.right <= monitor.right && rect.top >= monitor.top &&
                rect.bottom <= monitor.bottom)
        << "(" << rect.left << ", " << rect.top << ") to (" << rect.right << ", " << rect.bottom << ")";
    if (c.atPointer) {
      // Beside: touching distance from the pointer, not somewhere else on the monitor.
      const CPoint centre = rect.CenterPoint();
      EXPECT_LT(std::abs(centre.x - c.pointer.x) + std::abs(centre.y - c.pointer.y), rect.Width() + rect.Height());
    } else {
      EXPECT_EQ(rect.TopLeft(), CPoint(c.expectedCorner));
    }
    tip_.Hide();
  }
  compat::SetMonitorLayout({});
}

}  // namespace
