// The overview bar and its window on pixels: the unattached white frame, the refit, the shown
// area framed in the inverse of the background, zooming and panning the canvas by the mouse, a
// lost capture, and the detach when the canvas goes with its project.
#include <cmath>

#include "EditorFixture.h"
#include "app_ids.h"
#include "compat/gdi/surface.h"
#include "graph/VGGraph.h"

namespace editortest {
namespace {

class OverviewTest : public EditorTest {
 protected:
  void OpenSample() {
    fs::copy(fs::path(PROJECT_TEST_SAMPLE_DIR) / "graph", root_->Join("graph"),
             fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    ASSERT_TRUE(Start());
    Command(IDM_OPEN_PROJECT, "answer 1 " + root_->Path() + "\\graph\\Sample.Prj\n");
    ASSERT_EQ(View()->CanvasCount(), 2);
    Frame()->ShowControlBar(&Frame()->m_wndOverviewBar, TRUE, FALSE);
    Frame()->RecalcLayout();
    Pump();
  }
  CDlgOverview* Overview() { return Frame()->GetOverview(); }
  // The window's client area as captured (the capture holds its sunken edge too).
  struct Client {
    compat::PixelSurface shot{0, 0};
    CPoint origin;
    std::uint32_t GetPixel(int x, int y) const { return shot.GetPixel(x + origin.x, y + origin.y); }
  };
  Client Shot() {
    Overview()->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ERASE);
    Client client;
    EXPECT_TRUE(compat::CaptureWindow(Overview()->m_hWnd, client.shot));
    CRect window;
    Overview()->GetWindowRect(&window);
    const CPoint at = ToScreen(CPoint(0, 0));
    client.origin = CPoint(at.x - window.left, at.y - window.top);
    return client;
  }
  CPoint ToScreen(CPoint p) {
    Overview()->ClientToScreen(&p);
    return p;
  }
  // The canvas's shown area in overview pixels.
  CRect ShownInOverview(CViewWnd* canvas) {
    CFRect world = canvas->GetGraphGUI()->GetMapExtent();
    CRect pixels;
    Overview()->GetGraphGUI()->MapToClient(&world, &pixels);
    pixels.NormalizeRect();
    return pixels;
  }
};

TEST_F(OverviewTest, TheBarHostsTheWindowWhichRefitsAndFramesTheShownArea) {
  ASSERT_NO_FATAL_FAILURE(OpenSample());
  CDlgOverview* overview = Overview();
  ASSERT_NE(overview, nullptr);
  EXPECT_TRUE(overview->IsShown());
  CRect bar, inside;
  Frame()->m_wndOverviewBar.GetClientRect(&bar);
  overview->GetWindowRect(&inside);
  EXPECT_EQ(inside.Size(), bar.Size());
  Frame()->m_wndOverviewBar.SendMessage(WM_SIZE, 0, MAKELPARAM(bar.Width(), bar.Height()));

  // Before any canvas: a white window in a black frame, refits answer 0.
  EXPECT_FALSE(overview->IsAttached());
  auto white = Shot();
  EXPECT_EQ(white.GetPixel(0, 0), 0u);
  EXPECT_EQ(white.GetPixel(40, 30), 0xFFFFFFu);
  EXPECT_EQ(overview->SendMessage(WM_OVERVIEW_REFIT, 0, -1), 0);
  EXPECT_TRUE(compat::SaveWindowPng(overview->m_hWnd, Picture("overview-unattached.png").c_str()));

  CViewWnd* canvas = View()->GetCanvas(0);
  EXPECT_EQ(Frame()->AttachGraph(canvas), 1);
  EXPECT_TRUE(overview->IsAttached());
  EXPECT_EQ(Frame()->m_wndOverviewBar.IsAttached(), 1);

  // The refit: bounds widened by 1 % of their width on every side, fitted whole.
  CVGGraph* graph = canvas->GetWndMap();
  CFRect bounds = graph->GetMapBound();
  if (std::fabs(bounds.Width()) < 1e-12 || std::fabs(bounds.Height()) < 1e-12)
    bounds = CFRect(0, 0, graph->GetMapSize().cx, graph->GetMapSize().cy);
  bounds.NormalizeRect();
  bounds.InflateRect(bounds.Width() * 0.01, bounds.Width() * 0.01);
  CRect client;
  overview->GetClientRect(&client);
  EXPECT_EQ(overview->SendMessage(WM_OVERVIEW_REFIT, 0, -1), 0);
  EXPECT_DOUBLE_EQ(overview->GetGraphGUI()->GetCurScale(),
                   std::max(bounds.Height() / client.Height(), bounds.Width() / client.Width()));

  // The frame is the inverse of the canvas background.
  struct Background {
    COLORREF back;
    std::uint32_t frame;
  } backgrounds[] = {{RGB(255, 255, 255), 0x000000u}, {RGB(0, 0, 0), 0xFFFFFFu}};
  for (const Background& b : backgrounds) {
    canvas->GetGraphGUI()->SetBKColor(b.back);
    EXPECT_EQ(overview->SendMessage(WM_OVERVIEW_REFIT, 0, static_cast<LPARAM>(b.back)), 0);
    auto shot = Shot();
    const CRect shown = ShownInOverview(canvas);
    const CPoint mid = shown.CenterPoint();
    EXPECT_EQ(shot.GetPixel(std::max(0, shown.left), mid.y), b.frame) << shown.left;
    EXPECT_EQ(shot.GetPixel(mid.x, mid.y), b.frame);
  }
  EXPECT_TRUE(compat::SaveWindowPng(overview->m_hWnd, Picture("overview-attached.png").c_str()));

  // A window of one pixel cannot be fitted.
  overview->MoveWindow(0, 0, 1, 80);
  EXPECT_EQ(overview->SendMessage(WM_OVERVIEW_REFIT, 0, -1), 1);
  Frame()->m_wndOverviewBar.SendMessage(WM_SIZE, 0, MAKELPARAM(bar.Width(), bar.Height()));
  overview->GetWindowRect(&inside);
  EXPECT_EQ(inside.Size(), bar.Size());

  // Closing the project takes the canvas: the overview is unattached and white again.
  Command(IDM_CLOSE_PROJECT, "answer 7\n");
  EXPECT_EQ(View()->CanvasCount(), 0);
  EXPECT_FALSE(overview->IsAttached());
  EXPECT_EQ(overview->GetCanvas(), nullptr);
  EXPECT_EQ(overview->SendMessage(WM_OVERVIEW_REFIT, 0, -1), 0);
  auto again = Shot();
  EXPECT_EQ(again.GetPixel(0, 0), 0u);
  EXPECT_EQ(again.GetPixel(40, 30), 0xFFFFFFu);
}

TEST_F(OverviewTest, TheMouseZoomsAndPansTheCanvasAndALostCaptureChangesNothing) {
  ASSERT_NO_FATAL_FAILURE(OpenSample());
  CDlgOverview* overview = Overview();
  CViewWnd* canvas = View()->GetCanvas(0);
  Frame()->AttachGraph(canvas);
  Shot();
  CRect client;
  overview->GetClientRect(&client);
  CGraphGUI* mini = overview->GetGraphGUI();
  CGraphGUI* big = canvas->GetGraphGUI();
  const double pixel = mini->GetCurScale();

  // Panning: the frame dragged by (dx, dy) centres the canvas on the dropped frame.
  CRect shown = ShownInOverview(canvas);
  const CPoint grip = shown.CenterPoint();
  const CSize by(12, 7);
  compat::input::MoveMouse(ToScreen(grip));
  Pump();
  ASSERT_EQ(overview->GetMode(), 1);
  compat::input::PressButton(VK_LBUTTON, ToScreen(grip));
  compat::input::MoveMouse(ToScreen(grip + CPoint(by.cx / 2, by.cy / 2)));
  compat::input::ReleaseButton(VK_LBUTTON, ToScreen(grip + by));
  Pump();
  CRect dropped = shown;
  dropped.OffsetRect(by);
  CFRect droppedWorld;
  mini->ClientToMap(&dropped, &droppedWorld);
  const CFPoint centre = big->GetMapExtent().CenterPoint();
  EXPECT_NEAR(centre.x, droppedWorld.CenterPoint().x, pixel);
  EXPECT_NEAR(centre.y, droppedWorld.CenterPoint().y, pixel);

  // A lost capture mid-drag leaves the canvas where it was.
  Shot();
  shown = ShownInOverview(canvas);
  const CFRect before = big->GetMapExtent();
  compat::input::MoveMouse(ToScreen(shown.CenterPoint()));
  Pump();
  ASSERT_EQ(overview->GetMode(), 1);
  compat::input::PressButton(VK_LBUTTON, ToScreen(shown.CenterPoint()));
  compat::input::MoveMouse(ToScreen(shown.CenterPoint() + CPoint(9, 9)));
  overview->PostMessage(WM_CANCELMODE, 0, 0);
  compat::input::MoveMouse(ToScreen(shown.CenterPoint() + CPoint(20, 20)));
  compat::input::ReleaseButton(VK_LBUTTON, ToScreen(shown.CenterPoint() + CPoint(20, 20)));
  Pump();
  EXPECT_EQ(big->GetMapExtent(), before);

  // Zooming: a box outside the frame becomes the canvas's extent (its centre at the box's).
  Shot();
  shown = ShownInOverview(canvas);
  CPoint from(client.left + 2, client.top + 2);
  if (shown.PtInRect(from)) from = CPoint(client.right - 30, client.bottom - 30);
  const CPoint to = from + CPoint(20, 16);
  compat::input::MoveMouse(ToScreen(from));
  Pump();
  ASSERT_EQ(overview->GetMode(), 0);
  compat::input::PressButton(VK_LBUTTON, ToScreen(from));
  compat::input::MoveMouse(ToScreen(to));
  compat::input::ReleaseButton(VK_LBUTTON, ToScreen(to));
  Pump();
  CFPoint a, b;
  CPoint pa = from, pb = to;
  mini->ClientToMap(&pa, &a);
  mini->ClientToMap(&pb, &b);
  const CFPoint boxCentre((a.x + b.x) / 2, (a.y + b.y) / 2);
  const CFPoint zoomed = big->GetMapExtent().CenterPoint();
  EXPECT_NEAR(zoomed.x, boxCentre.x, pixel);
  EXPECT_NEAR(zoomed.y, boxCentre.y, pixel);
  EXPECT_EQ(CWnd::GetCapture(), nullptr);
}

TEST_F(OverviewTest, AttachingBeforeTheBarExistsDoesNothing) {
  COverviewBar bar;
  EXPECT_EQ(bar.AttachView(nullptr), 1);
  EXPECT_EQ(bar.IsAttached(), 0);
  EXPECT_EQ(bar.GetOverview(), nullptr);
}

}  // namespace
}  // namespace editortest
