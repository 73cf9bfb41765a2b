// Text-box arithmetic: which edge a format keeps, what the shadow styles add, the font height that fills a box, and the
// glyph angles for a rotation.
#include <gtest/gtest.h>

#include "graph/StyleText.h"
#include "graph/TextLayout.h"

namespace {

TEST(TextLayoutBox, FormatsKeepTheirEdgeAndStylesAddTheShadow) {
  struct Case {
    const char* name;
    unsigned format, style;
    CFRect expected;
  } cases[] = {
      // A text of 30 x 10 pixels at 2 world units per pixel, shadow width 3, in the box (100, 50, 140, 90).
      {"left", TEXT_FORMAT_LEFT, TEXT_STYLE_PLAIN, CFRect(100, 50, 160, 70)},
      {"centre", TEXT_FORMAT_CENTER, TEXT_STYLE_PLAIN, CFRect(90, 50, 150, 70)},
      {"right", TEXT_FORMAT_RIGHT, TEXT_STYLE_PLAIN, CFRect(80, 50, 140, 70)},
      {"other format keeps the left edge", 1, TEXT_STYLE_PLAIN, CFRect(100, 50, 160, 70)},
      {"relief adds nothing", TEXT_FORMAT_LEFT, TEXT_STYLE_SUNKEN, CFRect(100, 50, 160, 70)},
      {"outline glow grows", TEXT_FORMAT_LEFT, TEXT_STYLE_OUTLINE, CFRect(100, 50, 166, 76)},
      {"stepped shadow grows", TEXT_FORMAT_RIGHT, TEXT_STYLE_SHADOW, CFRect(80, 50, 146, 76)},
  };
  for (const Case& c : cases) {
    CFRect box(100, 50, 140, 90);
    LayoutTextBox(box, c.format, c.style, 3, 30, 10, 2.0);
    EXPECT_DOUBLE_EQ(box.left, c.expected.left) << c.name;
    EXPECT_DOUBLE_EQ(box.top, c.expected.top) << c.name;
    EXPECT_DOUBLE_EQ(box.right, c.expected.right) << c.name;
    EXPECT_DOUBLE_EQ(box.bottom, c.expected.bottom) << c.name;
  }
}

TEST(TextLayoutFont, HeightFollowsTheTighterSideOfTheBox) {
  LONG height = -1;
  // A wide box: the height limits (40 x 10 text in 400 x 30 box: by width 100, by height 30).
  ASSERT_TRUE(FittedFontHeight(CFRect(0, 0, 400, 30), 40, 10, 1.0, height));
  EXPECT_EQ(height, 30);
  // A narrow box: the width limits (80 * 10 / 40 = 20), truncated toward zero.
  ASSERT_TRUE(FittedFontHeight(CFRect(0, 0, 83, 30), 40, 10, 1.0, height));
  EXPECT_EQ(height, 20);
  height = 7;
  EXPECT_FALSE(FittedFontHeight(CFRect(0, 0, 83, 30), 0, 10, 1.0, height));
  EXPECT_FALSE(FittedFontHeight(CFRect(0, 0, 83, 30), 40, 10, 0.0, height));
  EXPECT_EQ(height, 7);
}

TEST(TextLayoutAngles, SumIsBroughtIntoATurnAndFlipTurnsTheOrientation) {
  struct Case {
    int sum, flip;
    LONG escapement, orientation;
  } cases[] = {
      {350 + 30, 0, 200, 0},    // 380 - 360
      {180 + 180, 0, 3600, 0},  // 360 is not reduced
      {0, 0, 0, 0},
      {720, 0, 3600, 0},
      {-30, 0, 3300, 0},
      {-360, 0, 0, 0},
      {30, 1, 300, 2100},
      {200, 1, 2000, 200},
      {180, 1, 1800, 3600},
  };
  for (const Case& c : cases) {
    const TEXTANGLES angles = TextAngles(c.sum, c.flip);
    EXPECT_EQ(angles.escapement, c.escapement) << c.sum << " flip " << c.flip;
    EXPECT_EQ(angles.orientation, c.orientation) << c.sum << " flip " << c.flip;
  }
}

}  // namespace
