// Scroll bar state and scrolling a window's pixels.
#include "wnd_test_support.h"

namespace wndtest {
namespace {

class ScrollingTest : public WindowTest {};

TEST_F(ScrollingTest, PositionStaysInsideRangeAndPage) {
  HWND window = CreateRecorder(WS_POPUP | WS_VSCROLL, RECT{0, 0, 100, 100});
  SCROLLINFO info{sizeof(SCROLLINFO), SIF_RANGE | SIF_PAGE, 0, 99, 10, 0, 0};
  SetScrollInfo(window, SB_VERT, &info, TRUE);
  struct Case {
    int asked;
    int kept;
  };
  for (Case c : {Case{50, 50}, Case{95, 90}, Case{-5, 0}, Case{90, 90}}) {
    SetScrollPos(window, SB_VERT, c.asked, TRUE);
    EXPECT_EQ(GetScrollPos(window, SB_VERT), c.kept) << "asked " << c.asked;
  }
  int low = -1, high = -1;
  GetScrollRange(window, SB_VERT, &low, &high);
  EXPECT_EQ(low, 0);
  EXPECT_EQ(high, 99);
  RECT client{};
  GetClientRect(window, &client);
  EXPECT_EQ(client.right, 100 - GetSystemMetrics(SM_CXVSCROLL));
  ShowScrollBar(window, SB_VERT, FALSE);
  GetClientRect(window, &client);
  EXPECT_EQ(client.right, 100) << "without the bar the client area is wider";
}

TEST_F(ScrollingTest, ScrollingMovesPixelsAndChildrenAndAsksForTheUncoveredPart) {
  HWND window = CreateRecorder(WS_POPUP | WS_VISIBLE, RECT{0, 0, 100, 100});
  HWND child = CreateRecorder(WS_CHILD | WS_VISIBLE, RECT{0, 50, 10, 60}, window, 1);
  compat::PumpPendingMessages();
  {
    HDC dc = GetDC(window);
    HBRUSH brush = CreateSolidBrush(RGB(255, 0, 0));
    RECT stripe{0, 20, 100, 30};
    FillRect(dc, &stripe, brush);
    DeleteObject(brush);
    ReleaseDC(window, dc);
  }
  std::vector<RECT> painted;
  Recorder::Instance().SetHandler(WM_PAINT, [&](HWND handle, WPARAM, LPARAM) -> LRESULT {
    PAINTSTRUCT paint{};
    BeginPaint(handle, &paint);
    if (handle == window) painted.push_back(paint.rcPaint);
    EndPaint(handle, &paint);
    return 0;
  });
  ASSERT_TRUE(ScrollWindow(window, 0, -15, nullptr, nullptr));
  compat::PixelSurface picture(0, 0);
  ASSERT_TRUE(compat::CaptureWindow(window, picture));
  EXPECT_EQ(picture.GetPixel(50, 10), 0xFF0000u);
  EXPECT_EQ(picture.GetPixel(50, 25), compat::ColorRefToPixel(GetSysColor(COLOR_WINDOW)));
  RECT childRect{};
  GetWindowRect(child, &childRect);
  EXPECT_EQ(childRect.top, 35);
  compat::PumpPendingMessages();
  ASSERT_EQ(painted.size(), 1u);
  EXPECT_EQ(painted[0].top, 85);
  EXPECT_EQ(painted[0].bottom, 100);
}

}  // namespace
}  // namespace wndtest
