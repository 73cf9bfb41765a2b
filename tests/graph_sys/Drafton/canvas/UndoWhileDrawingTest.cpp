// Undo and redo by their keys while something is under way on the canvas: the tool still chosen
// with its snap mark shown, a figure's points entered, a drag carrying the selection. The step is
// taken, what was under way is given up without leaving feedback behind, the chosen tool stays,
// and the canvas shows at once what a repaint of it shows.
#include <functional>
#include <string>
#include <vector>

#include "CanvasInputFixture.h"
#include "NetworkFixture.h"
#include "ViewWndTestPeer.h"

namespace {

class UndoWhileDrawingTest : public CanvasInputTest {
 protected:
  void TearDown() override {
    CanvasInputTest::TearDown();
    g_SymLib.Empty();
  }
  // A rectangle drawn with the rectangle tool by two clicks; the tool stays chosen (a canvas made
  // for a comparison turns continuous creation off).
  CBaseObj* DrawRectangle() {
    g_EditorDefaults.m_bContinuousCreate = 1;
    canvas_->SetDrawTool(4);
    const int before = WorkObjects()->GetListLen();
    Click(kCorner1);
    Move(CPoint(320, 270));
    Click(kCorner2);
    EXPECT_EQ(WorkObjects()->GetListLen(), before + 1);
    return WorkObjects()->GetListLen() > before ? Work(before) : nullptr;
  }

  // Pixels where the canvas as shown differs from the same canvas repainted whole.
  int DifferenceFromRepaint(const std::string& what) {
    const compat::PixelSurface shown = Shot();
    canvas_->RedrawAll();
    const compat::PixelSurface repainted = Shot();
    int differing = 0;
    for (int y = 0; y < kHeight; ++y) {
      for (int x = 0; x < kWidth; ++x) differing += shown.GetPixel(x, y) != repainted.GetPixel(x, y);
    }
    if (differing) {
      KeepPng(shown, what + ".shown");
      KeepPng(repainted, what + ".repainted");
    }
    return differing;
  }

  bool NothingUnderWay() {
    return CViewWndTestPeer::CreateStep(*canvas_) == 0 && CViewWndTestPeer::PolyHead(*canvas_) == nullptr &&
           CViewWndTestPeer::RubberPts(*canvas_) == nullptr && !CViewWndTestPeer::RubberShown(*canvas_) &&
           !CViewWndTestPeer::SnapMarkShown(*canvas_) && !HoldsMouse();
  }

  const CPoint kCorner1{300, 250};
  const CPoint kCorner2{360, 285};
};

TEST_F(UndoWhileDrawingTest, TheStepIsTakenWhateverIsUnderWayAndTheToolStays) {
  struct Case {
    const char* what;
    // Puts it under way; target is an object of the display to snap to or carry.
    std::function<void(CBaseObj* target)> underWay;
    int toolAfter;  // the tool chosen once the step is taken
  };
  // The palette offers a device symbol, for the device tool.
  DeviceSymbol symbol;
  symbol.Install();
  host_.symbolClass = symbol.classId;
  host_.symbolId = symbol.symbolId;
  const std::vector<Case> cases = {
      {"the tool still chosen, its snap mark on the new rectangle",
       [&](CBaseObj* target) {
         CFRect r = target->GetObjectRect();
         Move(ClientOf(CFPoint(r.right, r.bottom)) + CPoint(1, 1));
         ASSERT_TRUE(CViewWndTestPeer::SnapMarkShown(*canvas_));
       },
       4},
      {"the next rectangle's first corner entered",
       [&](CBaseObj*) {
         Click(CPoint(150, 260));
         Move(CPoint(200, 280));
         ASSERT_EQ(CViewWndTestPeer::CreateStep(*canvas_), 1);
       },
       4},
      {"a polyline's points entered",
       [&](CBaseObj*) {
         canvas_->SetDrawTool(2);
         Click(CPoint(150, 250));
         Click(CPoint(200, 280));
         Move(CPoint(240, 260));
         ASSERT_EQ(CViewWndTestPeer::CreateStep(*canvas_), 2);
       },
       2},
      {"the link line of the device-then-link sequence",
       [&](CBaseObj*) {
         // The device tool's click on the link node starts a link line from it.
         canvas_->SetDrawTool(258);
         const int objects = WorkObjects()->GetListLen();
         Click(ClientOf(Centre(FirstOfShape(SHAPE_LINKNODE))));
         Move(CPoint(200, 280));
         ASSERT_EQ(CViewWndTestPeer::CreateStep(*canvas_), 1);
         ASSERT_EQ(WorkObjects()->GetListLen(), objects) << "no device placed yet";
       },
       258},
      {"a drag carrying the selection",
       [&](CBaseObj* target) {
         canvas_->SetDrawTool(0);
         Key(VK_ESCAPE);
         canvas_->DeselectAll();
         canvas_->RedrawAll();
         Click(EdgeOf(target));
         Press(EdgeOf(target));
         Release(EdgeOf(target));
         Move(EdgeOf(target) + CPoint(20, -15));
         ASSERT_TRUE(HoldsMouse()) << "the selection is carried";
       },
       0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string tag = "case" + std::to_string(&c - cases.data());
    const int objects = WorkObjects()->GetListLen();
    CBaseObj* drawn = DrawRectangle();
    ASSERT_NE(drawn, nullptr);
    const CFRect where = drawn->GetObjectRect();
    ASSERT_NO_FATAL_FAILURE(c.underWay(drawn));

    Key('Z', true);
    EXPECT_EQ(WorkObjects()->GetListLen(), objects) << "the rectangle was not taken back";
    EXPECT_TRUE(NothingUnderWay());
    EXPECT_EQ(host_.drawTool, c.toolAfter) << "the tool the palette shows";
    EXPECT_EQ(DifferenceFromRepaint(tag + ".undone"), 0);
    EXPECT_EQ(DifferenceFromFresh(tag + ".undone-fresh"), 0);

    // Under way again, on an object of the display, before the redo.
    ASSERT_NO_FATAL_FAILURE(c.underWay(Work(0)));
    Key('D', true);
    ASSERT_EQ(WorkObjects()->GetListLen(), objects + 1) << "the rectangle did not come back";
    EXPECT_EQ(Work(objects), drawn);
    EXPECT_EQ(drawn->GetObjectRect().left, where.left);
    EXPECT_TRUE(NothingUnderWay());
    EXPECT_LT(CViewWndTestPeer::SelList(*canvas_).Find(drawn), 0) << "the redo selects nothing";
    EXPECT_EQ(DifferenceFromRepaint(tag + ".redone"), 0);
    EXPECT_EQ(DifferenceFromFresh(tag + ".redone-fresh"), 0);

    // The step stays on the history; the next one goes back to where this case began.
    Key('Z', true);
    CViewWndTestPeer::History(*canvas_).Clear();
    canvas_->SetDrawTool(0);
  }
}

}  // namespace
