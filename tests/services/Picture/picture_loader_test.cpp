#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "PictureLoader.h"
#include "TempRoot.h"
#include "gif_test_builder.h"
#include "picture_files.h"

using picture_test::Pixels;

namespace {

const Pixels kSix = {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFF00, 0x00FFFF, 0x102030};

class PictureLoaderTest : public ::testing::Test {
 protected:
  // Writes the file under the temporary root and gives its system path.
  std::string Put(const std::string& name, const std::string& bytes) {
    root.WriteFile("bmp/" + name, bytes);
    return root.Path() + "\\bmp\\" + name;
  }

  TempRoot root;
};

bool Near(std::uint32_t a, std::uint32_t b, int tolerance) {
  for (int shift = 0; shift < 24; shift += 8) {
    if (std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF)) > tolerance) return false;
  }
  return true;
}

}  // namespace

TEST(PictureFormats, TypeIdComesFromTheExtension) {
  struct Case {
    const char* extension;
    unsigned int type;
  };
  const std::vector<Case> cases = {
      {"bmp", CxImage::FormatBmp}, {"BMP", CxImage::FormatBmp},   {"jpg", CxImage::FormatJpeg},
      {"JPG", CxImage::FormatJpeg}, {"jpeg", CxImage::FormatJpeg}, {"png", CxImage::FormatPng},
      {"Gif", CxImage::FormatGif},  {"tif", CxImage::FormatUnknown}, {"", CxImage::FormatUnknown},
  };
  for (const Case& c : cases) EXPECT_EQ(CxImage::GetTypeIdFromName(c.extension), c.type) << c.extension;
  EXPECT_EQ(CxImage::GetTypeIdFromName(nullptr), CxImage::FormatUnknown);
  EXPECT_FALSE(CxImage(CxImage::FormatBmp).IsValid());
}

TEST_F(PictureLoaderTest, EachFormatLoadsItsPixels) {
  struct Case {
    const char* name;
    std::string bytes;
    unsigned int type;
    int tolerance;  // JPEG is lossy
  };
  const Pixels indexes = {0, 1, 2, 3, 4, 5};
  gif_test::GifBuilder gif(3, 2, {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFF00, 0x00FFFF, 0x102030});
  gif_test::GifBuilder::Image box;
  box.width = 3;
  box.height = 2;
  box.minCodeSize = 3;
  gif.ImageFromPixels(box, {0, 1, 2, 3, 4, 5}).ImageFromPixels(box, {5, 5, 5, 5, 5, 5}).Trailer();
  const std::vector<Case> cases = {
      {"a.bmp", picture_test::Bmp(3, 2, kSix), CxImage::FormatBmp, 0},
      {"p.bmp", picture_test::Bmp(3, 2, indexes, 8, kSix), CxImage::FormatBmp, 0},
      {"b.png", picture_test::Png(3, 2, kSix), CxImage::FormatPng, 0},
      {"c.gif", gif.Text(), CxImage::FormatGif, 0},
      {"d.jpg", picture_test::Jpeg(3, 2, kSix), CxImage::FormatJpeg, 0},
  };
  for (const Case& c : cases) {
    CxImage image;
    ASSERT_TRUE(image.Load(Put(c.name, c.bytes).c_str(), c.type)) << c.name;
    ASSERT_TRUE(image.IsValid()) << c.name;
    EXPECT_EQ(image.GetWidth(), 3u) << c.name;
    EXPECT_EQ(image.GetHeight(), 2u) << c.name;
    EXPECT_EQ(image.GetType(), c.type) << c.name;
    if (c.type != CxImage::FormatJpeg) {
      EXPECT_EQ(image.Pixels(), kSix) << c.name;
    }
  }
  // A JPEG of large flat areas keeps its colours closely.
  Pixels halves(16 * 16);
  for (size_t i = 0; i < halves.size(); ++i) halves[i] = (i % 16) < 8 ? 0xC00000 : 0x0000C0;
  CxImage jpeg;
  ASSERT_TRUE(jpeg.Load(Put("flat.jpg", picture_test::Jpeg(16, 16, halves)).c_str(), CxImage::FormatJpeg));
  EXPECT_TRUE(Near(jpeg.Pixels()[16 * 8 + 2], 0xC00000, 8));
  EXPECT_TRUE(Near(jpeg.Pixels()[16 * 8 + 13], 0x0000C0, 8));

  // Adobe CMYK stores 255 - ink: no cyan, full magenta and yellow, no black is red.
  CxImage cmyk;
  ASSERT_TRUE(cmyk.Load(Put("cmyk.jpg", picture_test::Jpeg(8, 8, Pixels(64, 0xFF0000FF), true)).c_str(),
                        CxImage::FormatJpeg));
  EXPECT_TRUE(Near(cmyk.Pixels()[27], 0xFF0000, 8));
}

TEST_F(PictureLoaderTest, AlphaAndTransparencyLieOnTheBackground) {
  CxImage png;
  ASSERT_TRUE(png.Load(Put("alpha.png", picture_test::Png(2, 1, {0x00000000, 0xFF00FF00}, true)).c_str(), CxImage::FormatPng));
  EXPECT_EQ(png.Pixels(), (Pixels{0xFFFFFF, 0x00FF00}));

  // The first GIF frame covers part of the screen; its transparent pixel shows the background.
  gif_test::GifBuilder gif(3, 1, {0x111111, 0x222222, 0x333333, 0x444444});
  gif_test::GifBuilder::Image part;
  part.width = 2;
  part.height = 1;
  gif.GraphicControl(0, true, 2, 10).ImageFromPixels(part, {1, 2}).Trailer();
  CxImage first;
  ASSERT_TRUE(first.Load(Put("part.gif", gif.Text()).c_str(), CxImage::FormatGif));
  EXPECT_EQ(first.Pixels(), (Pixels{0x222222, 0x111111, 0x111111})) << "background index 0 of the global table";
}

TEST_F(PictureLoaderTest, InterlacedGifRowsLandInPlace) {
  gif_test::GifBuilder gif(1, 5, {0x000000, 0x111111, 0x222222, 0x333333, 0x444444});
  gif_test::GifBuilder::Image tall;
  tall.width = 1;
  tall.height = 5;
  tall.interlaced = true;
  tall.minCodeSize = 3;
  gif.ImageFromPixels(tall, {0, 4, 2, 1, 3}).Trailer();  // rows sent in the order 0, 4, 2, 1, 3
  CxImage image;
  ASSERT_TRUE(image.Load(Put("tall.gif", gif.Text()).c_str(), CxImage::FormatGif));
  EXPECT_EQ(image.Pixels(), (Pixels{0x000000, 0x111111, 0x222222, 0x333333, 0x444444}));
}

TEST_F(PictureLoaderTest, ContentDecidesWhenTheNameMisleads) {
  CxImage image;
  ASSERT_TRUE(image.Load(Put("really-png.jpg", picture_test::Png(3, 2, kSix)).c_str(), CxImage::FormatJpeg));
  EXPECT_EQ(image.GetType(), CxImage::FormatPng);
  EXPECT_EQ(image.Pixels(), kSix);
  ASSERT_TRUE(image.Load(Put("noext", picture_test::Bmp(3, 2, kSix)).c_str(), CxImage::FormatUnknown));
  EXPECT_EQ(image.GetType(), CxImage::FormatBmp);
}

TEST_F(PictureLoaderTest, DamagedOrOversizedFilesLeaveTheHolderEmpty) {
  std::string cutBmp = picture_test::Bmp(3, 2, kSix);
  cutBmp.resize(cutBmp.size() - 4);
  std::string hugeBmp = picture_test::Bmp(3, 2, kSix);
  hugeBmp[18] = '\x00';
  hugeBmp[19] = '\x00';
  hugeBmp[20] = '\x01';  // 65536 wide
  std::string hugePng = picture_test::Png(3, 2, kSix);
  hugePng[16] = '\x00';
  hugePng[17] = '\x01';  // width 65539 (the header's CRC no longer matches either)
  std::string cutJpeg = picture_test::Jpeg(16, 16, Pixels(256, 0x123456));
  cutJpeg.resize(cutJpeg.size() / 3);
  std::string zeroBmp = picture_test::Bmp(3, 2, kSix);
  zeroBmp[22] = zeroBmp[23] = zeroBmp[24] = zeroBmp[25] = '\0';
  gif_test::GifBuilder noFrames(3, 2, {0, 0});
  noFrames.Trailer();
  gif_test::GifBuilder cutGif(3, 2, {0, 0});
  gif_test::GifBuilder::Image whole;
  whole.width = 3;
  whole.height = 2;
  cutGif.ImageFromPixels(whole, {0, 1, 0, 1, 0, 1});
  std::string cutGifText = cutGif.Text();
  cutGifText.resize(cutGifText.size() - 4);
  struct Case {
    const char* name;
    std::string bytes;
    unsigned int type;
  };
  const std::vector<Case> cases = {
      {"cut.bmp", cutBmp, CxImage::FormatBmp},     {"huge.bmp", hugeBmp, CxImage::FormatBmp},
      {"zero.bmp", zeroBmp, CxImage::FormatBmp},   {"huge.png", hugePng, CxImage::FormatPng},
      {"cut.jpg", cutJpeg, CxImage::FormatJpeg},   {"empty.png", "", CxImage::FormatPng},
      {"noframe.gif", noFrames.Text(), CxImage::FormatGif}, {"cut.gif", cutGifText, CxImage::FormatGif}, {"text.bmp", "BM just text", CxImage::FormatBmp},
  };
  for (const Case& c : cases) {
    CxImage image;
    ASSERT_TRUE(image.Load(Put("good.png", picture_test::Png(3, 2, kSix)).c_str(), CxImage::FormatPng));
    EXPECT_FALSE(image.Load(Put(c.name, c.bytes).c_str(), c.type)) << c.name;
    EXPECT_FALSE(image.IsValid()) << c.name << ": a failed load leaves no picture";
    EXPECT_EQ(image.GetWidth(), 0u) << c.name;
  }
  CxImage missing;
  EXPECT_FALSE(missing.Load((root.Path() + "\\bmp\\none.bmp").c_str(), CxImage::FormatBmp));
  EXPECT_FALSE(missing.Load(nullptr, CxImage::FormatBmp));
}
