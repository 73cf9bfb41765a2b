/*
 * Checks the free geometry functions with hand-worked figures: points on ellipses and round
 * rectangles, rotation and angles, distances, intersections and polygon measures. Most tests run a
 * small table of cases through one function and compare the result with the expected numbers.
 * Refused input, such as a buffer that is too small or a null array, is expected to give 0. The
 * tests share a near-comparison for points and a constant square, and do not depend on one
 * another's order.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "graph/GeoFunctions.h"

namespace {

// The tolerance absorbs rounding in sines and cosines, such as cos(90 degrees) coming out near
// 6e-17 and not 0.
void ExpectNear(const CFPoint& p, double x, double y, double tolerance = 1e-9) {
  EXPECT_NEAR(p.x, x, tolerance);
  EXPECT_NEAR(p.y, y, tolerance);
}

// At step 1 a full turn takes 360 points, from 0 to 359 degrees; the start point is not repeated
// at the end. Angles grow from +x towards +y, so 90 degrees on this circle is (5, 5 + 5).
TEST(EllipsePointsTest, FullTurnAndTheCapacityItNeeds) {
  std::vector<CFPoint> pts(360);
  EXPECT_EQ(GetEllipsePointArray(CFRect(0, 0, 10, 10), 0, 360, 1, pts.data(), 360), 360);
  ExpectNear(pts[0], 10, 5);
  ExpectNear(pts[90], 5, 10);
  ExpectNear(pts[359], 5 + 5 * std::cos(359 * 3.141592653589793 / 180), 5 + 5 * std::sin(359 * 3.141592653589793 / 180));

  // One place too few makes the call return 0 without writing a partial arc. The -1 filling shows
  // that no element was touched.
  std::vector<CFPoint> untouched(360, CFPoint(-1, -1));
  EXPECT_EQ(GetEllipsePointArray(CFRect(0, 0, 10, 10), 0, 360, 1, untouched.data(), 359), 0);
  for (const CFPoint& p : untouched) ASSERT_TRUE(p == CFPoint(-1, -1));
}

// The end angle is normally left out: start 45 with sweep 90 gives 90 points, the last at 134.
// Start -30 is first brought to 330, and the angles then run on past 360, to 330, 350 and 370.
TEST(EllipsePointsTest, SweepsStartsAndStepsTable) {
  // The first and last angles are in degrees and are turned into expected points by EllipsePoint.
  struct Case {
    int start, sweep, step, count;
    int firstAngle, lastAngle;
  } cases[] = {
      {0, 0, 1, 1, 0, 0},        // a sweep of 0 counts as 1
      {45, 90, 1, 90, 45, 134},
      {0, -90, 1, 270, 0, 269},  // the complementary arc
      {-30, 60, 20, 3, 330, 370},
      {0, 25, 10, 3, 0, 25},     // a rest adds the end point
      {0, 360, 10, 36, 0, 350},
  };
  const CFRect unit(-1, -1, 1, 1);
  for (const Case& c : cases) {
    std::vector<CFPoint> pts(400);
    ASSERT_EQ(GetEllipsePointArray(unit, c.start, c.sweep, c.step, pts.data(), 400), c.count) << c.start << "/" << c.sweep;
    ExpectNear(pts[0], EllipsePoint(unit, c.firstAngle).x, EllipsePoint(unit, c.firstAngle).y);
    ExpectNear(pts[c.count - 1], EllipsePoint(unit, c.lastAngle).x, EllipsePoint(unit, c.lastAngle).y);
  }
  // A step of 0 must be refused before it is used as a divisor.
  CFPoint one;
  EXPECT_EQ(GetEllipsePointArray(unit, 0, 90, 0, &one, 1), 0);  // step below 1
  EXPECT_EQ(GetEllipsePointArray(unit, 0, 90, 1, nullptr, 100), 0);
}

// The comparison is exact, with no tolerance. An implementation that turned each point from the
// previous one, or mirrored a quarter, could differ in the last bits and fail.
TEST(EllipsePointsTest, EveryPointIsTheOneItsOwnAngleGivesToTheLastBit) {
  struct Case {
    int start, sweep, step;
  } cases[] = {{0, 360, 1}, {359, 360, 1}, {-30, 60, 20}, {45, -90, 1}, {200, 25, 10}, {90, 359, 7}};
  // The last rectangle puts a width of 3 beside coordinates of a million, where a different order
  // of additions can round differently.
  const CFRect rects[] = {CFRect(0, 0, 16, 16), CFRect(-3.25, 7.5, 1000.125, 20), CFRect(1e6, -1e6, 1e6 + 3, -1e6 + 5e5)};
  for (const CFRect& rect : rects) {
    for (const Case& c : cases) {
      std::vector<CFPoint> pts(400);
      const int count = GetEllipsePointArray(rect, c.start, c.sweep, c.step, pts.data(), 400);
      ASSERT_GT(count, 0);
      // The remainder of a negative number is negative in C++, so 360 is added before the second
      // one: -30 gives -30, then 330, then 330.
      const int start = ((c.start % 360) + 360) % 360;
      // A negative sweep becomes the rest of the turn: -90 gives 270.
      const int sweep = c.sweep >= 0 ? c.sweep : c.sweep + 360;
      for (int i = 0; i < count; ++i) {
        // Whole steps come first and the end point closes a remainder. For start 200, sweep 25 and
        // step 10, 25 / 10 is 2, so the angles are 200, 210 and then 225, not 220.
        const int degrees = i < sweep / c.step ? start + i * c.step : start + sweep;
        const double radians = degrees * 3.141592653589793 / 180;
        // These expressions must keep the order of operations used by the function tested, or the
        // exact comparisons below can fail on rounding alone.
        const double hw = rect.Width() / 2, hh = rect.Height() / 2;
        ASSERT_EQ(pts[i].x, rect.left + hw + hw * std::cos(radians)) << c.start << "/" << c.sweep << " point " << i;
        ASSERT_EQ(pts[i].y, rect.top + hh + hh * std::sin(radians)) << c.start << "/" << c.sweep << " point " << i;
      }
    }
  }
}

// With a width of 11 the halves are 11 / 2 = 5, so the rightmost point is 5 + 5 = 10 and never
// reaches 11.
TEST(EllipsePointsTest, IntegerFormsUseIntegerHalves) {
  EXPECT_EQ(EllipsePoint(CRect(0, 0, 11, 11), 0).x, 10);  // half width 5, centre 5
  EXPECT_EQ(EllipsePoint(CRect(0, 0, 11, 11), 90).y, 10);
  std::vector<CPoint> pts(4);
  ASSERT_EQ(GetEllipsePointArray(CRect(0, 0, 10, 20), 0, 360, 90, pts.data(), 4), 4);
  EXPECT_EQ(pts[0].x, 10);
  EXPECT_EQ(pts[0].y, 10);
  EXPECT_EQ(pts[1].x, 5);  // 5 + 5 * cos(90) truncated
  EXPECT_EQ(pts[1].y, 20);
  EXPECT_EQ(pts[2].x, 0);
  EXPECT_EQ(pts[3].y, 0);
}

// Each corner gives ten points. The size (20, 10) is that of the whole corner ellipse, so the
// radii are 10 and 5 and the first arc runs from (100, 50 - 5) to (100 - 10, 50).
TEST(RoundRectPointsTest, FortyPointsWithStraightSides) {
  std::vector<CFPoint> pts(40);
  ASSERT_EQ(GetRoundRectPointArray(CFRect(0, 0, 100, 50), CFPoint(20, 10), pts.data(), 40), 40);
  ExpectNear(pts[0], 100, 45);
  ExpectNear(pts[39], 100, 5);
  ExpectNear(pts[9], 90, 50);   // end of the first corner arc...
  ExpectNear(pts[10], 10, 50);  // ...and start of the next: the straight side between them
  ExpectNear(pts[19], 0, 45);
  ExpectNear(pts[20], 0, 5);
  ExpectNear(pts[29], 10, 0);
  ExpectNear(pts[30], 90, 0);
  // As with ellipses, a buffer one point short is refused with 0.
  EXPECT_EQ(GetRoundRectPointArray(CFRect(0, 0, 100, 50), CFPoint(20, 10), pts.data(), 39), 0);

  std::vector<CPoint> ints(40);
  ASSERT_EQ(GetRoundRectPointArray(CRect(0, 0, 100, 50), CPoint(20, 10), ints.data(), 40), 40);
  EXPECT_EQ(ints[0].x, 100);
  EXPECT_EQ(ints[0].y, 45);
  EXPECT_EQ(ints[39].y, 5);
}

// A null destination means that the source array is rotated in place.
TEST(RotationTest, RotatePointArrayByWholeTurnsAndQuarters) {
  // Whole turns must hand the points over unchanged, which is why these comparisons are exact. Any
  // pass through sine and cosine could disturb the last bits.
  for (int angle : {0, 360, -720}) {
    CFPoint src[2] = {CFPoint(1, 2), CFPoint(-3, 4)};
    CFPoint dst[2] = {CFPoint(0, 0), CFPoint(0, 0)};
    EXPECT_EQ(RotatePointArray(src, dst, 2, angle, CFPoint(7, 7)), 1);
    EXPECT_TRUE(dst[1] == CFPoint(-3, 4)) << angle;
    EXPECT_EQ(RotatePointArray(src, nullptr, 2, angle, CFPoint(7, 7)), 1);
    EXPECT_TRUE(src[0] == CFPoint(1, 2));
  }
  // A positive angle turns +x towards +y. The third case turns about (5, 5): the offset (1, 0)
  // becomes (-1, 0), which gives (4, 5).
  ExpectNear(RotatePoint(CFPoint(1, 0), 90, CFPoint(0, 0)), 0, 1);
  ExpectNear(RotatePoint(CFPoint(1, 0), -90, CFPoint(0, 0)), 0, -1);
  ExpectNear(RotatePoint(CFPoint(6, 5), 180, CFPoint(5, 5)), 4, 5);

  CPoint ints[1] = {CPoint(10, 0)};
  RotatePointArray(ints, nullptr, 1, 90, CPoint(0, 0));
  EXPECT_EQ(ints[0].x, 0);
  EXPECT_EQ(ints[0].y, 10);
}

// The angle is that of the first point seen from the second, rounded to whole degrees: atan(1/3)
// is 18.43, giving 18, and its mirror 161.57 gives 162. Rounding can also give 360, as for
// 359.994, so nearly equal directions may return 0 or 360. Two equal points give 0.
TEST(RotationTest, GetLineXAngleTable) {
  struct Case {
    double x, y;
    int angle;
  } cases[] = {
      {3, 1, 18}, {-3, 1, 162}, {-3, -1, 198}, {3, -1, 342}, {0, 5, 90}, {0, -5, 270},
      {-5, 0, 180}, {5, 0, 0}, {10, -0.001, 360}, {0, 0, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(GetLineXAngle(CFPoint(c.x, c.y), CFPoint(0, 0)), c.angle) << c.x << "," << c.y;
  // The first point is the vertex and the result is signed: turning from the second point to the
  // third gives 90 one way and -90 the other.
  EXPECT_EQ(GetP3Angle(CFPoint(0, 0), CFPoint(1, 0), CFPoint(0, 1)), 90);
  EXPECT_EQ(GetP3Angle(CFPoint(0, 0), CFPoint(0, 1), CFPoint(1, 0)), -90);
}

// Beyond the ends the nearest end counts, not the infinite line: (15, 0) lies on the line itself
// but is 5 away from (10, 0).
TEST(DistanceTest, PointToSegmentTable) {
  struct Case {
    CFPoint p, a, b;
    double distance;
  } cases[] = {
      {{0, 5}, {0, 0}, {0, 0}, 5},    // degenerate segment
      {{5, 5}, {0, 0}, {10, 0}, 5},   // perpendicular
      {{15, 0}, {0, 0}, {10, 0}, 5},  // beyond b
      {{-3, 4}, {0, 0}, {10, 0}, 5},  // before a
  };
  for (Case& c : cases) EXPECT_NEAR(distancePointLine(c.p, c.a, c.b), c.distance, 1e-12);
}

// Crossing has to be recognised by itself. In the first case each end lies about 7.07 from the
// other segment, so the smallest end distance would not give 0.
TEST(DistanceTest, SegmentToSegment) {
  CFPoint a1(0, 0), a2(10, 10), b1(0, 10), b2(10, 0);
  EXPECT_EQ(distanceLineLine(a1, a2, b1, b2), 0);  // crossing
  CFPoint c1(0, 0), c2(10, 0), d1(0, 3), d2(10, 3);
  EXPECT_NEAR(distanceLineLine(c1, c2, d1, d2), 3, 1e-12);  // parallel
  CFPoint e1(0, 0), e2(0, 0), f1(3, -1), f2(3, 1);
  EXPECT_NEAR(distanceLineLine(e1, e2, f1, f2), 3, 1e-12);  // a point and a segment
}

// The result is 1 only for a single common point within both segments. Collinear segments give 0
// even when they share a stretch.
TEST(IntersectionTest, LineIntersectLineTable) {
  struct Case {
    CFPoint a1, a2, b1, b2;
    int meets;
    CFPoint at;
  } cases[] = {
      {{0, 0}, {10, 0}, {10, -5}, {10, 5}, 1, {10, 0}},  // touching at an end counts
      {{0, 0}, {10, 0}, {0, 0}, {5, 0}, 0, {0, 0}},      // collinear
      {{0, 0}, {10, 0}, {0, 1}, {10, 1}, 0, {0, 0}},     // parallel
      {{0, 0}, {10, 10}, {0, 10}, {10, 0}, 1, {5, 5}},
      {{0, 0}, {1, 0}, {5, -1}, {5, 1}, 0, {0, 0}},      // the lines cross beyond the segment
  };
  for (const Case& c : cases) {
    CFPoint at(-99, -99);
    ASSERT_EQ(LineIntersectLine(c.a1, c.a2, c.b1, c.b2, &at), c.meets);
    if (c.meets) ExpectNear(at, c.at.x, c.at.y);
    // The output pointer is optional and does not change the answer.
    EXPECT_EQ(LineIntersectLine(c.a1, c.a2, c.b1, c.b2, nullptr), c.meets);
  }
}

// The count is of sides met, not of different points: the segment enters at (0, 0), which belongs
// to two sides. A count of 2 is therefore no proof of two distinct crossings.
TEST(IntersectionTest, LineIntersectRectReportsACornerTwice) {
  CFPoint out[2];
  int count = -1;
  EXPECT_EQ(LineIntersectRect(CFPoint(-5, -5), CFPoint(5, 5), CFRect(0, 0, 10, 10), out, count), 1);
  EXPECT_EQ(count, 2);
  ExpectNear(out[0], 0, 0);
  ExpectNear(out[1], 0, 0);

  // The left side's point is stored before the right side's.
  EXPECT_EQ(LineIntersectRect(CFPoint(-5, 5), CFPoint(15, 5), CFRect(0, 0, 10, 10), out, count), 1);
  EXPECT_EQ(count, 2);
  ExpectNear(out[0], 0, 5);
  ExpectNear(out[1], 10, 5);

  // A miss resets the count, so the 2 left by the previous call does not survive.
  EXPECT_EQ(LineIntersectRect(CFPoint(20, 20), CFPoint(30, 30), CFRect(0, 0, 10, 10), out, count), 0);
  EXPECT_EQ(count, 0);
}

// The last argument decides whether a segment lying wholly inside, meeting no side, counts as a
// hit. It does not turn a segment outside into one, as the last case shows.
TEST(IntersectionTest, LineIntersectRectInsideFlag) {
  const CFRect rc(0, 0, 10, 10);
  EXPECT_EQ(LineIntersectRect(CFPoint(2, 2), CFPoint(8, 8), rc, 0), 0);  // wholly inside, no side met
  EXPECT_EQ(LineIntersectRect(CFPoint(2, 2), CFPoint(8, 8), rc, 1), 1);
  EXPECT_EQ(LineIntersectRect(CFPoint(-2, 5), CFPoint(2, 5), rc, 0), 1);
  EXPECT_EQ(LineIntersectRect(CFPoint(-2, -2), CFPoint(-1, 20), rc, 1), 0);
}

// The circle function returns a yes or no, not a number of points: a touching line also returns 1
// and stores its one point twice. A line given by two equal points has no direction and gives 0,
// as does a null output.
TEST(IntersectionTest, FootAndCircle) {
  ExpectNear(GetVerticalFootToLine(CFPoint(0, 0), CFPoint(10, 0), CFPoint(3, 7)), 3, 0);
  ExpectNear(GetVerticalFootToLine(CFPoint(0, 0), CFPoint(10, 10), CFPoint(0, 10)), 5, 5);

  CFPoint out[2];
  ASSERT_EQ(GetInterPtsOfLineAndCircle(CFPoint(-10, 0), CFPoint(10, 0), CFPoint(0, 0), 5, out), 1);
  ExpectNear(out[0], 5, 0);
  ExpectNear(out[1], -5, 0);
  ASSERT_EQ(GetInterPtsOfLineAndCircle(CFPoint(-10, 0), CFPoint(10, 0), CFPoint(0, 5), 5, out), 1);  // touching
  ExpectNear(out[0], 0, 0);
  ExpectNear(out[1], 0, 0);
  EXPECT_EQ(GetInterPtsOfLineAndCircle(CFPoint(-10, 0), CFPoint(10, 0), CFPoint(0, 6), 5, out), 0);
  EXPECT_EQ(GetInterPtsOfLineAndCircle(CFPoint(1, 1), CFPoint(1, 1), CFPoint(0, 0), 5, out), 0);
  EXPECT_EQ(GetInterPtsOfLineAndCircle(CFPoint(-10, 0), CFPoint(10, 0), CFPoint(0, 0), 5, nullptr), 0);

  // The comparison with the radius is strict, so a line touching at distance 5 misses here,
  // although the function above reports it. In the third case both ends are 1 from the centre,
  // inside radius 2, and the flag makes that count.
  EXPECT_EQ(LineIntersectCircle(CFPoint(-10, 0), CFPoint(10, 0), CFPoint(0, 5), 5, 0), 0);  // distance equals r
  EXPECT_EQ(LineIntersectCircle(CFPoint(-10, 0), CFPoint(10, 0), CFPoint(0, 5), 5.0001, 0), 1);
  EXPECT_EQ(LineIntersectCircle(CFPoint(0, 4), CFPoint(0, 6), CFPoint(0, 5), 2, 1), 1);
}

// The first corner is not repeated at the end; the functions have to supply the edge from (0, 10)
// back to (0, 0).
const CFPoint kSquare[4] = {CFPoint(0, 0), CFPoint(10, 0), CFPoint(10, 10), CFPoint(0, 10)};

// The edges at x = 0 and y = 0 belong to the square and those at x = 10 and y = 10 do not. Squares
// laid side by side thus do not both claim a point on their common edge.
TEST(PolygonTest, PointInPolygonHalfOpenEdges) {
  CFPoint square[4] = {kSquare[0], kSquare[1], kSquare[2], kSquare[3]};
  struct Case {
    double x, y;
    int inside;
  } cases[] = {{5, 5, 1}, {0, 5, 1}, {10, 5, 0}, {5, 10, 0}, {5, 0, 1}, {-1, 5, 0}, {15, 15, 0}};
  for (const Case& c : cases) EXPECT_EQ(PointInPolygon(CFPoint(c.x, c.y), square, 4), c.inside) << c.x << "," << c.y;
  EXPECT_EQ(PointInPolygon(CFPoint(1, 1), square, 2), 0);  // too few points
}

// The flag has the same meaning as for rectangles: with 1, a segment wholly inside counts as
// meeting the polygon.
TEST(PolygonTest, LineIntersectPolygonUsesTheClosingEdge) {
  CFPoint square[4] = {kSquare[0], kSquare[1], kSquare[2], kSquare[3]};
  EXPECT_EQ(LineIntersectPolygon(CFPoint(-5, 5), CFPoint(5, 5), square, 4, 0), 1);  // crosses only (0,10)-(0,0)
  EXPECT_EQ(LineIntersectPolygon(CFPoint(2, 2), CFPoint(8, 8), square, 4, 0), 0);
  EXPECT_EQ(LineIntersectPolygon(CFPoint(2, 2), CFPoint(8, 8), square, 4, 1), 1);
  EXPECT_EQ(LineIntersectPolygon(CFPoint(20, 20), CFPoint(30, 30), square, 4, 1), 0);
}

// Each shape defeats a simpler test. The covering polygon, for instance, crosses no side and has
// no corner within the rectangle, while the small triangle near y = 90 touches neither diagonal.
TEST(PolygonTest, RectIntersectPolygonFindsEveryContact) {
  struct Case {
    const char* what;
    std::vector<CFPoint> polygon;
    int meets;
  } cases[] = {
      {"inside, away from the diagonals", {{45, 90}, {55, 90}, {50, 95}}, 1},
      {"crossing one side only", {{40, 90}, {60, 90}, {50, 120}}, 1},
      {"covering the rectangle", {{-50, -50}, {150, -50}, {150, 150}, {-50, 150}}, 1},
      {"crossing a diagonal", {{40, 40}, {60, 40}, {50, 60}}, 1},
      {"apart", {{200, 200}, {210, 200}, {205, 210}}, 0},
  };
  for (Case& c : cases) {
    // Built anew for each case, since the call changes its argument and later cases would
    // otherwise start from ordered corners.
    CFRect rc(100, 100, 0, 0);  // normalised in place
    EXPECT_EQ(RectIntersectPolygon(rc, c.polygon.data(), static_cast<int>(c.polygon.size())), c.meets) << c.what;
    EXPECT_TRUE(rc == CFRect(0, 0, 100, 100));
  }
}

// The path is left open: 5 + 4 = 9, without the 3 that would lead back to the start. The area is
// signed by the order of the corners, so reversing them turns -1 into 1, and a caller wanting a
// size must drop the sign.
TEST(PolygonTest, LengthAndArea) {
  CFPoint path[3] = {CFPoint(0, 0), CFPoint(3, 4), CFPoint(3, 0)};
  EXPECT_DOUBLE_EQ(GetPlineLength(path, 3), 9);
  EXPECT_EQ(GetPlineLength(path, 1), 0);
  CFPoint ccw[4] = {CFPoint(0, 0), CFPoint(1, 0), CFPoint(1, 1), CFPoint(0, 1)};
  CFPoint cw[4] = {CFPoint(0, 1), CFPoint(1, 1), CFPoint(1, 0), CFPoint(0, 0)};
  EXPECT_DOUBLE_EQ(GetRegionArea(ccw, 4), -1);
  EXPECT_DOUBLE_EQ(GetRegionArea(cw, 4), 1);
  EXPECT_EQ(GetRegionArea(ccw, 2), 0);
}

}  // namespace
