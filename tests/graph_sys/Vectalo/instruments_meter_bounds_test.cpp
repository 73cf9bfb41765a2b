// Dial meters from damaged records: a dial millions of pixels wide or asking for millions of
// decimals draws with work that follows what shows. The work is counted (rings handed to the DC,
// the rasterisers' counter), never timed; a window onto a dial shows the pixels of the whole drawing.
#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "WorldCanvas.h"
#include "afxgdi.h"
#include "graph/MeterObj.h"

namespace {

constexpr int kInstrumentsMeterBoundsSize = 64;

class MeterBoundsTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(canvas_.Ready()); }
  COLORREF At(int x, int y) { return compat::PixelToColorRef(canvas_.surface.GetPixel(x, y)); }
  std::vector<COLORREF> Pixels() {
    std::vector<COLORREF> out;
    for (int y = 0; y < kInstrumentsMeterBoundsSize; ++y)
      for (int x = 0; x < kInstrumentsMeterBoundsSize; ++x) out.push_back(At(x, y));
    return out;
  }
  void DrawOn(CDC& dc, CMeterObj& meter) {
    canvas_.surface.Fill(0xFFFFFF);
    meter.Draw(&dc, &canvas_.driver);
  }

  WorldCanvas canvas_{kInstrumentsMeterBoundsSize, 0};
};

}  // namespace

TEST_F(MeterBoundsTest, HugeDialsDrawOnlyTheRingsThatShow) {
  // World (x, y) shows at client (x, 64 - y); each dial's rim or hub crosses the canvas.
  struct Case {
    double half;
    double shift;  // moves the dial so the rim runs through the canvas
  } const cases[] = {{1e4, 8100}, {1e6, 0}, {8e6, 6500000}};
  for (const Case& c : cases) {
    CMeterObj meter(CFRect(32 - c.half + c.shift, 32 - c.half, 32 + c.half + c.shift, 32 + c.half));
    meter.SetColorTick(1);
    const unsigned long long before = compat::RasterWorkCount();
    DrawOn(canvas_.dc, meter);
    EXPECT_LE(meter.RingsDrawn(), 260) << c.half << " shifted " << c.shift;
    EXPECT_LE(compat::RasterWorkCount() - before, 200000u) << c.half << " shifted " << c.shift;
  }
}

TEST_F(MeterBoundsTest, AWindowShowsThePixelsOfTheWholeDrawing) {
  // A dial whose rim has more pens than shades (R 3428, 190 pens) and a small one (R 25); each seen
  // whole on the canvas and through windows onto rim, hub and background.
  struct Case {
    CFRect rect;
  } const cases[] = {{CFRect(-4000 + 3400, -4000, 4000 + 3400, 4000)}, {CFRect(2, 2, 62, 62)}};
  const RECT windows[] = {{20, 10, 50, 60}, {31, 31, 33, 40}};
  for (const Case& c : cases) {
    CMeterObj meter(c.rect);
    meter.SetColorTick(1);
    DrawOn(canvas_.dc, meter);
    const std::vector<COLORREF> whole = Pixels();
    for (const RECT& w : windows) {
      CDC clipped;
      clipped.Attach(compat::CreateSurfaceDC(&canvas_.surface, POINT{0, 0}, w));
      DrawOn(clipped, meter);
      for (int y = w.top; y < w.bottom; ++y)
        for (int x = w.left; x < w.right; ++x)
          ASSERT_EQ(At(x, y), whole[static_cast<size_t>(y * kInstrumentsMeterBoundsSize + x)]) << c.rect.left << " at " << x << "," << y;
      DeleteDC(clipped.Detach());
    }
  }
}

TEST_F(MeterBoundsTest, MillionsOfDecimalsShowAsTheExactDecimalExpansion) {
  // Past a double's last decimal place a wider precision adds only zeros: the text cannot differ.
  CMeterObj meter(CFRect(2, 2, 62, 62));
  meter.SetRange(0, 1e-300);
  meter.SetValue(3e-310);
  meter.SetScaleDecimals(1074);
  meter.SetValueDecimals(1074);
  DrawOn(canvas_.dc, meter);
  const std::vector<COLORREF> exact = Pixels();
  for (int decimals : {2000, 382414848, INT_MAX}) {
    meter.SetScaleDecimals(decimals);
    meter.SetValueDecimals(decimals);
    DrawOn(canvas_.dc, meter);
    EXPECT_EQ(Pixels(), exact) << decimals;
  }
}
