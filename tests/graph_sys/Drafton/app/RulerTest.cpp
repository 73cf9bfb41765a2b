// The rulers around the editing view, drawn on pixels: ticks and numbers per zoom and scroll, the
// show and hide rule, the mouse marker and the gaps between the panes.
#include "Drafton/Rulers.h"
#include "EditorFixture.h"
#include "ObjectCommandsFixture.h"

#include <vector>

namespace editortest {
namespace {

constexpr COLORREF kGrey = RGB(192, 192, 192);

STRUCT_RULERINFO Info(int kind, float zoom, CPoint scroll = CPoint(0, 0), CPoint pos = CPoint(0, 0)) {
  STRUCT_RULERINFO info;
  info.nKind = kind;
  info.ptScroll = scroll;
  info.ptPos = pos;
  info.sizeScroll = CSize(1000, 800);
  info.fScale = zoom;
  return info;
}

class RulerTest : public EditorTest {
 protected:
  struct PixelSurfaceRead {
    int width = 0;
    std::vector<COLORREF> pixels;
    COLORREF At(int x, int y) const { return pixels.at(static_cast<size_t>(y * width + x)); }
    // First row (from the top) where column x turns black and stays black to the bottom.
    int TickTop(int x, int height) const {
      int top = height;
      while (top > 0 && At(x, top - 1) == RGB(0, 0, 0)) --top;
      return top;
    }
  };

  CRulerPaneSplitter& Splitter() { return Frame()->m_wndSplitter; }

  // Draws `ruler` sized `length` x 16 (turned for the vertical one) into a grey picture.
  PixelSurfaceRead Draw(CRulerView* ruler, int length) {
    const bool horizontal = ruler->GetRulerType() == CRulerView::kHorizontal;
    const CSize size = horizontal ? CSize(length, 16) : CSize(16, length);
    ruler->MoveWindow(0, 0, size.cx, size.cy, FALSE);
    CClientDC screen(ruler);
    CDC dc;
    dc.CreateCompatibleDC(&screen);
    CBitmap bitmap;
    bitmap.CreateCompatibleBitmap(&screen, size.cx, size.cy);
    CBitmap* old = dc.SelectObject(&bitmap);
    dc.FillSolidRect(0, 0, size.cx, size.cy, kGrey);
    ruler->OnDraw(&dc);
    PixelSurfaceRead read;
    read.width = size.cx;
    for (int y = 0; y < size.cy; ++y)
      for (int x = 0; x < size.cx; ++x) read.pixels.push_back(dc.GetPixel(x, y));
    dc.SelectObject(old);
    return read;
  }

};

TEST_F(RulerTest, TicksAndNumbersFollowZoomAndScroll) {
  ASSERT_TRUE(Start());
  ASSERT_TRUE(Frame()->HasRulers());
  CRulerView* ruler = Splitter().HorizontalRuler();
  ASSERT_NE(ruler, nullptr);

  struct Case {
    float zoom;
    int scroll;
    int x;        // a column of the ruler
    int tickTop;  // where its tick starts (16: no tick)
  } cases[] = {
      {1.0f, 0, 100, 0},   {1.0f, 0, 1000, 0},  {1.0f, 0, 10, 10},  {1.0f, 0, 5, 12},   {1.0f, 0, 7, 16},
      {1.0f, 30, 70, 0},   {1.0f, 30, 100, 10}, {1.0f, 30, 101, 16}, {2.0f, 0, 200, 0},  {2.0f, 0, 100, 10}, {2.0f, 0, 2000, 0},
      {2.0f, 0, 10, 12},   {0.1f, 0, 10, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "zoom " << c.zoom << " scroll " << c.scroll << " x " << c.x);
    ruler->UpdateRulersInfo(Info(0, c.zoom, CPoint(c.scroll, 0)));
    const auto read = Draw(ruler, 2100);
    EXPECT_EQ(read.TickTop(c.x, 16), c.tickTop);
  }

  // Numbers end at their tick; the ruler beyond the zoomed document keeps its background.
  ruler->UpdateRulersInfo(Info(0, 1.0f));
  auto read = Draw(ruler, 2100);
  int inked = 0;
  for (int x = 80; x < 100; ++x)
    for (int y = 0; y < 10; ++y) inked += read.At(x, y) == RGB(0, 0, 0);
  EXPECT_GT(inked, 0) << "the number 100 left of its tick";
  for (int y = 0; y < 16; ++y) EXPECT_EQ(read.At(101, y) == RGB(0, 0, 0), false) << y;
  EXPECT_EQ(read.At(1001, 15), kGrey);
  EXPECT_EQ(read.At(999, 0), RGB(255, 255, 255));
  ruler->UpdateRulersInfo(Info(0, 2.0f));
  read = Draw(ruler, 2100);
  EXPECT_EQ(read.At(2001, 15), kGrey);
  EXPECT_EQ(read.At(1999, 0), RGB(255, 255, 255));

  // At zoom 0.1 the 10-unit pass steps one pixel and the 5-unit pass (no whole pixel) draws nothing.
  ruler->UpdateRulersInfo(Info(0, 0.1f));
  read = Draw(ruler, 2100);
  for (int x = 1; x <= 100; ++x) EXPECT_EQ(read.At(x, 15), RGB(0, 0, 0)) << x;
  EXPECT_EQ(read.At(101, 15), kGrey);

  // The vertical ruler: ticks run across, from the left.
  CRulerView* left = Splitter().VerticalRuler();
  left->UpdateRulersInfo(Info(0, 1.0f));
  read = Draw(left, 900);
  for (int x = 0; x < 16; ++x) EXPECT_EQ(read.At(x, 100), RGB(0, 0, 0)) << x;
  EXPECT_EQ(read.At(9, 10), RGB(255, 255, 255));
  EXPECT_EQ(read.At(10, 10), RGB(0, 0, 0));
  EXPECT_EQ(read.At(8, 801), kGrey);
}

TEST_F(RulerTest, RulersHideBelowZoomOneAndComeBackOnlyWhileWanted) {
  ASSERT_TRUE(Start());
  ASSERT_TRUE(Frame()->HasRulers());
  CRulerPaneSplitter& split = Splitter();
  auto rowHeight = [&] {
    split.RecalcLayout();
    CRect rect;
    split.GetPane(0, 1)->GetWindowRect(&rect);
    return rect.Height();
  };
  Frame()->ShowRulers(TRUE);
  EXPECT_EQ(rowHeight(), 16);
  struct Step {
    BOOL wanted;  // -1: the user does not switch
    float zoom;
    int height;
  } steps[] = {{-1, 0.5f, 0}, {-1, 1.0f, 16}, {FALSE, 1.0f, 0}, {-1, 2.0f, 0}, {TRUE, 0.5f, 0}, {-1, 1.5f, 16}};
  for (const Step& s : steps) {
    if (s.wanted != -1) Frame()->ShowRulers(s.wanted);
    Frame()->UpdateRulersInfo(Info(0, s.zoom));
    EXPECT_EQ(rowHeight(), s.height) << "zoom " << s.zoom;
  }
}

TEST_F(RulerTest, TheMarkerStaysWithinTheDocumentAndTheGapsIgnoreTheMouse) {
  ASSERT_TRUE(Start());
  ASSERT_TRUE(Frame()->HasRulers());
  CRulerPaneSplitter& split = Splitter();
  Frame()->ShowRulers(TRUE);
  Frame()->UpdateRulersInfo(Info(0, 1.0f));
  CRulerView* ruler = split.HorizontalRuler();
  struct Move {
    CPoint pos;
    int markerX;
  } moves[] = {{CPoint(50, 40), 50}, {CPoint(1001, 40), 50}, {CPoint(1000, 40), 1000}, {CPoint(5000, 0), 1000}};
  for (const Move& m : moves) {
    Frame()->UpdateRulersInfo(Info(3, 1.0f, CPoint(0, 0), m.pos));
    EXPECT_EQ(ruler->GetMarker().x, m.markerX);
  }

  split.RecalcLayout();
  CRect view;
  split.GetPane(1, 1)->GetWindowRect(&view);
  split.ScreenToClient(&view);
  const CPoint gap(view.left - 1, view.top + 40);
  split.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(gap.x, gap.y));
  split.SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(gap.x + 60, gap.y));
  split.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(gap.x + 60, gap.y));
  EXPECT_EQ(CWnd::GetCapture(), nullptr);
  CRect after;
  split.GetPane(1, 1)->GetWindowRect(&after);
  split.ScreenToClient(&after);
  EXPECT_EQ(after, view);
}

// The pointer moved over a canvas of the editor: each ruler shows one inverted line at the
// pointer's place on the editing view's scale (where the ruler draws that place's tick), and the
// line goes with the pointer to its next place.
class RulerMarkerTest : public ObjectCommandsTest {
 protected:
  compat::PixelSurface RulerPixels(CRulerView* ruler) {
    Pump();
    compat::PixelSurface shot(1, 1);
    EXPECT_TRUE(compat::CaptureWindow(ruler->m_hWnd, shot));
    return shot;
  }
  // The columns (horizontal ruler) or rows (vertical) where two pictures of a ruler differ.
  static std::vector<int> Changed(const compat::PixelSurface& a, const compat::PixelSurface& b, bool horizontal) {
    std::vector<int> out;
    const int length = horizontal ? a.Width() : a.Height();
    const int across = horizontal ? a.Height() : a.Width();
    for (int i = 0; i < length; ++i) {
      int differing = 0;
      for (int j = 0; j < across; ++j) {
        const int x = horizontal ? i : j, y = horizontal ? j : i;
        differing += a.GetPixel(x, y) != b.GetPixel(x, y);
      }
      if (differing == across) out.push_back(i);
    }
    return out;
  }
};

TEST_F(RulerMarkerTest, TheMarkerFollowsThePointerOverTheCanvas) {
  StartWithEmptyWindow();
  CRulerPaneSplitter& split = Frame()->m_wndSplitter;
  CRulerView* rulers[] = {split.HorizontalRuler(), split.VerticalRuler()};
  for (CRulerView* ruler : rulers) {
    ASSERT_NE(nullptr, ruler);
    ruler->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
  }
  const compat::PixelSurface plain[] = {RulerPixels(rulers[0]), RulerPixels(rulers[1])};
  ASSERT_GT(plain[0].Width(), 100);
  ASSERT_GT(plain[1].Height(), 100);
  for (CPoint client : {CPoint(60, 50), CPoint(230, 170)}) {
    SCOPED_TRACE(testing::Message() << client.x << "," << client.y);
    Run(Line("move", client));
    CPoint inView = ScreenOf(client);
    View()->ScreenToClient(&inView);
    for (int r = 0; r < 2; ++r) {
      const bool horizontal = r == 0;
      const int along = horizontal ? inView.x : inView.y;
      const compat::PixelSurface now = RulerPixels(rulers[r]);
      EXPECT_EQ(std::vector<int>{along}, Changed(plain[r], now, horizontal)) << (horizontal ? "horizontal" : "vertical");
    }
  }
  ASSERT_TRUE(compat::SaveScreenPng(Picture("ruler-marker.png").c_str()));
}

}  // namespace
}  // namespace editortest
