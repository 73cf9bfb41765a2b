// Flowing two-colour dashes along polylines, on pixels.
#include <gtest/gtest.h>

#include <vector>

#include "afxgdi.h"
#include "graph/FlowLine.h"

namespace {

constexpr COLORREF kFirst = RGB(255, 0, 0);
constexpr COLORREF kSecond = RGB(0, 0, 255);
constexpr COLORREF kDrawFlowlineWhite = RGB(255, 255, 255);

class FlowLineTest : public ::testing::Test {
 protected:
  void SetUp() override { dc_.Attach(compat::CreateSurfaceDC(&surface_, POINT{0, 0}, RECT{0, 0, 120, 40})); }
  void TearDown() override { DeleteDC(dc_.Detach()); }
  COLORREF At(int x, int y) { return dc_.GetPixel(x, y); }

  compat::PixelSurface surface_{120, 40, 0xFFFFFF};
  CDC dc_;
};

// The colour at distance x along a straight line: boundaries at phase, phase + dash, ... with the
// piece before the first boundary in the first colour; a phase of one dash exchanges the colours.
COLORREF Expected(int x, int phase, int dash) {
  int p = ((phase % (2 * dash)) + 2 * dash) % (2 * dash);
  const bool exchanged = p >= dash;
  p %= dash;
  bool first = x < p ? true : ((x - p) / dash) % 2 == 1;
  if (exchanged) first = !first;
  return first ? kFirst : kSecond;
}

TEST_F(FlowLineTest, PhasesMoveTheBoundariesAlongTheLine) {
  for (int phase : {0, 3, 13, -7, 20, 7}) {
    surface_.Fill(0xFFFFFF);
    CPoint points[2] = {CPoint(0, 5), CPoint(100, 5)};
    DrawFlowLine(&dc_, points, 2, phase, 10, kFirst, kSecond, 1);
    for (int x = 0; x < 100; ++x) ASSERT_EQ(At(x, 5), Expected(x, phase, 10)) << "phase " << phase << " x " << x;
    EXPECT_EQ(At(100, 5), kDrawFlowlineWhite);
    EXPECT_EQ(points[1], CPoint(100, 5));  // the points are not changed
  }
  // Phase 13 is phase 3 with the colours exchanged; -7 is 13.
  EXPECT_EQ(Expected(1, 13, 10), kSecond);
  EXPECT_EQ(Expected(5, 13, 10), kFirst);
}

TEST_F(FlowLineTest, DashesRunOnThroughVertices) {
  // A dash of 25 over segments of 10: boundaries at 0, 25, 50 along the path, around the corners.
  CPoint points[4] = {CPoint(0, 5), CPoint(10, 5), CPoint(10, 15), CPoint(60, 15)};
  DrawFlowLine(&dc_, points, 4, 0, 25, kFirst, kSecond, 1);
  EXPECT_EQ(At(5, 5), kSecond);    // 5 along
  EXPECT_EQ(At(10, 10), kSecond);  // 15 along, past the first vertex
  EXPECT_EQ(At(14, 15), kSecond);  // 24 along, past the second vertex
  EXPECT_EQ(At(16, 15), kFirst);   // 26 along
  EXPECT_EQ(At(39, 15), kFirst);   // 49 along
  EXPECT_EQ(At(41, 15), kSecond);  // 51 along
}

TEST_F(FlowLineTest, ADashThroughManyVerticesIsOnePolyline) {
  // Thirty vertices inside one dash, far more than a fixed ten-point dash could hold.
  std::vector<CPoint> zigzag;
  for (int i = 0; i < 30; ++i) zigzag.emplace_back(10 + 3 * i, i % 2 == 0 ? 10 : 20);
  DrawFlowLine(&dc_, zigzag.data(), static_cast<int>(zigzag.size()), 0, 1000, kFirst, kSecond, 1);
  int inked = 0;
  for (int y = 0; y < 40; ++y) {
    for (int x = 0; x < 120; ++x) {
      const COLORREF c = At(x, y);
      ASSERT_NE(c, kFirst) << x << "," << y;
      if (c == kSecond) ++inked;
    }
  }
  EXPECT_GT(inked, 200);
  for (size_t i = 0; i + 1 < zigzag.size(); ++i) EXPECT_EQ(At(zigzag[i].x, zigzag[i].y), kSecond) << i;
}

TEST_F(FlowLineTest, NothingToDrawLeavesTheDeviceContextAsItWas) {
  CPen own(PS_SOLID, 1, RGB(1, 2, 3));
  CPen* previous = dc_.SelectObject(&own);
  dc_.MoveTo(7, 7);
  const std::size_t objects = compat::LiveGdiObjectCount();
  CPoint one[1] = {CPoint(0, 5)};
  DrawFlowLine(&dc_, one, 1, 0, 10, kFirst, kSecond, 1);
  CPoint two[2] = {CPoint(0, 5), CPoint(100, 5)};
  DrawFlowLine(&dc_, two, 2, 0, 0, kFirst, kSecond, 1);
  EXPECT_EQ(At(50, 5), kDrawFlowlineWhite);
  EXPECT_EQ(dc_.GetCurrentPosition(), CPoint(7, 7));

  DrawFlowLine(&dc_, two, 2, 0, 10, kFirst, kSecond, 3);
  EXPECT_EQ(dc_.GetCurrentPen()->GetSafeHandle(), own.GetSafeHandle());
  EXPECT_EQ(compat::LiveGdiObjectCount(), objects);
  dc_.SelectObject(previous);
}

}  // namespace
