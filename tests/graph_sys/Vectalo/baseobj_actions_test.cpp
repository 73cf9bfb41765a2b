// Run-time actions of the root display object: the saved first look, the ACT_ actions, integer
// position actions, pressing, and colour and refresh state taken from the outermost group.
#include <gtest/gtest.h>

#include <ostream>

#include "graph/BaseObj.h"
#include "graph/BrushStyle.h"

namespace {

// The constructor writes the shape code directly, so one plain class can stand in for a rectangle,
// a polyline or a container.
class ActionsShape : public CBaseObj {
 public:
  explicit ActionsShape(OBJECT_SHAPE shape = SHAPE_RECT) { m_nObjectShape = shape; }
};

// A filled shape keeps a brush, so colour actions on the brush reach it.
class FilledShape : public ActionsShape {
 public:
  // The brush goes out and comes in by value, so a colour action has to read it, change the copy
  // and set it back for m_brush to change.
  void GetBrushStyle(CBrushStyle& brush) override { brush = m_brush; }
  void SetBrushStyle(CBrushStyle brush) override { m_brush = brush; }
  CBrushStyle m_brush;
};

void ExpectRect(const CFRect& actual, double l, double t, double r, double b) {
  EXPECT_NEAR(actual.left, l, 1e-9);
  EXPECT_NEAR(actual.top, t, 1e-9);
  EXPECT_NEAR(actual.right, r, 1e-9);
  EXPECT_NEAR(actual.bottom, b, 1e-9);
}

// The order matters: a restore with nothing saved, a save, three changes, a second save, then a
// restore. If the second save replaced the first, the moved rectangle, the angle 45 and the colour
// 0xFF would come back.
TEST(BaseObjSavedStateTest, FirstSavedLookStaysTheReference) {
  ActionsShape shape;
  shape.SetObjectRect(CFRect(0, 0, 10, 10));
  shape.RestoreObjectInfo();  // nothing saved: no change
  ExpectRect(shape.GetObjectRect(), 0, 0, 10, 10);
  EXPECT_EQ(shape.hasSavedObjectInfo(), 0);

  shape.SaveObjectInfo();
  shape.MoveObject(CFSize(5, 5));
  shape.SetRotateAngle(45);
  shape.GetLineStyle().m_color = 0xFF;
  shape.SaveObjectInfo();  // does not replace the first look
  shape.RestoreObjectInfo();
  ExpectRect(shape.GetObjectRect(), 0, 0, 10, 10);
  EXPECT_EQ(shape.GetRotateAngle(), 0);
  EXPECT_EQ(shape.GetLineStyle().m_color, 0u);
  // Restoring does not use up the saved look; it is still reported afterwards.
  EXPECT_EQ(shape.hasSavedObjectInfo(), 1);
}

// An action's mode and factor k, with the rectangle expected when it starts from (0, 0, 100, 40).
struct SizeCase {
  int mode;
  double k;
  double l, t, r, b;
};
// GoogleTest finds this by argument lookup and prints the failing mode and factor instead of raw
// bytes.
void PrintTo(const SizeCase& c, std::ostream* os) { *os << "mode " << c.mode << " k " << c.k; }


class BaseObjActChangeSizeTest : public ::testing::TestWithParam<SizeCase> {};

TEST_P(BaseObjActChangeSizeTest, ShrinksTowardTheChosenEdge) {
  ActionsShape shape;
  shape.SetObjectRect(CFRect(0, 0, 100, 40));
  shape.ACT_ChangeSize(GetParam().mode, GetParam().k);
  ExpectRect(shape.GetObjectRect(), GetParam().l, GetParam().t, GetParam().r, GetParam().b);
}

INSTANTIATE_TEST_SUITE_P(Modes, BaseObjActChangeSizeTest,
                         ::testing::Values(SizeCase{0, 0.5, 0, 0, 50, 40}, SizeCase{1, 0.5, 50, 0, 100, 40},
                                           SizeCase{2, 0.25, 0, 30, 100, 40}, SizeCase{3, 0.25, 0, 0, 100, 10},
                                           SizeCase{4, 0.5, 25, 0, 75, 40}, SizeCase{5, 0.5, 0, 10, 100, 30},
                                           SizeCase{0, 1.5, 0, 0, 100, 40}, SizeCase{0, -0.1, 0, 0, 100, 40},
                                           SizeCase{6, 0.5, 0, 0, 100, 40}));

TEST(BaseObjActionTest, ColourAndPosition) {
  FilledShape shape;
  shape.SetObjectRect(CFRect(0, 0, 10, 10));
  shape.ACT_ChangeColor(0, 0x112233);
  shape.ACT_ChangeColor(1, 0x445566);
  // Selector 2 reaches neither colour: the line still has the value from selector 0 and the brush
  // the one from selector 1.
  shape.ACT_ChangeColor(2, 0x778899);
  EXPECT_EQ(shape.GetLineStyle().m_color, 0x112233u);
  EXPECT_EQ(shape.m_brush.m_color, 0x445566u);
  // Mode 1 with 10 lowers both y values by 10, mode 0 with 3 raises both x values by 3, and mode 2
  // moves nothing.
  shape.ACT_ChangePos(1, 10);
  ExpectRect(shape.GetObjectRect(), 0, -10, 10, 0);
  shape.ACT_ChangePos(0, 3);
  ExpectRect(shape.GetObjectRect(), 3, -10, 13, 0);
  shape.ACT_ChangePos(2, 3);
  ExpectRect(shape.GetObjectRect(), 3, -10, 13, 0);
}

TEST(BaseObjActionTest, AngleAboutCentreOrCorner) {
  ActionsShape shape;
  shape.SetObjectRect(CFRect(0, 0, 10, 20));
  // Mode 1 sets the angle and leaves the rectangle in place, which is a turn about its own centre.
  shape.ACT_ChangeAngle(1, 45);
  EXPECT_EQ(shape.GetRotateAngle(), 45);
  ExpectRect(shape.GetObjectRect(), 0, 0, 10, 20);

  // No end points: the centre (5, 10) turns about (left, top) = (0, 0) to (-10, 5).
  shape.ACT_ChangeAngle(0, 90);
  // The angle is absolute: 90 replaces the earlier 45 rather than adding to it. The 10 by 20 size
  // is kept about the new centre (-10, 5).
  EXPECT_EQ(shape.GetRotateAngle(), 90);
  ExpectRect(shape.GetObjectRect(), -15, -5, -5, 15);
}

// The length action itself is tested on the library's real lines (line_length_action_test.cpp).
TEST(BaseObjActionTest, LengthLeavesObjectsThatAreNotLinesAlone) {
  // The object is not a CBaseLine even when its shape code says polyline, so the code alone must
  // not make the action treat it as a line.
  for (OBJECT_SHAPE shape : {SHAPE_POLYLINE, SHAPE_RECT}) {
    ActionsShape notALine(shape);
    notALine.SetObjectRect(CFRect(0, 0, 100, 10));
    // A look is saved first, so that a missing one cannot be the reason nothing changes.
    notALine.SaveObjectInfo();
    notALine.ACT_ChangeLength(0, 0.5);
    ExpectRect(notALine.GetObjectRect(), 0, 0, 100, 10);
  }
}

TEST(BaseObjPositionActionTest, IntegerMovesRatioAndCentre) {
  ActionsShape shape;
  shape.SetObjectRect(CFRect(0, 0, 5, 5));
  // The target is the centre, with half the size taken in whole numbers: 5 / 2 gives 2, so left is
  // 10 - 2 = 8 and not 7.5.
  shape.MoveObjToPos(10, 10);
  ExpectRect(shape.GetObjectRect(), 8, 8, 13, 13);
  shape.MoveObjPos(-8, 2);
  ExpectRect(shape.GetObjectRect(), 0, 10, 5, 15);
  // Here the arguments stretch the rectangle: right grows by 5 and top drops by 3, while left and
  // bottom stay.
  shape.ChangeObjPos(5, 3);
  ExpectRect(shape.GetObjectRect(), 0, 7, 10, 15);
  // The size becomes 4 by 2. The flag 1 keeps the right edge, so left is 10 - 4 = 6; the flag 0
  // keeps top at 7.
  shape.ChangeObjRatio(4, 2, 1, 0);
  ExpectRect(shape.GetObjectRect(), 6, 7, 10, 9);
  // A negative width is refused and the rectangle stays.
  shape.ChangeObjRatio(-1, 2, 0, 0);
  ExpectRect(shape.GetObjectRect(), 6, 7, 10, 9);
}

TEST(BaseObjPositionActionTest, PressingMovesOnceAndReleasingRestoresExactly) {
  ActionsShape shape;
  // Fractional coordinates would show any rounding to whole numbers on the way back.
  shape.SetObjectRect(CFRect(0.25, 0.5, 10, 10));
  shape.SetObjPressed(1, -2);
  // A second press in a row is ignored: top is 0.5 - 2 = -1.5, not -3.5.
  shape.SetObjPressed(1, -2);
  ExpectRect(shape.GetObjectRect(), 0.25, -1.5, 10, 8);
  shape.SetObjPressed(0, -2);
  // Compared with == and not within a tolerance, since many presses must not make the object
  // drift.
  EXPECT_TRUE(shape.GetObjectRect() == CFRect(0.25, 0.5, 10, 10));
}

// The member sits two levels deep, and both it and the outer group get their own values, so an
// answer from the wrong level would show.
TEST(BaseObjRuntimeColourTest, MembersAnswerWithTheOutermostGroup) {
  ActionsShape outer(SHAPE_CONTAINER);
  ActionsShape inner(SHAPE_CONTAINER);
  ActionsShape member;
  inner.SetParent(&outer);
  member.SetParent(&inner);
  member.SetRealSetColor(1, 0x0000FF);
  member.SetFreshFlag(1);
  outer.SetRealSetColor(1, 0x00FF00);
  outer.SetFreshFlag(2);
  COLORREF colour = 0;
  EXPECT_EQ(member.GetRealSetColor(colour), 1);
  EXPECT_EQ(colour, 0x00FF00u);
  EXPECT_EQ(member.GetFreshFlag(), 2);
  // With the outer colour switched off the member answers 0, although its own is still on: there
  // is no falling back to it.
  outer.SetRealSetColor(0, 0);
  EXPECT_EQ(member.GetRealSetColor(colour), 0);
}

TEST(BaseObjLabelTest, TextIsCopiedAndReplaced) {
  ActionsShape shape;
  std::string text = "电压";
  shape.SetLabelInfo(text.c_str());
  // Overwrites the caller's buffer; a label that had only kept the pointer would now start with
  // 'x'.
  text[0] = 'x';
  EXPECT_STREQ(shape.GetLabelContent(), "电压");
  // A null text removes the label, and the getter then gives null rather than an empty string.
  shape.SetLabelInfo(nullptr);
  EXPECT_EQ(shape.GetLabelContent(), nullptr);
  shape.SetLabelColor(0x123456);
  EXPECT_EQ(shape.GetLabelColor(), 0x123456u);
}

}  // namespace
