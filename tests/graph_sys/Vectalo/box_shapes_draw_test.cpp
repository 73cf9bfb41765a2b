// Drawing rounded rectangles, ellipses, arcs and pies on pixels.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "afxgdi.h"
#include "WorldCanvas.h"
#include "graph/Ellipse.h"
#include "graph/EllipseArc.h"
#include "graph/ExtPen.h"
#include "graph/Global.h"
#include "graph/PaintInfo.h"
#include "graph/Pie.h"
#include "graph/RoundRect.h"
#include "graph/TransDriver.h"

namespace {

// Where outline and fill are told apart, red is the line, green the brush and white the cleared
// background, so counting one colour shows whether that part was drawn.
constexpr COLORREF kBoxShapesDrawWhite = RGB(255, 255, 255);
constexpr COLORREF kBoxShapesDrawRed = RGB(255, 0, 0);
constexpr COLORREF kBoxShapesDrawGreen = RGB(0, 255, 0);
constexpr COLORREF kBoxShapesDrawBlue = RGB(0, 0, 255);

// World (x, y) shows at client (x, 200 - y); objects are drawn while running unless a test says.
class ShapesDrawTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(canvas_.Ready()); }
  // Pixels are converted to COLORREF before they meet the RGB constants. Loops that compare two
  // surfaces use the raw pixel values, as both sides have the same form.
  COLORREF At(int x, int y) { return compat::PixelToColorRef(surface_.GetPixel(x, y)); }
  // Only exact matches count, so a blended shade of the colour is not included.
  int Count(COLORREF colour) {
    int n = 0;
    for (int y = 0; y < 200; ++y) {
      for (int x = 0; x < 200; ++x) n += At(x, y) == colour ? 1 : 0;
    }
    return n;
  }
  // Each drawing is checked for leaks: the number of live GDI objects must be the same before and
  // after, so Draw has to delete the pens, brushes and regions it makes.
  void Draw(CBaseObj& object) {
    const std::size_t objects = compat::LiveGdiObjectCount();
    object.Draw(&dc_, &driver_);
    EXPECT_EQ(compat::LiveGdiObjectCount(), objects) << "every GDI object made is released";
  }
  template <typename Shape>
  static void Style(Shape& shape, COLORREF line, int width, COLORREF fill, bool filled) {
    // Normal status keeps selection handles out of the picture, which would otherwise add pixels
    // to the counts. The hollow flag is the reverse of the filled argument.
    shape.SetObjectStatus(OBJECT_STATUS_NORMAL);
    shape.GetLineStyle() = CLineStyle(PS_SOLID, line, static_cast<short>(width));
    shape.GetBrushStyle().m_color = fill;
    shape.GetBrushStyle().m_hollowFlag = filled ? 0 : 1;
  }

  // Has to stay the first member: the references below bind to its parts, and members are
  // initialised in the order they are declared.
  WorldCanvas canvas_{200, 0};
  HWND& window_ = canvas_.window;
  CTransDriver& driver_ = canvas_.driver;
  compat::PixelSurface& surface_ = canvas_.surface;
  CDC& dc_ = canvas_.dc;
};

TEST_F(ShapesDrawTest, ANewEllipseDrawsItsOutlineOnly) {
  CEllipse ellipse(CFRect(20, 40, 180, 160));
  Style(ellipse, kBoxShapesDrawRed, 1, kBoxShapesDrawGreen, false);
  Draw(ellipse);
  EXPECT_EQ(At(100, 100), kBoxShapesDrawWhite);
  EXPECT_EQ(At(21, 41), kBoxShapesDrawWhite);  // the box's corner is outside the ellipse
  // The ellipse is 160 by 120 with a rim of roughly 440 units. Diagonal steps need fewer pixels
  // than that, so 300 is a loose lower bound for a closed outline.
  EXPECT_GT(Count(kBoxShapesDrawRed), 300);
}

// The ellipse as the plain fill draws it point by point: all 360 outline points mapped and rounded
// half up, as a polygon with pen and brush or, without a stored width, a filled polygon region.
void DrawAllOutlinePoints(CEllipse& ellipse, CDC& dc, CTransDriver& driver, int penStyle, int width,
                          bool hollow = false) {
  std::vector<CFPoint> outline(360);
  // The points come in world coordinates and are mapped in place; only then are they rounded,
  // because rounding first would shift the edges of small or turned ellipses.
  ellipse.GetOutlinePts(outline.data());
  driver.MapToClient(outline.data(), nullptr, 360);
  std::vector<POINT> d;
  for (const CFPoint& p : outline) d.push_back(POINT{RoundHalfUpToInt(p.x), RoundHalfUpToInt(p.y)});
  CExtPen pen;
  pen.CreatePen(penStyle, width, kBoxShapesDrawRed);
  CBrush brush;
  const LOGBRUSH logical{static_cast<UINT>(hollow ? BS_HOLLOW : BS_SOLID), kBoxShapesDrawGreen, 0};
  brush.CreateBrushIndirect(&logical);
  // The previous pen and brush are kept and selected again at the end, since a GDI object should
  // not be deleted while a device context still holds it.
  const HGDIOBJ oldPen = ::SelectObject(dc.m_hDC, pen.GetSafeHandle());
  CBrush* oldBrush = dc.SelectObject(&brush);
  // A dashed pen fills its gaps with the background colour unless the mode is TRANSPARENT.
  // PS_SOLID is 0 and has no gaps, so the mode is left alone for it.
  const int oldMode = penStyle != 0 ? dc.SetBkMode(TRANSPARENT) : 0;
  // Polygon draws with both pen and brush, while filling a region uses the brush alone. Width 0
  // therefore takes the region path, as a pen of width 0 would still draw a line one pixel wide.
  if (width > 0) {
    dc.Polygon(d.data(), 360);
  } else {
    CRgn region;
    region.CreatePolygonRgn(d.data(), 360, WINDING);
    dc.FillRgn(&region, &brush);
  }
  if (penStyle != 0) dc.SetBkMode(oldMode);
  ::SelectObject(dc.m_hDC, oldPen);
  dc.SelectObject(oldBrush);
}

// Six sizes, five angles and five pens make 150 ellipses. However Draw picks its points, the
// result must match the full outline on every pixel, including ellipses so small that many of the
// 360 points round to the same pixel.
TEST_F(ShapesDrawTest, EllipsesDrawTheSamePixelsAsAllTheirOutlinePoints) {
  const double sizes[][2] = {{2.4, 2.4}, {5, 3}, {16, 16}, {17.5, 9.25}, {40, 70}, {150, 110}};
  const short angles[] = {0, 30, 45, 90, 137};
  const int styles[][2] = {{PS_SOLID, 0}, {PS_SOLID, 1}, {PS_SOLID, 2}, {PS_SOLID, 5}, {PS_DASH, 1}};
  compat::PixelSurface expected(200, 200, 0xFFFFFF);
  for (const auto& size : sizes) {
    for (short angle : angles) {
      for (const auto& style : styles) {
        // The centre is (100.3, 100.1) rather than a whole number, so opposite sides round
        // differently and a wrong rounding rule shows.
        CEllipse ellipse(CFRect(100 - size[0] / 2 + 0.3, 100 - size[1] / 2 + 0.1, 100 + size[0] / 2 + 0.3,
                                100 + size[1] / 2 + 0.1));
        Style(ellipse, kBoxShapesDrawRed, style[1], kBoxShapesDrawGreen, true);
        ellipse.GetLineStyle().m_style = style[0];
        ellipse.SetRotateAngle(angle);
        surface_.Fill(0xFFFFFF);
        Draw(ellipse);
        // Copied before the surface is cleared for the second drawing. Here the copy holds what
        // Draw made, and the surface then holds the reference.
        expected = surface_;
        surface_.Fill(0xFFFFFF);
        DrawAllOutlinePoints(ellipse, dc_, driver_, style[0], style[1]);
        // Counting first gives one message for each ellipse instead of one for each of 40000
        // pixels.
        int differing = 0;
        for (int y = 0; y < 200; ++y) {
          for (int x = 0; x < 200; ++x) differing += surface_.GetPixel(x, y) != expected.GetPixel(x, y);
        }
        EXPECT_EQ(differing, 0) << size[0] << "x" << size[1] << " at " << angle << " degrees, style " << style[0]
                                << " width " << style[1];
      }
    }
  }
}

// Without a stored width the fill is a region of the outline; with a hollow brush no region is made,
// and the pixels are those the region filled with the hollow brush gave.
TEST_F(ShapesDrawTest, FramelessHollowEllipsesDrawWhatTheirHollowRegionDrew) {
  const double sizes[][2] = {{2.4, 2.4}, {16, 16}, {17.5, 9.25}, {150, 110}};
  const short angles[] = {0, 45, 137};
  compat::PixelSurface expected(200, 200, 0xFFFFFF);
  for (const auto& size : sizes) {
    for (short angle : angles) {
      // The filled case runs beside the hollow one, so agreement cannot come merely from both
      // drawings being empty.
      for (const bool hollow : {true, false}) {
        CEllipse ellipse(CFRect(100 - size[0] / 2 + 0.3, 100 - size[1] / 2 + 0.1, 100 + size[0] / 2 + 0.3,
                                100 + size[1] / 2 + 0.1));
        // Width 0 selects the drawing without a frame; the last argument means filled, hence the
        // negation.
        Style(ellipse, kBoxShapesDrawRed, 0, kBoxShapesDrawGreen, !hollow);
        ellipse.SetRotateAngle(angle);
        surface_.Fill(0xFFFFFF);
        DrawAllOutlinePoints(ellipse, dc_, driver_, PS_SOLID, 0, hollow);
        expected = surface_;
        surface_.Fill(0xFFFFFF);
        Draw(ellipse);
        int differing = 0;
        for (int y = 0; y < 200; ++y) {
          for (int x = 0; x < 200; ++x) differing += surface_.GetPixel(x, y) != expected.GetPixel(x, y);
        }
        EXPECT_EQ(differing, 0) << size[0] << "x" << size[1] << " at " << angle << " degrees, hollow " << hollow;
      }
    }
  }
}

TEST_F(ShapesDrawTest, EllipseGradientIsRadialWhateverTypeAndDirection) {
  // Returns a copy of the surface, so a later picture does not alter an earlier one. The surface
  // itself still shows the latest picture, which the At and Count checks read.
  auto picture = [&](int type, int direction, COLORREF c3) {
    surface_.Fill(0xFFFFFF);
    CEllipse ellipse(CFRect(20, 40, 180, 160));
    Style(ellipse, kBoxShapesDrawBlue, 0, kBoxShapesDrawGreen, true);
    ellipse.SetShadowType(static_cast<unsigned char>(type));
    ellipse.SetShadowDirection(static_cast<unsigned char>(direction));
    ellipse.SetShadowColor1(kBoxShapesDrawRed);
    ellipse.SetShadowColor2(kBoxShapesDrawWhite);
    ellipse.SetShadowColor3(c3);
    Draw(ellipse);
    return surface_;
  };
  const compat::PixelSurface reference = picture(1, 0, kBoxShapesDrawBlue);
  EXPECT_EQ(At(100, 100), kBoxShapesDrawRed);
  // At 78 of the 80 units from centre to rim, green has risen from 0 to about 255 * 78 / 80 = 248.
  EXPECT_GT(GetGValue(At(178, 100)), 230);  // near the rim: almost colour 2
  EXPECT_EQ(Count(kBoxShapesDrawBlue), 0) << "a width of 0 draws no outline around the gradient";
  // Type, direction and third colour all differ from the reference, yet each pixel must be equal:
  // the ellipse uses only the first two colours.
  const compat::PixelSurface other = picture(2, 3, kBoxShapesDrawGreen);
  for (int y = 0; y < 200; ++y) {
    for (int x = 0; x < 200; ++x) ASSERT_EQ(other.GetPixel(x, y), reference.GetPixel(x, y)) << x << "," << y;
  }
}

TEST_F(ShapesDrawTest, RoundedRectanglesFillPlainlyAndRoundTheirCorners) {
  CRoundRect round(CFRect(20, 40, 180, 160));
  Style(round, kBoxShapesDrawRed, 1, kBoxShapesDrawGreen, true);
  round.SetRoundCorner(CFPoint(20, 20));
  round.SetShadowType(1);  // stored, not drawn
  Draw(round);
  EXPECT_EQ(At(100, 100), kBoxShapesDrawGreen);
  // One pixel below the top line the colour is exactly the brush colour, as in the centre, so no
  // gradient was mixed in.
  EXPECT_EQ(At(100, 41), kBoxShapesDrawGreen);
  EXPECT_EQ(At(21, 41), kBoxShapesDrawWhite);  // cut off by the rounded corner
  EXPECT_EQ(At(100, 40), kBoxShapesDrawRed);

  surface_.Fill(0xFFFFFF);
  CRoundRect big(CFRect(20, 40, 180, 160));
  Style(big, kBoxShapesDrawRed, 0, kBoxShapesDrawGreen, true);
  // Radii of 500 would give a corner 1000 wide; the box is 160 wide, so the getter returns 160.
  big.SetRoundCorner(CFPoint(500, 500));  // limited to the box, kept limited
  Draw(big);
  EXPECT_EQ(big.GetRoundCorner().x, 160);
  EXPECT_EQ(Count(kBoxShapesDrawRed), 0);
  EXPECT_EQ(At(100, 100), kBoxShapesDrawGreen);
}

TEST_F(ShapesDrawTest, ArcsDrawTheirPointsAsALine) {
  // The centre is (100, 100) and the radius 80, so the top of the arc is world (100, 180), which
  // is client (100, 20). The lower half of the circle stays empty.
  CEllipseArc arc(CFRect(20, 20, 180, 180));  // 45..135 degrees: the upper part in client pixels
  Style(arc, kBoxShapesDrawRed, 1, kBoxShapesDrawGreen, true);
  Draw(arc);
  EXPECT_EQ(At(100, 20), kBoxShapesDrawRed);  // angle 90: (100, 180) in the world
  EXPECT_EQ(Count(kBoxShapesDrawGreen), 0) << "arcs use no brush";
  EXPECT_EQ(At(100, 179), kBoxShapesDrawWhite);

  surface_.Fill(0xFFFFFF);
  CGlobal::m_IsPaintFlag = 1;
  CEllipseArc hidden(CFRect(20, 20, 180, 180));
  Style(hidden, kBoxShapesDrawRed, 0, kBoxShapesDrawGreen, true);
  // Handles belong to a selected object while the flag is 1; they are recognised by their own
  // colour.
  hidden.SetObjectStatus(OBJECT_STATUS_SELECTED);
  Draw(hidden);
  EXPECT_EQ(Count(kBoxShapesDrawRed), 0) << "width 0: only the handles";
  EXPECT_GT(Count(_objpaintinfo.crHandle), 0);
}

TEST_F(ShapesDrawTest, PiesFillTheirSector) {
  CPie pie(CFRect(20, 20, 180, 180));
  Style(pie, kBoxShapesDrawRed, 1, kBoxShapesDrawGreen, true);
  pie.SetStartDegree(0);
  pie.SetEndDegree(90);  // the quadrant toward the world's +x and +y: upper right on the screen
  Draw(pie);
  // Client (130, 70) is world (130, 130), at 45 degrees and about 42 units from the centre, so
  // inside the sector. The two white points lie at 225 and 135 degrees.
  EXPECT_EQ(At(130, 70), kBoxShapesDrawGreen);
  EXPECT_EQ(At(70, 130), kBoxShapesDrawWhite);
  EXPECT_EQ(At(70, 70), kBoxShapesDrawWhite);

  surface_.Fill(0xFFFFFF);
  CPie bare(CFRect(20, 20, 180, 180));
  Style(bare, kBoxShapesDrawRed, 0, kBoxShapesDrawGreen, true);
  bare.SetStartDegree(0);
  bare.SetEndDegree(90);
  // Without a width the sector is still filled; only its outline goes missing.
  Draw(bare);
  EXPECT_EQ(At(130, 70), kBoxShapesDrawGreen);
  EXPECT_EQ(Count(kBoxShapesDrawRed), 0);
}

}  // namespace
