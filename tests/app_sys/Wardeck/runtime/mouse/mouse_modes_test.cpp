// Mouse modes and view commands of a display window, driven by mouse messages and commands, seen
// on the window's pixels and on the part of the display it shows.
#include <gtest/gtest.h>

#include <cmath>

#include "DisplayFixture.h"
#include "GWndTestPeer.h"
#include "compat/wnd/input_api.h"
#include "graph/TextObj.h"

using namespace display_test;

namespace {

// Opens one small display per test and feeds its window synchronous messages and view commands,
// then judges the result from the map extent, mapped points, screen pixels, capture and mode
// numbers. View commands set the mouse mode, and later mouse messages act according to that mode,
// so the order of calls matters. Modes seen here are 0 at rest, 1 after 32787, 3 for the zoom box
// and 4 for panning. Members the window does not expose are reached through the test peer.
class ModeTest : public DisplayTest {
 protected:
  void SetUp() override {
    DisplayTest::SetUp();
    DisplaySpec spec;
    // The blue boxes mark opposite corners of a 200 by 200 area; the red one is centred, so it
    // grows in view when the scale is enlarged.
    spec.boxes = {{0, 0, 5, 5, kBlue}, {195, 195, 200, 200, kBlue}, {80, 80, 120, 120, kRed}};
    // Without this flag the display keeps its scale, and the zoom tests could not see a change.
    spec.zoomMove = 1;
    wnd_ = Open(Display("modes.svm", spec));
    ASSERT_NE(wnd_, nullptr);
    compat::PumpPendingMessages();
  }
  void Mouse(UINT message, int x, int y, WPARAM keys = 0) {
    wnd_->SendMessage(message, keys, MAKELPARAM(x, y));
    compat::PumpPendingMessages();
  }
  // Measured in world units, so a smaller width means zoomed in. The absolute value keeps it
  // positive whichever way the extent runs.
  double Width() {
    CFRect extent = wnd_->GetGraphGUI()->GetMapExtent();
    return std::fabs(extent.right - extent.left);
  }
  // The answer holds only for the current view: after a pan or zoom the same world point maps
  // elsewhere.
  CPoint ClientOf(double x, double y) {
    CFPoint world(x, y);
    CPoint client;
    wnd_->GetGraphGUI()->MapToClient(&world, &client);
    return client;
  }
  int RedPixels() {
    compat::PixelSurface shot = Shot(wnd_);
    int count = 0;
    for (int y = 0; y < shot.Height(); ++y) {
      for (int x = 0; x < shot.Width(); ++x) count += ColourAt(shot, x, y) == kRed;
    }
    return count;
  }

  CGWnd* wnd_ = nullptr;
};

TEST_F(ModeTest, ZoomBoxByItsSizeAndDirection) {
  struct Case {
    const char* what;
    CPoint from, to;
    int change;  // -1 narrower, 0 unchanged, 1 wider
  } cases[] = {
      {"30 pixels does nothing", {40, 40}, {70, 70}, 0},
      {"left to right zooms in", {40, 40}, {120, 120}, -1},
      {"right to left zooms out", {120, 120}, {40, 40}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case starts from the same view, so the zoom left by the previous one cannot affect it.
    wnd_->OnViewCommand(32789);  // the whole display
    wnd_->OnViewCommand(32790);
    ASSERT_EQ(wnd_->GetMouseMode(), 3);
    const double before = Width();
    Mouse(WM_LBUTTONDOWN, c.from.x, c.from.y, MK_LBUTTON);
    EXPECT_EQ(::GetCapture(), wnd_->GetSafeHwnd());
    Mouse(WM_MOUSEMOVE, c.to.x, c.to.y, MK_LBUTTON);
    Mouse(WM_LBUTTONUP, c.to.x, c.to.y);
    EXPECT_EQ(::GetCapture(), nullptr);
    EXPECT_EQ(CGWndTestPeer::ButtonHeld(*wnd_), 0);
    const double after = Width();
    // Changes within 1% count as none: from 200, a width of 199 gives 0, while 120 gives -1.
    const int change = after < before * 0.99 ? -1 : (after > before * 1.01 ? 1 : 0);
    EXPECT_EQ(change, c.change) << before << " -> " << after;
    // Sent while its own mode is on, 32790 switches back to mode 0, so it works as a toggle.
    wnd_->OnViewCommand(32790);
    EXPECT_EQ(wnd_->GetMouseMode(), 0);
  }
}

TEST_F(ModeTest, ZoomBoxDrawnTwiceRestoresThePixels) {
  const compat::PixelSurface before = Shot(wnd_);
  wnd_->DrawZoomBox(CRect(20, 20, 150, 150));
  const compat::PixelSurface boxed = Shot(wnd_);
  EXPECT_NE(ColourAt(boxed, 20, 20), ColourAt(before, 20, 20));
  // The same rectangle must be drawn again to erase the box; the whole surface is then compared,
  // not just the border.
  wnd_->DrawZoomBox(CRect(20, 20, 150, 150));
  const compat::PixelSurface after = Shot(wnd_);
  ASSERT_EQ(after.Width(), before.Width());
  for (int y = 0; y < before.Height(); ++y) {
    for (int x = 0; x < before.Width(); ++x) ASSERT_EQ(ColourAt(after, x, y), ColourAt(before, x, y)) << x << "," << y;
  }
}

TEST_F(ModeTest, EnlargeCommandAndDoubleClickInClickMode) {
  const int before = RedPixels();
  const double width = Width();
  wnd_->OnViewCommand(32787);  // "图形放大"
  EXPECT_EQ(wnd_->GetMouseMode(), 1);
  EXPECT_GT(RedPixels(), before);
  const double once = Width();
  ASSERT_LT(once, width);
  // A press and a double click: two more steps, wherever they are.
  Mouse(WM_LBUTTONDOWN, 5, 5, MK_LBUTTON);
  Mouse(WM_LBUTTONUP, 5, 5);
  Mouse(WM_LBUTTONDBLCLK, 190, 5, MK_LBUTTON);
  // One step's factor, measured rather than assumed. If a step took 200 to 160, the ratio is 0.8
  // and two more steps should give 102.4.
  const double ratio = once / width;
  EXPECT_NEAR(Width(), once * ratio * ratio, once * 0.01);
}

TEST_F(ModeTest, PanDragMovesThePictureByTheDrag) {
  wnd_->OnViewCommand(32786);
  ASSERT_EQ(wnd_->GetMouseMode(), 4);
  const CPoint before = ClientOf(100, 100);
  Mouse(WM_LBUTTONDOWN, 50, 50, MK_LBUTTON);
  Mouse(WM_MOUSEMOVE, 60, 70, MK_LBUTTON);
  // Two moves show that each adds only its own part. Applying the full offset from the press each
  // time would give 10 + 20 = 30 across instead of 20.
  Mouse(WM_MOUSEMOVE, 70, 80, MK_LBUTTON);
  Mouse(WM_LBUTTONUP, 70, 80);
  const CPoint after = ClientOf(100, 100);
  EXPECT_EQ(after.x - before.x, 20);
  EXPECT_EQ(after.y - before.y, 30);
  wnd_->OnViewCommand(32786);
  EXPECT_EQ(wnd_->GetMouseMode(), 0);
}

TEST_F(ModeTest, RightButtonCancelsADragAndExchangesModes) {
  wnd_->OnViewCommand(32786);
  Mouse(WM_LBUTTONDOWN, 50, 50, MK_LBUTTON);
  ASSERT_EQ(::GetCapture(), wnd_->GetSafeHwnd());
  Mouse(WM_RBUTTONDOWN, 50, 50, MK_RBUTTON | MK_LBUTTON);
  EXPECT_EQ(::GetCapture(), nullptr);
  EXPECT_EQ(CGWndTestPeer::ButtonHeld(*wnd_), 0);
  EXPECT_EQ(wnd_->GetMouseMode(), 0);
  EXPECT_EQ(CGWndTestPeer::PrevMouseMode(*wnd_), 0);

  // A right release swaps the mode with the previous one.
  wnd_->OnViewCommand(32790);
  // The swap keeps both values: mode 3 with previous 0 becomes 0 with previous 3, and a second
  // release reverses it.
  Mouse(WM_RBUTTONUP, 10, 10);
  EXPECT_EQ(wnd_->GetMouseMode(), 0);
  EXPECT_EQ(CGWndTestPeer::PrevMouseMode(*wnd_), 3);
  Mouse(WM_RBUTTONUP, 10, 10);
  EXPECT_EQ(wnd_->GetMouseMode(), 3);
  // 32790 from pan mode goes straight to the box.
  wnd_->OnViewCommand(32786);
  wnd_->OnViewCommand(32790);
  EXPECT_EQ(wnd_->GetMouseMode(), 3);
}

TEST_F(ModeTest, UpdateTable) {
  struct Probe : CCmdUI {
    // -1 stays only if the handler never calls the setter, which separates "left alone" from
    // "disabled" or "unchecked".
    int enabled = -1, checked = -1;
    void Enable(BOOL on) override { enabled = on ? 1 : 0; }
    void SetCheck(int check) override { checked = check; }
  };
  struct Case {
    UINT id;
    int mode;
    int enabled, checked;  // -1: left alone
  } cases[] = {
      {32786, 4, 1, 1}, {32786, 0, 1, 0}, {32790, 3, 1, 1}, {32782, 0, 1, -1}, {32793, 0, 0, -1},
      {32794, 0, 0, -1}, {32791, 0, -1, -1}, {32796, 0, -1, -1}, {32798, 0, 1, -1},
  };
  for (const Case& c : cases) {
    // Written directly through the peer, so a row can pair any command with any mode without
    // running commands.
    CGWndTestPeer::MouseMode(*wnd_) = c.mode;
    Probe probe;
    probe.m_nID = c.id;
    wnd_->OnUpdateViewCommand(&probe);
    EXPECT_EQ(probe.enabled, c.enabled) << c.id;
    EXPECT_EQ(probe.checked, c.checked) << c.id;
  }
  CGWndTestPeer::MouseMode(*wnd_) = 0;
}

TEST_F(ModeTest, TextHighlightOnMoveAndRestoreOnLeave) {
  wnd_->GetGraph()->AddLayer("文字", LAYER_TYPE_FEATURE, 0, 0);
  wnd_->GetGraph()->SetWorkLayer("文字");
  auto* text = new CTextObj(CFRect(10, 150, 60, 170));
  text->SetTextColor(RGB(0, 128, 0));
  ASSERT_EQ(wnd_->GetGraph()->AddAObject(text), 1);
  // The centre of the text's rectangle: (10 + 60) / 2 = 35 and (150 + 170) / 2 = 160.
  const CPoint over = ClientOf(35, 160);
  Mouse(WM_MOUSEMOVE, over.x, over.y);
  EXPECT_EQ(wnd_->GetHoverText(), text);
  EXPECT_EQ(text->GetTextColor(), view_->GetSelTextColor());
  // This point lies outside the text and all three boxes, so the move can only leave the text,
  // which must get its own colour back.
  const CPoint empty = ClientOf(180, 20);
  Mouse(WM_MOUSEMOVE, empty.x, empty.y);
  EXPECT_EQ(wnd_->GetHoverText(), nullptr);
  EXPECT_EQ(text->GetTextColor(), RGB(0, 128, 0));
}

}  // namespace
