/*
 * Pins down the arithmetic of the floating-point point, size and rectangle classes, including
 * which calls change their operands and which return copies. Edge rules differ between methods:
 * touching counts for Overlaps but not for IntersectRect, and PtInRect leaves out the far edges.
 * Rectangles are not put in order on construction, so reversed and zero-width ones appear as cases
 * of their own. Each test builds its own values, and a shared helper compares the four sides.
 */
#include <gtest/gtest.h>

#include "graph/FGeometry.h"

namespace {

// Compares the sides as stored, without ordering them first, so reversed rectangles can be checked
// too.
void ExpectRect(const CFRect& r, double l, double t, double rr, double b) {
  EXPECT_DOUBLE_EQ(r.left, l);
  EXPECT_DOUBLE_EQ(r.top, t);
  EXPECT_DOUBLE_EQ(r.right, rr);
  EXPECT_DOUBLE_EQ(r.bottom, b);
}

TEST(CFPointTest, PntRoundsHalvesUpAndNegativesTowardZero) {
  struct Case {
    double x, y;
    int px, py;
  } cases[] = {
      {2.5, -1.6, 3, -1}, {-0.4, 0.49, 0, 0}, {399.3, -0.7, 399, 0}, {-2.5, 1.5, -2, 2}, {1e12, -1e12, 2147483647, -2147483647 - 1},
  };
  for (const Case& c : cases) {
    CPoint p = CFPoint(c.x, c.y).PNT();
    EXPECT_EQ(p.x, c.px) << c.x;
    EXPECT_EQ(p.y, c.py) << c.y;
  }
}

TEST(CFPointTest, ArithmeticMatchesTheIntegerClasses) {
  CFPoint p(1, 2);
  CFSize s(10, 20);
  CFPoint sum = p + s;
  EXPECT_TRUE(sum == CFPoint(11, 22));
  CFSize diff = CFPoint(5, 5) - CFPoint(1, 2);
  EXPECT_TRUE(diff == CFSize(4, 3));
  EXPECT_TRUE(-p == CFPoint(-1, -2));
  p += s;
  p -= CFPoint(1, 1);
  EXPECT_TRUE(p == CFPoint(10, 21));
  CFRect moved = CFPoint(1, 1) + CFRect(0, 0, 2, 2);
  ExpectRect(moved, 1, 1, 3, 3);
  // Subtracting a rectangle from a size moves the rectangle by the negated size: 10 - 10 = 0 on
  // the left and 11 - 10 = 1 on the right.
  CFRect back = s - CFRect(10, 20, 11, 21);
  ExpectRect(back, 0, 0, 1, 1);
  EXPECT_TRUE(CFSize(CFPoint(3, 4)) == CFSize(3, 4));
  EXPECT_TRUE(CFPoint(CPoint(-3, 7)) == CFPoint(-3, 7));
}

TEST(CFRectTest, ConstructionAndCornerViews) {
  RECT integer{1, 2, 3, 4};
  RECT* pointer = &integer;
  ExpectRect(CFRect(pointer), 1, 2, 3, 4);
  ExpectRect(CFRect(CFPoint(1, 2), CFSize(3, 4)), 1, 2, 4, 6);
  // Width is 1 - 5 = -4, which is why the rectangle counts as empty below.
  CFRect reversed(CFPoint(5, 0), CFPoint(1, 2));  // not normalised
  ExpectRect(reversed, 5, 0, 1, 2);
  EXPECT_TRUE(reversed.IsRectEmpty());

  CFRect r(0, 0, 10, 10);
  // The corner views are references to the rectangle's own sides, so assigning to them changes it.
  r.BottomRight() = CFPoint(20, 30);
  r.TopLeft().x = -1;
  ExpectRect(r, -1, 0, 20, 30);
  EXPECT_TRUE(r.CenterPoint() == CFPoint(9.5, 15));
  r.SwapLeftRight();
  ExpectRect(r, 20, 0, -1, 30);
}

// Code that picks a rectangle by point gets different answers at x = 10 depending on which of the
// two methods it calls.
TEST(CFRectTest, PtInRectExcludesFarEdgesWhileOverlapsIncludesThem) {
  CFRect r(0, 0, 10, 10);
  EXPECT_FALSE(r.PtInRect(CFPoint(10, 5)));
  EXPECT_TRUE(r.PtInRect(CFPoint(0, 0)));
  EXPECT_TRUE(r.Overlaps(10, 5));
  CFPoint corner(10, 10);
  EXPECT_TRUE(r.Overlaps(corner));
  EXPECT_FALSE(r.Overlaps(10.001, 5));
}

// A caller's rectangles come back with their sides in order even though the call reads like a
// plain question.
TEST(CFRectTest, OverlapsNormalisesBothRectangles) {
  CFRect r(10, 10, 0, 0);
  CFRect other(20, 20, 10, 10);  // touches at (10, 10)
  EXPECT_TRUE(r.Overlaps(&other));
  ExpectRect(r, 0, 0, 10, 10);
  ExpectRect(other, 10, 10, 20, 20);
  CFRect apart(11, 0, 12, 1);
  EXPECT_FALSE(r.Overlaps(&apart));
}

// Without a common area the target is set to zeros, not left alone; the 99 filling makes that
// visible.
TEST(CFRectTest, IntersectRectTable) {
  struct Case {
    CFRect a, b, expected;
    int result;
  } cases[] = {
      {{0, 0, 10, 10}, {10, 0, 20, 10}, {0, 0, 0, 0}, 0},  // touching edges do not overlap
      {{0, 0, 10, 10}, {5, 5, 20, 20}, {5, 5, 10, 10}, 1},
      {{0, 0, 0, 10}, {-5, -5, 20, 20}, {0, 0, 0, 0}, 0},  // an empty one
      {{0, 0, 10, 10}, {20, 20, 30, 30}, {0, 0, 0, 0}, 0},
  };
  for (const Case& c : cases) {
    CFRect r(99, 99, 99, 99);
    EXPECT_EQ(r.IntersectRect(c.a, c.b), c.result);
    EXPECT_TRUE(r == c.expected);
    EXPECT_TRUE((c.a & c.b) == c.expected);
  }
  CFRect self(0, 0, 10, 10);
  // The target is also a source here, so its sides must not be overwritten while they are still
  // needed.
  self &= CFRect(5, -5, 15, 5);  // the rectangle itself as an argument
  ExpectRect(self, 5, 0, 10, 5);
}

// An empty rectangle adds nothing, wherever it lies: (5, 5, 5, 9) has no width and leaves the
// other unchanged. Reversed sides count as empty too, and two empty ones give zeros and 0.
TEST(CFRectTest, UnionRectTable) {
  struct Case {
    CFRect a, b, expected;
    int result;
  } cases[] = {
      {{0, 0, 0, 0}, {1, 2, 3, 4}, {1, 2, 3, 4}, 1},
      {{1, 2, 3, 4}, {5, 5, 5, 9}, {1, 2, 3, 4}, 1},
      {{0, 0, 0, 0}, {3, 3, 1, 1}, {0, 0, 0, 0}, 0},
      {{0, 0, 1, 1}, {5, -2, 6, 0.5}, {0, -2, 6, 1}, 1},
  };
  for (const Case& c : cases) {
    CFRect r;
    EXPECT_EQ(r.UnionRect(c.a, c.b), c.result);
    EXPECT_TRUE(r == c.expected);
    EXPECT_TRUE((c.a | c.b) == c.expected);
  }
}

// A cut takes effect only when it spans the source's full width or height, because the result has
// to stay one rectangle. Cutting (-5, -5, 4, 20) from the ten-unit square covers its whole height
// and leaves x from 4 to 10.
TEST(CFRectTest, SubtractRectTable) {
  const CFRect a(0, 0, 10, 10);
  struct Case {
    CFRect from, cut, expected;
    int result;
  } cases[] = {
      {{0, 0, 0, 10}, {-1, -1, 5, 5}, {0, 0, 0, 10}, 0},  // empty source
      {a, {3, 3, 3, 3}, a, 1},                            // empty cut
      {a, {-1, -1, 11, 11}, {0, 0, 0, 0}, 0},             // covered
      {a, {-5, -5, 4, 20}, {4, 0, 10, 10}, 1},            // left part cut
      {a, {6, -5, 15, 20}, {0, 0, 6, 10}, 1},             // right part cut
      {a, {-5, -5, 20, 3}, {0, 3, 10, 10}, 1},            // top part cut
      {a, {-5, 7, 20, 20}, {0, 0, 10, 7}, 1},             // bottom part cut
      {a, {2, 2, 4, 4}, a, 1},                            // a hole leaves no rectangle
  };
  for (const Case& c : cases) {
    CFRect r(99, 99, 99, 99);
    EXPECT_EQ(r.SubtractRect(c.from, c.cut), c.result);
    EXPECT_TRUE(r == c.expected) << r.left << "," << r.top << "," << r.right << "," << r.bottom;
  }
}

// Null allows for rounding: 1e-13 passes as zero and 1e-12 does not. MulDiv by 0 gives zeros, and
// otherwise keeps fractions, as in 1 * 3 / 2 = 1.5.
TEST(CFRectTest, NullEmptyAndScaling) {
  EXPECT_TRUE(CFRect(1e-13, 0, -1e-13, 0).IsRectNull());
  EXPECT_FALSE(CFRect(1e-12, 0, 0, 0).IsRectNull());
  EXPECT_TRUE(CFRect(0, 0, 0, 5).IsRectEmpty());
  EXPECT_FALSE(CFRect(0, 0, 1, 5).IsRectEmpty());
  ExpectRect(CFRect(1, 2, 3, 4).MulDiv(3, 0), 0, 0, 0, 0);
  ExpectRect(CFRect(1, 2, 3, 4).MulDiv(3, 2), 1.5, 3, 4.5, 6);
}

// The operand's type decides the meaning. A rectangle pushes each side outwards by its own amount,
// so 0 - 1 = -1 on the left and 10 + 3 = 13 on the right, while a point or size only moves the
// rectangle.
TEST(CFRectTest, InflateDeflateAndOffset) {
  CFRect r(0, 0, 10, 10);
  r.InflateRect(1, 2);
  ExpectRect(r, -1, -2, 11, 12);
  r.DeflateRect(CFSize(1, 2));
  ExpectRect(r, 0, 0, 10, 10);
  const CFRect by(1, 2, 3, 4);
  r += by;
  ExpectRect(r, -1, -2, 13, 14);
  r -= by;
  ExpectRect(r, 0, 0, 10, 10);
  r += CFPoint(5, -5);
  ExpectRect(r, 5, -5, 15, 5);
  ExpectRect(r - CFSize(5, -5), 0, 0, 10, 10);
  ExpectRect(r + &by, 4, -7, 18, 9);
  ExpectRect(r, 5, -5, 15, 5);  // the operators returning copies leave it alone
  r.NormalizeRect();
  CFRect flipped(10, 10, 0, 0);
  flipped.NormalizeRect();
  ExpectRect(flipped, 0, 0, 10, 10);
}

}  // namespace
