// Moving the view without changing the display: Ctrl with an arrow key pans by one step while the
// plain arrows nudge the selection; an object brought to the middle of the view and selected; a
// named view shown by its name. None of them is an undo step.
#include "CanvasInputFixture.h"
#include "graph/ViewMark.h"
#include "ViewWndTestPeer.h"

namespace {

using ViewStepsTest = CanvasInputTest;

TEST_F(ViewStepsTest, CtrlArrowsPanOneStepAndArrowsNudge) {
  CBaseObj* rect = Work(0);
  CViewWndTestPeer::SelectSingleObject(*canvas_, rect);
  canvas_->SetFocus();
  Pump();
  const double scale = Scale();
  struct Case {
    int key;
    double dx, dy;  // of the view's centre, in pixels
  } cases[] = {{VK_LEFT, 10, 0}, {VK_RIGHT, -10, 0}, {VK_UP, 0, -10}, {VK_DOWN, 0, 10}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    const CFPoint view = ViewCentre();
    const CFRect was = rect->GetPosition(0);
    Key(c.key, true);
    EXPECT_NEAR(ViewCentre().x - view.x, c.dx * scale, 1e-9);
    EXPECT_NEAR(ViewCentre().y - view.y, c.dy * scale, 1e-9);
    EXPECT_DOUBLE_EQ(rect->GetPosition(0).left, was.left) << "the selection stays";
    EXPECT_EQ(CViewWndTestPeer::History(*canvas_).GetCount(), 0);
  }
  const CFPoint view = ViewCentre();
  const CFRect was = rect->GetPosition(0);
  Key(VK_RIGHT);
  EXPECT_GT(rect->GetPosition(0).left, was.left) << "a plain arrow nudges";
  EXPECT_DOUBLE_EQ(ViewCentre().x, view.x);
  EXPECT_EQ(CViewWndTestPeer::History(*canvas_).GetCount(), 1);
}

TEST_F(ViewStepsTest, AnObjectComesToTheMiddleAndANamedViewIsShownByName) {
  CBaseObj* target = FirstOfShape(SHAPE_ELLIPSE);
  ASSERT_NE(target, nullptr);
  const double scale = Scale();
  canvas_->CentreOnObject(target, 1);
  const CFRect view = canvas_->GetGraphGUI()->GetMapExtent();
  EXPECT_NEAR(view.CenterPoint().x, Centre(target).x, scale);
  EXPECT_NEAR(view.CenterPoint().y, Centre(target).y, scale);
  EXPECT_EQ(Selected(), std::vector<CBaseObj*>{target});
  EXPECT_DOUBLE_EQ(Scale(), scale) << "the zoom stays";
  canvas_->DeselectAll();
  canvas_->CentreOnObject(Work(0), 0);
  EXPECT_TRUE(Selected().empty()) << "without select nothing is selected";
  EXPECT_EQ(CViewWndTestPeer::History(*canvas_).GetCount(), 0);

  CFRect named(100, 50, 300, 150);
  graph_->AddVWMark("主变区", named);
  for (const char* none : {"", "无此视野"}) {
    const CFPoint before = ViewCentre();
    canvas_->ShowNamedView(none);
    EXPECT_DOUBLE_EQ(ViewCentre().x, before.x) << none;
  }
  canvas_->ShowNamedView("主变区");
  const CFRect shown = canvas_->GetGraphGUI()->GetMapExtent();
  EXPECT_NEAR(shown.CenterPoint().x, 200, Scale());
  EXPECT_NEAR(shown.CenterPoint().y, 100, Scale());
  EXPECT_GE(shown.Width(), 200 - Scale());
  EXPECT_GE(shown.Height(), 100 - Scale());
}

}  // namespace
