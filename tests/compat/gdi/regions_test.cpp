/*
 * Checks regions both as sets of points and as clips, by asking for membership and by reading
 * pixels back after drawing. The drawing tests share the surface and the DC of the fixture, so a
 * clip or a selected object stays in force for later steps of the same test until it is replaced.
 * Where a second drawing must be told from the first, the surface is refilled with the background
 * in between. Rectangles leave out their right and bottom edges, which is why many probes sit on
 * either side of an edge.
 */
#include "gdi_test_support.h"

namespace {

using RegionsTest = SurfaceTest;

TEST_F(RegionsTest, CombineModesAndQueries) {
  HRGN a = CreateRectRgn(0, 0, 10, 10);
  HRGN b = CreateRectRgn(5, 5, 15, 15);
  // CombineRgn writes into a region that already exists, so an empty one is made first and reused
  // for each mode.
  HRGN out = CreateRectRgn(0, 0, 0, 0);
  // The squares overlap in 5 to 9 both ways. AND leaves that one rectangle, hence SIMPLEREGION,
  // while OR, XOR and DIFF leave stepped shapes. COPY takes the first region alone, so (9, 9) is
  // in and (10, 10) is out.
  struct Case {
    int mode;
    int kind;
    POINT in, out;
  } cases[] = {
      {RGN_AND, SIMPLEREGION, {7, 7}, {2, 2}},    {RGN_OR, COMPLEXREGION, {12, 12}, {12, 2}},
      {RGN_XOR, COMPLEXREGION, {2, 2}, {7, 7}},   {RGN_DIFF, COMPLEXREGION, {2, 7}, {7, 7}},
      {RGN_COPY, SIMPLEREGION, {9, 9}, {10, 10}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CombineRgn(out, a, b, c.mode), c.kind) << c.mode;
    EXPECT_TRUE(PtInRegion(out, c.in.x, c.in.y)) << c.mode;
    EXPECT_FALSE(PtInRegion(out, c.out.x, c.out.y)) << c.mode;
  }
  RECT box;
  CombineRgn(out, a, b, RGN_OR);
  EXPECT_EQ(GetRgnBox(out, &box), COMPLEXREGION);
  EXPECT_EQ(box.left, 0);
  EXPECT_EQ(box.bottom, 15);
  // Inside the bounding box but in the empty corner right of the first square and above the
  // second. A bottom of 6 brings in row 5, where the second square starts.
  RECT probe{11, 0, 14, 4};
  EXPECT_FALSE(RectInRegion(out, &probe));
  probe.bottom = 6;
  EXPECT_TRUE(RectInRegion(out, &probe));
  // 99 is none of the five modes, so the call must report an error.
  EXPECT_EQ(CombineRgn(out, a, b, 99), ERROR);
  DeleteObject(a);
  DeleteObject(b);
  DeleteObject(out);
}

TEST_F(RegionsTest, PolygonRegionsByFillMode) {
  // Each edge skips a corner, so the outline crosses itself and winds twice around the middle. At
  // (20, 22) ALTERNATE therefore sees outside and WINDING inside; the tip at (20, 8) is wound only
  // once and counts in both.
  const POINT star[] = {{20, 2}, {32, 38}, {2, 15}, {38, 15}, {8, 38}};
  HRGN alternate = CreatePolygonRgn(star, 5, ALTERNATE);
  HRGN winding = CreatePolygonRgn(star, 5, WINDING);
  EXPECT_FALSE(PtInRegion(alternate, 20, 22));
  EXPECT_TRUE(PtInRegion(winding, 20, 22));
  EXPECT_TRUE(PtInRegion(alternate, 20, 8));
  HRGN ellipse = CreateEllipticRgn(0, 0, 20, 10);
  EXPECT_TRUE(PtInRegion(ellipse, 10, 5));
  // The corner of the bounding box lies outside the curve.
  EXPECT_FALSE(PtInRegion(ellipse, 0, 0));
  DeleteObject(alternate);
  DeleteObject(winding);
  DeleteObject(ellipse);
}

TEST_F(RegionsTest, ClipRegionCutsDrawingExactly) {
  HRGN clip = CreateRectRgn(10, 10, 20, 15);
  EXPECT_EQ(SelectClipRgn(dc, clip), SIMPLEREGION);
  DeleteObject(clip);  // the DC keeps its own copy
  HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
  RECT all{0, 0, 64, 48};
  FillRect(dc, &all, red);
  for (int y = 0; y < 48; ++y)
    for (int x = 0; x < 64; ++x) {
      // The clip covers columns 10 to 19 and rows 10 to 14; the wanted result is worked out here
      // without asking the region code.
      bool inside = x >= 10 && x < 20 && y >= 10 && y < 15;
      ASSERT_EQ(Px(x, y), inside ? 0xFF0000u : kBackground) << x << "," << y;
    }
  RECT box;
  EXPECT_EQ(GetClipBox(dc, &box), SIMPLEREGION);
  EXPECT_EQ(box.left, 10);
  EXPECT_EQ(box.bottom, 15);
  // Cut a hole, then widen with IntersectClipRect back to nothing outside.
  surface.Fill(kBackground);
  // The hole takes columns 12 and 13 and rows 11 and 12, so (12, 11) stays unpainted and (14, 11)
  // is the first painted pixel to its right.
  ExcludeClipRect(dc, 12, 11, 14, 13);
  FillRect(dc, &all, red);
  EXPECT_EQ(Px(12, 11), kBackground);
  EXPECT_EQ(Px(14, 11), 0xFF0000u);
  // Only column 10 is left of the clip. It lies left of the hole, so the result is a single
  // rectangle again.
  EXPECT_EQ(IntersectClipRect(dc, 0, 0, 11, 48), SIMPLEREGION);
  surface.Fill(kBackground);
  FillRect(dc, &all, red);
  EXPECT_EQ(Px(10, 12), 0xFF0000u);
  EXPECT_EQ(Px(11, 12), kBackground);
  // Removing the clip region opens everything again.
  SelectClipRgn(dc, nullptr);
  FillRect(dc, &all, red);
  // Far outside the old clip, so only the removal lets this pixel be painted.
  EXPECT_EQ(Px(60, 40), 0xFF0000u);
  DeleteObject(red);
}

TEST_F(RegionsTest, EveryPrimitiveStaysInsideAnEllipticClip) {
  HRGN clip = CreateEllipticRgn(10, 8, 50, 40);
  SelectClipRgn(dc, clip);
  HPEN pen = CreatePen(PS_SOLID, 3, RGB(255, 0, 0));
  HBRUSH brush = CreateHatchBrush(HS_CROSS, RGB(0, 0, 255));
  HGDIOBJ oldPen = SelectObject(dc, pen), oldBrush = SelectObject(dc, brush);
  const POINT zigzag[] = {{0, 0}, {63, 47}, {0, 47}, {63, 0}};
  Polyline(dc, zigzag, 4);
  Rectangle(dc, 0, 0, 64, 48);
  Ellipse(dc, 5, 5, 60, 45);
  // WHITENESS needs no source, hence the null DC. It comes last and is clipped too, so a stray
  // mark that an earlier call left outside the ellipse would still show.
  BitBlt(dc, 0, 0, 64, 48, nullptr, 0, 0, WHITENESS);
  int inside = 0;
  for (int y = 0; y < 48; ++y)
    for (int x = 0; x < 64; ++x) {
      if (Px(x, y) == kBackground) continue;
      ASSERT_TRUE(PtInRegion(clip, x, y)) << "drawn outside the clip at " << x << "," << y;
      ++inside;
    }
  // The ellipse covers about 1000 pixels (3.14 * 20 * 16); the lower bound keeps the test from
  // passing when nothing was drawn.
  EXPECT_GT(inside, 500);
  SelectObject(dc, oldPen);
  SelectObject(dc, oldBrush);
  DeleteObject(pen);
  DeleteObject(brush);
  DeleteObject(clip);
}

TEST_F(RegionsTest, WindowDcOriginAndVisibleAreaApply) {
  // The origin moves drawing by (20, 10), while the visible rectangle is given in surface
  // coordinates. The 100 by 100 fill is thus cut off at column 40 and row 30, and (1, 1) lands on
  // (21, 11).
  HDC child = compat::CreateSurfaceDC(&surface, POINT{20, 10}, RECT{20, 10, 40, 30});
  HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
  RECT r{0, 0, 100, 100};
  FillRect(child, &r, red);
  EXPECT_EQ(Px(20, 10), 0xFF0000u);
  EXPECT_EQ(Px(39, 29), 0xFF0000u);
  EXPECT_EQ(Px(40, 29), kBackground);
  EXPECT_EQ(Px(19, 10), kBackground);
  SetPixel(child, 1, 1, RGB(0, 255, 0));
  EXPECT_EQ(Px(21, 11), 0x00FF00u);
  DeleteObject(red);
  DeleteDC(child);
}

TEST_F(RegionsTest, FillFrameAndInvertRegion) {
  HRGN r = CreateRectRgn(5, 5, 15, 15);
  HBRUSH blue = CreateSolidBrush(RGB(0, 0, 255));
  // A frame one pixel thick covers only rows and columns 5 and 14, so the middle stays untouched
  // until FillRgn.
  FrameRgn(dc, r, blue, 1, 1);
  EXPECT_EQ(Px(5, 5), 0x0000FFu);
  EXPECT_EQ(Px(14, 10), 0x0000FFu);
  EXPECT_EQ(Px(10, 10), kBackground);
  FillRgn(dc, r, blue);
  EXPECT_EQ(Px(10, 10), 0x0000FFu);
  InvertRgn(dc, r);
  // Inverting flips each colour bit: 0x0000FF becomes 0xFFFF00.
  EXPECT_EQ(Px(10, 10), 0xFFFF00u);
  DeleteObject(blue);
  DeleteObject(r);
}

TEST_F(RegionsTest, PathFillRespectsWindingAndBecomesARegion) {
  HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
  HGDIOBJ old = SelectObject(dc, red);
  // The former pen isn't kept; the stock BLACK_PEN, a DC's default, is selected again at the end.
  SelectObject(dc, GetStockObject(NULL_PEN));
  const POINT star[] = {{20, 2}, {32, 38}, {2, 15}, {38, 15}, {8, 38}};
  // With ALTERNATE the middle of the star would stay empty, and the probe at (20, 22) would fail.
  SetPolyFillMode(dc, WINDING);
  BeginPath(dc);
  Polygon(dc, star, 5);
  EndPath(dc);
  FillPath(dc);
  EXPECT_EQ(Px(20, 22), 0xFF0000u);
  // FillPath has used up the star, so this path holds the rectangle alone.
  BeginPath(dc);
  Rectangle(dc, 40, 5, 50, 15);
  EndPath(dc);
  HRGN fromPath = PathToRegion(dc);
  ASSERT_NE(fromPath, nullptr);
  EXPECT_TRUE(PtInRegion(fromPath, 41, 6));
  EXPECT_FALSE(PtInRegion(fromPath, 30, 6));
  DeleteObject(fromPath);
  SelectObject(dc, old);
  SelectObject(dc, GetStockObject(BLACK_PEN));
  DeleteObject(red);
}

TEST_F(RegionsTest, PrinterDcReportsPrintingAndItsColourCount) {
  HDC printer = compat::CreatePrinterDC(100, 80, 2);
  EXPECT_EQ(GetDeviceCaps(printer, NUMCOLORS), 2);
  EXPECT_EQ(GetDeviceCaps(printer, TECHNOLOGY), DT_RASPRINTER);
  EXPECT_EQ(GetDeviceCaps(printer, HORZRES), 100);
  // -1 is the answer for a device with more colours than a palette could list.
  EXPECT_EQ(GetDeviceCaps(dc, NUMCOLORS), -1);
  EXPECT_EQ(GetDeviceCaps(dc, RASTERCAPS) & RC_PALETTE, 0);
  EXPECT_EQ(GetDeviceCaps(dc, LOGPIXELSY), 96);
  HDC palettePrinter = compat::CreatePrinterDC(10, 10, 256);
  EXPECT_EQ(GetDeviceCaps(palettePrinter, SIZEPALETTE), 256);
  DeleteDC(palettePrinter);
  // Anisotropic mapping as printing sets it up: 800 units across map onto the page width.
  SetMapMode(printer, MM_ANISOTROPIC);
  // The extents take effect only in a mode that allows them, so the mapping mode is set first.
  // Both axes then run at 8 units to a pixel.
  SetWindowExtEx(printer, 800, 600, nullptr);
  SetViewportExtEx(printer, 100, 75, nullptr);
  HBRUSH black = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
  RECT r{0, 0, 400, 300};
  FillRect(printer, &r, black);
  compat::PixelSurface* page = compat::SurfaceOfDC(printer);
  // 400 / 8 is 50, so column 49 is the last black one. 300 / 8 is 37.5, and row 37 must still be
  // painted.
  EXPECT_EQ(page->GetPixel(49, 37), 0u);
  EXPECT_EQ(page->GetPixel(50, 37), 0xFFFFFFu);
  DeleteDC(printer);
}

}  // namespace
