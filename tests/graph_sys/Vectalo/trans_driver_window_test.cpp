// The mapping on a real window of the window layer.
#include <gtest/gtest.h>

#include <cmath>

#include "compat/wnd/window_api.h"
#include "graph/TransDriver.h"

namespace {

// A frameless top-level window, so its client rectangle is its whole size.
class CTransDriverWindowTest : public ::testing::Test {
 protected:
  // A failed creation is recorded but does not stop the test. The caller must keep the handle in
  // window_ or other_, because TearDown destroys only those two.
  HWND MakeWindow(int width, int height) {
    HWND window = CreateWindow(AfxRegisterWndClass(0), "map", WS_POPUP, 0, 0, width, height, nullptr, nullptr,
                               nullptr, nullptr);
    EXPECT_NE(window, nullptr);
    return window;
  }
  void TearDown() override {
    for (HWND window : {window_, other_}) {
      // A test may have destroyed its window already, so a handle that no longer names a window is
      // skipped.
      if (window != nullptr && IsWindow(window)) DestroyWindow(window);
    }
  }
  HWND window_ = nullptr;
  HWND other_ = nullptr;
};

// With scale 1 and centre (400, 300), x maps to 400 + (x - 400) and y to 300 - (y - 300). World y
// grows upwards and client y downwards, so 301 becomes 299. The x of -0.7 becomes 0, where
// rounding down or to the nearest integer would give -1.
TEST_F(CTransDriverWindowTest, DefaultsMapTheCentreToTheMiddleOfAn800x600Page) {
  window_ = MakeWindow(300, 200);  // the default page wins until SetPage
  CTransDriver driver;
  ASSERT_EQ(driver.AttachWnd(window_), 1);
  EXPECT_EQ(driver.IsValidWnd(), 1);
  EXPECT_EQ(driver.GetHWnd(), window_);
  struct Case {
    double x, y;
    int u, v;
  } cases[] = {{400, 300, 400, 300}, {401, 301, 401, 299}, {399.3, 300, 399, 300}, {-0.7, 300, 0, 300}};
  for (const Case& c : cases) {
    CFPoint world(c.x, c.y);
    CPoint client;
    ASSERT_EQ(driver.MapToClient(&world, &client, 1), 1);
    EXPECT_EQ(client.x, c.u) << c.x;
    EXPECT_EQ(client.y, c.v) << c.y;
  }
}

TEST_F(CTransDriverWindowTest, ScaleAndRatioApplyToEachAxis) {
  window_ = MakeWindow(800, 600);
  CTransDriver driver;
  ASSERT_EQ(driver.AttachWnd(window_), 1);
  ASSERT_EQ(driver.SetScale(2), 1);
  ASSERT_EQ(driver.SetXYRatio(0.5), 1);
  CFPoint world(410, 310);
  CPoint client;
  ASSERT_EQ(driver.MapToClient(&world, &client), 1);
  // x is 400 + (410 - 400) / 2 = 405. The ratio joins only on the y axis: 300 - (310 - 300) / (2 *
  // 0.5) = 290.
  EXPECT_EQ(client.x, 405);
  EXPECT_EQ(client.y, 290);

  CFSize size(10, 10);
  driver.SetScale(1);
  driver.SetXYRatio(2);
  ASSERT_EQ(driver.MapToClient(&size), 1);
  EXPECT_DOUBLE_EQ(size.cx, 10);
  // A size has no position, so neither the centre nor the flip of y takes part: cy is 10 / (1 * 2)
  // = 5 and stays positive.
  EXPECT_DOUBLE_EQ(size.cy, 5);
  ASSERT_EQ(driver.ClientToMap(&size), 1);
  EXPECT_DOUBLE_EQ(size.cy, 10);
  double length = 8;
  driver.SetScale(4);
  ASSERT_EQ(driver.MapToClient(&length), 1);
  // A single length has no axis and uses the scale alone: 8 / 4 = 2, although the ratio is still
  // 2.
  EXPECT_DOUBLE_EQ(length, 2);
  ASSERT_EQ(driver.ClientToMap(&length), 1);
  EXPECT_DOUBLE_EQ(length, 8);
}

// The cases vary scale, ratio, centre and page together. The 801x601 page has its middle between
// two pixels, and the last page does not start at the origin.
TEST_F(CTransDriverWindowTest, PointsMapBothWaysAndBackAtManyScales) {
  window_ = MakeWindow(1000, 700);
  struct Case {
    double scale, ratio, centerX, centerY;
    RECT page;
  } cases[] = {
      {1, 1, 400, 300, {0, 0, 800, 600}},   {0.01, 1, 0, 0, {0, 0, 801, 601}},
      {250, 0.25, -1e5, 3e4, {0, 0, 1000, 700}}, {1e-6, 3, 1.5, -2.5, {10, 10, 330, 250}},
  };
  const CFPoint worldPoints[] = {CFPoint(0, 0), CFPoint(123.25, -77.5), CFPoint(-1e4, 2e4)};
  for (const Case& c : cases) {
    CTransDriver driver;
    ASSERT_EQ(driver.AttachWnd(window_), 1);
    RECT page = c.page;
    ASSERT_EQ(driver.SetPage(&page), 1);
    ASSERT_EQ(driver.SetPara(CFPoint(c.centerX, c.centerY), c.scale), 1);
    ASSERT_EQ(driver.SetXYRatio(c.ratio), 1);
    for (const CFPoint& world : worldPoints) {
      CFPoint mapped = world;
      ASSERT_EQ(driver.MapToClient(&mapped, nullptr, 1), 1);  // in place, unrounded
      const double width = page.right - page.left;
      // Only the page's width counts, not its left edge: the page from 10 to 330 puts the centre
      // at x = 160.
      const double expected = width / 2 + (world.x - c.centerX) / c.scale;
      // With scale 1e-6 and centre x 1.5, the world x of -1e4 would land near -1e10, far below -(1
      // << 27) = -134217728. The x of 123.25 gives 121750160 and still fits.
      if (std::fabs(expected) >= (1 << 27)) {
        // Beyond the device range the client point is held at its edge, as GDI holds device points.
        EXPECT_EQ(mapped.x, expected < 0 ? -(1 << 27) : (1 << 27) - 1);
        // A point held at the edge has lost its world position, so mapping it back could not
        // return the original.
        continue;
      }
      // The tolerance grows with the result, since client values here reach about 1.2e8 and a
      // fixed one would be too strict.
      EXPECT_NEAR(mapped.x, expected, 1e-6 * std::fabs(mapped.x) + 1e-9);
      CFPoint back;
      ASSERT_EQ(driver.ClientToMap(&mapped, &back, 1), 1);
      // The centre is part of the tolerance because it is subtracted and added again on the way.
      // With a centre at -1e5 the rounding error follows its size, even for a world point at 0.
      EXPECT_NEAR(back.x, world.x, 1e-9 * (std::fabs(world.x) + std::fabs(c.centerX) + 1));
      EXPECT_NEAR(back.y, world.y, 1e-9 * (std::fabs(world.y) + std::fabs(c.centerY) + 1));
    }
    // Integer client points come back as world points too.
    CPoint client(17, 29);
    CFPoint world;
    ASSERT_EQ(driver.ClientToMap(&client, &world, 1), 1);
    CPoint again;
    ASSERT_EQ(driver.MapToClient(&world, &again, 1), 1);
    // A whole pixel must come back exactly, with no tolerance, at each of the scales.
    EXPECT_EQ(again.x, 17);
    EXPECT_EQ(again.y, 29);
  }
}

TEST_F(CTransDriverWindowTest, RectanglesMapNormalisedBothWays) {
  window_ = MakeWindow(800, 600);
  CTransDriver driver;
  ASSERT_EQ(driver.AttachWnd(window_), 1);
  CFRect world(100, 100, 200, 150);
  CRect client;
  ASSERT_EQ(driver.MapToClient(&world, &client), 1);
  // World y 100 maps to 500 and y 150 to 450. The flip swaps the two sides, so the result is put
  // in order again with 450 as its top.
  EXPECT_EQ(client, CRect(100, 450, 200, 500));
  CFRect back;
  ASSERT_EQ(driver.ClientToMap(&client, &back), 1);
  EXPECT_TRUE(back == CFRect(100, 100, 200, 150));

  CFRect inPlace(100.25, 100, 200, 150.5);
  ASSERT_EQ(driver.MapToClient(&inPlace), 1);
  // The in-place form keeps fractions: 300 - (150.5 - 300) = 449.5.
  EXPECT_TRUE(inPlace == CFRect(100.25, 449.5, 200, 500));
  ASSERT_EQ(driver.ClientToMap(&inPlace), 1);
  EXPECT_TRUE(inPlace == CFRect(100.25, 100, 200, 150.5));
  EXPECT_EQ(driver.ClientToMap(&client, nullptr), 0);  // the output is required
}

TEST_F(CTransDriverWindowTest, IntegerWorldPointsMapInPlace) {
  window_ = MakeWindow(800, 600);
  CTransDriver driver;
  ASSERT_EQ(driver.AttachWnd(window_), 1);
  CPoint points[2] = {CPoint(400, 300), CPoint(401, 301)};
  // The integers are read as world coordinates and overwritten with client ones. Point 0 is the
  // centre and maps to itself, so point 1 shows the flip of y.
  ASSERT_EQ(driver.MapToClient(points, nullptr, 2), 1);
  EXPECT_EQ(points[1].x, 401);
  EXPECT_EQ(points[1].y, 299);
  CFPoint world[1];
  EXPECT_EQ(driver.ClientToMap(points, nullptr, 1), 0);  // the integer form needs an output
  ASSERT_EQ(driver.ClientToMap(points, world, 1), 1);
  // The array holds client points since the call above, and (400, 300) is the middle of the page,
  // so it maps back to the centre.
  EXPECT_TRUE(world[0] == CFPoint(400, 300));
}

TEST_F(CTransDriverWindowTest, GetDCRectFallsBackToTheClientRectangle) {
  window_ = MakeWindow(320, 240);
  CTransDriver driver;
  ASSERT_EQ(driver.AttachWnd(window_), 1);
  RECT page;
  ASSERT_EQ(driver.GetDCRect(&page), 1);
  EXPECT_EQ(CRect(page), CRect(0, 0, 800, 600));  // the default page

  RECT reversed{100, 0, 0, 50};
  ASSERT_EQ(driver.SetPage(&reversed), 1);
  ASSERT_EQ(driver.GetDCRect(&page), 1);
  // SetPage accepted the width of -100, but GetDCRect does not hand it out and gives the window's
  // own 320x240 instead.
  EXPECT_EQ(CRect(page), CRect(0, 0, 320, 240));
  CFPoint centre(400, 300);
  CPoint client;
  ASSERT_EQ(driver.MapToClient(&centre, &client), 1);
  // The fallback rectangle also drives the mapping: the centre stays at world (400, 300) but is
  // now drawn at the middle of 320x240.
  EXPECT_EQ(client, CPoint(160, 120));

  RECT custom{5, 5, 105, 55};
  // A usable page is set first, so that the result after the null call can only come from dropping
  // it.
  ASSERT_EQ(driver.SetPage(&custom), 1);
  ASSERT_EQ(driver.SetPage(nullptr), 1);  // the client rectangle again
  ASSERT_EQ(driver.GetDCRect(&page), 1);
  EXPECT_EQ(CRect(page), CRect(0, 0, 320, 240));
}

TEST_F(CTransDriverWindowTest, CentreMovesByWorldAndPixelAmounts) {
  window_ = MakeWindow(800, 600);
  CTransDriver driver;
  ASSERT_EQ(driver.AttachWnd(window_), 1);
  EXPECT_EQ(driver.SetPara(CFPoint(10, 20), -2), 0);  // refused, but the centre is taken
  CFPoint centre;
  ASSERT_EQ(driver.GetCurPos(&centre), 1);
  EXPECT_TRUE(centre == CFPoint(10, 20));

  driver.SetScale(2);
  driver.SetXYRatio(0.5);
  ASSERT_EQ(driver.SetOffset(10, 10), 1);  // pixels: x by 10 * 2, y by 10 * 1, no sign change
  ASSERT_EQ(driver.GetCurPos(&centre), 1);
  EXPECT_TRUE(centre == CFPoint(30, 30));
  // The double form adds world units directly, so neither the scale nor the ratio is applied: 30 +
  // 0.5 and 30 - 0.5.
  ASSERT_EQ(driver.SetOffset(0.5, -0.5), 1);
  ASSERT_EQ(driver.GetCurPos(&centre), 1);
  EXPECT_TRUE(centre == CFPoint(30.5, 29.5));
  double scale = 0;
  ASSERT_EQ(driver.GetCurScale(&scale), 1);
  EXPECT_EQ(scale, 2);
}

TEST_F(CTransDriverWindowTest, AttachingANonWindowKeepsTheOldOneAndDestructionEndsTheMapping) {
  window_ = MakeWindow(800, 600);
  other_ = MakeWindow(10, 10);
  CTransDriver driver;
  ASSERT_EQ(driver.AttachWnd(window_), 1);
  // The handle keeps its value after this call but no longer names a window, which is what
  // AttachWnd must notice.
  DestroyWindow(other_);
  EXPECT_EQ(driver.AttachWnd(other_), 0);
  EXPECT_EQ(driver.GetHWnd(), window_);

  // The new driver takes over the window handle, so both drivers depend on the same window.
  CTransDriver derived(&driver);
  EXPECT_EQ(derived.GetHWnd(), window_);
  // Neither driver is told about the destruction. Each has to find out when it is asked to map,
  // and then refuse.
  DestroyWindow(window_);
  EXPECT_EQ(driver.IsValidWnd(), 0);
  CFPoint world(400, 300);
  CPoint client;
  EXPECT_EQ(driver.MapToClient(&world, &client), 0);
  EXPECT_EQ(derived.MapToClient(&world, &client), 0);
}

}  // namespace
