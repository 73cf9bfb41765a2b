// Scroll bar state and scrolling a window's pixels.
#include <functional>
#include <vector>

#include "wnd_test_support.h"

namespace wndtest {
namespace {

// Checks scroll positions, the pixels and children that ScrollWindow moves, and how the client
// area follows a bar that comes or goes. Windows come from CreateRecorder and report to the shared
// Recorder, which a test either reads back with Take or gives a handler that answers a message on
// the spot. What creation itself sends or leaves pending has to be out of the way before the step
// under test, by pumping, by Take or by installing the handler late. Bar widths are read from the
// metrics, so the checks hold for whatever width is configured.
class ScrollingTest : public WindowTest {};

TEST_F(ScrollingTest, PositionStaysInsideRangeAndPage) {
  HWND window = CreateRecorder(WS_POPUP | WS_VSCROLL, RECT{0, 0, 100, 100});
  SCROLLINFO info{sizeof(SCROLLINFO), SIF_RANGE | SIF_PAGE, 0, 99, 10, 0, 0};
  SetScrollInfo(window, SB_VERT, &info, TRUE);
  struct Case {
    int asked;
    int kept;
  };
  // The greatest position is the one that shows the last page: 99 - 10 + 1 = 90. So 95 is cut to
  // 90, 90 itself is kept, and -5 rises to the minimum 0.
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
  // Paints left over from creation are handled here, before the stripe is drawn and the handler
  // installed, so that the recorded paint is the one caused by scrolling.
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
    // BeginPaint clears the update region; without it the window would go on being asked to paint.
    BeginPaint(handle, &paint);
    if (handle == window) painted.push_back(paint.rcPaint);
    EndPaint(handle, &paint);
    return 0;
  });
  // Everything moves up by 15: the stripe from 20..30 to 5..15, so row 10 is red and row 25 is
  // background, and the child from 50 to 35. The rows 85..100 are uncovered and must be painted.
  ASSERT_TRUE(ScrollWindow(window, 0, -15, nullptr, nullptr));
  compat::PixelSurface picture(0, 0);
  ASSERT_TRUE(compat::CaptureWindow(window, picture));
  // Captured pixels hold red in the high byte, while a COLORREF holds it in the low one; hence the
  // conversion on the next check.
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

// Showing or hiding a bar changes the client area of a window that kept its own size: the window
// is told with WM_SIZE (and WM_MOVE when the client moved), as for any other resize.
TEST_F(ScrollingTest, ABarShownOrHiddenTellsTheWindowItsNewClientArea) {
  struct Case {
    const char* what;
    DWORD style;
    std::function<void(HWND)> change;
    bool sizeTold;
    bool moveTold;
  };
  const Case cases[] = {
      {"vertical bar shown", 0, [](HWND w) { ShowScrollBar(w, SB_VERT, TRUE); }, true, false},
      {"horizontal bar shown", 0, [](HWND w) { ShowScrollBar(w, SB_HORZ, TRUE); }, true, false},
      {"vertical bar hidden", WS_VSCROLL, [](HWND w) { ShowScrollBar(w, SB_VERT, FALSE); }, true, false},
      {"bar shown again", WS_VSCROLL, [](HWND w) { ShowScrollBar(w, SB_VERT, TRUE); }, false, false},
      {"frame redrawn unchanged", WS_VSCROLL,
       [](HWND w) { SetWindowPos(w, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_FRAMECHANGED); },
       false, false},
      {"border added", 0,
       [](HWND w) {
         // Changing the style bits alone does not recalculate the frame; SWP_FRAMECHANGED does.
         // The border takes space on the left and top too, so the client origin moves as well as
         // its size.
         SetWindowLongPtr(w, GWL_STYLE, GetWindowLongPtr(w, GWL_STYLE) | WS_BORDER);
         SetWindowPos(w, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_FRAMECHANGED);
       },
       true, true},
  };
  for (const Case& c : cases) {
    HWND parent = CreateRecorder(WS_POPUP | WS_VISIBLE, RECT{10, 10, 210, 210});
    HWND window = CreateRecorder(WS_CHILD | WS_VISIBLE | c.style, RECT{20, 30, 120, 130}, parent, 1);
    Recorder::Instance().Take();
    c.change(window);
    RECT client{};
    GetClientRect(window, &client);
    POINT origin{0, 0};
    // WM_MOVE gives a child's client origin in the parent's client coordinates, so the expected
    // value is mapped to the parent and not to the screen.
    MapWindowPoints(window, parent, &origin, 1);
    std::vector<LPARAM> sizes, moves;
    for (const Received& r : Recorder::Instance().Take()) {
      if (r.window == window && r.message == WM_SIZE) sizes.push_back(r.lParam);
      if (r.window == window && r.message == WM_MOVE) moves.push_back(r.lParam);
    }
    const std::vector<LPARAM> size{MAKELPARAM(client.right, client.bottom)};
    const std::vector<LPARAM> move{MAKELPARAM(origin.x, origin.y)};
    // Comparing whole lists also checks the count: one message where a change is told, none where
    // nothing changed.
    EXPECT_EQ(sizes, c.sizeTold ? size : std::vector<LPARAM>{}) << c.what;
    EXPECT_EQ(moves, c.moveTold ? move : std::vector<LPARAM>{}) << c.what;
    DestroyWindow(parent);
  }
}

// A child that its parent keeps at the right edge of the client stays under the pointer when the
// parent's bar appears: a press on it reaches the child, not the bar beneath.
TEST_F(ScrollingTest, AChildKeptAtTheClientEdgeStaysUnderThePointerWhenABarAppears) {
  HWND parent = CreateRecorder(WS_POPUP | WS_VISIBLE, RECT{0, 0, 100, 100});
  HWND child = CreateRecorder(WS_CHILD | WS_VISIBLE, RECT{80, 0, 100, 20}, parent, 1);
  // Installed after both windows exist, so it runs for the resize caused by the bar. LOWORD(size)
  // is the new client width, and the child of width 20 is put flush with that edge.
  Recorder::Instance().SetHandler(WM_SIZE, [&](HWND handle, WPARAM, LPARAM size) -> LRESULT {
    if (handle == parent) MoveWindow(child, LOWORD(size) - 20, 0, 20, 20, TRUE);
    return 0;
  });
  ShowScrollBar(parent, SB_VERT, TRUE);
  RECT onScreen{};
  GetWindowRect(child, &onScreen);
  const POINT middle{(onScreen.left + onScreen.right) / 2, (onScreen.top + onScreen.bottom) / 2};
  EXPECT_EQ(WindowFromPoint(middle), child);
  EXPECT_EQ(onScreen.right, 100 - GetSystemMetrics(SM_CXVSCROLL));
}

}  // namespace
}  // namespace wndtest
