// Tool tips: shown after the initial delay on the test clock, hidden when the pointer leaves the
// tool and after the automatic hide; texts asked by TTN_NEEDTEXT; rectangle tools fed by relaying.
#include <cstring>

#include "cmn_test_support.h"

namespace cmntest {
namespace {

class ToolTipTest : public CommonTest {
 protected:
  void Run(int milliseconds) {
    compat::AdvanceMessageClock(static_cast<std::uint64_t>(milliseconds));
    Pump();
  }
  bool Shown() const { return IsWindowVisible(tip_.GetSafeHwnd()) != FALSE; }
  CToolTipCtrl tip_;
};

TEST_F(ToolTipTest, AppearsAfterTheDelayAndGoesWhenThePointerLeaves) {
  HWND parent = CreateParent();
  HWND button = CreateControl(WC_BUTTON, BS_PUSHBUTTON, RECT{20, 20, 120, 50}, parent, 10);
  ASSERT_TRUE(tip_.Create(CWnd::FromHandle(parent)));
  ASSERT_TRUE(tip_.AddTool(CWnd::FromHandle(button), "合闸操作"));
  EXPECT_EQ(tip_.GetToolCount(), 1);
  CString text;
  tip_.GetText(text, CWnd::FromHandle(button));
  EXPECT_EQ(std::string(text), "合闸操作");

  compat::input::MoveMouse(ScreenPoint(button, 30, 10));
  Pump();
  Run(499);
  EXPECT_FALSE(Shown());
  Run(1);
  ASSERT_TRUE(Shown());
  CRect rect;
  tip_.GetWindowRect(&rect);
  POINT cursor = ScreenPoint(button, 30, 10);
  EXPECT_EQ(rect.left, cursor.x);
  EXPECT_GT(rect.top, cursor.y);
  EXPECT_TRUE(GetWindowLongPtr(tip_.GetSafeHwnd(), GWL_EXSTYLE) & WS_EX_TOPMOST);
  tip_.UpdateWindow();
  compat::PixelSurface picture(0, 0);
  ASSERT_TRUE(compat::CaptureWindow(tip_.GetSafeHwnd(), picture));
  EXPECT_EQ(picture.GetPixel(2, 2), SysPixel(COLOR_INFOBK));
  int ink = 0;
  for (int x = 0; x < picture.Width(); ++x)
    for (int y = 1; y < picture.Height() - 1; ++y) ink += picture.GetPixel(x, y) == SysPixel(COLOR_INFOTEXT) ? 1 : 0;
  EXPECT_GT(ink, 10);

  // Leaving the button takes the tip away.
  compat::input::MoveMouse(ScreenPoint(parent, 250, 200));
  Pump();
  EXPECT_FALSE(Shown());
  // Back on it: shown again, then gone after the automatic hide.
  tip_.SetDelayTime(TTDT_AUTOPOP, 2000);
  compat::input::MoveMouse(ScreenPoint(button, 40, 12));
  Pump();
  Run(500);
  EXPECT_TRUE(Shown());
  Run(2000);
  EXPECT_FALSE(Shown());
  // Inactive tips show nothing.
  tip_.Activate(FALSE);
  compat::input::MoveMouse(ScreenPoint(parent, 250, 200));
  compat::input::MoveMouse(ScreenPoint(button, 30, 10));
  Pump();
  Run(1000);
  EXPECT_FALSE(Shown());
}

TEST_F(ToolTipTest, RectangleToolsByRelayAskTheirTextAndFollowUpdates) {
  HWND parent = CreateParent();
  ASSERT_TRUE(tip_.Create(CWnd::FromHandle(parent)));
  tip_.SetDelayTime(TTDT_INITIAL, 100);
  CRect area(10, 10, 60, 60);
  ASSERT_TRUE(tip_.AddTool(CWnd::FromHandle(parent), LPSTR_TEXTCALLBACK, &area, 7));
  int asked = 0;
  Received().onNotify = [&](NMHDR* header) {
    if (header->code == TTN_NEEDTEXT && header->idFrom == 7) {
      ++asked;
      std::strcpy(reinterpret_cast<NMTTDISPINFO*>(header)->szText, "区域七");
      reinterpret_cast<NMTTDISPINFO*>(header)->lpszText = reinterpret_cast<NMTTDISPINFO*>(header)->szText;
    }
  };
  MSG move{parent, WM_MOUSEMOVE, 0, MAKELPARAM(20, 20), 0, {}};
  tip_.RelayEvent(&move);
  Run(100);
  EXPECT_TRUE(Shown());
  EXPECT_EQ(asked, 1);
  // A press hides it; a point outside every tool keeps it hidden.
  MSG press{parent, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(20, 20), 0, {}};
  tip_.RelayEvent(&press);
  EXPECT_FALSE(Shown());
  MSG outside{parent, WM_MOUSEMOVE, 0, MAKELPARAM(100, 100), 0, {}};
  tip_.RelayEvent(&outside);
  Run(500);
  EXPECT_FALSE(Shown());
  // A fixed text replaces the callback; deleting the tool leaves none.
  tip_.UpdateTipText("新说明", CWnd::FromHandle(parent), 7);
  CString text;
  tip_.GetText(text, CWnd::FromHandle(parent), 7);
  EXPECT_EQ(std::string(text), "新说明");
  tip_.DelTool(CWnd::FromHandle(parent), 7);
  EXPECT_EQ(tip_.GetToolCount(), 0);
  tip_.RelayEvent(&move);
  Run(500);
  EXPECT_FALSE(Shown());
}

}  // namespace
}  // namespace cmntest
