// The docking bars in a real frame: the sizing edge dragged through the input driver, a drag
// given up when another window takes the mouse, the caption buttons per side, clicks that never
// move the bar, the floating layout, and the tabbed bar's views.
#include "Drafton/MixedBar.h"
#include "PaletteFixture.h"
#include "compat/wnd/input_driver.h"

using palettetest::Pump;

namespace {

// Docks a CMixedBar in a visible CFrameWnd, plays mouse input into it and checks the sizes, flags
// and child windows the bar then exposes. The fixture holds the frame and the current bar; Dock
// builds a new bar, docks it and lays it out before input is sent. Input only takes effect once
// Pump has dispatched the messages, so state is read after a pump. One test leaves the frame out
// and lays out a bar created directly on the main window. The small view class here gives the tab
// test a second view type to tell apart from CMetaBoxView.
class OtherView : public CView {
  DECLARE_DYNCREATE(OtherView)

 public:
  // CView leaves OnDraw pure virtual, so even an empty view needs a body before it can be created
  // from its runtime class.
  void OnDraw(CDC*) override {}
};
IMPLEMENT_DYNCREATE(OtherView, CView)

compat::PixelSurface Capture(CWnd* window) {
  // Pending paint is carried out first; otherwise the capture could show the window as it was
  // before the last change.
  window->UpdateWindow();
  compat::PixelSurface pixels(1, 1);
  compat::CaptureWindow(window->m_hWnd, pixels);
  return pixels;
}

// An exact comparison: one differing pixel is enough to fail. Sizes are compared first so that the
// loops read only coordinates both surfaces have.
bool Same(const compat::PixelSurface& a, const compat::PixelSurface& b) {
  if (a.Width() != b.Width() || a.Height() != b.Height()) return false;
  for (int y = 0; y < a.Height(); ++y)
    for (int x = 0; x < a.Width(); ++x)
      if (a.GetPixel(x, y) != b.GetPixel(x, y)) return false;
  return true;
}

}  // namespace

class DockingBarTest : public PaletteTest {
 protected:
  void SetUp() override {
    PaletteTest::SetUp();
    // Held by a raw pointer because a CFrameWnd deletes itself when its window is destroyed;
    // TearDown must therefore call DestroyWindow and never delete.
    frame_ = new CFrameWnd;
    ASSERT_TRUE(frame_->Create(nullptr, "frame", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 700, 500)));
    // This creates the dock bars on the frame's four sides, which DockControlBar later looks up by
    // id, so it has to come before Dock.
    frame_->EnableDocking(CBRS_ALIGN_ANY);
  }
  void TearDown() override {
    // The frame's window goes while bar_ still exists, so a bar left docked by a test loses its
    // window before its C++ object is freed.
    if (frame_ != nullptr) frame_->DestroyWindow();
    Pump();
    PaletteTest::TearDown();
  }

  CMixedBar* Dock(UINT side) {
    // Assigning here frees the previous bar object, which is why tests that dock in a loop destroy
    // the old bar's window first.
    bar_ = std::make_unique<CMixedBar>();
    // EXPECT rather than ASSERT, since a fatal assertion cannot be used in a function that returns
    // a value. The CBRS_RIGHT style is only the starting one: the side passed to DockControlBar
    // decides where the bar ends up.
    EXPECT_TRUE(bar_->Create(frame_, 0xF00F, "图元选择", CSize(200, 200), CBRS_RIGHT));
    bar_->SetBarStyle(bar_->GetBarStyle() | CBRS_SIZE_DYNAMIC);
    // DockControlBar requires a bar that has docking enabled, in addition to the frame's own
    // EnableDocking.
    bar_->EnableDocking(CBRS_ALIGN_ANY);
    frame_->DockControlBar(bar_.get(), side);
    frame_->ShowControlBar(bar_.get(), TRUE, FALSE);
    // The bar's length follows its dock bar's: the second layout is the one the idle time would run.
    frame_->RecalcLayout();
    frame_->RecalcLayout();
    Pump();
    return bar_.get();
  }

  // The centre of the sizing edge, on the screen.
  POINT EdgeCentre() {
    CRect window;
    bar_->GetWindowRect(&window);
    // The sizing edge is kept relative to the window's top-left corner, not the client area's, so
    // the window origin is added instead of calling ClientToScreen.
    const CPoint c = bar_->m_rcSizingEdge.CenterPoint();
    return POINT{window.left + c.x, window.top + c.y};
  }

  CFrameWnd* frame_ = nullptr;
  std::unique_ptr<CMixedBar> bar_;
};

TEST_F(DockingBarTest, EdgeDragKeepsTheSizeWithinItsLimits) {
  struct Case {
    const char* name;
    UINT side;
    int dx, dy;
    int expected;  // -1: the current size plus the dock site's client extent
  };
  // Every bar starts at 200, and moving the edge away from the docked side enlarges it: on the
  // right, dx -40 gives 240, and at the bottom, dy -25 gives 225. Moving 600 the other way would
  // go below zero and stops at 32.
  const Case cases[] = {
      {"top, far up", AFX_IDW_DOCKBAR_TOP, 0, -600, 32},
      {"top, far down", AFX_IDW_DOCKBAR_TOP, 0, 2000, -1},
      {"top, 30 down", AFX_IDW_DOCKBAR_TOP, 0, 30, 230},
      {"left, far left", AFX_IDW_DOCKBAR_LEFT, -600, 0, 32},
      {"left, 40 right", AFX_IDW_DOCKBAR_LEFT, 40, 0, 240},
      {"right, 40 left", AFX_IDW_DOCKBAR_RIGHT, -40, 0, 240},
      {"bottom, 25 up", AFX_IDW_DOCKBAR_BOTTOM, 0, -25, 225},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    Dock(k.side);
    ASSERT_EQ(k.side, bar_->m_nDockSide);
    // Top and bottom bars are sized by height, kept in m_szDockedH.cy; left and right bars by
    // width, kept in m_szDockedV.cx.
    const bool horz = k.side == AFX_IDW_DOCKBAR_TOP || k.side == AFX_IDW_DOCKBAR_BOTTOM;
    CRect site;
    frame_->GetClientRect(&site);
    const POINT start = EdgeCentre();
    const POINT end{start.x + k.dx, start.y + k.dy};
    // Each step is pumped: the driver sends to the window holding the capture at that moment.
    compat::input::PressButton(VK_LBUTTON, start);
    Pump();
    compat::input::MoveMouse(end);
    Pump();
    compat::input::ReleaseButton(VK_LBUTTON, end);
    Pump();
    EXPECT_FALSE(bar_->m_bDragging);
    // The upper limit depends on the frame's real client area: with a client 460 high, dragging a
    // top bar 2000 down would be expected to stop at 200 + 460 = 660.
    const int expected = k.expected >= 0 ? k.expected : 200 + (horz ? site.Height() : site.Width());
    EXPECT_EQ(expected, horz ? bar_->m_szDockedH.cy : bar_->m_szDockedV.cx);
    bar_->DestroyWindow();
  }
}

TEST_F(DockingBarTest, AnotherWindowTakingTheMouseEndsTheDragUnchanged) {
  Dock(AFX_IDW_DOCKBAR_TOP);
  // Taken before the press, so it can serve both to detect the band during the drag and to prove
  // later that nothing of it remains.
  const compat::PixelSurface before = Capture(frame_);
  const POINT start = EdgeCentre();
  compat::input::PressButton(VK_LBUTTON, start);
  Pump();
  compat::input::MoveMouse(POINT{start.x, start.y + 60});
  Pump();
  ASSERT_TRUE(bar_->m_bDragging);
  EXPECT_FALSE(Same(before, Capture(frame_))) << "the band shows while dragging";
  // Taking the capture sends WM_CAPTURECHANGED to the bar, which must abandon the drag. Had it
  // been committed, the height would be 260 instead of 200.
  main_->SetCapture();
  Pump();
  EXPECT_FALSE(bar_->m_bDragging);
  EXPECT_EQ(200, bar_->m_szDockedH.cy);
  ::ReleaseCapture();
  // The late release comes at the dragged position, to show that it cannot commit a drag already
  // given up.
  compat::input::ReleaseButton(VK_LBUTTON, POINT{start.x, start.y + 60});
  Pump();
  EXPECT_EQ(200, bar_->m_szDockedH.cy);
  EXPECT_TRUE(Same(before, Capture(frame_))) << "the band is erased";
}

TEST_F(DockingBarTest, CaptionButtonsFollowTheDockSide) {
  struct Case {
    UINT side;
    CPoint hide, minimize;  // client top-left corners; x < 0 counts from the client's right
    int glyph;
  };
  // In a client 200 wide, a left or right bar has hide at x 183 and minimize at 169, side by side.
  // Top and bottom bars stack them at x 2 instead, with y 3 and 17. Both layouts step by 14,
  // leaving 2 pixels between 12-pixel buttons.
  const Case cases[] = {
      {AFX_IDW_DOCKBAR_LEFT, CPoint(-17, 3), CPoint(-31, 3), 1},
      {AFX_IDW_DOCKBAR_RIGHT, CPoint(-17, 3), CPoint(-31, 3), 1},
      {AFX_IDW_DOCKBAR_TOP, CPoint(2, 3), CPoint(2, 17), 2},
      {AFX_IDW_DOCKBAR_BOTTOM, CPoint(2, 3), CPoint(2, 17), 2},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.side);
    Dock(k.side);
    CRect client;
    bar_->GetClientRect(&client);
    // Returns the button's whole rectangle in the bar's client coordinates, as the table's
    // positions are relative to that area.
    auto cornerOf = [&](CWnd& button) {
      CRect r;
      button.GetWindowRect(&r);
      bar_->ScreenToClient(&r);
      return r;
    };
    const CRect hide = cornerOf(bar_->m_btnHide), minimize = cornerOf(bar_->m_btnMinimize);
    const int w = client.Width();
    EXPECT_EQ(k.hide.x < 0 ? w + k.hide.x : k.hide.x, hide.left);
    EXPECT_EQ(k.hide.y, hide.top);
    EXPECT_EQ(k.minimize.x < 0 ? w + k.minimize.x : k.minimize.x, minimize.left);
    EXPECT_EQ(k.minimize.y, minimize.top);
    EXPECT_EQ(12, hide.Width());
    EXPECT_EQ(k.glyph, bar_->m_nMinimizeGlyph);
    EXPECT_TRUE(bar_->m_btnHide.IsWindowVisible());
    CString tip;
    bar_->m_tipCaption.GetText(tip, &bar_->m_btnHide);
    EXPECT_STREQ("Hide Docked Window", tip);
    bar_->m_tipCaption.GetText(tip, &bar_->m_btnMinimize);
    EXPECT_STREQ("Minimize Docked Window", tip);
    bar_->DestroyWindow();
  }
}

TEST_F(DockingBarTest, ClicksNeverMoveTheBarAndOnlyHideHides) {
  Dock(AFX_IDW_DOCKBAR_LEFT);
  CRect client;
  bar_->GetClientRect(&client);
  bar_->ClientToScreen(&client);
  // Five pixels in from the top left misses the caption buttons, which sit at the right end on a
  // left-docked bar.
  const POINT inside{client.left + 5, client.top + 5};
  compat::input::Click(inside);
  // A stock MFC control bar toggles between docked and floating on a double click; this bar must
  // stay docked.
  compat::input::DoubleClick(inside);
  Pump();
  EXPECT_EQ(static_cast<UINT>(AFX_IDW_DOCKBAR_LEFT), bar_->GetDockBarID());
  EXPECT_FALSE(bar_->IsFloatingBar());

  CRect button;
  // Minimize is clicked before hide, because a hidden bar could no longer show that minimize
  // leaves it visible.
  bar_->m_btnMinimize.GetWindowRect(&button);
  compat::input::Click(button.CenterPoint());
  Pump();
  EXPECT_TRUE(bar_->IsWindowVisible());
  bar_->m_btnHide.GetWindowRect(&button);
  compat::input::Click(button.CenterPoint());
  Pump();
  EXPECT_FALSE(bar_->IsWindowVisible());
}

TEST_F(DockingBarTest, FloatingLayoutAndSizes) {
  struct Case {
    int length;
    DWORD mode;
    CSize size;
  };
  CMixedBar floating;
  ASSERT_TRUE(floating.Create(main_.get(), 0xF00F, "图元选择", CSize(200, 200), 0));
  // The rows run in order on one bar and build on each other. With LM_LENGTHY the length is a
  // height, otherwise a width, and neither falls below 32. The height 150 set by the third row is
  // still there in the fourth, where width 20 becomes 32, giving 32 x 150.
  const Case cases[] = {{-1, LM_HORZ | LM_MRUWIDTH, CSize(200, 200)},
                        {10, LM_HORZ | LM_LENGTHY, CSize(200, 32)},
                        {150, LM_HORZ | LM_LENGTHY, CSize(200, 150)},
                        {20, LM_HORZ, CSize(32, 150)},
                        {260, LM_HORZ | LM_COMMIT, CSize(260, 150)},
                        {5, LM_HORZ | LM_COMMIT, CSize(32, 150)}};
  for (const Case& k : cases) {
    const CSize size = floating.CalcDynamicLayout(k.length, k.mode);
    EXPECT_EQ(k.size.cx, size.cx) << k.length << " " << k.mode;
    EXPECT_EQ(k.size.cy, size.cy) << k.length << " " << k.mode;
  }
  ASSERT_TRUE(floating.AddTabView("图元", RUNTIME_CLASS(CMetaBoxView)));
  // Gives the window a known size for the exact rectangles below; SWP_NOMOVE makes the zero
  // position ignored.
  floating.SetWindowPos(nullptr, 0, 0, 200, 200, SWP_NOZORDER | SWP_NOMOVE);
  floating.ShowWindow(SW_SHOW);
  EXPECT_TRUE(floating.IsFloatingBar());
  EXPECT_FALSE(floating.m_btnHide.IsWindowVisible());
  auto placed = [&](CWnd* child) {
    CRect r;
    child->GetWindowRect(&r);
    floating.ScreenToClient(&r);
    return r;
  };
  EXPECT_EQ(CRect(5, 5, 195, 198), placed(&floating.m_tabs));
  // The view lies 3 pixels inside the tab control at the left, top and right, and 24 above its
  // bottom edge: 198 - 174.
  EXPECT_EQ(CRect(8, 8, 192, 174), placed(floating.GetShownView()));
  floating.DestroyWindow();
}

TEST_F(DockingBarTest, TabsShowOneViewAtATime) {
  CMixedBar* bar = Dock(AFX_IDW_DOCKBAR_LEFT);
  ASSERT_TRUE(bar->AddTabView("图元", RUNTIME_CLASS(CMetaBoxView)));
  CWnd* first = bar->GetShownView();
  ASSERT_NE(nullptr, first);
  EXPECT_EQ(first, frame_->GetActiveView());
  // Showing the tab that is already shown must be harmless and keep the same window.
  bar->ShowTabView(0);
  EXPECT_EQ(first, bar->GetShownView());

  // A label of 40 bytes is cut at a character boundary.
  const std::string label = "一二三四五六七八九十一二三四五六七八九十";
  ASSERT_TRUE(bar->AddTabView(label.c_str(), RUNTIME_CLASS(OtherView)));
  // Thirty bytes end on a whole character whether each one takes two bytes or three.
  EXPECT_EQ(label.substr(0, 30), bar->GetTabEntry(1)->szLabel);
  // Taken from the tab entry, since GetShownView still returns the first view: adding a later tab
  // does not switch to it.
  CWnd* second = bar->GetTabEntry(1)->pWnd;
  EXPECT_EQ(first, bar->GetShownView());
  EXPECT_FALSE(second->IsWindowVisible());
  // A view that is not shown is disabled as well as hidden, and ShowTabView has to reverse both.
  EXPECT_FALSE(second->IsWindowEnabled());

  bar->ShowTabView(RUNTIME_CLASS(CFrameWnd));  // no tab has such a view
  EXPECT_EQ(first, bar->GetShownView());
  bar->ShowTabView(1);
  EXPECT_EQ(second, bar->GetShownView());
  EXPECT_TRUE(second->IsWindowVisible() && second->IsWindowEnabled());
  EXPECT_FALSE(first->IsWindowVisible() || first->IsWindowEnabled());
  EXPECT_EQ(second->m_hWnd, ::GetFocus());
  EXPECT_EQ(1, bar->m_tabs.GetCurSel());
  // Selecting by class finds the tab whose view has that runtime class, and must update the tab
  // control's selection and the frame's active view too.
  bar->ShowTabView(RUNTIME_CLASS(CMetaBoxView));
  EXPECT_EQ(first, bar->GetShownView());
  EXPECT_EQ(0, bar->m_tabs.GetCurSel());
  EXPECT_EQ(first, frame_->GetActiveView());

  // Removing a tab keeps the list, the tab items and the windows in step.
  EXPECT_TRUE(bar->RemoveTabEntry(1));
  EXPECT_EQ(1, bar->GetTabCount());
  EXPECT_EQ(1, bar->m_tabs.GetItemCount());
  // The removed tab was not the one on display, so the shown view stays as it was.
  EXPECT_EQ(first, bar->GetShownView());
}
