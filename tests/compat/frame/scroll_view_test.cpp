// CScrollView: the framework's default page and line, the viewport origin, and scrolling that
// moves the drawn content and the child windows by the same distance.
#include "frame_test_support.h"

namespace {

using frametest::FrameTest;

class Canvas : public CScrollView {
  DECLARE_DYNCREATE(Canvas)

 public:
  void OnDraw(CDC* pDC) override {
    // White everywhere, a red square at the logical point (100, 100).
    pDC->FillSolidRect(CRect(0, 0, 2000, 1500), RGB(255, 255, 255));
    pDC->FillSolidRect(CRect(100, 100, 140, 140), RGB(255, 0, 0));
  }
  void OnInitialUpdate() override {
    SetScrollSizes(MM_TEXT, CSize(2000, 1500));
    CScrollView::OnInitialUpdate();
  }
};
IMPLEMENT_DYNCREATE(Canvas, CScrollView)

class ScrollViewTest : public FrameTest {};

// Where the red square's top-left corner shows in the view's client area.
CPoint FindRed(CWnd* view) {
  compat::PixelSurface picture(0, 0);
  if (!compat::CaptureWindow(view->m_hWnd, picture)) return CPoint(-1, -1);
  CRect window, client;
  view->GetWindowRect(&window);
  view->GetClientRect(&client);
  CPoint origin(0, 0);
  view->ClientToScreen(&origin);
  int dx = origin.x - window.left;
  int dy = origin.y - window.top;
  for (int y = 0; y < client.bottom; ++y) {
    for (int x = 0; x < client.right; ++x) {
      if (picture.GetPixel(x + dx, y + dy) == compat::ColorRefToPixel(RGB(255, 0, 0))) return CPoint(x, y);
    }
  }
  return CPoint(-1, -1);
}

TEST_F(ScrollViewTest, AScrollMovesContentAndChildWindowsByTheSameDistance) {
  CCreateContext context;
  context.m_pNewViewClass = RUNTIME_CLASS(Canvas);
  auto* frame = new CFrameWnd;
  ASSERT_TRUE(frame->Create(nullptr, "滚动", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 500, 400), nullptr,
                            nullptr, 0, &context));
  auto* view = static_cast<Canvas*>(frame->GetDescendantWindow(AFX_IDW_PANE_FIRST));
  ASSERT_NE(view, nullptr);
  frame->InitialUpdateFrame(nullptr, TRUE);
  CStatic child;
  ASSERT_TRUE(child.Create("子窗口", WS_CHILD | WS_VISIBLE, CRect(50, 60, 90, 80), view, 7));
  Pump();
  EXPECT_NE(view->GetStyle() & WS_VSCROLL, 0u);
  EXPECT_NE(view->GetStyle() & WS_HSCROLL, 0u);
  CPoint red = FindRed(view);
  EXPECT_EQ(red, CPoint(100, 100));

  // A line is a tenth of a page, a page a tenth of the total: 20 and 15 pixels down.
  view->SendMessage(WM_VSCROLL, SB_LINEDOWN, 0);
  view->SendMessage(WM_HSCROLL, SB_LINEDOWN, 0);
  EXPECT_EQ(view->GetScrollPosition(), CPoint(20, 15));
  view->ScrollToPosition(CPoint(30, 45));
  EXPECT_EQ(view->GetScrollPosition(), CPoint(30, 45));
  Pump();
  CPoint moved = FindRed(view);
  CRect childRect;
  child.GetWindowRect(&childRect);
  view->ScreenToClient(&childRect);
  EXPECT_EQ(moved, CPoint(70, 55));
  EXPECT_EQ(childRect.TopLeft(), CPoint(50 - 30, 60 - 45));
  EXPECT_EQ(red - moved, CPoint(50, 60) - childRect.TopLeft());

  // The viewport origin follows the position.
  CClientDC dc(view);
  view->OnPrepareDC(&dc);
  CPoint logical(0, 0);
  dc.DPtoLP(&logical);
  EXPECT_EQ(logical, CPoint(30, 45));

  // Beyond the end stops at the end.
  view->ScrollToPosition(CPoint(100000, 100000));
  CRect client;
  view->GetClientRect(&client);
  EXPECT_EQ(view->GetScrollPosition(), CPoint(2000 - client.Width(), 1500 - client.Height()));
  frame->DestroyWindow();
}

}  // namespace
