// The information tip: shown after its delay on the message clock, in its colours, hidden by
// itself after the automatic hide, by Hide and by a relayed press.
#include <gtest/gtest.h>

#include "afxcmn.h"
#include "compat/gdi/surface.h"
#include "compat/kits/XInfoTip.h"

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

}  // namespace
