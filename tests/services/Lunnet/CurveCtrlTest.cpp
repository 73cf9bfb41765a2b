// The curve control on pixels: points where the scope puts them, the trend window's scrolling,
// callback labels, an empty control, and what it ignores.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "Lunnet.h"
#include "compat/gdi/surface.h"
#include "compat/sys/library.h"
#include "compat/wnd/paint_api.h"

namespace {

// Written as 0xRRGGBB, the order in which the surface's pixels are compared in these tests.
constexpr std::uint32_t kRed = 0xFF0000;

// A COLORREF keeps red in its lowest byte, so the channels are put in the opposite order: RGB(255,
// 0, 0) is 0x0000FF as a COLORREF and 0xFF0000 here.
std::uint32_t Rgb(COLORREF c) { return (GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c); }
// All three channels must be below half, so pure red is not dark, while black and dark grey edges
// of text are.
bool Dark(std::uint32_t p) { return ((p >> 16) & 0xFF) < 0x80 && ((p >> 8) & 0xFF) < 0x80 && (p & 0xFF) < 0x80; }

// Gives each test a fresh curve control of 600 by 360 inside a visible popup window. Tests change
// the control, take a picture with Capture and compare its pixels with positions from ToPixel or
// from their own arithmetic.
class CurveCtrlTest : public ::testing::Test {
 protected:
  void SetUp() override {
    LPCSTR cls = AfxRegisterWndClass(0);
    ASSERT_TRUE(parent_.CreateEx(0, cls, "curves", WS_POPUP | WS_VISIBLE, 0, 0, 640, 400, nullptr, 0));
    ASSERT_TRUE(curve_.Create(CRect(0, 0, 600, 360), &parent_, 2003, WS_CHILD | WS_VISIBLE));
  }
  void TearDown() override {
    // The child goes first, while its parent still exists.
    curve_.DestroyWindow();
    parent_.DestroyWindow();
  }

  // Builds a visible curve with a step of 1 in place of the default 20. A colour of 0 leaves the
  // choice to the control: the day curve below is added that way and is found in red.
  static SCV_Data Record(const char* name, COLORREF colour = 0) {
    SCV_Data data;
    data.bVisible = 1;
    data.nLineStyle = 0;
    data.bEditable = 0;
    data.fXOrigin = 0;
    data.fStep = 1.0f;
    // One byte less than the field is copied; the record starts out zeroed there, so the last byte
    // still ends a name that is cut off.
    std::strncpy(data.szName, name, sizeof data.szName - 1);
    data.crColor = colour;
    return data;
  }

  compat::PixelSurface Capture() {
    // Redraws first, so that the picture shows the points and scope set just before. The 1 by 1
    // surface is only a start: the pixel reads rely on the capture giving it the window's size.
    curve_.FreshAllDraw(0);
    compat::PixelSurface pixels(1, 1);
    EXPECT_TRUE(compat::CaptureWindow(curve_.m_hWnd, pixels));
    return pixels;
  }

  // Whether the colour lies within one pixel of the point.
  static bool Near(const compat::PixelSurface& pixels, POINT p, std::uint32_t colour) {
    for (int dy = -1; dy <= 1; ++dy) {
      for (int dx = -1; dx <= 1; ++dx) {
        if (pixels.GetPixel(p.x + dx, p.y + dy) == colour) return true;
      }
    }
    return false;
  }

  // The topmost row holding the colour in a column, or -1.
  static int TopOf(const compat::PixelSurface& pixels, int x, std::uint32_t colour) {
    for (int y = 0; y < pixels.Height(); ++y) {
      if (pixels.GetPixel(x, y) == colour) return y;
    }
    return -1;
  }

  CWnd parent_;
  CCurveCtrl curve_;
};

TEST(CurveRecord, DefaultsSitAtTheirOffsets) {
  SCV_Data data;
  // The record is checked as raw bytes because its layout matters: a float of 20 at offset 8, an
  // int of 1 at offset 12, and zero in every other byte, padding included.
  unsigned char bytes[sizeof data];
  std::memcpy(bytes, &data, sizeof data);
  float step = 0;
  std::int32_t shown = 0;
  std::memcpy(&step, bytes + 8, 4);
  std::memcpy(&shown, bytes + 12, 4);
  EXPECT_EQ(20.0f, step);
  EXPECT_EQ(1, shown);
  for (size_t at = 0; at < sizeof bytes; ++at) {
    if (at >= 8 && at < 16) continue;
    EXPECT_EQ(0, bytes[at]) << "byte " << at;
  }
}

TEST_F(CurveCtrlTest, PointsOfAKnownScopeLieAtTheirPixels) {
  curve_.SetXScope(0, 100);
  ASSERT_EQ(0, curve_.AddCurve(Record("a", RGB(255, 0, 0))));
  const float xs[] = {0, 20, 50, 100};
  const float ys[] = {0, 40, 100, 60};
  for (int i = 0; i < 4; ++i) ASSERT_TRUE(curve_.AddOnePoint(0, xs[i], ys[i]));
  // The y scope is read after this call and must span exactly the data, whose smallest y is 0 and
  // largest 100.
  curve_.SetAdjustType(0);
  double low = 0, high = 0;
  curve_.GetYScope(low, high);
  EXPECT_EQ(0, low);
  EXPECT_EQ(100, high);
  compat::PixelSurface pixels = Capture();
  CRect plot = curve_.GetPlotRect();
  // The first and last values of a scope fall on the first and last pixels of the plot, hence the
  // size less 1. In a plot 501 wide, x = 20 lies lround(20 * 500 / 100.0) = 100 pixels right of
  // the left edge. Rows grow downwards, so y is taken away from bottom - 1.
  for (int i = 0; i < 4; ++i) {
    // The mapping worked out here, not asked of the control.
    POINT p{plot.left + static_cast<LONG>(std::lround(xs[i] * (plot.Width() - 1) / 100.0)),
            plot.bottom - 1 - static_cast<LONG>(std::lround(ys[i] * (plot.Height() - 1) / 100.0))};
    EXPECT_EQ(p.x, curve_.ToPixel(xs[i], ys[i]).x);
    EXPECT_EQ(p.y, curve_.ToPixel(xs[i], ys[i]).y);
    EXPECT_TRUE(Near(pixels, p, kRed)) << "point " << i;
  }
  // Halfway along the first segment, and nothing red far from the polyline.
  EXPECT_TRUE(Near(pixels, curve_.ToPixel(10, 20), kRed));
  // At x = 80 the last segment, from (50, 100) to (100, 60), is at y = 76, well above 10.
  EXPECT_FALSE(Near(pixels, curve_.ToPixel(80, 10), kRed));
  std::string path = compat::ProgramFolder() + "/lunnet_points.png";
  EXPECT_TRUE(compat::SaveWindowPng(curve_.m_hWnd, path.c_str()));
}

// The trend window's rule: 61 points over 60 seconds, then each second drops the head and moves
// the scope on, so the curve moves one second to the left.
TEST_F(CurveCtrlTest, TrendScrollingShiftsTheCurveLeftBySecond) {
  curve_.SetXScope(0, 60);
  curve_.SetUnits("秒", "");
  ASSERT_EQ(0, curve_.AddCurve(Record("YC0001", RGB(255, 0, 0))));
  // At counter 61 this drops the point at x = 0, sets the scope to 1..61 and then adds x = 61, so
  // the curve keeps 61 points and they still fill the scope.
  auto tick = [&](int counter) {
    if (counter > 60) {
      ASSERT_TRUE(curve_.RemoveHeadPoint(0));
      curve_.SetXScope(counter - 60, counter);
    }
    // A spike at 30 s on a floor of 10.
    ASSERT_TRUE(curve_.AddOnePoint(0, static_cast<float>(counter), counter == 30 ? 100.0f : 10.0f));
  };
  for (int counter = 0; counter <= 60; ++counter) tick(counter);
  EXPECT_EQ(61, curve_.GetPointCount(0));
  compat::PixelSurface before = Capture();
  // ToPixel follows the current scope, so these positions are taken before the scroll. Under 0..60
  // the value 29 lies where 30 will lie under 1..61, since both are 29 steps from the left end.
  int spikeBefore = curve_.ToPixel(30, 100).x;
  int oneLeft = curve_.ToPixel(29, 100).x;
  int top = curve_.ToPixel(30, 100).y;
  EXPECT_EQ(top, TopOf(before, spikeBefore, kRed));

  tick(61);
  EXPECT_EQ(61, curve_.GetPointCount(0));
  float x = 0, y = 0;
  // The head is now the point of second 1, the one of second 0 having been dropped.
  ASSERT_TRUE(curve_.GetPoint(0, 0, x, y));
  EXPECT_EQ(1.0f, x);
  int from = 0, to = 0;
  curve_.GetXScope(from, to);
  EXPECT_EQ(1, from);
  EXPECT_EQ(61, to);
  compat::PixelSurface after = Capture();
  EXPECT_EQ(oneLeft, curve_.ToPixel(30, 100).x);
  EXPECT_EQ(top, TopOf(after, oneLeft, kRed));
  // The old spike column now stands for x = 31, where the curve is back on its floor of 10, so its
  // topmost red pixel is lower.
  EXPECT_NE(top, TopOf(after, spikeBefore, kRed));
}

const char* TimeLabel(void*, float x) {
  // Every call overwrites the same buffer, so the caller has to copy the text before asking for
  // the next label. For example 180 gives 180 / 60 = 3 and 180 % 60 = 0, "03:00".
  static char text[16];
  int minutes = static_cast<int>(x);
  std::snprintf(text, sizeof text, "%02d:%02d", minutes / 60, minutes % 60);
  return text;
}

TEST_F(CurveCtrlTest, CallbackLabelsAreCopiedAndDrawnUnderTheirTicks) {
  curve_.SetXScope(0, 1440);
  curve_.SetXScaleCB(TimeLabel, nullptr);
  curve_.SetUnits("小时", "");
  ASSERT_EQ(0, curve_.AddCurve(Record("YC0001")));
  compat::PixelSurface pixels = Capture();
  const auto& labels = curve_.GetXLabels();
  // A scope of 1440 minutes cut into 8 steps of 180 has 9 ticks, both ends included.
  ASSERT_EQ(9u, labels.size());
  const char* expected[] = {"00:00", "03:00", "06:00", "09:00", "12:00", "15:00", "18:00", "21:00", "24:00"};
  CRect plot = curve_.GetPlotRect();
  for (size_t i = 0; i < labels.size(); ++i) {
    // Had the control kept the returned pointer, all nine labels would read like the last one
    // formatted.
    EXPECT_EQ(expected[i], labels[i].second);
    int px = curve_.ToPixel(labels[i].first, 0).x;
    // Ink centred under the tick: some in the label's left half and some in its right half.
    int left = 0, right = 0;
    // The 15 rows searched start 6 pixels below the plot, and each half is 20 pixels wide.
    for (int yy = plot.bottom + 6; yy < plot.bottom + 21; ++yy) {
      for (int xx = px - 20; xx < px; ++xx) left += Dark(pixels.GetPixel(xx, yy));
      for (int xx = px; xx < px + 20; ++xx) right += Dark(pixels.GetPixel(xx, yy));
    }
    EXPECT_GT(left, 0) << expected[i];
    EXPECT_GT(right, 0) << expected[i];
  }
  // Midway between two labels nothing is written.
  int gap = (curve_.ToPixel(0, 0).x + curve_.ToPixel(180, 0).x) / 2;
  for (int yy = plot.bottom + 6; yy < plot.bottom + 21; ++yy) EXPECT_FALSE(Dark(pixels.GetPixel(gap, yy)));
}

TEST_F(CurveCtrlTest, AnEmptyControlDrawsAxesAndLabelsOnly) {
  compat::PixelSurface pixels = Capture();
  CRect plot = curve_.GetPlotRect();
  // Both axes are pure black and lie on the plot's own edge pixels; the bottom of a CRect is
  // exclusive, so its last row is bottom - 1.
  EXPECT_EQ(0u, pixels.GetPixel(plot.left, (plot.top + plot.bottom) / 2));       // the y axis
  EXPECT_EQ(0u, pixels.GetPixel((plot.left + plot.right) / 2, plot.bottom - 1));  // the x axis
  for (int i = 0; i < 8; ++i) {
    // No curve was added, so none of the first eight default curve colours may appear; every third
    // pixel in both directions is sampled.
    COLORREF c = CCurveCtrl::DefaultColor(i);
    for (int yy = plot.top; yy < plot.bottom; yy += 3) {
      for (int xx = plot.left; xx < plot.right; xx += 3) ASSERT_NE(Rgb(c), pixels.GetPixel(xx, yy));
    }
  }
  // front() and back() are undefined on an empty vector, so this has to stop the test first.
  ASSERT_FALSE(curve_.GetXLabels().empty());
  EXPECT_EQ("0", curve_.GetXLabels().front().second);
  EXPECT_EQ("100", curve_.GetXLabels().back().second);
}

TEST_F(CurveCtrlTest, UnknownCurvesAndPointsPastTheBoundAreIgnored) {
  // Index 0 is unknown too until a curve has been added.
  EXPECT_FALSE(curve_.AddOnePoint(0, 1, 1));
  EXPECT_FALSE(curve_.RemoveHeadPoint(-1));
  SCV_Data data = Record("bounded");
  data.nMaxPoints = 3;
  ASSERT_EQ(0, curve_.AddCurve(data));
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(curve_.AddOnePoint(0, static_cast<float>(i), 1));
  // A full curve refuses the new point rather than dropping its oldest one, so the count stays at
  // 3.
  EXPECT_FALSE(curve_.AddOnePoint(0, 3, 1));
  EXPECT_FALSE(curve_.AddOnePoint(1, 3, 1));
  EXPECT_EQ(3, curve_.GetPointCount(0));
  // Dropping the head makes room again.
  EXPECT_TRUE(curve_.RemoveHeadPoint(0));
  EXPECT_TRUE(curve_.AddOnePoint(0, 3, 1));
  curve_.RemoveAllCurve();
  EXPECT_EQ(0, curve_.GetCurveCount());
  // Indexes start again at 0 once all curves are removed.
  EXPECT_EQ(0, curve_.AddCurve(Record("next")));
}

TEST_F(CurveCtrlTest, DayCurveOf1440PointsSnapshot) {
  SCV_Data data = Record("YC0001");
  std::strncpy(data.szDesc, "1#进线电压", sizeof data.szDesc - 1);
  data.fStep = 1.0f;
  ASSERT_EQ(0, curve_.AddCurve(data));
  curve_.SetUnits("小时", "");
  curve_.SetXScope(0, 1440);
  curve_.SetTitle("1#进线电压03月14日曲线");
  curve_.SetXScaleCB(TimeLabel, nullptr);
  curve_.EnableEdit(0);
  for (int m = 0; m < 1440; ++m) {
    // The wave repeats about every 754 minutes, so a day holds full swings between 33 and 37.
    ASSERT_TRUE(curve_.AddOnePoint(0, static_cast<float>(m), 35.0f + 2.0f * std::sin(m / 120.0f)));
  }
  curve_.SetAdjustType(0);
  double low = 0, high = 0;
  curve_.GetYScope(low, high);
  // The samples stop just short of 33 and 37, so these bounds hold only if the scope reaches
  // slightly beyond the data.
  EXPECT_LE(low, 33.0);
  EXPECT_GE(high, 37.0);
  compat::PixelSurface pixels = Capture();
  // Minute 720 gives 720 / 120 = 6 radians, a y of about 34.44.
  EXPECT_TRUE(Near(pixels, curve_.ToPixel(720, 35.0f + 2.0f * std::sin(6.0f)), kRed));
  std::string path = compat::ProgramFolder() + "/lunnet_day_curve.png";
  EXPECT_TRUE(compat::SaveWindowPng(curve_.m_hWnd, path.c_str()));
}

}  // namespace
