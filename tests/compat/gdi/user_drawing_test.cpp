/*
 * Checks drawing calls for edges, controls, frames, palettes and DIB brushes by painting on the
 * fixture's dc and reading single pixels back through Px. Sys turns a system colour into the pixel
 * form that Px gives, so the two can be compared directly. Places the drawing must not reach are
 * expected to hold kBackground.
 */
#include "gdi_test_support.h"

#include <vector>

namespace {

using UserDrawingTest = SurfaceTest;

std::uint32_t Sys(int index) { return compat::ColorRefToPixel(GetSysColor(index)); }

TEST_F(UserDrawingTest, DrawEdgeRaisedPaintsLightAboveAndDarkBelowAndAdjusts) {
  RECT r{4, 4, 20, 14};
  // BF_ADJUST shrinks r by the two-pixel edge, so left goes from 4 to 6 and bottom from 14 to 12.
  ASSERT_TRUE(DrawEdge(dc, &r, EDGE_RAISED, BF_RECT | BF_ADJUST | BF_MIDDLE));
  EXPECT_EQ(Px(4, 4), Sys(COLOR_3DLIGHT));
  // Right and bottom are exclusive: the last painted pixel of {4, 4, 20, 14} is (19, 13).
  EXPECT_EQ(Px(19, 13), Sys(COLOR_3DDKSHADOW));
  EXPECT_EQ(Px(5, 5), Sys(COLOR_3DHILIGHT));
  EXPECT_EQ(Px(18, 12), Sys(COLOR_3DSHADOW));
  EXPECT_EQ(Px(10, 8), Sys(COLOR_3DFACE));
  EXPECT_EQ(r.left, 6);
  EXPECT_EQ(r.bottom, 12);
  EXPECT_EQ(Px(20, 14), kBackground);
}

TEST_F(UserDrawingTest, FrameControlScrollArrowsAndPushedState) {
  RECT up{0, 0, 16, 16};
  ASSERT_TRUE(DrawFrameControl(dc, &up, DFC_SCROLL, DFCS_SCROLLUP));
  // Counting text-coloured pixels proves an arrow was drawn without fixing its exact shape.
  int glyph = 0;
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) glyph += Px(x, y) == Sys(COLOR_BTNTEXT);
  EXPECT_GT(glyph, 2);
  EXPECT_EQ(Px(0, 0), Sys(COLOR_3DLIGHT)) << "raised";
  RECT pushed{20, 0, 36, 16};
  DrawFrameControl(dc, &pushed, DFC_BUTTON, DFCS_BUTTONPUSH | DFCS_PUSHED);
  EXPECT_EQ(Px(20, 0), Sys(COLOR_3DSHADOW)) << "sunken";
  EXPECT_FALSE(DrawFrameControl(dc, &up, 99, 0));
}

TEST_F(UserDrawingTest, FrameRectAndSystemColourBrushes) {
  RECT r{2, 2, 10, 8};
  FrameRect(dc, &r, GetSysColorBrush(COLOR_WINDOWFRAME));
  EXPECT_EQ(Px(2, 2), Sys(COLOR_WINDOWFRAME));
  EXPECT_EQ(Px(9, 7), Sys(COLOR_WINDOWFRAME));
  EXPECT_EQ(Px(5, 5), kBackground);
  // A window class brush written as COLOR_xxx + 1.
  FillRect(dc, &r, reinterpret_cast<HBRUSH>(static_cast<std::uintptr_t>(COLOR_BTNFACE + 1)));
  EXPECT_EQ(Px(5, 5), Sys(COLOR_BTNFACE));
  EXPECT_TRUE(DeleteObject(GetSysColorBrush(COLOR_BTNFACE))) << "shared brushes survive deletion";
  FillRect(dc, &r, GetSysColorBrush(COLOR_WINDOW));
  EXPECT_EQ(Px(5, 5), 0xFFFFFFu);
}

TEST_F(UserDrawingTest, PalettesSelectAndRealiseWithoutChangingPixels) {
  PALETTEENTRY entries[2] = {{255, 0, 0, 0}, {0, 0, 255, 0}};
  // LOGPALETTE already contains one PALETTEENTRY, so space for one more holds both.
  std::vector<BYTE> storage(sizeof(LOGPALETTE) + sizeof(PALETTEENTRY));
  auto* lp = reinterpret_cast<LOGPALETTE*>(storage.data());
  lp->palVersion = 0x300;
  lp->palNumEntries = 2;
  lp->palPalEntry[0] = entries[0];
  lp->palPalEntry[1] = entries[1];
  HPALETTE palette = CreatePalette(lp);
  HPALETTE halftone = CreateHalftonePalette(dc);
  ASSERT_NE(palette, nullptr);
  HPALETTE old = SelectPalette(dc, palette, FALSE);
  EXPECT_NE(old, nullptr);
  EXPECT_EQ(RealizePalette(dc), 0u);
  // Blue at index 1 is nearest: its squared distance is 10² + 15² = 325, against 245² + 240² =
  // 117625 for red.
  EXPECT_EQ(GetNearestPaletteIndex(palette, RGB(10, 0, 240)), 1u);
  SetPixel(dc, 1, 1, RGB(12, 34, 56));
  EXPECT_EQ(GetPixel(dc, 1, 1), RGB(12, 34, 56)) << "true colour stays true colour";
  // The old palette goes back first, so that the new one is not deleted while selected.
  SelectPalette(dc, old, FALSE);
  // For a palette, GetObject writes the number of entries as a WORD.
  WORD count = 0;
  GetObject(halftone, sizeof count, &count);
  EXPECT_GT(count, 200);
  DeleteObject(palette);
  DeleteObject(halftone);
}

TEST_F(UserDrawingTest, DibPatternBrushAndCreateDIBitmap) {
  // A packed 2x2 32-bit DIB: bottom row red, top row green.
  struct {
    BITMAPINFOHEADER header;
    std::uint32_t pixels[4];
  } packed{};
  packed.header.biSize = sizeof(BITMAPINFOHEADER);
  packed.header.biWidth = 2;
  packed.header.biHeight = 2;
  packed.header.biPlanes = 1;
  packed.header.biBitCount = 32;
  // A positive biHeight stores rows bottom up, so the first two pixels are the bottom row.
  packed.pixels[0] = packed.pixels[1] = 0xFF0000;
  packed.pixels[2] = packed.pixels[3] = 0x00FF00;
  HBRUSH brush = CreateDIBPatternBrushPt(&packed, DIB_RGB_COLORS);
  ASSERT_NE(brush, nullptr);
  RECT r{0, 0, 4, 4};
  FillRect(dc, &r, brush);
  EXPECT_EQ(Px(0, 0), 0x00FF00u);
  EXPECT_EQ(Px(0, 1), 0xFF0000u);
  // The pattern repeats every two pixels: (3, 2) falls on column 1, row 0, which is green.
  EXPECT_EQ(Px(3, 2), 0x00FF00u);
  DeleteObject(brush);
  BITMAPINFO info{};
  info.bmiHeader = packed.header;
  HBITMAP ddb = CreateDIBitmap(dc, &packed.header, CBM_INIT, packed.pixels, &info, DIB_RGB_COLORS);
  ASSERT_NE(ddb, nullptr);
  BITMAP bm{};
  GetObject(ddb, sizeof bm, &bm);
  EXPECT_EQ(bm.bmWidth, 2);
  EXPECT_EQ(bm.bmBitsPixel, 32);
  DeleteObject(ddb);
}

}  // namespace
