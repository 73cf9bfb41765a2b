// Text styles on pixels: each style is compared with plain copies of the same text drawn where and in the colours the
// style puts them, so the test holds whatever the font's glyph shapes.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "ObjectHelpers.h"
#include "afxgdi.h"
#include "graph/StyleText.h"

namespace {

// Texts are drawn in an 80 by 30 rectangle from (20, 15), shifted by up to 6 pixels, so it ends at
// (106, 51) at most and stays on the canvas.
constexpr int kW = 120;
constexpr int kH = 60;
constexpr std::uint32_t kTextStyleWhite = 0xFFFFFF;
const char kText[] = "文字";

// The surface holds 0x00RRGGBB; COLORREF holds red in its low byte.

LOGFONT TestFont() {
  LOGFONT font{};
  font.lfHeight = 24;
  font.lfWeight = 700;
  font.lfCharSet = 134;
  std::strcpy(font.lfFaceName, "微软雅黑");
  return font;
}

// A white surface with a device context drawing on it. Each instance starts blank, so two of them
// can be compared pixel by pixel.
struct Canvas {
  Canvas() { dc.Attach(compat::CreateSurfaceDC(&surface, POINT{0, 0}, RECT{0, 0, kW, kH})); }
  // The handle is detached first, so the CDC no longer holds it when it is deleted.
  ~Canvas() { ::DeleteDC(dc.Detach()); }
  // The rectangle keeps its size wherever it is put, so moving x and y moves the text without
  // changing its place inside.
  void Draw(int x, int y, unsigned style, COLORREF colour, COLORREF shadow, unsigned char mode, unsigned char width) {
    DrawStyleText(&dc, RECT{x, y, x + 80, y + 30}, TestFont(), kText, static_cast<int>(std::strlen(kText)), colour,
                  style, shadow, mode, width);
  }
  void Plain(int x, int y, COLORREF colour) { Draw(x, y, TEXT_STYLE_PLAIN, colour, 0, 0, 0); }
  // Row by row from the top, so pixel (x, y) is at index y * kW + x; the outline test relies on
  // this order.
  std::vector<std::uint32_t> Pixels() const {
    std::vector<std::uint32_t> out;
    for (int y = 0; y < kH; ++y) {
      for (int x = 0; x < kW; ++x) out.push_back(surface.GetPixel(x, y));
    }
    return out;
  }
  // Takes the surface's 0x00RRGGBB, not a COLORREF. Greys such as 0x606060 are the same in both;
  // other colours must be converted with Rgb first.
  int Count(std::uint32_t pixel) const {
    int n = 0;
    for (std::uint32_t p : Pixels()) n += p == pixel;
    return n;
  }
  compat::PixelSurface surface{kW, kH, kTextStyleWhite};
  CDC dc;
};

TEST(TextStyleColours, BlendRunsFromTheShadowColourToTheTextColour) {
  // Each channel moves by step / width of its distance. From 0x0000FF to 0xFF0000 at 1 of 3, the
  // low byte falls from 255 to 170 (0xAA) and the high byte rises from 0 to 85 (0x55). Width 0
  // gives the shadow colour.
  struct Case {
    COLORREF shadow, text;
    int step, width;
    COLORREF blend;
  } cases[] = {
      {0xC0C0C0, 0x000000, 0, 2, 0xC0C0C0}, {0xC0C0C0, 0x000000, 1, 2, 0x606060}, {0xC0C0C0, 0x000000, 2, 2, 0x000000},
      {0x0000FF, 0xFF0000, 1, 3, 0x5500AA}, {0x102030, 0x405060, 3, 3, 0x405060}, {0x102030, 0x405060, 0, 0, 0x102030},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(BlendShadowColor(c.shadow, c.text, c.step, c.width), c.blend) << c.step << "/" << c.width;
  }
}

TEST(TextStyleColours, ShadowDirectionsStepOnePixel) {
  // Directions 0 to 3 are the diagonals, clockwise from up-left; 4 to 7 are up, down, left and
  // right. Other values, here 8 and -1, leave the point where it is.
  const POINT steps[] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}, {0, -1}, {0, 1}, {-1, 0}, {1, 0}, {0, 0}, {0, 0}};
  const int directions[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, -1};
  for (int k = 0; k < 10; ++k) {
    POINT p{10, 10};
    ShiftShadowRect(p, directions[k]);
    EXPECT_EQ(p.x, 10 + steps[k].x) << directions[k];
    EXPECT_EQ(p.y, 10 + steps[k].y) << directions[k];
  }
}

TEST(TextStylePixels, PlainTextShowsInItsColourAndReleasesWhatItMade) {
  Canvas canvas;
  // Counted once the canvas exists, so only objects left behind by the drawing can change the
  // number.
  const std::size_t objects = compat::LiveGdiObjectCount();
  // A colour unlike the one drawn with, so the check below can tell that the caller's text colour
  // was put back.
  const COLORREF before = canvas.dc.SetTextColor(RGB(9, 9, 9));
  canvas.Plain(10, 10, RGB(0, 0, 255));
  EXPECT_GT(canvas.Count(Rgb(RGB(0, 0, 255))), 20);
  EXPECT_EQ(canvas.dc.GetTextColor(), RGB(9, 9, 9));
  EXPECT_EQ(canvas.dc.GetBkMode(), OPAQUE);
  EXPECT_EQ(compat::LiveGdiObjectCount(), objects);
  canvas.dc.SetTextColor(before);
}

// Each styled drawing equals plain copies drawn in order at the given offsets and colours.
struct Copy {
  int dx, dy;
  COLORREF colour;
};
struct StyleCase {
  const char* name;
  unsigned style;
  unsigned char mode, width;
  std::vector<Copy> copies;
};

TEST(TextStylePixels, StylesDrawTheirCopiesWhereAndInWhatColourTheyShould) {
  const COLORREF text = RGB(0, 0, 255);
  const COLORREF shadow = RGB(255, 0, 0);
  // The order of copies matters, as later ones cover earlier ones. Shadow copies start at (W, W)
  // and shift one step before each drawing, the last in the text colour: width 2 to the right
  // gives (3, 2) and (4, 2). Width 0 still draws the text once, at (1, 1). An unknown style draws
  // nothing.
  const std::vector<StyleCase> cases = {
      {"raised", TEXT_STYLE_RAISED, 0, 2, {{0, 0, 0x000000}, {2, 2, 0xFFFFFF}, {1, 1, text}}},
      {"sunken", TEXT_STYLE_SUNKEN, 0, 2, {{0, 0, 0xFFFFFF}, {2, 2, 0x000000}, {1, 1, text}}},
      {"shadow width 3 down-right",
       TEXT_STYLE_SHADOW,
       2,
       3,
       {{4, 4, shadow}, {5, 5, BlendShadowColor(shadow, text, 1, 3)}, {6, 6, text}}},
      {"shadow width 0", TEXT_STYLE_SHADOW, 2, 0, {{1, 1, text}}},
      {"shadow width 1 up-left", TEXT_STYLE_SHADOW, 0, 1, {{0, 0, text}}},
      {"shadow width 2 right", TEXT_STYLE_SHADOW, 7, 2, {{3, 2, shadow}, {4, 2, text}}},
      {"unknown style", 5, 0, 2, {}},
  };
  for (const StyleCase& c : cases) {
    Canvas styled, expected;
    styled.Draw(20, 15, c.style, text, shadow, c.mode, c.width);
    for (const Copy& copy : c.copies) expected.Plain(20 + copy.dx, 15 + copy.dy, copy.colour);
    // The whole canvas is compared, so a missing copy and a stray pixel both fail.
    EXPECT_EQ(styled.Pixels(), expected.Pixels()) << c.name;
  }
}

TEST(TextStylePixels, OutlineGlowStrokesFromTheShadowColourToTheTextColour) {
  // The same checks must hold for both values of the mode argument.
  for (unsigned char outlineOnly : {0, 1}) {
    Canvas glow, plain;
    const std::size_t objects = compat::LiveGdiObjectCount();
    glow.Draw(20, 15, TEXT_STYLE_OUTLINE, RGB(0, 0, 0), 0xC0C0C0, outlineOnly, 2);
    EXPECT_EQ(compat::LiveGdiObjectCount(), objects);
    plain.Plain(21, 15 + 1, RGB(0, 0, 0));  // the plain text sits at (x + W/2, y + W/2)
    // The 2-pixel pass in the blend 0x606060 shows around the letters, the 1-pixel pass in black.
    EXPECT_GT(glow.Count(0x606060), 10) << int(outlineOnly);
    EXPECT_GT(glow.Count(0x000000), 10) << int(outlineOnly);
    EXPECT_EQ(glow.Count(0xC0C0C0), 0) << int(outlineOnly);  // the shadow colour itself is step 0, never drawn
    // Every drawn pixel lies within two pixels of the plain text.
    const std::vector<std::uint32_t> drawn = glow.Pixels();
    const std::vector<std::uint32_t> letters = plain.Pixels();
    for (int y = 0; y < kH; ++y) {
      for (int x = 0; x < kW; ++x) {
        if (drawn[y * kW + x] == kTextStyleWhite) continue;
        bool near = false;
        // Searches the 5 by 5 square around the drawn pixel and stops at the first letter pixel.
        // The bounds are tested before the index is used, since the square may reach over the
        // canvas edge.
        for (int dy = -2; dy <= 2 && !near; ++dy) {
          for (int dx = -2; dx <= 2 && !near; ++dx) {
            const int nx = x + dx, ny = y + dy;
            near = nx >= 0 && ny >= 0 && nx < kW && ny < kH && letters[ny * kW + nx] != kTextStyleWhite;
          }
        }
        ASSERT_TRUE(near) << "stray pixel at " << x << "," << y;
      }
    }
  }
}

}  // namespace
