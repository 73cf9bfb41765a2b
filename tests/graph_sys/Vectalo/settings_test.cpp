/*
 * Pins the initial values of the shared CGlobal settings and the results of its colour mapping.
 * SetGammaIndex prepares the mapping that MapGamma then applies to three channels in place, while
 * gamma computes a single value from a given factor. MaptoGray sets all three channels to one
 * grey.
 */
#include <gtest/gtest.h>

#include "graph/Global.h"

namespace {

TEST(CGlobalTest, InitialSettings) {
  EXPECT_EQ(CGlobal::m_IsPaintFlag, 1);
  EXPECT_EQ(CGlobal::m_PenWidthChangeFlag, 1);
  EXPECT_EQ(CGlobal::m_FreshColor, 0x808080u);
  EXPECT_EQ(CGlobal::m_GrpBackColor, 0x404040u);
  EXPECT_DOUBLE_EQ(CGlobal::scaleStep, 1.2);
  EXPECT_EQ(CGlobal::moveStep, 10);
  EXPECT_EQ(CGlobal::extension, 4);
  EXPECT_DOUBLE_EQ(CGlobal::dbExt, 4.0);
  EXPECT_EQ(CGlobal::MajorVersion, 3);
  EXPECT_EQ(CGlobal::MinorVersion, 10);
  EXPECT_EQ(CGlobal::FlowColor, 0xC080E8u);
  EXPECT_EQ(CGlobal::dispMinPix, 3);
  EXPECT_DOUBLE_EQ(CGlobal::basescale, 1.0);
  EXPECT_EQ(CGlobal::slctLineStyle.m_color, 0x00FFFFu);
  EXPECT_EQ(CGlobal::slctLineStyle.m_style, 0);
  EXPECT_EQ(CGlobal::slctLineStyle.m_width, 1);
  EXPECT_EQ(CGlobal::slctBrushStyle.m_color, 0x00FFFFu);
  EXPECT_EQ(CGlobal::slctBrushStyle.m_style, 4);
}

TEST(CGlobalTest, GammaTableAfterSetGammaIndex38) {
  CGlobal::SetGammaIndex(3.8);
  // The values follow 255 * (in / 255)^(1 / 3.8), rounded: 128 gives 212.7 and so 213.
  struct Case {
    unsigned char in, out;
  } cases[] = {{0, 0}, {1, 59}, {64, 177}, {128, 213}, {200, 239}, {255, 255}};
  for (const Case& c : cases) {
    unsigned char r = c.in, g = c.in, b = c.in;
    CGlobal::MapGamma(r, g, b);
    EXPECT_EQ(r, c.out) << int(c.in);
    EXPECT_EQ(g, c.out);
    EXPECT_EQ(b, c.out);
    EXPECT_EQ(CGlobal::gamma(3.8, c.in), c.out);
  }
  unsigned char r = 128, g = 128, b = 128;
  CGlobal::MapGamma(r, g, b);
  CGlobal::MaptoGray(r, g, b);
  // The grey comes out at about half the brightness, so 213 becomes 106.
  EXPECT_EQ(r, 106);
  EXPECT_EQ(g, 106);
  EXPECT_EQ(b, 106);
}

TEST(CGlobalTest, GammaOneIsTheIdentity) {
  CGlobal::SetGammaIndex(1.0);
  for (int v = 0; v < 256; ++v) {
    unsigned char r = static_cast<unsigned char>(v), g = r, b = r;
    CGlobal::MapGamma(r, g, b);
    ASSERT_EQ(r, v);
  }
  // The mapping is static, so 3.8 is put back for the tests that follow.
  CGlobal::SetGammaIndex(3.8);
}

TEST(CGlobalTest, GammaStaysInsideAByteForOddFactors) {
  EXPECT_EQ(CGlobal::gamma(0, 128), 0);
  EXPECT_EQ(CGlobal::gamma(0, 255), 255);
  // The formula gives about 508 here, which is held at 255.
  EXPECT_EQ(CGlobal::gamma(-1, 128), 255);
}

TEST(CGlobalTest, MaptoGrayTable) {
  struct Case {
    unsigned char r, g, b, grey;
  } cases[] = {{255, 255, 255, 127}, {0, 0, 0, 0}, {255, 0, 0, 38}, {0, 255, 0, 75}, {0, 0, 255, 15}};
  for (const Case& c : cases) {
    unsigned char r = c.r, g = c.g, b = c.b;
    CGlobal::MaptoGray(r, g, b);
    EXPECT_EQ(r, c.grey);
    EXPECT_EQ(g, c.grey);
    EXPECT_EQ(b, c.grey);
  }
}

}  // namespace
