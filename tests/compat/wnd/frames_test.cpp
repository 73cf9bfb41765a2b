// Frames worked with the mouse: caption drag, sizing border within WM_GETMINMAXINFO, the close
// box, and the scroll bars of a WS_VSCROLL window with their SB_* codes.
#include "wnd_test_support.h"

namespace wndtest {
namespace {

class FramesTest : public WindowTest {
 protected:
  // Each step is handled before the next, as a user's hand gives them.
  static void Press(POINT point) {
    compat::input::PressButton(VK_LBUTTON, point);
    compat::PumpPendingMessages();
  }
  static void Move(POINT point) {
    compat::input::MoveMouse(point);
    compat::PumpPendingMessages();
  }
  static void Release(POINT point) {
    compat::input::ReleaseButton(VK_LBUTTON, point);
    compat::PumpPendingMessages();
  }
};

TEST_F(FramesTest, DraggingTheCaptionMovesTheWindowAndItsProcedureSeesNoMouse) {
  HWND frame = CreateRecorder(WS_OVERLAPPEDWINDOW | WS_VISIBLE, RECT{100, 100, 400, 300});
  Recorder::Instance().Take();
  Press(POINT{250, 110});
  Move(POINT{300, 150});
  Move(POINT{330, 170});
  Release(POINT{330, 170});
  RECT rect{};
  GetWindowRect(frame, &rect);
  EXPECT_EQ(rect.left, 180);
  EXPECT_EQ(rect.top, 160);
  EXPECT_EQ(rect.right - rect.left, 300);
  EXPECT_TRUE(Recorder::Instance().MessagesOf(frame, {WM_MOUSEMOVE, WM_LBUTTONUP}).empty());
  EXPECT_EQ(Recorder::Instance().MessagesOf(frame, {WM_ENTERSIZEMOVE, WM_EXITSIZEMOVE}),
            (std::vector<UINT>{WM_ENTERSIZEMOVE, WM_EXITSIZEMOVE}));
  EXPECT_EQ(GetCapture(), nullptr);
}

TEST_F(FramesTest, TheSizingBorderStopsAtTheSmallestSizeTheWindowAllows) {
  HWND frame = CreateRecorder(WS_OVERLAPPEDWINDOW | WS_VISIBLE, RECT{100, 100, 400, 300});
  Recorder::Instance().SetHandler(WM_GETMINMAXINFO, [](HWND, WPARAM, LPARAM lParam) -> LRESULT {
    reinterpret_cast<MINMAXINFO*>(lParam)->ptMinTrackSize = POINT{200, 150};
    return 0;
  });
  // The bottom-right corner, dragged out and then far in.
  Press(POINT{398, 298});
  Move(POINT{448, 318});
  RECT rect{};
  GetWindowRect(frame, &rect);
  EXPECT_EQ(rect.right - rect.left, 350);
  EXPECT_EQ(rect.bottom - rect.top, 220);
  Move(POINT{150, 150});
  Release(POINT{150, 150});
  GetWindowRect(frame, &rect);
  EXPECT_EQ(rect.left, 100);
  EXPECT_EQ(rect.right - rect.left, 200);
  EXPECT_EQ(rect.bottom - rect.top, 150);
  // The left edge moves the left side and keeps the right one.
  Press(POINT{101, 200});
  Move(POINT{51, 200});
  Release(POINT{51, 200});
  GetWindowRect(frame, &rect);
  EXPECT_EQ(rect.left, 50);
  EXPECT_EQ(rect.right, 300);
}

TEST_F(FramesTest, TheCloseBoxClosesOnReleaseOverIt) {
  HWND frame = CreateRecorder(WS_OVERLAPPEDWINDOW | WS_VISIBLE, RECT{100, 100, 400, 300});
  Recorder::Instance().SetHandler(WM_CLOSE, [](HWND, WPARAM, LPARAM) -> LRESULT { return 0; });
  RECT rect{};
  GetWindowRect(frame, &rect);
  POINT box{rect.right - 14, rect.top + 12};
  EXPECT_EQ(SendMessage(frame, WM_NCHITTEST, 0, MAKELPARAM(box.x, box.y)), HTCLOSE);
  // Pressed, then let go elsewhere: nothing.
  Press(box);
  Move(POINT{200, 200});
  Release(POINT{200, 200});
  EXPECT_TRUE(Recorder::Instance().MessagesOf(frame, {WM_CLOSE}).empty());
  compat::input::Click(box);
  compat::PumpPendingMessages();
  EXPECT_EQ(Recorder::Instance().MessagesOf(frame, {WM_CLOSE}).size(), 1u);
}

TEST_F(FramesTest, WindowScrollBarsAreDrawnAndTellTheWindowWhatTheUserDid) {
  HWND window = CreateRecorder(WS_POPUP | WS_VISIBLE | WS_VSCROLL, RECT{0, 0, 200, 216});
  SCROLLINFO info{sizeof(SCROLLINFO), SIF_ALL, 0, 99, 10, 0, 0};
  SetScrollInfo(window, SB_VERT, &info, TRUE);
  std::vector<std::pair<int, int>> told;
  Recorder::Instance().SetHandler(WM_VSCROLL, [&told](HWND, WPARAM wParam, LPARAM) -> LRESULT {
    told.emplace_back(LOWORD(wParam), static_cast<short>(HIWORD(wParam)));
    return 0;
  });
  int bar = GetSystemMetrics(SM_CXVSCROLL);
  int x = 200 - bar / 2;
  compat::input::Click(POINT{x, 3});    // the up arrow
  compat::input::Click(POINT{x, 212});  // the down arrow
  compat::PumpPendingMessages();
  ASSERT_EQ(told.size(), 4u);
  EXPECT_EQ(told[0].first, SB_LINEUP);
  EXPECT_EQ(told[1].first, SB_ENDSCROLL);
  EXPECT_EQ(told[2].first, SB_LINEDOWN);
  told.clear();
  compat::input::Click(POINT{x, 150});  // the track below the thumb
  compat::PumpPendingMessages();
  ASSERT_FALSE(told.empty());
  EXPECT_EQ(told[0].first, SB_PAGEDOWN);

  // The thumb at the top for position 0; dragged half its room it reports the middle position.
  compat::PixelSurface picture(0, 0);
  ASSERT_TRUE(compat::CaptureWindow(window, picture));
  std::uint32_t face = compat::ColorRefToPixel(GetSysColor(COLOR_BTNFACE));
  EXPECT_EQ(picture.GetPixel(x, bar + 5), face);
  EXPECT_NE(picture.GetPixel(x, 216 - bar - 5), face);
  told.clear();
  int track = 216 - 2 * bar;
  int thumb = std::max(8, track * 10 / 100);
  Press(POINT{x, bar + 2});
  Move(POINT{x, bar + 2 + (track - thumb) / 2});
  Release(POINT{x, bar + 2 + (track - thumb) / 2});
  ASSERT_GE(told.size(), 3u);
  EXPECT_EQ(told[0].first, SB_THUMBTRACK);
  EXPECT_NEAR(told[0].second, 45, 1);  // half of 0..90
  EXPECT_EQ(told[told.size() - 2].first, SB_THUMBPOSITION);
  EXPECT_EQ(told.back().first, SB_ENDSCROLL);
}

}  // namespace
}  // namespace wndtest
