// Text spread along a path, on pixels: cut-off, room test, reversal and the character positions.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "afxgdi.h"
#include "graph/FlowLine.h"

namespace {

class PathTextTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dc_ = compat::CreateSurfaceDC(&surface_, POINT{0, 0}, RECT{0, 0, 320, 200});
    SetTextColor(dc_, RGB(0, 0, 0));
    font_.lfHeight = 12;
    font_.lfCharSet = GB2312_CHARSET;
    std::strcpy(font_.lfFaceName, "宋体");
  }
  void TearDown() override { DeleteDC(dc_); }
  bool Inked(int x, int y) const { return surface_.GetPixel(x, y) != 0xFFFFFF; }
  bool AnyInk() const {
    for (int y = 0; y < surface_.Height(); ++y) {
      for (int x = 0; x < surface_.Width(); ++x) {
        if (Inked(x, y)) return true;
      }
    }
    return false;
  }
  // Column ranges holding ink, as [first, last] pairs.
  std::vector<std::pair<int, int>> InkColumns() const {
    std::vector<std::pair<int, int>> runs;
    for (int x = 0; x < surface_.Width(); ++x) {
      bool ink = false;
      for (int y = 0; y < surface_.Height() && !ink; ++y) ink = Inked(x, y);
      if (!ink) continue;
      if (!runs.empty() && runs.back().second >= x - 3) {
        runs.back().second = x;
      } else {
        runs.emplace_back(x, x);
      }
    }
    return runs;
  }

  compat::PixelSurface surface_{320, 200, 0xFFFFFF};
  HDC dc_ = nullptr;
  LOGFONTA font_{};
};

TEST_F(PathTextTest, PathsOfTenPixelsOrLessDrawNothing) {
  POINT points[2] = {{50, 50}, {60, 50}};
  DrawPathText(dc_, "A", points, 2, &font_);
  EXPECT_FALSE(AnyInk());
}

TEST_F(PathTextTest, RoomForTheTextIsMeasuredByFontHeightAndBytes) {
  struct Case {
    int length;
    bool drawn;
  } cases[] = {{60, false}, {70, true}};  // 60 * 1.8 = 108 < 12 * 10; 70 * 1.8 = 126
  for (const Case& c : cases) {
    surface_.Fill(0xFFFFFF);
    POINT points[2] = {{20, 100}, {20 + c.length, 100}};
    DrawPathText(dc_, "ABCDEFGHIJ", points, 2, &font_);
    EXPECT_EQ(AnyInk(), c.drawn) << c.length;
  }
}

TEST_F(PathTextTest, LinesRunningLeftwardsAreReversedInPlace) {
  struct Case {
    POINT last;
    bool reversed;
  } cases[] = {
      {{200, 100}, false},  // 0 degrees
      {{100, 20}, true},    // 90: up the screen
      {{20, 100}, true},    // 180
      {{100, 180}, false},  // 270: down the screen
      {{36, 177}, true},    // about 230
      {{50, 187}, false},   // about 240
  };
  for (const Case& c : cases) {
    POINT points[2] = {{100, 100}, c.last};
    DrawPathText(dc_, "A", points, 2, &font_);
    EXPECT_EQ(points[0].x == c.last.x && points[0].y == c.last.y, c.reversed) << c.last.x << "," << c.last.y;
  }
}

TEST_F(PathTextTest, DoubleByteCharactersSitAtEvenSpacings) {
  // Two GBK characters on a 300-pixel path: centred at 100 and 200, a margin of one spacing at
  // each end. Drawn right to left, the first character still sits nearest the array's new start.
  font_.lfHeight = 20;
  POINT points[2] = {{310, 100}, {10, 100}};
  DrawPathText(dc_, "中文", points, 2, &font_);
  EXPECT_EQ(points[0].x, 10);
  const std::vector<std::pair<int, int>> runs = InkColumns();
  ASSERT_EQ(runs.size(), 2u);
  EXPECT_NEAR((runs[0].first + runs[0].second) / 2.0, 110, 4);
  EXPECT_NEAR((runs[1].first + runs[1].second) / 2.0, 210, 4);
}

}  // namespace
