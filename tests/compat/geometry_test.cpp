/*
 * Checks rectangle, point and size arithmetic, mostly with tables of inputs and expected results.
 * Where an operation exists both as a free function on RECT and as a CRect member or operator,
 * several tests run the same case through each form, so the forms cannot drift apart. Text puts
 * the rectangles of a failing case into the message.
 */
#include "compat/geometry.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

// Readable rectangles in failure messages.
static std::string Text(const RECT& r) {
  return "(" + std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
         std::to_string(r.bottom) + ")";
}
// GoogleTest looks for PrintTo beside the type being printed, so this stays outside the anonymous
// namespace below.
static void PrintTo(const RECT& r, std::ostream* os) { *os << Text(r); }

namespace {

TEST(GeometryTest, PtInRectIncludesLeftTopAndExcludesRightBottom) {
  // Left and top are inside, right and bottom outside: (29, 39) is the last point held, while (30,
  // 20) and (10, 40) are already out.
  const CRect rect(10, 20, 30, 40);
  struct Case {
    POINT point;
    BOOL inside;
  } cases[] = {
      {{10, 20}, TRUE},  {{29, 39}, TRUE},  {{20, 30}, TRUE},  {{30, 20}, FALSE}, {{10, 40}, FALSE},
      {{9, 25}, FALSE},  {{15, 19}, FALSE}, {{30, 40}, FALSE}, {{29, 40}, FALSE},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(rect.PtInRect(c.point), c.inside) << c.point.x << "," << c.point.y;
    EXPECT_EQ(PtInRect(&rect, c.point), c.inside) << c.point.x << "," << c.point.y;
  }
  // A rectangle the wrong way round holds no point.
  const CRect inverted(30, 40, 10, 20);
  // No x can be at least 30 and below 10 at once.
  EXPECT_FALSE(inverted.PtInRect(CPoint(20, 30)));
  EXPECT_FALSE(PtInRect(nullptr, POINT{0, 0}));
}

TEST(GeometryTest, EmptyAndNullRectangles) {
  struct Case {
    RECT rect;
    BOOL empty;
    BOOL null;
  } cases[] = {
      {{0, 0, 0, 0}, TRUE, TRUE},   {{0, 0, 1, 1}, FALSE, FALSE}, {{5, 5, 5, 9}, TRUE, FALSE},
      {{5, 5, 9, 5}, TRUE, FALSE},  {{9, 0, 5, 4}, TRUE, FALSE},  {{-4, -4, -2, -2}, FALSE, FALSE},
  };
  // Empty means no positive width or height; null means all four sides are zero. {5, 5, 5, 9} is
  // therefore empty but not null, and negative coordinates alone, as in {-4, -4, -2, -2}, make a
  // rectangle neither.
  for (const auto& c : cases) {
    CRect rect(c.rect);
    EXPECT_EQ(rect.IsRectEmpty(), c.empty) << Text(c.rect);
    EXPECT_EQ(IsRectEmpty(&c.rect), c.empty) << Text(c.rect);
    EXPECT_EQ(rect.IsRectNull(), c.null) << Text(c.rect);
  }
  EXPECT_TRUE(IsRectEmpty(nullptr));
}

TEST(GeometryTest, NormalizeRectSwapsReversedSides) {
  struct Case {
    RECT in;
    RECT out;
  } cases[] = {
      {{1, 2, 3, 4}, {1, 2, 3, 4}},
      {{3, 2, 1, 4}, {1, 2, 3, 4}},
      {{1, 4, 3, 2}, {1, 2, 3, 4}},
      {{3, 4, 1, 2}, {1, 2, 3, 4}},
      {{-1, 5, -7, 5}, {-7, 5, -1, 5}},
  };
  // Each axis is swapped on its own: {-1, 5, -7, 5} exchanges left and right and keeps its zero
  // height.
  for (const auto& c : cases) {
    CRect rect(c.in);
    rect.NormalizeRect();
    EXPECT_EQ(rect, c.out) << Text(c.in);
  }
}

TEST(GeometryTest, IntersectRectGivesZerosWhenEmpty) {
  struct Case {
    RECT a;
    RECT b;
    BOOL result;
    RECT out;
  } cases[] = {
      {{0, 0, 10, 10}, {5, 5, 15, 15}, TRUE, {5, 5, 10, 10}},
      {{0, 0, 10, 10}, {2, 3, 4, 5}, TRUE, {2, 3, 4, 5}},
      // Touching edges share no point.
      {{0, 0, 10, 10}, {10, 0, 20, 10}, FALSE, {0, 0, 0, 0}},
      {{0, 0, 10, 10}, {20, 20, 30, 30}, FALSE, {0, 0, 0, 0}},
      // An empty rectangle inside the other still gives nothing.
      {{0, 0, 10, 10}, {3, 3, 3, 8}, FALSE, {0, 0, 0, 0}},
      {{0, 0, 10, 10}, {8, 8, 2, 2}, FALSE, {0, 0, 0, 0}},
  };
  for (const auto& c : cases) {
    // Starting from -1 shows that the zeros of an empty result are written by the call and were
    // not there before.
    RECT out{-1, -1, -1, -1};
    EXPECT_EQ(IntersectRect(&out, &c.a, &c.b), c.result) << Text(c.a) << " & " << Text(c.b);
    EXPECT_EQ(CRect(out), c.out) << Text(c.a) << " & " << Text(c.b);
    CRect member(-1, -1, -1, -1);
    EXPECT_EQ(member.IntersectRect(&c.a, &c.b), c.result);
    EXPECT_EQ(member, c.out);
    EXPECT_EQ(CRect(c.a) & c.b, c.out);
  }
}

TEST(GeometryTest, UnionRectIgnoresEmptyRectangles) {
  struct Case {
    RECT a;
    RECT b;
    BOOL result;
    RECT out;
  } cases[] = {
      {{0, 0, 10, 10}, {5, 5, 15, 15}, TRUE, {0, 0, 15, 15}},
      {{0, 0, 10, 10}, {20, 30, 40, 50}, TRUE, {0, 0, 40, 50}},
      {{0, 0, 0, 0}, {5, 5, 15, 15}, TRUE, {5, 5, 15, 15}},
      {{-50, -50, -50, 90}, {5, 5, 15, 15}, TRUE, {5, 5, 15, 15}},
      {{1, 2, 3, 4}, {90, 90, 10, 10}, TRUE, {1, 2, 3, 4}},
      {{1, 1, 1, 1}, {9, 9, 2, 2}, FALSE, {0, 0, 0, 0}},
  };
  // A rectangle without area must not stretch the result: {-50, -50, -50, 90} has no width, so the
  // union stays {5, 5, 15, 15}. When both are empty the result is FALSE with zeros.
  for (const auto& c : cases) {
    RECT out{-1, -1, -1, -1};
    EXPECT_EQ(UnionRect(&out, &c.a, &c.b), c.result) << Text(c.a) << " | " << Text(c.b);
    EXPECT_EQ(CRect(out), c.out) << Text(c.a) << " | " << Text(c.b);
    EXPECT_EQ(CRect(c.a) | c.b, c.out);
  }
}

TEST(GeometryTest, SizesCornersAndCentre) {
  // Built from a corner and a size: right is 10 + 30 = 40 and bottom is 20 + 40 = 60.
  CRect rect(CPoint(10, 20), CSize(30, 40));
  EXPECT_EQ(rect, CRect(10, 20, 40, 60));
  EXPECT_EQ(rect.Width(), 30);
  EXPECT_EQ(rect.Height(), 40);
  EXPECT_EQ(rect.Size(), CSize(30, 40));
  EXPECT_EQ(rect.TopLeft(), CPoint(10, 20));
  EXPECT_EQ(rect.BottomRight(), CPoint(40, 60));
  // The midpoint of each axis: (10 + 40) / 2 = 25 and (20 + 60) / 2 = 40.
  EXPECT_EQ(rect.CenterPoint(), CPoint(25, 40));
  // The corners alias the rectangle.
  rect.TopLeft() = CPoint(0, 0);
  rect.BottomRight().Offset(1, 1);
  EXPECT_EQ(rect, CRect(0, 0, 41, 61));
  EXPECT_EQ(CRect(CPoint(1, 2), CPoint(3, 4)), CRect(1, 2, 3, 4));
}

TEST(GeometryTest, InflateDeflateAndOffsetInAllForms) {
  CRect rect(10, 10, 20, 20);
  // Both sides of an axis move outwards, so the width grows by 2 and the height by 4.
  rect.InflateRect(1, 2);
  EXPECT_EQ(rect, CRect(9, 8, 21, 22));
  rect.DeflateRect(1, 2);
  EXPECT_EQ(rect, CRect(10, 10, 20, 20));
  rect.InflateRect(CSize(3, 3));
  rect.DeflateRect(CSize(3, 3));
  // The four amounts belong to left, top, right and bottom: 10 - 1, 10 - 2, 20 + 3, 20 + 4.
  rect.InflateRect(1, 2, 3, 4);
  EXPECT_EQ(rect, CRect(9, 8, 23, 24));
  rect.DeflateRect(1, 2, 3, 4);
  const CRect by(1, 2, 3, 4);
  rect.InflateRect(&by);
  EXPECT_EQ(rect, CRect(9, 8, 23, 24));
  rect.DeflateRect(&by);
  EXPECT_EQ(rect, CRect(10, 10, 20, 20));

  rect.OffsetRect(5, -5);
  EXPECT_EQ(rect, CRect(15, 5, 25, 15));
  rect.OffsetRect(CPoint(-5, 5));
  rect.OffsetRect(CSize(1, 1));
  EXPECT_EQ(rect, CRect(11, 11, 21, 21));

  EXPECT_EQ(rect + CPoint(1, 2), CRect(12, 13, 22, 23));
  EXPECT_EQ(rect - CSize(1, 1), CRect(10, 10, 20, 20));
  // Adding a rectangle inflates side by side and does not shift: 11 - 1, 11 - 2, 21 + 3, 21 + 4.
  EXPECT_EQ(rect + by, CRect(10, 9, 24, 25));
  EXPECT_EQ(rect - by, CRect(12, 13, 18, 17));

  RECT raw{0, 0, 4, 4};
  InflateRect(&raw, 1, 1);
  OffsetRect(&raw, 10, 0);
  // {0, 0, 4, 4} inflates to {-1, -1, 5, 5}, then moves right by 10.
  EXPECT_EQ(CRect(raw), CRect(9, -1, 15, 5));
}

TEST(GeometryTest, FreeFunctionsSetCopyAndCompare) {
  RECT a;
  EXPECT_TRUE(SetRect(&a, 1, 2, 3, 4));
  RECT b;
  EXPECT_TRUE(CopyRect(&b, &a));
  EXPECT_TRUE(EqualRect(&a, &b));
  EXPECT_TRUE(SetRectEmpty(&b));
  EXPECT_FALSE(EqualRect(&a, &b));
  EXPECT_EQ(CRect(b), CRect());
  EXPECT_FALSE(SetRect(nullptr, 0, 0, 1, 1));
  EXPECT_FALSE(CopyRect(&b, nullptr));

  // CRect passes where Win32 calls take LPRECT / LPCRECT.
  CRect rect;
  rect.SetRect(5, 6, 7, 8);
  // Both pointers refer to rect itself, so a shift through view is seen through constView.
  LPCRECT constView = rect;
  LPRECT view = rect;
  OffsetRect(view, 1, 1);
  EXPECT_EQ(constView->left, 6);
  CRect copy;
  copy.CopyRect(rect);
  EXPECT_TRUE(copy.EqualRect(&rect));
  copy.SetRectEmpty();
  EXPECT_TRUE(copy.IsRectNull());
}

TEST(GeometryTest, PointAndSizeArithmetic) {
  CPoint p(3, 4);
  p += CSize(1, 1);
  p -= CPoint(2, 2);
  EXPECT_EQ(p, CPoint(2, 3));
  // The difference of two points is a size, while a point plus a size is again a point.
  EXPECT_EQ(CPoint(5, 5) - CPoint(2, 3), CSize(3, 2));
  EXPECT_EQ(CPoint(5, 5) + CSize(1, 2), CPoint(6, 7));
  EXPECT_EQ(-CPoint(1, -2), CPoint(-1, 2));
  EXPECT_EQ(CSize(1, 2) + CSize(3, 4), CSize(4, 6));
  EXPECT_NE(CSize(1, 2), CSize(2, 1));
}

}  // namespace
