// Blinking objects in a headless window, paced by window timers on the message clock that the
// test runs forward.
#include <gtest/gtest.h>

#include <memory>

#include "SampleDisplay.h"
#include "TempRoot.h"
#include "ViewWindow.h"
#include "compat/wnd/message_clock.h"
#include "graph/Global.h"
#include "graph/RunPath.h"

namespace {

constexpr COLORREF kEllipseFill = RGB(200, 200, 255);
constexpr COLORREF kRectFill = RGB(255, 200, 200);

// Highlighting inverts the pixels, so the expected colour follows from the fill: (200, 200, 255)
// becomes (55, 55, 0).
COLORREF Inverted(COLORREF c) { return RGB(255 - GetRValue(c), 255 - GetGValue(c), 255 - GetBValue(c)); }

class ViewHighLight : public ::testing::Test {
 protected:
  void SetUp() override {
    SetRunPath(root_.Path().c_str());
    // Time now passes only through AdvanceMessageClock. It is set before the window exists, so
    // that no blink timer runs on real time.
    compat::UseManualMessageClock();
    graph_ = BuildSampleDisplay();
    window_ = std::make_unique<ViewWindow>(800, 600);
    window_->Show(graph_.get());
    window_->m_view.ZoomAll();
    // The picture before any blinking, against which the tests check that the end of a highlight
    // leaves no trace.
    shown_ = window_->Shot();
    ellipse_ = ObjectAt(310, 50);
    rect_ = ObjectAt(70, 30);
    ASSERT_NE(ellipse_, nullptr);
    ASSERT_NE(rect_, nullptr);
    ellipseAt_ = ClientOf(310, 50);
    rectAt_ = ClientOf(70, 30);
  }
  void TearDown() override {
    // The highlight state is shared by all views, so it is ended first. The window goes next,
    // before the display it shows, and only then is the normal clock restored.
    window_->m_view.StopHighLighObject();
    window_.reset();
    graph_.reset();
    compat::UseSteadyMessageClock();
    SetRunPath("");
  }
  CBaseObj* ObjectAt(double x, double y) {
    // The found list is freed here, but the object belongs to the display and stays valid as long
    // as that does.
    std::unique_ptr<CEasyList> found(graph_->CircleSelect(CFPoint(x, y), 1, 0, 0));
    return found && found->GetListLen() > 0 ? static_cast<CBaseObj*>(found->GetNth(0)) : nullptr;
  }
  CPoint ClientOf(double x, double y) {
    CFPoint world(x, y);
    CPoint client;
    window_->m_view.MapToClient(&world, &client);
    return client;
  }
  void Blink(CBaseObj* obj, UINT count, UINT period) {
    // The list is gone when this method returns, while the blinking goes on, so only the objects
    // themselves have to stay alive.
    CEasyList list;
    list.AddLast(obj);
    window_->m_view.HighLightObject(&list, RGB(255, 0, 0), count, period);
  }
  // Runs the message clock forward and lets the window's thread handle what became due.
  COLORREF After(unsigned ms, CPoint at) {
    compat::AdvanceMessageClock(ms);
    return ColourAt(window_->Shot(), at.x, at.y);
  }

  TempRoot root_;
  std::unique_ptr<CVGGraph> graph_;
  std::unique_ptr<ViewWindow> window_;
  compat::PixelSurface shown_{1, 1};
  CBaseObj* ellipse_ = nullptr;
  CBaseObj* rect_ = nullptr;
  CPoint ellipseAt_, rectAt_;
};

}  // namespace

TEST_F(ViewHighLight, CountedBlinkingEndsWithARepaint) {
  // The highlight colour replaces this global value while it runs, and the end of the highlight
  // must put it back.
  const COLORREF fresh = CGlobal::m_FreshColor;
  Blink(ellipse_, 3, 500);
  EXPECT_EQ(CGlobal::m_FreshColor, RGB(255, 0, 0)) << "the highlight colour while it runs";
  EXPECT_EQ(ColourAt(window_->Shot(), ellipseAt_.x, ellipseAt_.y), Inverted(kEllipseFill));
  // One millisecond before the first half of 500 ms is over the object is still inverted; the next
  // step reaches 500 exactly.
  EXPECT_EQ(After(499, ellipseAt_), Inverted(kEllipseFill));
  EXPECT_EQ(After(1, ellipseAt_), kEllipseFill) << "restored after the first half";
  // Each further cycle is 500 ms inverted and 500 ms restored, so three cycles end 500 + 2 * 1000
  // = 2500 ms after the first check.
  for (int cycle = 2; cycle <= 3; ++cycle) {
    EXPECT_EQ(After(500, ellipseAt_), Inverted(kEllipseFill)) << cycle;
    ASSERT_TRUE(CGraphGUI::IsHighLightRunning());
    EXPECT_EQ(After(500, ellipseAt_), kEllipseFill) << cycle;
  }
  EXPECT_FALSE(CGraphGUI::IsHighLightRunning());
  EXPECT_EQ(CGlobal::m_FreshColor, fresh);
  EXPECT_EQ(DifferentPixels(shown_, window_->Shot()), 0) << "the window equals the memory image";
  EXPECT_EQ(After(5000, ellipseAt_), kEllipseFill) << "no further blinking";
}

TEST_F(ViewHighLight, PeriodIsLimitedAndEndlessBlinkingStops) {
  const COLORREF fresh = CGlobal::m_FreshColor;
  Blink(ellipse_, static_cast<UINT>(-1), 5000);
  // The requested 5000 ms are cut to 2000, and the steps below count in that period.
  EXPECT_EQ(CGraphGUI::GetHighLightPeriod(), 2000u);
  EXPECT_EQ(After(1999, ellipseAt_), Inverted(kEllipseFill));
  EXPECT_EQ(After(1, ellipseAt_), kEllipseFill);
  // 20 changes are an even number, so the object is in its normal state afterwards and the next
  // 2000 ms invert it. The shot in each round lets the due timer run.
  for (int i = 0; i < 20; ++i) compat::AdvanceMessageClock(2000), window_->Shot();
  EXPECT_TRUE(CGraphGUI::IsHighLightRunning()) << "-1 blinks without end";
  EXPECT_EQ(After(2000, ellipseAt_), Inverted(kEllipseFill));
  window_->m_view.StopHighLighObject();
  EXPECT_FALSE(CGraphGUI::IsHighLightRunning());
  EXPECT_EQ(CGlobal::m_FreshColor, fresh);
  EXPECT_EQ(DifferentPixels(shown_, window_->Shot()), 0) << "repainted at once";
}

TEST_F(ViewHighLight, NewHighLightEndsTheRunningOneAndEmptyListChangesNothing) {
  Blink(ellipse_, static_cast<UINT>(-1), 500);
  CEasyList empty;
  // An empty list is not taken as a request to stop: the running highlight goes on and keeps its
  // red, not the blue passed here.
  window_->m_view.HighLightObject(&empty, RGB(0, 0, 255), 1, 100);
  EXPECT_TRUE(CGraphGUI::IsHighLightRunning());
  EXPECT_EQ(CGlobal::m_FreshColor, RGB(255, 0, 0));
  // Only one highlight runs at a time, so starting this one first restores the ellipse.
  Blink(rect_, 1, 500);
  const compat::PixelSurface shot = window_->Shot();
  EXPECT_EQ(ColourAt(shot, ellipseAt_.x, ellipseAt_.y), kEllipseFill) << "the first one is repainted";
  EXPECT_EQ(ColourAt(shot, rectAt_.x, rectAt_.y), Inverted(kRectFill));
  // A count of 1 is a single inverted half, so the highlight is over after 500 ms.
  EXPECT_EQ(After(500, rectAt_), kRectFill);
  EXPECT_FALSE(CGraphGUI::IsHighLightRunning());
}

TEST_F(ViewHighLight, ClosingWhileBlinkingEndsIt) {
  const COLORREF fresh = CGlobal::m_FreshColor;
  Blink(ellipse_, static_cast<UINT>(-1), 500);
  graph_->ClosePic();
  EXPECT_FALSE(CGraphGUI::IsHighLightRunning()) << "the document's views end their highlight first";
  EXPECT_EQ(CGlobal::m_FreshColor, fresh);
  // Runs the clock on for four more periods, in which a timer left over would fire on the closed
  // display.
  for (int i = 0; i < 4; ++i) compat::AdvanceMessageClock(500), window_->Shot();

  auto other = BuildSampleDisplay();
  // The window must switch to the new display first, because the assignment below destroys the old
  // one.
  window_->Show(other.get());
  graph_ = std::move(other);
  // The earlier pointer belonged to the destroyed display. ObjectAt searches graph_, so this has
  // to follow the assignment.
  ellipse_ = ObjectAt(310, 50);
  Blink(ellipse_, static_cast<UINT>(-1), 500);
  window_->m_view.Close();
  EXPECT_FALSE(CGraphGUI::IsHighLightRunning());
  // The display is destroyed while the window lives on; closing the view beforehand ended the
  // blinking, so the remaining periods find nothing to draw.
  graph_.reset();
  for (int i = 0; i < 4; ++i) compat::AdvanceMessageClock(500), window_->Shot();
}
