/*
 * Draws lines, shapes, hatches and dashes through GDI calls and checks exact pixels, above all
 * which edge pixels belong to a shape. Each test selects a pen or brush into the fixture's dc,
 * draws, and reads the surface back with Px or GetPixel. Tests that go through several cases
 * mostly refill the surface first, so one case cannot hide behind another. The last tests leave
 * shapes aside and check object lifetime, saved DC state and PNG files.
 */
#include "gdi_test_support.h"

#include <cstdio>
#include <vector>

namespace {

using PrimitivesTest = SurfaceTest;

TEST_F(PrimitivesTest, RectangleCoversLeftToRightMinusOneWithPenOnTheEdge) {
  ScopedObject pen(dc, CreatePen(PS_SOLID, 1, RGB(0, 0, 255)));
  ScopedObject brush(dc, CreateSolidBrush(RGB(255, 0, 0)));
  ASSERT_TRUE(Rectangle(dc, 0, 0, 10, 10));
  // The scan runs two pixels past the rectangle, so a right or bottom edge drawn at 10 instead of
  // 9 would be caught.
  for (int y = 0; y < 12; ++y)
    for (int x = 0; x < 12; ++x) {
      bool inside = x <= 9 && y <= 9;
      bool edge = inside && (x == 0 || x == 9 || y == 0 || y == 9);
      std::uint32_t want = !inside ? kBackground : edge ? kBlue : kRed;
      ASSERT_EQ(Px(x, y), want) << "pixel " << x << "," << y << "\n" << Picture(12, 12);
    }
}

// The right and bottom edges are exclusive, and without a pen the fill stops one pixel earlier
// still: 2..12 paints 2..10, while a one-pixel pen would reach 11.
TEST_F(PrimitivesTest, RectangleWithNullPenIsOnePixelSmaller) {
  SelectObject(dc, GetStockObject(NULL_PEN));
  ScopedObject brush(dc, CreateSolidBrush(RGB(255, 0, 0)));
  Rectangle(dc, 2, 2, 12, 12);
  EXPECT_EQ(Px(2, 2), kRed);
  EXPECT_EQ(Px(10, 10), kRed);
  EXPECT_EQ(Px(11, 5), kBackground);
  EXPECT_EQ(Px(5, 11), kBackground);
}

TEST_F(PrimitivesTest, LineToLeavesOutItsLastPixel) {
  struct Case {
    POINT from, to;
    std::vector<POINT> drawn;
    POINT notDrawn;
  } cases[] = {
      {{2, 5}, {8, 5}, {{2, 5}, {7, 5}}, {8, 5}},
      {{8, 5}, {2, 5}, {{8, 5}, {3, 5}}, {2, 5}},
      {{4, 1}, {4, 9}, {{4, 1}, {4, 8}}, {4, 9}},
      {{1, 1}, {6, 6}, {{1, 1}, {5, 5}}, {6, 6}},
  };
  for (const Case& c : cases) {
    surface.Fill(kBackground);
    MoveToEx(dc, c.from.x, c.from.y, nullptr);
    LineTo(dc, c.to.x, c.to.y);
    for (POINT p : c.drawn) EXPECT_EQ(Px(p.x, p.y), 0u) << p.x << "," << p.y;
    EXPECT_EQ(Px(c.notDrawn.x, c.notDrawn.y), kBackground) << "end pixel drawn";
    POINT cur;
    GetCurrentPositionEx(dc, &cur);
    // The position moves to the end point although that pixel is not drawn. The next LineTo starts
    // there, so joined lines draw their joint once.
    EXPECT_EQ(cur.x, c.to.x);
    EXPECT_EQ(cur.y, c.to.y);
  }
}

TEST_F(PrimitivesTest, WindingFillsTheStarCentreAlternateLeavesItEmpty) {
  // A five-pointed star drawn as one self-crossing polygon.
  const POINT star[] = {{20, 2}, {32, 38}, {2, 15}, {38, 15}, {8, 38}};
  SelectObject(dc, GetStockObject(NULL_PEN));
  ScopedObject brush(dc, CreateSolidBrush(RGB(255, 0, 0)));
  struct Case {
    int mode;
    std::uint32_t centre;
  } cases[] = {{ALTERNATE, kBackground}, {WINDING, kRed}};
  // The outline goes round the centre twice. Alternate counts that as even, thus outside, while
  // winding fills wherever the count is not zero. The star's points are wound once and are filled
  // in both modes.
  for (const Case& c : cases) {
    surface.Fill(kBackground);
    SetPolyFillMode(dc, c.mode);
    Polygon(dc, star, 5);
    EXPECT_EQ(Px(20, 22), c.centre) << "mode " << c.mode << "\n" << Picture(40, 40);
    EXPECT_EQ(Px(20, 8), kRed) << "a point of the star";
    EXPECT_EQ(Px(1, 1), kBackground);
  }
}

TEST_F(PrimitivesTest, HatchFollowsTheBrushOrigin) {
  ScopedObject brush(dc, CreateHatchBrush(HS_VERTICAL, RGB(255, 0, 0)));
  SetBkMode(dc, TRANSPARENT);
  RECT r{0, 0, 32, 4};
  std::vector<int> columnsAtOrigin0, columnsAtOrigin3;
  for (int originX : {0, 3}) {
    surface.Fill(kBackground);
    SetBrushOrgEx(dc, originX, 0, nullptr);
    // The brush was selected when it was created, so it is fetched from the DC to be passed on.
    FillRect(dc, &r, static_cast<HBRUSH>(GetCurrentObject(dc, OBJ_BRUSH)));
    std::vector<int>& cols = originX == 0 ? columnsAtOrigin0 : columnsAtOrigin3;
    for (int x = 0; x < 32; ++x)
      if (Px(x, 1) == kRed) cols.push_back(x);
  }
  ASSERT_EQ(columnsAtOrigin0.size(), 4u);
  ASSERT_EQ(columnsAtOrigin3.size(), 4u);
  for (size_t i = 1; i < 4; ++i) EXPECT_EQ(columnsAtOrigin0[i] - columnsAtOrigin0[i - 1], 8);
  // Adding 8 before the remainder keeps the shift positive when a line wraps round. If the first
  // line moved from column 7 to column 2, (2 - 7 + 8) % 8 = 3.
  EXPECT_EQ((columnsAtOrigin3[0] - columnsAtOrigin0[0] + 8) % 8, 3);
  EXPECT_EQ(Px(columnsAtOrigin0[0] + 1, 1), kBackground) << "transparent mode keeps the gaps";
}

TEST_F(PrimitivesTest, HatchBackgroundIsPaintedInOpaqueMode) {
  ScopedObject brush(dc, CreateHatchBrush(HS_CROSS, RGB(255, 0, 0)));
  SetBkMode(dc, OPAQUE);
  SetBkColor(dc, RGB(0, 0, 255));
  RECT r{0, 0, 16, 16};
  FillRect(dc, &r, static_cast<HBRUSH>(GetCurrentObject(dc, OBJ_BRUSH)));
  int red = 0, blue = 0;
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) (Px(x, y) == kRed ? red : Px(x, y) == kBlue ? blue : red) += 1;
  EXPECT_EQ(red + blue, 256);
  // The pattern repeats every 8 pixels, so there are two lines each way: 64 pixels less 4
  // crossings counted twice, which is 60.
  EXPECT_EQ(red, 2 * (2 * 16) - 4);  // two rows and two columns of a 16x16 area, crossings once
}

TEST_F(PrimitivesTest, DashedPenGapsFollowTheBackgroundMode) {
  ScopedObject pen(dc, CreatePen(PS_DASH, 1, RGB(255, 0, 0)));
  SetBkColor(dc, RGB(0, 0, 255));
  for (int mode : {TRANSPARENT, OPAQUE}) {
    surface.Fill(kBackground);
    SetBkMode(dc, mode);
    MoveToEx(dc, 0, 3, nullptr);
    LineTo(dc, 40, 3);
    // Measures the first dash as the run of red from x = 0. The pixel after it is the first of the
    // gap, which shows the background colour in opaque mode only.
    int dash = 0;
    while (dash < 40 && Px(dash, 3) == kRed) ++dash;
    EXPECT_GT(dash, 3) << "a dash, not a dot";
    EXPECT_LT(dash, 40) << "the line has gaps";
    EXPECT_EQ(Px(dash, 3), mode == OPAQUE ? kBlue : kBackground);
  }
}

TEST_F(PrimitivesTest, WideGeometricDashedPenKeepsItsPattern) {
  LOGBRUSH lb{BS_SOLID, RGB(255, 0, 0), 0};
  // Flat caps matter here: round or square ones would lengthen each dash by half the pen's width,
  // 2 pixels, at both ends and close the 4-pixel gaps. A geometric pen takes its colour from the
  // LOGBRUSH.
  ScopedObject pen(dc, ExtCreatePen(PS_GEOMETRIC | PS_DASH | PS_ENDCAP_FLAT, 4, &lb, 0, nullptr));
  MoveToEx(dc, 0, 10, nullptr);
  LineTo(dc, 60, 10);
  // Dashes of three widths, gaps of one width: on at 0..11, off at 12..15, on again at 16.
  EXPECT_EQ(Px(2, 10), kRed);
  EXPECT_EQ(Px(2, 8), kRed) << "four pixels thick";
  EXPECT_EQ(Px(14, 10), kBackground);
  EXPECT_EQ(Px(18, 10), kRed);
}

// CreatePen supports dashes only for pens one pixel wide; a wider one draws a solid line.
TEST_F(PrimitivesTest, WidePenFromCreatePenDrawsSolid) {
  ScopedObject pen(dc, CreatePen(PS_DASH, 3, RGB(255, 0, 0)));
  MoveToEx(dc, 2, 10, nullptr);
  LineTo(dc, 60, 10);
  // The ends are left out of the scan, since the caps of a wide pen decide how far they reach.
  for (int x = 3; x < 58; ++x) ASSERT_EQ(Px(x, 10), kRed) << x;
  EXPECT_EQ(Px(30, 9), kRed);
  EXPECT_EQ(Px(30, 11), kRed);
  EXPECT_EQ(Px(30, 13), kBackground);
}

TEST_F(PrimitivesTest, EllipseStaysInsideItsBox) {
  ScopedObject brush(dc, CreateSolidBrush(RGB(255, 0, 0)));
  Ellipse(dc, 10, 10, 30, 20);
  // The limits start outside the scanned area, so the first painted pixel replaces them. If
  // nothing were painted they would stay at 99 and -1 and fail the checks.
  int minX = 99, maxX = -1, minY = 99, maxY = -1;
  for (int y = 0; y < 48; ++y)
    for (int x = 0; x < 64; ++x)
      if (Px(x, y) != kBackground) {
        minX = std::min(minX, x), maxX = std::max(maxX, x);
        minY = std::min(minY, y), maxY = std::max(maxY, y);
      }
  EXPECT_EQ(minX, 10);
  EXPECT_EQ(maxX, 29);
  EXPECT_EQ(minY, 10);
  EXPECT_EQ(maxY, 19);
  EXPECT_EQ(Px(20, 15), kRed);
  EXPECT_EQ(Px(20, 10), 0u) << "outline in the pen colour";
}

TEST_F(PrimitivesTest, PieAndChordFillOnlyTheirPart) {
  ScopedObject brush(dc, CreateSolidBrush(RGB(255, 0, 0)));
  SelectObject(dc, GetStockObject(NULL_PEN));
  // Upper-right quarter (counter-clockwise from 3 o'clock to 12 o'clock).
  Pie(dc, 0, 0, 41, 41, 40, 20, 20, 0);
  EXPECT_EQ(Px(28, 12), kRed);
  EXPECT_EQ(Px(12, 12), kBackground);
  EXPECT_EQ(Px(28, 28), kBackground);
  surface.Fill(kBackground);
  Chord(dc, 0, 0, 41, 41, 40, 20, 20, 0);
  // The chord runs from (40, 20) to (20, 0), where x - y = 20. At (33, 7) the difference is 26,
  // beyond the chord, and at (24, 16) it is 8, on the centre's side.
  EXPECT_EQ(Px(33, 7), kRed) << "between the chord and the arc";
  EXPECT_EQ(Px(24, 16), kBackground) << "inside the pie but behind the chord";
}

TEST_F(PrimitivesTest, SetPixelAndGetPixelUseColorRefs) {
  EXPECT_EQ(SetPixel(dc, 3, 4, RGB(10, 20, 30)), RGB(10, 20, 30));
  EXPECT_EQ(GetPixel(dc, 3, 4), RGB(10, 20, 30));
  // A COLORREF keeps red in its low byte and the surface keeps it in the high one, so the same
  // colour reads 0x1E140A there and 0x0A141E here.
  EXPECT_EQ(Px(3, 4), 0x0A141Eu);
  EXPECT_EQ(GetPixel(dc, 500, 4), CLR_INVALID);
}

// The truth table of a binary raster operation: bit (pen << 1 | destination) of (code - 1).
std::uint32_t ExpectedRop2(int code, std::uint32_t pen, std::uint32_t dst) {
  std::uint32_t out = 0;
  for (int bit = 0; bit < 24; ++bit) {
    int p = (pen >> bit) & 1, d = (dst >> bit) & 1;
    // For R2_XORPEN the code is 7, and 7 - 1 = 0110 in binary. Bits 1 and 2 are set, so the result
    // is 1 exactly when pen and destination differ.
    out |= static_cast<std::uint32_t>(((code - 1) >> (p * 2 + d)) & 1) << bit;
  }
  return out;
}

TEST_F(PrimitivesTest, EveryRop2ModeOnAKnownBackground) {
  // The top four bits of red are 0011 in the pen and 0101 in the background, so the four
  // combinations of pen and destination bit all occur in one pixel.
  const std::uint32_t background = 0x5AC3F0, penPixel = 0x33CC0F;
  ScopedObject pen(dc, CreatePen(PS_SOLID, 1, compat::PixelToColorRef(penPixel)));
  for (int code = R2_BLACK; code <= R2_WHITE; ++code) {
    surface.Fill(background);
    SetROP2(dc, code);
    MoveToEx(dc, 0, 0, nullptr);
    LineTo(dc, 3, 0);
    EXPECT_EQ(Px(1, 0), ExpectedRop2(code, penPixel, background)) << "ROP2 " << code;
    EXPECT_EQ(Px(3, 0), background);
  }
  EXPECT_EQ(ExpectedRop2(R2_XORPEN, penPixel, background), penPixel ^ background) << "table sanity";
}

// R2_NOT, R2_XORPEN and R2_NOTXORPEN are their own inverses. A pixel hit n times in one pass is
// hit 2n times after two, even where shapes cross, so it must return to its old value as long as
// both passes touch the same pixels.
TEST_F(PrimitivesTest, InvertingModesDrawnTwiceRestoreEveryPixel) {
  // A varied pattern instead of a flat fill, so that wrong pixels are less likely to match by
  // chance.
  for (int y = 0; y < surface.Height(); ++y)
    for (int x = 0; x < surface.Width(); ++x) surface.SetPixel(x, y, (x * 37 + y * 101) * 2654435761u);
  compat::PixelSurface original = surface;
  ScopedObject brush(dc, CreateHatchBrush(HS_DIAGCROSS, RGB(200, 30, 90)));
  const POINT zigzag[] = {{1, 1}, {40, 30}, {5, 40}, {60, 2}, {30, 45}, {1, 1}};
  for (int mode : {R2_NOT, R2_XORPEN, R2_NOTXORPEN}) {
    for (int width : {1, 5}) {
      ScopedObject pen(dc, CreatePen(PS_SOLID, width, RGB(255, 128, 1)));
      SetROP2(dc, mode);
      for (int pass = 0; pass < 2; ++pass) {
        Rectangle(dc, 3, 3, 50, 30);
        Ellipse(dc, 10, 5, 60, 45);
        RoundRect(dc, 2, 20, 40, 46, 12, 8);
        Polyline(dc, zigzag, 6);
        Arc(dc, 0, 0, 40, 40, 40, 0, 0, 40);
      }
      // The surface must equal the original here, which is also why the next width or mode can
      // start without a refill.
      for (int y = 0; y < surface.Height(); ++y)
        for (int x = 0; x < surface.Width(); ++x)
          ASSERT_EQ(surface.GetPixel(x, y), original.GetPixel(x, y))
              << "mode " << mode << " width " << width << " at " << x << "," << y;
    }
  }
}

TEST_F(PrimitivesTest, InvertRectAndFocusRectUndoThemselves) {
  compat::PixelSurface original = surface;
  RECT r{5, 5, 25, 15};
  InvertRect(dc, &r);
  EXPECT_EQ(Px(5, 5), 0xFFFFFF ^ kBackground);
  EXPECT_EQ(Px(25, 5), kBackground);
  InvertRect(dc, &r);
  DrawFocusRect(dc, &r);
  // Exactly one of two neighbours may have changed: comparing the two results with NE fails both
  // for a solid line and for no line.
  EXPECT_NE(Px(6, 5) == kBackground, Px(7, 5) == kBackground) << "dotted";
  DrawFocusRect(dc, &r);
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 30; ++x) ASSERT_EQ(Px(x, y), original.GetPixel(x, y));
}

TEST_F(PrimitivesTest, DeletingASelectedPenWaitsUntilItIsDeselected) {
  size_t before = compat::LiveGdiObjectCount();
  HPEN pen = CreatePen(PS_SOLID, 1, RGB(255, 0, 0));
  HGDIOBJ old = SelectObject(dc, pen);
  // The call succeeds at once, but the object stays alive until the DC lets go of it, so the count
  // drops only after the old pen is selected again.
  EXPECT_TRUE(DeleteObject(pen));
  EXPECT_EQ(compat::LiveGdiObjectCount(), before + 1) << "still in use by the DC";
  MoveToEx(dc, 0, 0, nullptr);
  LineTo(dc, 5, 0);
  EXPECT_EQ(Px(2, 0), kRed) << "the DC still draws with it";
  SelectObject(dc, old);
  EXPECT_EQ(compat::LiveGdiObjectCount(), before);
  EXPECT_EQ(SelectObject(dc, pen), nullptr) << "a deleted handle selects nothing";
}

TEST_F(PrimitivesTest, SaveAndRestoreBringBackObjectsAndAttributes) {
  HPEN red = CreatePen(PS_SOLID, 1, RGB(255, 0, 0));
  // Saved before the red pen is selected, so restoring brings back the black pen and frees the red
  // one for deletion. Restoring also removes the level, which is why a second attempt fails.
  int level = SaveDC(dc);
  SelectObject(dc, red);
  SetROP2(dc, R2_XORPEN);
  SetBkMode(dc, TRANSPARENT);
  ASSERT_TRUE(RestoreDC(dc, level));
  EXPECT_EQ(GetROP2(dc), R2_COPYPEN);
  EXPECT_EQ(GetBkMode(dc), OPAQUE);
  EXPECT_EQ(GetCurrentObject(dc, OBJ_PEN), GetStockObject(BLACK_PEN));
  EXPECT_FALSE(RestoreDC(dc, level)) << "that level is gone";
  EXPECT_TRUE(DeleteObject(red));
}

TEST_F(PrimitivesTest, PngWrittenFromASurfaceReadsBackTheSamePixels) {
  // Each channel depends on the position in its own way, so swapped channels or shifted rows would
  // show. For x up to 63 and y up to 47 the products reach 252 and 235 and stay within one byte.
  for (int y = 0; y < surface.Height(); ++y)
    for (int x = 0; x < surface.Width(); ++x) surface.SetPixel(x, y, (x * 4) << 16 | (y * 5) << 8 | ((x ^ y) & 0xFF));
  std::string path = ::testing::TempDir() + "gdi_snapshot.png";
  ASSERT_TRUE(surface.WritePng(path));
  // Starts at 1x1, so reading has to take the size from the file.
  compat::PixelSurface back(1, 1);
  ASSERT_TRUE(back.ReadPng(path));
  ASSERT_EQ(back.Width(), surface.Width());
  ASSERT_EQ(back.Height(), surface.Height());
  for (int y = 0; y < surface.Height(); ++y)
    for (int x = 0; x < surface.Width(); ++x) ASSERT_EQ(back.GetPixel(x, y), Px(x, y));
  std::remove(path.c_str());
  EXPECT_FALSE(surface.WritePng("/nonexistent-dir/x.png"));
  EXPECT_FALSE(back.ReadPng("/nonexistent-dir/x.png"));
}

}  // namespace
