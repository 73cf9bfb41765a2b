// Geometry of the root display object: rotation, the rotated bounding box, overlap and hit tests at
// their edges, moving, sizing and zooming.
#include <gtest/gtest.h>

#include <ostream>
#include "graph/BaseObj.h"
#include "graph/Global.h"

namespace {

// Sets only the shape code, which is enough to get the rules for containers and link nodes from
// the base class.
class GeometryShape : public CBaseObj {
 public:
  explicit GeometryShape(OBJECT_SHAPE shape = SHAPE_RECT) { m_nObjectShape = shape; }
};

// Compares within 1e-9, since rotation through sine and cosine does not give exact numbers.
void ExpectGeometryRect(const CFRect& actual, double l, double t, double r, double b) {
  EXPECT_NEAR(actual.left, l, 1e-9);
  EXPECT_NEAR(actual.top, t, 1e-9);
  EXPECT_NEAR(actual.right, r, 1e-9);
  EXPECT_NEAR(actual.bottom, b, 1e-9);
}

// The first number of a pair is the angle set, the second the angle read back.
class BaseObjRotationTest : public ::testing::TestWithParam<std::pair<int, int>> {};

TEST_P(BaseObjRotationTest, StoresZeroTo359) {
  GeometryShape shape;
  // The setter takes a short, so the inputs must fit one; -32768 is the lowest.
  shape.SetRotateAngle(static_cast<short>(GetParam().first));
  EXPECT_EQ(shape.GetRotateAngle(), GetParam().second);
}

// Whole turns are dropped and negative angles brought up: 725 - 720 = 5 and -90 + 360 = 270. For
// -32768, 91 turns are 32760, which leaves -8 and so 352.
INSTANTIATE_TEST_SUITE_P(Angles, BaseObjRotationTest,
                         ::testing::Values(std::make_pair(-90, 270), std::make_pair(725, 5), std::make_pair(360, 0),
                                           std::make_pair(-720, 0), std::make_pair(359, 359),
                                           std::make_pair(-32768, 352)));

// The argument 1 asks for the bare box and 0 for the box with room for the line.
TEST(BaseObjPositionTest, BareUnrotatedAndGrownByTheLineWidth) {
  GeometryShape shape;
  shape.SetObjectRect(CFRect(10, 20, 110, 40));
  ExpectGeometryRect(shape.GetPosition(1), 10, 20, 110, 40);
  ExpectGeometryRect(shape.GetPosition(0), 10, 20, 110, 40);  // width 1: not grown
  shape.SetLineStyle(CLineStyle(0, 0, 3));
  // Each side moves out by the full width times the scale, not by half of it. The scale is read
  // from CGlobal, so the test holds whatever its value is.
  const double grow = 3 * CGlobal::basescale;
  ExpectGeometryRect(shape.GetPosition(0), 10 - grow, 20 - grow, 110 + grow, 40 + grow);
  ExpectGeometryRect(shape.GetPosition(1), 10, 20, 110, 40);
}

// A quarter turn swaps the sides: 100 by 20 about (50, 10) becomes 20 by 100 about the same point,
// from (40, -40) to (60, 60).
TEST(BaseObjPositionTest, RotatedBoxTurnsAboutItsCentre) {
  GeometryShape shape;
  shape.SetObjectRect(CFRect(0, 0, 100, 20));
  shape.SetRotateAngle(90);
  const CFRect box = shape.GetPosition(1);
  EXPECT_NEAR(box.Width(), 20, 1e-9);
  EXPECT_NEAR(box.Height(), 100, 1e-9);
  EXPECT_NEAR(box.CenterPoint().x, 50, 1e-9);
  EXPECT_NEAR(box.CenterPoint().y, 10, 1e-9);
}

// The member has no angle of its own; the turn comes entirely from its parent.
TEST(BaseObjPositionTest, ContainersRotateTheirMembersAndTheInverseUndoesIt) {
  GeometryShape group(SHAPE_CONTAINER);
  group.SetObjectRect(CFRect(0, 0, 20, 20));
  group.SetRotateAngle(90);
  GeometryShape member;
  member.SetObjectRect(CFRect(10, 10, 20, 20));
  member.SetParent(&group);

  CFPoint points[1] = {CFPoint(20, 15)};
  // A null output array means the points are changed in place. (20, 15) is (10, 5) from the
  // centre, which turns to (-5, 10) and gives (5, 20).
  member.CalcRotatePointArray(points, nullptr, 1);
  // About the group's centre (10, 10), counter-clockwise in the y-up world.
  EXPECT_NEAR(points[0].x, 5, 1e-9);
  EXPECT_NEAR(points[0].y, 20, 1e-9);
  // Takes the turned point as its input, so it must bring back (20, 15).
  member.InvertRotatePointArray(points, nullptr, 1);
  EXPECT_NEAR(points[0].x, 20, 1e-9);
  EXPECT_NEAR(points[0].y, 15, 1e-9);
}

TEST(BaseObjPositionTest, RotationIntoAnOutputArrayFillsItEvenWithoutAnAngle) {
  GeometryShape shape;
  shape.SetObjectRect(CFRect(0, 0, 10, 10));
  CFPoint in[2] = {CFPoint(1, 2), CFPoint(3, 4)};
  // The -1 values show whether the output was written: with no angle the points must still be
  // copied.
  CFPoint out[2] = {CFPoint(-1, -1), CFPoint(-1, -1)};
  shape.CalcRotatePointArray(in, out, 2);
  EXPECT_TRUE(out[0] == in[0] && out[1] == in[1]);
  shape.SetRotateAngle(180);
  // Half a turn about (5, 5) takes (1, 2) to (10 - 1, 10 - 2) = (9, 8).
  shape.CalcRotatePointArray(in, out, 2);
  EXPECT_NEAR(out[0].x, 9, 1e-9);
  EXPECT_NEAR(out[0].y, 8, 1e-9);
  EXPECT_EQ(in[0].x, 1) << "the input stays as it was";
}

TEST(BaseObjHitTest, AndRectCountsTouchingAndIntersectRectCountsEquality) {
  GeometryShape shape;
  shape.SetObjectRect(CFRect(0, 0, 10, 10));
  // The rectangles share only the edge x = 10, which counts as overlap.
  EXPECT_EQ(shape.AndRect(CFRect(10, 0, 20, 10)), 1);
  // The corners are given in reverse and must be put in order first; then the gap is 0.001 wide,
  // and that is enough for a miss.
  EXPECT_EQ(shape.AndRect(CFRect(20, 10, 10.001, 0)), 0);
  EXPECT_EQ(shape.IntersectRect(CFRect(0, 0, 10, 10)), 1);
  // Reversed as well, and different from the object by 0.001 at one edge: nearly full overlap is
  // not equality.
  EXPECT_EQ(shape.IntersectRect(CFRect(10, 10, 0, 0.001)), 0);
}

// A point to test and the expected answer, 1 for a hit, against the rectangle (0, 0, 10, 10).
struct PointCase {
  double x, y;
  int inside;
};
void PrintTo(const PointCase& c, std::ostream* os) { *os << "(" << c.x << ", " << c.y << ")"; }


class BaseObjPtInPositionTest : public ::testing::TestWithParam<PointCase> {};

TEST_P(BaseObjPtInPositionTest, ToleranceEdges) {
  GeometryShape shape;
  shape.SetObjectRect(CFRect(0, 0, 10, 10));
  // The points below are chosen for a tolerance of 4, so with another value the test stops here
  // instead of reporting misleading misses.
  ASSERT_EQ(CGlobal::dbExt, 4.0);
  EXPECT_EQ(shape.PtInPosition(CFPoint(GetParam().x, GetParam().y)), GetParam().inside);
}

// The grown range is half open, from -4 up to but not including 14: -4.0 hits and 14.0 does not.
INSTANTIATE_TEST_SUITE_P(Edges, BaseObjPtInPositionTest,
                         ::testing::Values(PointCase{13.9, 5, 1}, PointCase{14.0, 5, 0}, PointCase{-3.9, 5, 1},
                                           PointCase{-4.0, 5, 1}, PointCase{-4.1, 5, 0}, PointCase{5, 13.9, 1},
                                           PointCase{5, 14.0, 0}));

TEST(BaseObjMoveTest, LockedObjectsStay) {
  GeometryShape shape;
  shape.SetObjectRect(CFRect(0, 0, 10, 10));
  EXPECT_EQ(shape.MoveObject(CFSize(5, -5)), 1);
  ExpectGeometryRect(shape.GetObjectRect(), 5, -5, 15, 5);
  shape.SetLock(1);
  // A locked object reports 0 and keeps the place that the first move gave it.
  EXPECT_EQ(shape.MoveObject(CFSize(5, 5)), 0);
  ExpectGeometryRect(shape.GetObjectRect(), 5, -5, 15, 5);
}

TEST(BaseObjSizeTest, ChangeSizeUnrotatedRotatedAndLinkNode) {
  GeometryShape shape;
  shape.SetObjectRect(CFRect(0, 0, 10, 20));
  // A zero means that side is left alone: the width stays 10, and the height becomes 50 from the
  // fixed corner (0, 0).
  shape.ChangeSize(CFSize(0, 50));
  ExpectGeometryRect(shape.GetObjectRect(), 0, 0, 10, 50);
  shape.SetRotateAngle(30);
  // Once rotated, the object is resized about its centre (5, 25) instead of from its corner, so 30
  // by 10 runs from (-10, 20) to (20, 30).
  const CFSize size = shape.ChangeSize(CFSize(30, 10));
  ExpectGeometryRect(shape.GetObjectRect(), -10, 20, 20, 30);
  EXPECT_EQ(size.cx, 30);
  EXPECT_EQ(size.cy, 10);

  GeometryShape node(SHAPE_LINKNODE);
  node.SetObjectRect(CFRect(0, 0, 10, 10));
  // A link node stays square with the shorter side, 4. It is centred in the requested width, so
  // left is (8 - 4) / 2 = 2, and top stays 0.
  node.ChangeSize(CFSize(8, 4));
  ExpectGeometryRect(node.GetObjectRect(), 2, 0, 6, 4);
}

TEST(BaseObjSizeTest, ZoomAboutTheCentre) {
  GeometryShape shape;
  shape.SetObjectRect(CFRect(0, 0, 10, 20));
  // Factors of 1 change nothing; factors of 2 below double 10 by 20 to 20 by 40 about the fixed
  // centre (5, 10).
  shape.ZoomObject(1, 1);
  ExpectGeometryRect(shape.GetObjectRect(), 0, 0, 10, 20);
  shape.ZoomObject(2, 2);
  ExpectGeometryRect(shape.GetObjectRect(), -5, -10, 15, 30);
}

// The flag is set by the move and cleared by the leave, so the order of the two calls matters.
TEST(BaseObjMouseTest, MoveSetsAndLeaveClearsTheFlag) {
  GeometryShape shape;
  shape.OnMouseMove(0, CPoint(1, 1));
  EXPECT_EQ(shape.IsObjectMouseIn(), 1);
  EXPECT_EQ(shape.OnMouseLeave(0, 0), 0);
  EXPECT_EQ(shape.IsObjectMouseIn(), 0);
}

// The far point is an exact marker value, so it is compared without a tolerance; the start and end
// points must give the same one.
TEST(BaseObjNoPointTest, ObjectsWithoutPointsGiveTheFarPoint) {
  GeometryShape shape;
  const CFPoint p = shape.GetHandlePos(0);
  EXPECT_EQ(p.x, -268435465.0);
  EXPECT_EQ(p.y, -268435465.0);
  EXPECT_TRUE(shape.GetStartPoint() == p);
  EXPECT_TRUE(shape.GetEndPoint() == p);
}

}  // namespace
