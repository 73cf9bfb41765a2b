// The shapes' pen holder and the gradient fills, on pixels.
#include <gtest/gtest.h>

#include "afxgdi.h"
#include "graph/ExtPen.h"
#include "graph/GraphUtil.h"

namespace {

// Checks pens by reading their GDI records back and gradients by reading pixels from an in-memory
// surface. The pen tests create pens through CExtPen, then tell geometric from plain ones by
// record size and type bits, and count live GDI objects to prove ownership. The gradient tests
// share a fixture that gives each test a white 100 by 100 surface and its own DC, and compare
// sampled corner pixels with a small tolerance.
bool IsGeometric(HPEN pen) {
  EXTLOGPEN record{};
  // A call that does not fill a whole EXTLOGPEN, including a failed one, counts as not geometric.
  if (GetObject(pen, sizeof record, &record) != static_cast<int>(sizeof record)) return false;
  return (record.elpPenStyle & PS_TYPE_MASK) == PS_GEOMETRIC;
}

TEST(ExtPenTest, WideDashedPensAreGeometricOthersPlain) {
  struct Case {
    int style;
    int width;
    bool geometric;
    // Read only for plain pens, so the geometric row's 0 is a filler. Widths 0 and -5 must both
    // come back as 1, with the style kept.
    int plainWidth;
  } cases[] = {{PS_DASH, 1, false, 1}, {PS_DASH, 3, true, 0}, {PS_SOLID, 3, false, 3},
               {PS_DOT, 0, false, 1},  {PS_DASH, -5, false, 1}, {PS_SOLID, 0, false, 1}};
  for (const Case& c : cases) {
    CExtPen pen;
    ASSERT_EQ(pen.CreatePen(c.style, c.width, RGB(1, 2, 3)), 1) << c.style << " " << c.width;
    EXPECT_EQ(IsGeometric(pen), c.geometric) << c.style << " " << c.width;
    if (!c.geometric) {
      LOGPEN record{};
      ASSERT_EQ(GetObject(pen, sizeof record, &record), static_cast<int>(sizeof record));
      EXPECT_EQ(record.lopnWidth.x, c.plainWidth);
      EXPECT_EQ(record.lopnStyle & PS_STYLE_MASK, static_cast<UINT>(c.style));
    }
  }
}

TEST(ExtPenTest, OwnsExactlyOnePen) {
  const std::size_t before = compat::LiveGdiObjectCount();
  {
    // The inner scope destroys the holder before the final count, which must then be back at its
    // starting value.
    CExtPen pen;
    EXPECT_EQ(pen.GetSafeHandle(), nullptr);
    pen.CreatePen(PS_DASH, 4, RGB(9, 9, 9));
    pen.CreatePen(PS_SOLID, 2, RGB(9, 9, 9));  // replaces, never piles up
    EXPECT_EQ(compat::LiveGdiObjectCount(), before + 1);
  }
  EXPECT_EQ(compat::LiveGdiObjectCount(), before);
}

class GradientTest : public ::testing::Test {
 protected:
  void SetUp() override { dc_ = compat::CreateSurfaceDC(&surface_, POINT{0, 0}, RECT{0, 0, 100, 100}); }
  // Runs before the fixture's members are destroyed, so the DC goes while its surface still
  // exists.
  void TearDown() override { DeleteDC(dc_); }
  COLORREF At(int x, int y) { return GetPixel(dc_, x, y); }

  compat::PixelSurface surface_{100, 100, 0xFFFFFF};
  HDC dc_ = nullptr;
};

// Channels within one step of rounding.
::testing::AssertionResult Near(COLORREF actual, COLORREF expected) {
  auto close = [](int a, int b) { return a - b <= 3 && b - a <= 3; };
  if (close(GetRValue(actual), GetRValue(expected)) && close(GetGValue(actual), GetGValue(expected)) &&
      close(GetBValue(actual), GetBValue(expected))) {
    return ::testing::AssertionSuccess();
  }
  return ::testing::AssertionFailure() << std::hex << actual << " is not near " << expected;
}

TEST_F(GradientTest, TriangleTakesItsCornerColours) {
  POINT points[3] = {{0, 0}, {99, 0}, {0, 99}};
  EXPECT_NE(GradientTriangle(dc_, points, 3, RGB(255, 0, 0), RGB(0, 255, 0), RGB(0, 0, 255)), 0);
  EXPECT_TRUE(Near(At(0, 0), RGB(255, 0, 0)));
  // One pixel short of the vertex at 99: a channel falling from 255 over 99 pixels loses about 2.6
  // per pixel, within the tolerance of 3.
  EXPECT_TRUE(Near(At(98, 0), RGB(0, 255, 0)));
  EXPECT_TRUE(Near(At(0, 98), RGB(0, 0, 255)));
  // Beyond the slanted edge, since 90 + 90 exceeds 99, so the background must remain.
  EXPECT_EQ(At(90, 90), RGB(255, 255, 255));
}

TEST_F(GradientTest, RectangleDirections) {
  const COLORREF c1 = RGB(0, 0, 0);
  const COLORREF c2 = RGB(200, 100, 254);
  // Channel by channel, halfway between c1 and c2: 200, 100 and 254 halve to 100, 50 and 127.
  const COLORREF mean = RGB(100, 50, 127);
  struct Case {
    int direction;
    COLORREF topLeft, topRight, bottomLeft, bottomRight;
  } cases[] = {
      {0, c1, c2, c1, c2},          // left edge to right edge
      {180, c1, c2, c1, c2},        // taken modulo 180
      {90, c1, mean, mean, c2},     // corner to corner, the others in the mean colour
      {45, c1, mean, mean, c2},
      {135, mean, c1, c2, mean},    // mirrored left to right
  };
  for (const Case& c : cases) {
    // Without the refill, a case that drew nothing could pass on the previous case's pixels.
    surface_.Fill(0xFFFFFF);
    EXPECT_NE(GradientRectangle(dc_, 0, 0, 100, 100, c1, c2, c.direction), 0) << c.direction;
    EXPECT_TRUE(Near(At(0, 0), c.topLeft)) << c.direction;
    EXPECT_TRUE(Near(At(99, 0), c.topRight)) << c.direction;
    EXPECT_TRUE(Near(At(0, 99), c.bottomLeft)) << c.direction;
    EXPECT_TRUE(Near(At(99, 99), c.bottomRight)) << c.direction;
  }
}

TEST_F(GradientTest, RectangleWithAnUnhandledDirectionDrawsNothing) {
  // -90 is refused although 90 is accepted, so negative angles are not folded into range.
  for (int direction : {30, -90, 100}) {
    EXPECT_EQ(GradientRectangle(dc_, 0, 0, 100, 100, RGB(0, 0, 0), RGB(9, 9, 9), direction), 0) << direction;
  }
  // One check covers all three calls, because nothing clears the surface between them.
  EXPECT_EQ(At(50, 50), RGB(255, 255, 255));
}

}  // namespace
