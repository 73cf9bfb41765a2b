#include <gtest/gtest.h>

#include <string>

#include "PictureLoader.h"
#include "TempRoot.h"
#include "afxgdi.h"
#include "picture_files.h"

namespace {

// A 2 x 2 picture of four colours, drawn into surfaces of 40 x 40 grey pixels.
class PictureDrawTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root.WriteFile("bmp/four.bmp", picture_test::Bmp(2, 2, {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF}));
    ASSERT_TRUE(image.Load((root.Path() + "\\bmp\\four.bmp").c_str(), CxImage::FormatBmp));
    dc = compat::CreateSurfaceDC(&surface, POINT{0, 0}, RECT{0, 0, 40, 40});
    ASSERT_NE(dc, nullptr);
  }
  void TearDown() override { DeleteDC(dc); }

  TempRoot root;
  CxImage image;
  compat::PixelSurface surface{40, 40, 0x808080};
  HDC dc = nullptr;
};

}  // namespace

TEST_F(PictureDrawTest, StretchesThePictureToFillTheRectangle) {
  EXPECT_EQ(image.Draw(dc, RECT{10, 10, 30, 30}, nullptr, false, false), 1);
  struct Case {
    int x, y;
    std::uint32_t rgb;
  };
  const Case cases[] = {{10, 10, 0xFF0000}, {19, 19, 0xFF0000}, {20, 10, 0x00FF00}, {29, 19, 0x00FF00},
                        {10, 20, 0x0000FF}, {29, 29, 0xFFFFFF}, {9, 10, 0x808080},  {30, 30, 0x808080},
                        {10, 30, 0x808080}, {30, 10, 0x808080}};
  for (const Case& c : cases) EXPECT_EQ(surface.GetPixel(c.x, c.y), c.rgb) << c.x << "," << c.y;
}

TEST_F(PictureDrawTest, FlipAndClipAreHonoured) {
  RECT clip{0, 0, 40, 20};
  image.Draw(dc, RECT{0, 0, 40, 40}, &clip, false, true);
  EXPECT_EQ(surface.GetPixel(5, 5), 0x0000FFu) << "upside down: the bottom row on top";
  EXPECT_EQ(surface.GetPixel(35, 5), 0xFFFFFFu);
  EXPECT_EQ(surface.GetPixel(5, 25), 0x808080u) << "outside the clip rectangle";
  // The clip does not outlive the call.
  image.Draw(dc, RECT{0, 0, 40, 40});
  EXPECT_EQ(surface.GetPixel(5, 25), 0x0000FFu);
}

TEST_F(PictureDrawTest, NothingIsDrawnWithoutAPicture) {
  CxImage empty;
  EXPECT_EQ(empty.Draw(dc, RECT{0, 0, 40, 40}), 0);
  EXPECT_EQ(image.Draw(nullptr, RECT{0, 0, 40, 40}), 0);
  EXPECT_EQ(surface.GetPixel(0, 0), 0x808080u);
}
