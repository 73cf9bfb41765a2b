// Display objects whose world coordinates are extreme (a damaged or hostile display): drawing
// finishes with bounded work, shows the visible part where it belongs and nothing outside the
// clip. The work is read from the rasterisers' counter, not from a clock.
#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "WorldCanvas.h"
#include "afxgdi.h"
#include "graph/BaseLine.h"
#include "graph/Ellipse.h"
#include "graph/FlowLine.h"
#include "graph/EllipseArc.h"
#include "graph/Global.h"
#include "graph/ImageObj.h"
#include "graph/PaintInfo.h"
#include "graph/Pie.h"
#include "graph/PolyLine.h"
#include "graph/Polygon.h"
#include "graph/RectObj.h"
#include "graph/RoundRect.h"
#include "graph/SpecialLine.h"
#include "graph/TextObj.h"

namespace {

constexpr COLORREF kDrawExtremeCoordinatesWhite = RGB(255, 255, 255);
constexpr COLORREF kDrawExtremeCoordinatesRed = RGB(255, 0, 0);
constexpr COLORREF kDrawExtremeCoordinatesBlue = RGB(0, 0, 255);
constexpr int kDrawExtremeCoordinatesSize = 100;
const RECT kClip{20, 20, 80, 80};
constexpr unsigned long long kWorkBound = 40000;

template <typename Shape>
void Outline(Shape& shape, int width) {
  shape.SetObjectStatus(OBJECT_STATUS_NORMAL);
  shape.GetLineStyle() = CLineStyle(PS_SOLID, kDrawExtremeCoordinatesBlue, static_cast<short>(width));
}

template <typename Shape>
void Style(Shape& shape, int width, bool filled) {
  Outline(shape, width);
  shape.GetBrushStyle().m_color = kDrawExtremeCoordinatesRed;
  shape.GetBrushStyle().m_hollowFlag = filled ? 0 : 1;
}

// World (x, y) shows at client (x, 100 - y); a second DC on the same surface draws only inside kClip.
class ExtremeDrawTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(canvas_.Ready());
    clipped_.Attach(compat::CreateSurfaceDC(&canvas_.surface, POINT{0, 0}, kClip));
  }
  void TearDown() override { DeleteDC(clipped_.Detach()); }
  COLORREF At(int x, int y) { return compat::PixelToColorRef(canvas_.surface.GetPixel(x, y)); }

  // Draws through the clipped DC; checks the work and that nothing outside the clip changed.
  void DrawBounded(const std::string& what, CBaseObj& object) {
    canvas_.surface.Fill(0xFFFFFF);
    const unsigned long long before = compat::RasterWorkCount();
    object.Draw(&clipped_, &canvas_.driver);
    const unsigned long long work = compat::RasterWorkCount() - before;
    EXPECT_LE(work, kWorkBound) << what;
    for (int y = 0; y < kDrawExtremeCoordinatesSize; ++y)
      for (int x = 0; x < kDrawExtremeCoordinatesSize; ++x) {
        bool inside = x >= kClip.left && x < kClip.right && y >= kClip.top && y < kClip.bottom;
        if (!inside) {
          ASSERT_EQ(At(x, y), kDrawExtremeCoordinatesWhite) << what << ": drawn outside the clip at " << x << "," << y;
        }
      }
  }

  WorldCanvas canvas_{kDrawExtremeCoordinatesSize, 0};
  CDC clipped_;
};

TEST_F(ExtremeDrawTest, EveryShapeFinishesWithBoundedWorkAndStaysInTheClip) {
  const double ends[] = {1e9, -1e9, 2147483648.0, -2147483648.0, 1e15, -1e300};
  for (double a : ends)
    for (double b : ends) {
      const std::string at = std::to_string(a) + "," + std::to_string(b);
      const CFRect box(a, b, 50, 50);  // one corner far out, one near the middle
      {
        CRectObj r(FRECT{a, b, 50, 50});
        Style(r, 3, true);
        DrawBounded("rectangle " + at, r);
        r.SetShadowType(2);
        r.SetShadowDirection(4);
        r.SetShadowColor1(kDrawExtremeCoordinatesRed);
        r.SetShadowColor2(kDrawExtremeCoordinatesBlue);
        r.SetShadowColor3(kDrawExtremeCoordinatesWhite);
        DrawBounded("gradient rectangle " + at, r);
      }
      {
        CEllipse e(box);
        Style(e, 2, true);
        DrawBounded("ellipse " + at, e);
      }
      {
        CRoundRect rr(box);
        Style(rr, 1, true);
        DrawBounded("round rectangle " + at, rr);
      }
      {
        CEllipseArc arc(box);
        Style(arc, 1, false);
        DrawBounded("arc " + at, arc);
      }
      {
        CPie pie(box);
        Style(pie, 1, true);
        DrawBounded("pie " + at, pie);
      }
      std::vector<CFPoint> pts = {CFPoint(a, b), CFPoint(50, 50), CFPoint(b, a), CFPoint(30, 60)};
      {
        CPolygon polygon;
        Style(polygon, 2, true);
        polygon.SetLineData(pts.data(), static_cast<int>(pts.size()));
        DrawBounded("polygon " + at, polygon);
        polygon.SetShadowType(1);
        polygon.SetShadowColor1(kDrawExtremeCoordinatesRed);
        polygon.SetShadowColor2(kDrawExtremeCoordinatesBlue);
        DrawBounded("gradient polygon " + at, polygon);
      }
      {
        CPolyLine line;
        Outline(line, 4);
        line.SetLineData(pts.data(), static_cast<int>(pts.size()));
        DrawBounded("polyline " + at, line);
      }
      {
        CSpecialLine line;
        Outline(line, 1);
        line.SetLineData(pts.data(), 2);
        DrawBounded("special line " + at, line);
      }
      {
        CTextObj text(box);
        text.SetObjectStatus(OBJECT_STATUS_NORMAL);
        text.SetText("far");
        DrawBounded("text " + at, text);
      }
      {
        CImageObj image(box);
        image.SetObjectStatus(OBJECT_STATUS_NORMAL);
        DrawBounded("picture " + at, image);
      }
    }
}

TEST_F(ExtremeDrawTest, PartlyVisibleShapesShowTheirVisiblePart) {
  // A rectangle reaching far out on three sides, its inner edge at world y 50 (client y 50):
  // the clip's rows above client y 50 are filled, those below are not.
  for (double far : {1e9, 2147483648.0, 1e15}) {
    CRectObj r(FRECT{-far, far, far, 50});
    Style(r, 0, true);
    DrawBounded("half-plane rectangle", r);
    for (int y = kClip.top; y < kClip.bottom; ++y)
      for (int x = kClip.left; x < kClip.right; ++x)
        ASSERT_EQ(At(x, y), y < 50 ? kDrawExtremeCoordinatesRed : kDrawExtremeCoordinatesWhite) << far << " at " << x << "," << y;
  }
  // A horizontal line through world y 40 (client y 60) from far left to far right.
  for (double far : {1e9, 2147483648.0, 1e15}) {
    CPolyLine line;
    Outline(line, 1);
    std::vector<CFPoint> pts = {CFPoint(-far, 40), CFPoint(far, 40)};
    line.SetLineData(pts.data(), 2);
    DrawBounded("far line", line);
    for (int x = kClip.left; x < kClip.right; ++x) ASSERT_EQ(At(x, 60), kDrawExtremeCoordinatesBlue) << far << " at x " << x;
    EXPECT_EQ(At(50, 59), kDrawExtremeCoordinatesWhite);
    EXPECT_EQ(At(50, 61), kDrawExtremeCoordinatesWhite);
  }
}

TEST_F(ExtremeDrawTest, FlowLineToAFarPointLaysOutOnlyTheVisibleDashes) {
  // Client points as the mapping gives them at its limit: a dash of 4 pixels over 2^28 pixels.
  for (int far : {1 << 27, (1 << 27) - 1}) {
    canvas_.surface.Fill(0xFFFFFF);
    CPoint points[] = {CPoint(-far, 50), CPoint(far, 50), CPoint(far, far)};
    const unsigned long long before = compat::RasterWorkCount();
    DrawFlowLine(&clipped_, points, 3, 0, 4, kDrawExtremeCoordinatesRed, kDrawExtremeCoordinatesBlue, 1);
    EXPECT_LE(compat::RasterWorkCount() - before, kWorkBound);
    int red = 0, blue = 0;
    for (int x = 0; x < kDrawExtremeCoordinatesSize; ++x) {
      red += At(x, 50) == kDrawExtremeCoordinatesRed;
      blue += At(x, 50) == kDrawExtremeCoordinatesBlue;
      if (x < kClip.left || x >= kClip.right) {
        EXPECT_EQ(At(x, 50), kDrawExtremeCoordinatesWhite) << x;
      }
    }
    EXPECT_GT(red, 20);
    EXPECT_GT(blue, 20);
  }
}

}  // namespace
