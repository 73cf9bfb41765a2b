// Painting: update regions, WM_ERASEBKGND and WM_PAINT, synchronous updates, what windows show.
#include "wnd_test_support.h"

namespace wndtest {
namespace {

// Checks how windows get painted and what they then show, from invalidation through WM_PAINT to
// pixels. A test typically creates windows, installs a WM_PAINT handler, invalidates or moves
// something, and pumps; then it looks at the rectangles recorded or at a picture taken with
// CaptureWindow or CaptureScreen. Several tests also compare PixelBytesInUse before and after a
// step, to pin down when a window's surface is made. The order matters: windows made visible
// already have a first paint waiting, so a test pumps before it installs a handler whose count
// should start at zero.
class PaintingTest : public WindowTest {
 protected:
  // Records each WM_PAINT's rectangle and fills it with the colour of `fill`, then sets one pixel to
  // it again: a paint drawn in part, as real ones are, so that the window's surface is made.
  void PaintWith(COLORREF colour) {
    // Kept in a member and read when the paint runs, so a later call with another colour affects
    // the paints still to come.
    m_fill = colour;
    Recorder::Instance().SetHandler(WM_PAINT, [this](HWND window, WPARAM, LPARAM) -> LRESULT {
      PAINTSTRUCT paint{};
      HDC dc = BeginPaint(window, &paint);
      m_painted.push_back(paint.rcPaint);
      m_erased.push_back(paint.fErase == FALSE);
      HBRUSH brush = CreateSolidBrush(m_fill);
      RECT client{};
      GetClientRect(window, &client);
      // Fills the whole client area, but BeginPaint's DC is clipped to the update region, so
      // pixels outside it keep what they had.
      FillRect(dc, &client, brush);
      SetPixel(dc, 0, 0, m_fill);
      DeleteObject(brush);
      EndPaint(window, &paint);
      return 0;
    });
  }
  COLORREF m_fill = 0;
  // Gains one entry in each paint by PaintWith's handler, in step with m_erased, so the same index
  // in both means the same paint.
  std::vector<RECT> m_painted;
  std::vector<bool> m_erased;
};

// RECT has no equality operator, so the four edges are compared by hand.
bool SameRect(const RECT& a, const RECT& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

TEST_F(PaintingTest, TwoInvalidationsGiveOnePaintOfTheirUnion) {
  HWND window = CreateRecorder(WS_POPUP | WS_VISIBLE, RECT{0, 0, 200, 100});
  // Handles the first paint of the new window before PaintWith starts recording, so that m_painted
  // counts the later paint alone.
  compat::PumpPendingMessages();
  PaintWith(RGB(0, 0, 255));
  RECT first{10, 10, 20, 20};
  RECT second{50, 30, 60, 90};
  InvalidateRect(window, &first, FALSE);
  InvalidateRect(window, &second, TRUE);
  RECT pending{};
  // FALSE asks for the rectangle without erasing, and reading it does not validate it, so the
  // paint is still due.
  EXPECT_TRUE(GetUpdateRect(window, &pending, FALSE));
  compat::PumpPendingMessages();
  ASSERT_EQ(m_painted.size(), 1u);
  // The union takes the smallest left and top and the largest right and bottom: min(10, 50) = 10,
  // min(10, 30) = 10, max(20, 60) = 60, max(20, 90) = 90.
  EXPECT_TRUE(SameRect(m_painted[0], RECT{10, 10, 60, 90}));
  EXPECT_TRUE(m_erased[0]) << "one of the two asked for the background to be erased";
  EXPECT_FALSE(GetUpdateRect(window, &pending, FALSE));
  compat::PumpPendingMessages();
  EXPECT_EQ(m_painted.size(), 1u) << "nothing left to paint";
}

TEST_F(PaintingTest, PaintWaitsUntilPostedMessagesAreHandled) {
  HWND window = CreateRecorder(WS_POPUP | WS_VISIBLE, RECT{0, 0, 50, 50});
  compat::PumpPendingMessages();
  Recorder::Instance().Take();
  // Invalidated before the post on purpose: WM_PAINT is made when no posted message is left, so
  // WM_APP still comes first.
  InvalidateRect(window, nullptr, TRUE);
  PostMessage(window, WM_APP, 0, 0);
  compat::PumpPendingMessages();
  // The erase is logged after WM_PAINT because it is sent from within the handling of the paint.
  EXPECT_EQ(Recorder::Instance().MessagesOf(window, {WM_APP, WM_PAINT, WM_ERASEBKGND}),
            (std::vector<UINT>{WM_APP, WM_PAINT, WM_ERASEBKGND}));
}

TEST_F(PaintingTest, UpdateWindowPaintsBeforeItReturns) {
  HWND window = CreateRecorder(WS_POPUP | WS_VISIBLE, RECT{0, 0, 50, 50});
  compat::PumpPendingMessages();
  PaintWith(RGB(255, 0, 0));
  InvalidateRect(window, nullptr, FALSE);
  // Calls the paint handler directly, without the queue, which is why no pump stands before the
  // check. The second call finds an empty update region and does nothing.
  UpdateWindow(window);
  EXPECT_EQ(m_painted.size(), 1u);
  UpdateWindow(window);
  EXPECT_EQ(m_painted.size(), 1u) << "nothing invalid, nothing painted";
}

TEST_F(PaintingTest, InvalidatingWhilePaintingAsksForAnotherPaint) {
  HWND window = CreateRecorder(WS_POPUP | WS_VISIBLE, RECT{0, 0, 50, 50});
  compat::PumpPendingMessages();
  int paints = 0;
  Recorder::Instance().SetHandler(WM_PAINT, [&](HWND handle, WPARAM, LPARAM) -> LRESULT {
    PAINTSTRUCT paint{};
    BeginPaint(handle, &paint);
    // Comes after BeginPaint, which clears the update region; this new invalidation therefore
    // outlives EndPaint and brings a second WM_PAINT. The second paint does not invalidate, so the
    // count stops at 2.
    if (++paints == 1) InvalidateRect(handle, nullptr, FALSE);  // an animation's next frame
    EndPaint(handle, &paint);
    return 0;
  });
  InvalidateRect(window, nullptr, FALSE);
  compat::PumpPendingMessages();
  EXPECT_EQ(paints, 2);
  // A handler that does not paint at all is not asked again and again.
  Recorder::Instance().SetHandler(WM_PAINT, [&](HWND, WPARAM, LPARAM) -> LRESULT { return ++paints; });
  InvalidateRect(window, nullptr, FALSE);
  EXPECT_EQ(compat::PumpPendingMessages(), 1);
}

TEST_F(PaintingTest, HiddenAndLockedWindowsKeepTheirUpdateUntilShown) {
  HWND window = CreateRecorder(WS_POPUP, RECT{0, 0, 50, 50});
  PaintWith(RGB(0, 255, 0));
  // The window is hidden, so this update has to be kept rather than painted or dropped.
  InvalidateRect(window, nullptr, TRUE);
  compat::PumpPendingMessages();
  EXPECT_TRUE(m_painted.empty());
  ShowWindow(window, SW_SHOWNOACTIVATE);
  // Now the window is shown but locked, and pumping still must not paint it. Passing nullptr below
  // lifts the lock, and the kept update then gives exactly one paint.
  ASSERT_TRUE(LockWindowUpdate(window));
  compat::PumpPendingMessages();
  EXPECT_TRUE(m_painted.empty());
  LockWindowUpdate(nullptr);
  compat::PumpPendingMessages();
  EXPECT_EQ(m_painted.size(), 1u);
}

TEST_F(PaintingTest, ValidatedPartsAreNotPainted) {
  HWND window = CreateRecorder(WS_POPUP | WS_VISIBLE, RECT{0, 0, 50, 50});
  compat::PumpPendingMessages();
  PaintWith(RGB(0, 0, 0));
  InvalidateRect(window, nullptr, FALSE);
  // A null rectangle validates the whole client area, so the waiting paint is cancelled.
  ValidateRect(window, nullptr);
  compat::PumpPendingMessages();
  EXPECT_TRUE(m_painted.empty());
  // RDW_UPDATENOW paints before the call returns, so the count is checked without pumping.
  RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
  EXPECT_EQ(m_painted.size(), 1u);
}

TEST_F(PaintingTest, TheScreenShowsWindowsInZOrderAndChildrenOverParents) {
  HWND below = CreateRecorder(WS_POPUP | WS_VISIBLE, RECT{0, 0, 100, 100});
  HWND above = CreateRecorder(WS_POPUP | WS_VISIBLE, RECT{50, 50, 150, 150});
  HWND child = CreateRecorder(WS_CHILD | WS_VISIBLE, RECT{10, 10, 30, 30}, below, 1);
  // Pixels read back are 0xRRGGBB, while a COLORREF holds red in its low byte. RGB(255, 0, 0)
  // therefore reads as 0xFF0000.
  std::map<HWND, COLORREF> colours{{below, RGB(255, 0, 0)}, {above, RGB(0, 0, 255)}, {child, RGB(0, 255, 0)}};
  Recorder::Instance().SetHandler(WM_PAINT, [&](HWND window, WPARAM, LPARAM) -> LRESULT {
    PAINTSTRUCT paint{};
    HDC dc = BeginPaint(window, &paint);
    HBRUSH brush = CreateSolidBrush(colours[window]);
    RECT client{};
    GetClientRect(window, &client);
    FillRect(dc, &client, brush);
    DeleteObject(brush);
    EndPaint(window, &paint);
    return 0;
  });
  compat::PumpPendingMessages();
  // Starts empty; the capture gives it its size, which is checked as a width of 1920.
  compat::PixelSurface screen(0, 0);
  compat::CaptureScreen(screen);
  EXPECT_EQ(screen.Width(), 1920);
  EXPECT_EQ(screen.GetPixel(5, 5), 0xFF0000u);
  // Point (15, 15) lies in the child, which spans 10 to 30 in a parent placed at the screen's
  // origin. Point (5, 5) is outside the child, and (75, 75) is in the overlap of both popups, from
  // 50 to 100.
  EXPECT_EQ(screen.GetPixel(15, 15), 0x00FF00u);
  EXPECT_EQ(screen.GetPixel(75, 75), 0x0000FFu) << "the window on top covers the one below";
  compat::PixelSurface picture(0, 0);
  ASSERT_TRUE(compat::CaptureWindow(below, picture));
  EXPECT_EQ(picture.GetPixel(75, 75), 0xFF0000u) << "a window's own picture is not covered by others";
  std::string path = ::testing::TempDir() + "wnd_screen.png";
  EXPECT_TRUE(compat::SaveScreenPng(path.c_str()));
  compat::PixelSurface reread(0, 0);
  // Reads the file back to check that size and colours survive the PNG, not merely that a file was
  // written.
  ASSERT_TRUE(reread.ReadPng(path));
  EXPECT_EQ(reread.GetPixel(15, 15), 0x00FF00u);
  EXPECT_TRUE(compat::SaveWindowPng(child, (::testing::TempDir() + "wnd_child.png").c_str()));
}

// Counts the pixels of the rectangle that differ from rgb.
int Differing(const compat::PixelSurface& picture, RECT area, std::uint32_t rgb) {
  int count = 0;
  // Right and bottom are left out, as usual for a RECT: RECT{60, 0, 120, 80} covers 60 * 80 = 4800
  // pixels. An empty rectangle gives 0, which would pass as no difference.
  for (int y = area.top; y < area.bottom; ++y)
    for (int x = area.left; x < area.right; ++x) count += picture.GetPixel(x, y) != rgb ? 1 : 0;
  return count;
}

// A window never drawn on is white at whatever size the layout leaves it; once drawn on, resizing
// keeps the part it kept all along and whitens the rest.
TEST_F(PaintingTest, WindowsAreWhiteUntilDrawnOnAndKeepTheirPixelsThroughResizes) {
  HWND window = CreateRecorder(WS_POPUP, RECT{0, 0, 40, 30});
  // With these flags the position 0, 0 and the null window in the calls below are ignored, and the
  // size alone changes.
  const UINT flags = SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE;
  for (SIZE size : {SIZE{10, 10}, SIZE{300, 200}, SIZE{120, 80}}) SetWindowPos(window, nullptr, 0, 0, size.cx, size.cy, flags);
  RECT area{5, 5, 120, 80};
  // Scrolling a window that nobody has drawn on must leave it white as well.
  ScrollWindowEx(window, 5, 5, nullptr, nullptr, nullptr, nullptr, 0);
  compat::PixelSurface picture(0, 0);
  ASSERT_TRUE(compat::CaptureWindow(window, picture));
  EXPECT_EQ(picture.Width(), 120);
  EXPECT_EQ(picture.Height(), 80);
  EXPECT_EQ(Differing(picture, RECT{0, 0, 120, 80}, 0xFFFFFF), 0);

  HDC dc = GetDC(window);
  HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
  FillRect(dc, &area, red);
  DeleteObject(red);
  ReleaseDC(window, dc);
  // Cuts the red area, which ran to (120, 80), down to (60, 40). Growing again must not bring the
  // lost part back, so red is expected up to (60, 40) and white beyond.
  SetWindowPos(window, nullptr, 0, 0, 60, 40, flags);
  SetWindowPos(window, nullptr, 0, 0, 120, 80, flags);
  ASSERT_TRUE(compat::CaptureWindow(window, picture));
  EXPECT_EQ(Differing(picture, RECT{5, 5, 60, 40}, 0xFF0000), 0) << "the part kept through both sizes";
  EXPECT_EQ(Differing(picture, RECT{60, 0, 120, 80}, 0xFFFFFF), 0) << "cut off by the smaller size";
  EXPECT_EQ(Differing(picture, RECT{0, 40, 60, 80}, 0xFFFFFF), 0);
  ScrollWindowEx(window, 0, 0, nullptr, nullptr, nullptr, nullptr, 0);
  ASSERT_TRUE(compat::CaptureWindow(window, picture));
  EXPECT_EQ(Differing(picture, RECT{5, 5, 60, 40}, 0xFF0000), 0) << "the same once the surface took the size";
  EXPECT_EQ(Differing(picture, RECT{60, 0, 120, 80}, 0xFFFFFF), 0);

  // A DC held through the resizes draws on the window at its size of the moment.
  dc = GetDC(window);
  SetWindowPos(window, nullptr, 0, 0, 60, 40, flags);
  SetWindowPos(window, nullptr, 0, 0, 120, 80, flags);
  HBRUSH blue = CreateSolidBrush(RGB(0, 0, 255));
  // Lies wholly outside the 60 by 40 size the window had for a moment. A DC that had kept that
  // size, or its clipping, would draw nothing here.
  RECT corner{100, 60, 120, 80};
  FillRect(dc, &corner, blue);
  DeleteObject(blue);
  ReleaseDC(window, dc);
  ASSERT_TRUE(compat::CaptureWindow(window, picture));
  EXPECT_EQ(Differing(picture, corner, 0x0000FF), 0);
  EXPECT_EQ(Differing(picture, RECT{60, 0, 120, 60}, 0xFFFFFF), 0);
}

// A DC taken during layout, or only to ask the device, costs no pixels: the window's surface is
// made when a DC first draws, once, at the window's size then. A window gone before that draws nothing.
TEST_F(PaintingTest, WindowDcsMakeTheSurfaceWhenTheyFirstDraw) {
  HWND window = CreateRecorder(WS_POPUP, RECT{0, 0, 400, 300});
  // The counter covers more than this window, so the checks use the difference from this value.
  const size_t before = compat::PixelBytesInUse();
  HDC held = GetDC(window);  // kept through the layout, as a view keeps its client DC
  HDC asked = GetDC(window);
  // A question about the device, not a drawing, so it must not make the surface.
  EXPECT_GT(GetDeviceCaps(asked, HORZRES), 0);
  ReleaseDC(window, asked);
  const UINT flags = SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE;
  for (SIZE size : {SIZE{500, 350}, SIZE{300, 200}, SIZE{640, 480}}) SetWindowPos(window, nullptr, 0, 0, size.cx, size.cy, flags);
  EXPECT_EQ(compat::PixelBytesInUse(), before) << "no pixels before a draw";

  HBRUSH blue = CreateSolidBrush(RGB(0, 0, 255));
  // Outside the 300 by 200 size met during the layout and inside the final 640 by 480, so it shows
  // which size the surface took.
  RECT corner{380, 280, 400, 300};
  FillRect(held, &corner, blue);
  ReleaseDC(window, held);
  // Four bytes a pixel: 640 * 480 * 4 = 1228800. A surface for each size passed through would give
  // a larger difference.
  EXPECT_EQ(compat::PixelBytesInUse() - before, 640u * 480u * 4u) << "one surface, at the final size";
  compat::PixelSurface picture(0, 0);
  ASSERT_TRUE(compat::CaptureWindow(window, picture));
  EXPECT_EQ(picture.Width(), 640);
  EXPECT_EQ(Differing(picture, corner, 0x0000FF), 0);
  EXPECT_EQ(Differing(picture, RECT{0, 0, 640, 280}, 0xFFFFFF), 0);

  HWND gone = CreateRecorder(WS_POPUP, RECT{0, 0, 50, 50});
  HDC late = GetDC(gone);
  DestroyWindow(gone);
  RECT all{0, 0, 50, 50};
  // The DC outlives its window here. The fill has nothing to draw on, and reading a pixel gives
  // CLR_INVALID instead of a colour.
  FillRect(late, &all, blue);
  EXPECT_EQ(GetPixel(late, 10, 10), CLR_INVALID);
  ReleaseDC(gone, late);
  DeleteObject(blue);
}

// A window painted whole in one colour (its background, by FillRect or PatBlt) holds no pixels; the
// first drawing of a part makes them, with the colour kept around the part.
TEST_F(PaintingTest, AWindowPaintedInOneColourHoldsNoPixelsUntilDrawnInPart) {
  const std::pair<const char*, std::function<void(HDC, const RECT&, HBRUSH)>> fills[] = {
      {"FillRect", [](HDC dc, const RECT& client, HBRUSH brush) { FillRect(dc, &client, brush); }},
      {"PatBlt", [](HDC dc, const RECT& client, HBRUSH brush) {
         // PatBlt paints with the selected brush. The old one is put back afterwards because the
         // caller deletes the blue brush, and a brush must not be deleted while a DC holds it.
         HGDIOBJ old = SelectObject(dc, brush);
         // The last two numbers are a width and a height. Right and bottom serve for them because
         // a client rectangle starts at 0, 0.
         PatBlt(dc, client.left, client.top, client.right, client.bottom, PATCOPY);
         SelectObject(dc, old);
       }},
  };
  const RECT whole{0, 0, 400, 300}, part{10, 10, 20, 20};
  for (const auto& [name, fill] : fills) {
    Recorder::Instance().SetHandler(WM_PAINT, [&fill](HWND window, WPARAM, LPARAM) -> LRESULT {
      PAINTSTRUCT paint{};
      HDC dc = BeginPaint(window, &paint);
      RECT client{};
      GetClientRect(window, &client);
      HBRUSH blue = CreateSolidBrush(RGB(0, 0, 255));
      fill(dc, client, blue);
      DeleteObject(blue);
      EndPaint(window, &paint);
      return 0;
    });
    HWND window = CreateRecorder(WS_POPUP | WS_VISIBLE, whole);
    // Taken after creation and before the first paint, so the difference belongs to the paint
    // alone.
    size_t before = compat::PixelBytesInUse();
    compat::PumpPendingMessages();
    EXPECT_EQ(compat::PixelBytesInUse(), before) << name;
    compat::PixelSurface picture(0, 0);
    // The capture has to show the blue even though the window holds no pixels for it.
    ASSERT_TRUE(compat::CaptureWindow(window, picture));
    EXPECT_EQ(Differing(picture, whole, 0x0000FF), 0) << name;

    before = compat::PixelBytesInUse();
    HDC dc = GetDC(window);
    HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    FillRect(dc, &part, red);
    DeleteObject(red);
    ReleaseDC(window, dc);
    // Drawing the 10 by 10 part makes the surface for the whole window: 400 * 300 * 4 = 480000
    // bytes.
    EXPECT_EQ(compat::PixelBytesInUse() - before, 400u * 300u * 4u) << name;
    ASSERT_TRUE(compat::CaptureWindow(window, picture));
    EXPECT_EQ(Differing(picture, part, 0xFF0000), 0) << name;
    // This strip right of x = 20 and the one below y = 20 together cover all but the top left 20
    // by 20 corner, which holds the red part.
    EXPECT_EQ(Differing(picture, RECT{20, 0, 400, 300}, 0x0000FF), 0) << name;
    EXPECT_EQ(Differing(picture, RECT{0, 20, 20, 300}, 0x0000FF), 0) << name;
    DestroyWindow(window);
    compat::PumpPendingMessages();
  }
}

// A paint that lies wholly under visible children draws nothing and makes no pixels; what a child
// uncovers when it hides, goes or moves is painted by the parent then.
TEST_F(PaintingTest, AParentUnderItsChildrenIsPaintedWhenAChildUncoversIt) {
  enum How { kHide, kDestroy, kMove };
  for (How how : {kHide, kDestroy, kMove}) {
    HWND parent = CreateRecorder(WS_POPUP | WS_VISIBLE, RECT{0, 0, 300, 200});
    HWND child = CreateRecorder(WS_CHILD | WS_VISIBLE, RECT{0, 0, 300, 200}, parent, 1);
    PaintWith(RGB(0, 0, 255));
    const size_t before = compat::PixelBytesInUse();
    compat::PumpPendingMessages();
    // The child covers the parent's whole client area, so the bytes are one surface of 300 * 200 *
    // 4 = 240000. A parent painted underneath would add its own.
    EXPECT_EQ(compat::PixelBytesInUse() - before, 300u * 200u * 4u) << "the child's pixels only; case " << how;
    // Changes the colour before the child goes, so green in the parent proves a paint made after
    // the uncovering.
    PaintWith(RGB(0, 255, 0));
    if (how == kHide) ShowWindow(child, SW_HIDE);
    if (how == kDestroy) DestroyWindow(child);
    // Moves the child right by 100, which uncovers columns 0 to 99. The check below uses just that
    // strip so that one rectangle fits all three cases.
    if (how == kMove) SetWindowPos(child, nullptr, 100, 0, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    compat::PumpPendingMessages();
    compat::PixelSurface picture(0, 0);
    ASSERT_TRUE(compat::CaptureWindow(parent, picture));
    EXPECT_EQ(Differing(picture, RECT{0, 0, 100, 200}, 0x00FF00), 0) << "case " << how;
    DestroyWindow(parent);
    compat::PumpPendingMessages();  // the pixels of windows gone are given back
  }
}

// A frame with no pixel in sight (outside its parent's client area, or off the screen) is not
// drawn and makes no pixels; it is painted once it or an ancestor moves it into view.
TEST_F(PaintingTest, AFrameOutOfSightIsPaintedWhenItComesIntoView) {
  // The bounds of all monitors together; left and top may be negative, so the sizes are computed
  // as right minus left.
  const RECT screen{GetSystemMetrics(SM_XVIRTUALSCREEN), GetSystemMetrics(SM_YVIRTUALSCREEN),
                    GetSystemMetrics(SM_XVIRTUALSCREEN) + GetSystemMetrics(SM_CXVIRTUALSCREEN),
                    GetSystemMetrics(SM_YVIRTUALSCREEN) + GetSystemMetrics(SM_CYVIRTUALSCREEN)};
  struct Case {
    const char* name;
    RECT parent;  // a popup without a frame
    RECT framed;  // its child with a one-pixel border, holding a child over all its client area
    bool moveParent;
  };
  // In the first case the child runs from -1 to 301 in a client area 300 wide, so its one-pixel
  // border falls just outside. In the second the parent reaches one pixel past the screen on each
  // side and the child fills it, so the border is off the screen.
  const Case cases[] = {
      {"outside the parent's client area", RECT{0, 0, 300, 200}, RECT{-1, -1, 301, 201}, false},
      {"off the screen", RECT{screen.left - 1, screen.top - 1, screen.right + 1, screen.bottom + 1},
       RECT{0, 0, screen.right - screen.left + 2, screen.bottom - screen.top + 2}, true},
  };
  for (const Case& c : cases) {
    HWND parent = CreateRecorder(WS_POPUP | WS_VISIBLE, c.parent);
    HWND framed = CreateRecorder(WS_CHILD | WS_VISIBLE | WS_BORDER, c.framed, parent, 1);
    RECT inner{};
    // Gives the area inside the border, starting at 0, 0. A child of this size leaves the frame as
    // the one part of the window not covered.
    GetClientRect(framed, &inner);
    CreateRecorder(WS_CHILD | WS_VISIBLE, inner, framed, 2);
    PaintWith(RGB(0, 0, 255));
    const size_t before = compat::PixelBytesInUse();
    compat::PumpPendingMessages();
    // In the first case the inner area is 300 by 200, so 240000 bytes. Pixels made for the frame
    // or the parent would raise the number.
    EXPECT_EQ(compat::PixelBytesInUse() - before, static_cast<size_t>(inner.right) * inner.bottom * 4u)
        << "the inner child's pixels only: " << c.name;
    // Moving by hand either the framed window or its parent brings the left and top borders into
    // view; the two pixel checks below look at one point on each.
    SetWindowPos(c.moveParent ? parent : framed, nullptr, 10, 10, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    compat::PumpPendingMessages();
    compat::PixelSurface picture(0, 0);
    ASSERT_TRUE(compat::CaptureWindow(framed, picture));
    EXPECT_EQ(picture.GetPixel(0, 100), compat::ColorRefToPixel(GetSysColor(COLOR_WINDOWFRAME))) << c.name;
    EXPECT_EQ(picture.GetPixel(100, 0), compat::ColorRefToPixel(GetSysColor(COLOR_WINDOWFRAME))) << c.name;
    DestroyWindow(parent);
    compat::PumpPendingMessages();
  }
}

// The part of a frame off the screen (a maximised window's borders) is not drawn, while the part
// on it (the caption) is; moved into view, the whole frame is painted.
TEST_F(PaintingTest, TheFramePartOffTheScreenIsPaintedWhenItComesIntoView) {
  const int width = GetSystemMetrics(SM_CXSCREEN), height = GetSystemMetrics(SM_CYSCREEN);
  const int border = GetSystemMetrics(SM_CXFRAME);
  // Placed like a maximised window: each edge reaches past the screen by the width of the frame.
  HWND window = CreateRecorder(WS_OVERLAPPEDWINDOW | WS_VISIBLE,
                               RECT{-border, -border, width + border, height + border});
  compat::PumpPendingMessages();
  const std::uint32_t outline = compat::ColorRefToPixel(GetSysColor(COLOR_WINDOWFRAME));
  // The caption's colour depends on whether the window is active. SWP_NOACTIVATE in the move below
  // keeps that state, so the same value serves both checks.
  const std::uint32_t caption = compat::ColorRefToPixel(GetSysColor(
      GetActiveWindow() == window ? COLOR_ACTIVECAPTION : COLOR_INACTIVECAPTION));
  compat::PixelSurface picture(0, 0);
  ASSERT_TRUE(compat::CaptureWindow(window, picture));
  // Picture coordinates start at the window's corner, which is at -border. This point is therefore
  // (10, 2) on the screen, while x = 0 in the next check lies off its left edge.
  EXPECT_EQ(picture.GetPixel(border + 10, border + 2), caption) << "the caption is on the screen";
  EXPECT_NE(picture.GetPixel(0, height / 2), outline) << "the left border is not";
  // At 10, 10 the left border is on the screen, so the same point that differed from the outline
  // must now equal it.
  SetWindowPos(window, nullptr, 10, 10, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  compat::PumpPendingMessages();
  ASSERT_TRUE(compat::CaptureWindow(window, picture));
  EXPECT_EQ(picture.GetPixel(0, height / 2), outline);
  EXPECT_EQ(picture.GetPixel(border + 10, border + 2), caption);
  DestroyWindow(window);
  compat::PumpPendingMessages();
}

// A child's frame cut off by its parent's client area is painted where the client area grows over it
// (a scroll bar goes), though the child does not move.
TEST_F(PaintingTest, AFrameUnderAScrollBarIsPaintedWhenTheScrollBarGoes) {
  const int bar = GetSystemMetrics(SM_CXVSCROLL);
  HWND parent = CreateRecorder(WS_POPUP | WS_VISIBLE | WS_VSCROLL, RECT{0, 0, 300, 200});
  // Its right border lies under the scroll bar.
  HWND framed = CreateRecorder(WS_CHILD | WS_VISIBLE | WS_BORDER, RECT{0, 0, 300 - bar + 2, 200}, parent, 1);
  compat::PumpPendingMessages();
  const std::uint32_t outline = compat::ColorRefToPixel(GetSysColor(COLOR_WINDOWFRAME));
  // The frame is 300 - bar + 2 wide, so its last column is 300 - bar + 1. With a bar of 17, the
  // parent's client area ends after column 282 and the border is column 284, under the bar.
  const int right = 300 - bar + 1;
  compat::PixelSurface picture(0, 0);
  ASSERT_TRUE(compat::CaptureWindow(framed, picture));
  EXPECT_EQ(picture.GetPixel(0, 100), outline);
  // The client area grows to the full width of 300 and uncovers the border. Neither window is
  // moved or resized, so the change of the client area alone has to bring the paint.
  ShowScrollBar(parent, SB_VERT, FALSE);
  compat::PumpPendingMessages();
  ASSERT_TRUE(compat::CaptureWindow(framed, picture));
  EXPECT_EQ(picture.GetPixel(right, 100), outline);
  DestroyWindow(parent);
  compat::PumpPendingMessages();
}

TEST_F(PaintingTest, DefaultPaintErasesWithTheClassBrush) {
  // No handler for WM_PAINT is set, so the default one runs and the colour found comes from the
  // class's background brush.
  HWND window = CreateRecorder(WS_POPUP | WS_VISIBLE, RECT{0, 0, 40, 40});
  compat::PumpPendingMessages();
  compat::PixelSurface picture(0, 0);
  ASSERT_TRUE(compat::CaptureWindow(window, picture));
  EXPECT_EQ(picture.GetPixel(20, 20), compat::ColorRefToPixel(GetSysColor(COLOR_WINDOW)));
}

}  // namespace
}  // namespace wndtest

namespace wndtest {
namespace {

// A CWnd that fills itself with one colour and counts its erases and paints, so that a test can
// tell how often each message came and see by the colour which paint is on the window.
class Swatch : public CWnd {
 public:
  COLORREF colour = RGB(10, 20, 30);
  int erases = 0;
  int paints = 0;

 protected:
  afx_msg BOOL OnEraseBkgnd(CDC*) {
    ++erases;
    return TRUE;  // the paint covers everything
  }
  afx_msg void OnPaint() {
    // The constructor calls BeginPaint and the destructor EndPaint, so the update region is
    // cleared and the paint is not asked for again.
    CPaintDC dc(this);
    ++paints;
    CRect client;
    GetClientRect(&client);
    CBrush brush(colour);
    dc.FillRect(&client, &brush);
  }
  DECLARE_MESSAGE_MAP()
};

// Routes WM_ERASEBKGND and WM_PAINT to the two methods above. Without an entry, the message would
// go to CWnd and the counters would stay 0.
BEGIN_MESSAGE_MAP(Swatch, CWnd)
ON_WM_ERASEBKGND()
ON_WM_PAINT()
END_MESSAGE_MAP()

TEST_F(PaintingTest, WindowObjectsPaintThroughTheirDeviceContexts) {
  Swatch swatch;
  ASSERT_TRUE(swatch.CreateEx(0, nullptr, "", WS_POPUP | WS_VISIBLE | WS_CAPTION | WS_BORDER, 100, 100, 120, 90,
                              nullptr, nullptr));
  compat::PumpPendingMessages();
  EXPECT_EQ(swatch.paints, 1);
  EXPECT_EQ(swatch.erases, 1);
  CRect client;
  swatch.GetClientRect(&client);
  compat::PixelSurface picture(0, 0);
  ASSERT_TRUE(compat::CaptureWindow(swatch.m_hWnd, picture));
  POINT origin{0, 0};
  swatch.ClientToScreen(&origin);
  // The window was created at 100, 100, so the screen position of the client origin less 100 is
  // the width of the frame at the left, and below, the height of frame and caption at the top.
  // Captured pictures include the frame, so client points need this offset.
  int insetX = origin.x - 100;
  int insetY = origin.y - 100;
  EXPECT_GT(insetY, insetX) << "the caption is above the client area";
  // RGB(10, 20, 30) in hexadecimal is 0A, 14, 1E.
  EXPECT_EQ(picture.GetPixel(insetX + 5, insetY + 5), 0x0A141Eu);
  EXPECT_NE(picture.GetPixel(insetX + 5, 2), 0x0A141Eu) << "the caption is the frame's";
  {
    // Drawing outside WM_PAINT shows at once.
    CClientDC dc(&swatch);
    CBrush red(RGB(255, 0, 0));
    CRect corner(0, 0, 4, 4);
    dc.FillRect(&corner, &red);
  }
  ASSERT_TRUE(compat::CaptureWindow(swatch.m_hWnd, picture));
  // Point (1, 1) is inside the 4 by 4 corner just drawn; (5, 5) is outside and keeps the swatch's
  // colour.
  EXPECT_EQ(picture.GetPixel(insetX + 1, insetY + 1), 0xFF0000u);
  EXPECT_EQ(picture.GetPixel(insetX + 5, insetY + 5), 0x0A141Eu);
  swatch.colour = RGB(0, 0, 0);
  // Marks the window without asking for an erase; UpdateWindow then paints at once in the new
  // colour, which also covers the red corner.
  swatch.Invalidate(FALSE);
  swatch.UpdateWindow();
  EXPECT_EQ(swatch.paints, 2);
  ASSERT_TRUE(compat::CaptureWindow(swatch.m_hWnd, picture));
  EXPECT_EQ(picture.GetPixel(insetX + 1, insetY + 1), 0x000000u);
  // Destroyed while the C++ object still exists, since the window's messages are handled by that
  // object.
  swatch.DestroyWindow();
}

}  // namespace
}  // namespace wndtest

namespace wndtest {
namespace {

TEST_F(PaintingTest, ADeviceContextOutlivingItsWindowInAHandlerStaysSafe) {
  HWND window = CreateRecorder(WS_POPUP | WS_VISIBLE, RECT{0, 0, 40, 40});
  // The handler runs inside the pump's dispatch and destroys the very window it was called for.
  // Drawing through the DC, releasing it and returning to the pump must all still work afterwards.
  Recorder::Instance().SetHandler(WM_APP, [](HWND handle, WPARAM, LPARAM) -> LRESULT {
    HDC dc = GetDC(handle);
    DestroyWindow(handle);  // the window closes itself while drawing
    RECT rect{0, 0, 10, 10};
    // A system colour brush belongs to the system, so it is not deleted here.
    FillRect(dc, &rect, GetSysColorBrush(COLOR_WINDOWTEXT));
    ReleaseDC(handle, dc);
    return 0;
  });
  PostMessage(window, WM_APP, 0, 0);
  compat::PumpPendingMessages();
  EXPECT_FALSE(IsWindow(window));
}

}  // namespace
}  // namespace wndtest
