// The navigation window on pixels: its size from the display's proportions, the mark of the base
// display's visible area, clicks beside it and drags that pan the base display.
#include <cmath>
#include <cstdlib>

#include "ViewFixture.h"
#include "view/NaviDialog.h"

namespace {

class NaviWindow : public ViewTest {
 protected:
  // The display window deletes its navigation window before its document goes.
  void TearDown() override {
    navi_.reset();
    ViewTest::TearDown();
  }
  // A dialog over graph, created as the display windows create it.
  std::unique_ptr<CNaviDialog> MakeNavi(CVGGraph* graph) {
    auto navi = std::make_unique<CNaviDialog>(graph, nullptr);
    EXPECT_TRUE(navi->Create(CNaviDialog::IDD, nullptr));
    return navi;
  }
  static CSize OuterSize(CWnd& wnd) {
    CRect r;
    wnd.GetWindowRect(&r);
    return r.Size();
  }
  static compat::PixelSurface Shot(CWnd& wnd) {
    compat::PumpPendingMessages();
    compat::PixelSurface shot(1, 1);
    EXPECT_TRUE(compat::CaptureWindow(wnd.GetSafeHwnd(), shot));
    return shot;
  }
  static bool Same(const compat::PixelSurface& a, const compat::PixelSurface& b) {
    if (a.Width() != b.Width() || a.Height() != b.Height()) return false;
    for (int y = 0; y < a.Height(); ++y) {
      for (int x = 0; x < a.Width(); ++x) {
        if (a.GetPixel(x, y) != b.GetPixel(x, y)) return false;
      }
    }
    return true;
  }
  static void Mouse(CWnd& wnd, UINT message, CPoint p) {
    wnd.SendMessage(message, message == WM_LBUTTONUP ? 0 : MK_LBUTTON, MAKELPARAM(p.x, p.y));
  }
  // World size of one client pixel of a view controller.
  static double PixelWorld(CGraphGUI& gui) {
    double length = 1.0;
    gui.ClientToMap(&length);
    return length;
  }

  // A view whose base display is zoomed in, and a navigation window over the same document.
  void OpenBase() {
    DisplaySpec spec;
    spec.map = CSize(1600, 800);
    WriteDisplay("BASE.SVM", spec);
    view_ = MakeView(false);
    ASSERT_EQ(view_->OpenDisplay("BASE", 1, 0, nullptr, nullptr, nullptr), 1);
    base_ = view_->GetBaseGraphGUI();
    ASSERT_NE(base_, nullptr);
    base_->DrawMapExtent(CFRect(150, 120, 230, 170));  // inside the drawn box, which the overview fits
    navi_ = MakeNavi(view_->GetBaseGraph());
    navi_->AttachGraph(view_);
    navi_->ShowWindow(SW_SHOW);
    compat::PumpPendingMessages();
  }

  CWardeckView* view_ = nullptr;
  CGraphGUI* base_ = nullptr;
  std::unique_ptr<CNaviDialog> navi_;
};

TEST_F(NaviWindow, SizeFollowsTheDisplaysProportions) {
  auto none = MakeNavi(nullptr);
  const CSize templateSize = OuterSize(*none);
  struct Case {
    CSize map;
    CSize outer;
  } cases[] = {
      {{1600, 800}, {200, 100}},
      {{800, 1600}, {100, 200}},
      {{0, 500}, templateSize},  // no scale: the template's size
      {{300, 0}, templateSize},
  };
  for (const Case& c : cases) {
    CVGGraph graph;
    graph.NewPic(99, "n");
    graph.GetMapPara()->nPaperLength = c.map.cx;
    graph.GetMapPara()->nPaperWidth = c.map.cy;
    auto navi = MakeNavi(&graph);
    EXPECT_EQ(OuterSize(*navi), c.outer) << c.map.cx << "x" << c.map.cy;
    EXPECT_EQ(navi->IsClosed(), 1);
    navi->AttachGraph(nullptr);  // nothing without a view
    EXPECT_EQ(navi->IsAttached(), 0);
  }
}

TEST_F(NaviWindow, ClickBesideTheMarkCentresItAndPansTheBaseByTheSameWorldVector) {
  OpenBase();
  const CRect mark = navi_->GetExtentRect();
  ASSERT_FALSE(mark.IsRectEmpty());
  EXPECT_EQ(navi_->IsAttached(), 1);
  EXPECT_EQ(navi_->IsClosed(), 0);
  const CFPoint before = base_->GetMapExtent().CenterPoint();
  CPoint click(mark.right + 20, mark.bottom + 5);
  CPoint centre = mark.CenterPoint();
  CFPoint world[2];
  CPoint pixels[2] = {centre, click};
  navi_->GetGraphGUI()->ClientToMap(pixels, world, 2);

  Mouse(*navi_, WM_LBUTTONDOWN, click);
  Mouse(*navi_, WM_LBUTTONUP, click);
  const CPoint moved = navi_->GetExtentRect().CenterPoint();
  EXPECT_LE(std::abs(moved.x - click.x) + std::abs(moved.y - click.y), 1);  // an odd side rounds
  const CFPoint after = base_->GetMapExtent().CenterPoint();
  const double tolerance = PixelWorld(*base_);  // the base pans by whole pixels of its own
  EXPECT_NEAR(after.x - before.x, world[1].x - world[0].x, tolerance);
  EXPECT_NEAR(after.y - before.y, world[1].y - world[0].y, tolerance);
}

TEST_F(NaviWindow, DragPansByTheDragsWorldLengthAndTheMarkShowsOnce) {
  OpenBase();
  const CRect mark = navi_->GetExtentRect();
  const CFRect before = base_->GetMapExtent();
  CPoint from = mark.CenterPoint();
  Mouse(*navi_, WM_LBUTTONDOWN, from);
  Mouse(*navi_, WM_MOUSEMOVE, from + CPoint(4, 0));
  Mouse(*navi_, WM_MOUSEMOVE, from + CPoint(10, 0));
  Mouse(*navi_, WM_LBUTTONUP, from + CPoint(10, 0));
  EXPECT_EQ(navi_->GetExtentRect(), CRect(mark.left + 10, mark.top, mark.right + 10, mark.bottom));
  const CFRect after = base_->GetMapExtent();
  EXPECT_NEAR(after.left - before.left, 10 * PixelWorld(*navi_->GetGraphGUI()), 2 * PixelWorld(*base_));
  EXPECT_NEAR(after.top, before.top, 1e-9);

  // After the release the overview is painted afresh with the mark drawn once at its new place.
  const compat::PixelSurface released = Shot(*navi_);
  navi_->Invalidate(TRUE);
  navi_->UpdateWindow();
  EXPECT_TRUE(Same(Shot(*navi_), released));
  const CRect moved = navi_->GetExtentRect();
  // Captures hold the whole window: client points move by the client's offset in it.
  CRect window;
  navi_->GetWindowRect(&window);
  CPoint inside = moved.CenterPoint();
  navi_->ClientToScreen(&inside);
  inside -= window.TopLeft();
  navi_->DrawExtentRect(moved);
  const compat::PixelSurface once = Shot(*navi_);
  if (const char* keep = std::getenv("WARDECK_TEST_PNG_DIR")) {
    compat::SaveWindowPng(navi_->GetSafeHwnd(), (std::string(keep) + "/navi-once.png").c_str());
  }
  EXPECT_NE(once.GetPixel(inside.x, inside.y), released.GetPixel(inside.x, inside.y));
  navi_->DrawExtentRect(moved);
  EXPECT_TRUE(Same(Shot(*navi_), released));  // drawn twice: gone again
}

TEST_F(NaviWindow, WithoutABaseDisplayNoMarkAndNoPan) {
  DisplaySpec spec;
  spec.rect = CRect(1200, 990, 1920, 1080);  // outside the main area: no base
  spec.map = CSize(1600, 800);
  WriteDisplay("AWAY.SVM", spec);
  view_ = MakeView(false);
  ASSERT_EQ(view_->OpenDisplay("AWAY", 1, 0, nullptr, nullptr, nullptr), 1);
  ASSERT_EQ(view_->GetBaseWnd(), nullptr);
  CGWnd* wnd = view_->GetDisplayWnd(0);
  const CFRect before = wnd->GetGraphGUI()->GetMapExtent();
  navi_ = MakeNavi(wnd->GetGraph());
  navi_->AttachGraph(view_);
  EXPECT_TRUE(navi_->GetExtentRect().IsRectEmpty());
  Mouse(*navi_, WM_LBUTTONDOWN, CPoint(50, 50));
  Mouse(*navi_, WM_MOUSEMOVE, CPoint(60, 50));
  Mouse(*navi_, WM_LBUTTONUP, CPoint(60, 50));
  EXPECT_TRUE(navi_->GetExtentRect().IsRectEmpty());
  const CFRect after = wnd->GetGraphGUI()->GetMapExtent();
  EXPECT_EQ(after.left, before.left);
  EXPECT_EQ(after.top, before.top);
  navi_->SendMessage(WM_CLOSE);
  EXPECT_EQ(navi_->IsClosed(), 1);
}

}  // namespace
