// The parts of picture display objects: their record, file names and kinds, the aspect lock, the
// still picture and the animation window they show, and their frame.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "TempRoot.h"
#include "afxwin.h"
#include "gif_test_builder.h"
#include "graph/GifBaseWnd.h"
#include "graph/ImageInfo.h"
#include "graph/ImagePicture.h"
#include "graph/RunPath.h"

namespace {

// A 2 x 1 BMP of 24 bits: red, blue.
std::string TwoPixelBmp() {
  std::string bmp = "BM";
  // Writes the low byte first, so 0xFF0000 comes out as 00 00 FF, the blue-green-red order of red.
  auto put = [&](std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) bmp.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
  };
  // File size: 14 bytes of file header, 40 of info header and one row of 8 bytes, 62 in all.
  put(14 + 40 + 8, 4);
  put(0, 4);
  put(54, 4);
  put(40, 4);
  put(2, 4);
  put(1, 4);
  put(1, 2);
  put(24, 2);
  for (int i = 0; i < 6; ++i) put(0, 4);
  put(0xFF0000, 3);  // red, as blue-green-red bytes
  put(0x0000FF, 3);  // blue
  // BMP rows end on a multiple of four bytes: two pixels take 6 bytes and these two zeros fill the
  // row to 8.
  put(0, 2);
  return bmp;
}

// One image covers the whole canvas with every pixel at index 0, the 0x00FF00 entry. A single
// frame is enough for the code under test to treat the file as animated.
std::string AnimatedGif(int width, int height) {
  gif_test::GifBuilder gif(width, height, {0x00FF00, 0x000000});
  gif_test::GifBuilder::Image box;
  box.width = width;
  box.height = height;
  gif.GraphicControl(1, false, 0, 5).ImageFromPixels(box, gif_test::Bytes(static_cast<size_t>(width * height), 0));
  gif.Trailer();
  return gif.Text();
}

}  // namespace

TEST(ImageInfo, RecordDefaultsAndColumns) {
  STRUCT_IMAGEINFO info;
  // Filling the record with 0xAB first makes a checked field that InitImageInfo leaves alone show
  // up as a wrong value instead of a lucky zero.
  std::memset(&info, 0xAB, sizeof info);
  InitImageInfo(info);
  EXPECT_EQ(ImageFileName(info), "");
  EXPECT_EQ(info.crMaskColor, 0xFFFFFFu);
  EXPECT_EQ(info.bLockWH, 1);
  EXPECT_EQ(info.nDevType, 0);
  EXPECT_EQ(info.szDevCode[23], 0);
  EXPECT_EQ(IMAGE_INFO_BASE.nRecordSize, 100);
  EXPECT_EQ(IMAGE_INFO_BASE.nColCount, 7);
  // The lengths must add up to nRecordSize, so a field added to the record needs a column too.
  int covered = 0;
  for (const STRUCT_FILECOLINFO& column : IMAGE_INFO_COLUMNS) covered += column.nColLength;
  EXPECT_EQ(covered, 100) << "the columns cover the record";
  EXPECT_STREQ(IMAGE_INFO_COLUMNS[0].szColName, "文件名称");
  EXPECT_EQ(IMAGE_INFO_COLUMNS[6].nColOffset, 96);
}

TEST(ImageInfo, FileNameKeepsAtMost39Bytes) {
  STRUCT_IMAGEINFO info;
  InitImageInfo(info);
  // The 26 letters, 10 digits and "ABC" make 39 bytes, so the cut falls just before the dot and
  // the whole extension is lost. Byte 39 of the field then holds the terminator.
  const std::string first43 = "abcdefghijklmnopqrstuvwxyz0123456789ABC.bmp";  // 43 bytes
  SetImageFileName(info, (first43 + "xy").c_str());
  EXPECT_EQ(ImageFileName(info), first43.substr(0, 39));
  EXPECT_EQ(info.szFileName[39], 0);
  SetImageFileName(info, "a.bmp");
  EXPECT_EQ(ImageFileName(info), "a.bmp");
  // "a.bmp" ends with its terminator at index 5; index 6 would still hold the 'g' of the longer
  // name if the rest of the field were not cleared.
  EXPECT_EQ(info.szFileName[6], 0) << "nothing of the longer name stays behind";
  SetImageCode(info.szDevCode, "DEVICE-CODE-LONGER-THAN-23-BYTES");
  EXPECT_EQ(std::strlen(info.szDevCode), 23u);
}

TEST(ImageInfo, KindComesFromTheLastDot) {
  // A name with no dot, or with nothing after its last dot, falls back to "bmp". The letters keep
  // their case, so "JPG" stays in capitals and callers that compare kinds must allow for that.
  const std::vector<std::pair<const char*, std::string>> cases = {
      {"pump", "bmp"}, {"pump.", "bmp"}, {"PUMP.JPG", "JPG"}, {"a.b.png", "png"}, {"", "bmp"}, {"站.gif", "gif"}};
  for (const auto& c : cases) EXPECT_EQ(ImageKindOf(c.first), c.second) << c.first;
  EXPECT_EQ(ImageKindOf(nullptr), "bmp");
}

// The picture's ratio decides which side of the box is too long, and only that side shrinks. A 200
// x 100 picture in a 100 x 100 box cuts the height to 50, while in a 300 x 100 box it cuts the
// width to 200. A zero picture width or a zero box width leaves the box as it was.
TEST(ImageInfo, AspectLockShrinksTheLongSide) {
  struct Case {
    double boxWidth, boxHeight, pictureWidth, pictureHeight;
    double width, height;
  };
  const std::vector<Case> cases = {
      {100, 100, 200, 100, 100, 50}, {300, 100, 200, 100, 200, 100}, {200, 100, 200, 100, 200, 100},
      {100, 30, 3, 1, 90, 30},       {10, 10, 3, 1, 10, 3},  // 3.33 truncated to whole units
      {100, 100, 0, 100, 100, 100},  {0, 100, 200, 100, 0, 100},
  };
  for (const Case& c : cases) {
    // The box starts away from the origin so that a change to its top-left corner would be
    // noticed.
    CFRect box(50, 20, 50 + c.boxWidth, 20 + c.boxHeight);
    LockImageAspect(box, c.pictureWidth, c.pictureHeight);
    EXPECT_DOUBLE_EQ(box.left, 50);
    EXPECT_DOUBLE_EQ(box.top, 20);
    EXPECT_DOUBLE_EQ(box.Width(), c.width) << c.boxWidth << "x" << c.boxHeight;
    EXPECT_DOUBLE_EQ(box.Height(), c.height) << c.boxWidth << "x" << c.boxHeight;
  }
}

// Each test gets its own run path with a bmp folder in it, plus one picture outside that folder to
// show that names cannot reach it, and a visible parent window for animations.
class ImagePictureTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetRunPath(m_root.Path().c_str());
    m_root.WriteFile("bmp/still.bmp", TwoPixelBmp());
    m_root.WriteFile("bmp/spin.gif", AnimatedGif(32, 32));
    m_root.WriteFile("secret.bmp", TwoPixelBmp());
    ASSERT_TRUE(m_view.CreateEx(0, AfxRegisterWndClass(0), "view", WS_POPUP | WS_VISIBLE, 0, 0, 300, 200, nullptr,
                                nullptr));
  }
  void TearDown() override {
    // TearDown also runs when SetUp stopped at its assertion, so the window may not exist here.
    if (::IsWindow(m_view.m_hWnd)) m_view.DestroyWindow();
  }

  TempRoot m_root;
  CWnd m_view;
};

TEST_F(ImagePictureTest, StillPicturesLoadFromTheBmpFolderOnly) {
  CImagePicture picture;
  picture.SetImageFile("still.bmp");
  ASSERT_TRUE(picture.Image().IsValid());
  EXPECT_EQ(picture.Image().GetWidth(), 2u);

  // The first name is tried while still.bmp is held, so a refused name must also drop the earlier
  // picture.
  for (const char* name : {"..\\secret.bmp", "../secret.bmp", "missing.bmp", ""}) {
    picture.SetImageFile(name);
    EXPECT_FALSE(picture.Image().IsValid()) << name;
  }
  CSize size;
  EXPECT_TRUE(CImagePicture::IsAnimated("spin.gif", &size));
  EXPECT_EQ(size, CSize(32, 32));
  picture.SetImageFile("spin.gif");
  EXPECT_FALSE(picture.Image().IsValid()) << "animated pictures are played, not held";
}

TEST_F(ImagePictureTest, StillPictureIsStretchedIntoTheBox) {
  CImagePicture picture;
  picture.SetImageFile("still.bmp");
  // Stretching the 2 x 1 picture to 40 x 20 gives each source pixel 20 columns: x = 5 falls in the
  // red half and x = 35 in the blue one. The grey start colour would show if nothing were drawn.
  compat::PixelSurface surface(40, 20, 0x808080);
  HDC dc = compat::CreateSurfaceDC(&surface, POINT{0, 0}, RECT{0, 0, 40, 20});
  EXPECT_TRUE(picture.DrawStill(dc, CRect(0, 0, 40, 20)));
  EXPECT_EQ(surface.GetPixel(5, 5), 0xFF0000u);
  EXPECT_EQ(surface.GetPixel(35, 15), 0x0000FFu);
  CImagePicture empty;
  EXPECT_FALSE(empty.DrawStill(dc, CRect(0, 0, 40, 20)));
  DeleteDC(dc);
}

// The original owns both a picture and a window before it is copied. The copies are read again
// after it is destroyed, so a shared picture would fail here.
TEST_F(ImagePictureTest, CopiesHoldTheirOwnPictureAndNoWindow) {
  auto original = std::make_unique<CImagePicture>();
  original->SetImageFile("still.bmp");
  original->ShowAnimation(m_view.m_hWnd, CRect(0, 0, 32, 32), "spin.gif", RGB(1, 2, 3));
  ASSERT_NE(original->GifWindow(), nullptr);
  CImagePicture copy(*original);
  CImagePicture assigned;
  assigned = *original;
  EXPECT_EQ(copy.GifWindow(), nullptr);
  EXPECT_EQ(assigned.GifWindow(), nullptr);
  original.reset();  // deletes the original's window and picture
  EXPECT_TRUE(copy.Image().IsValid());
  EXPECT_EQ(copy.Image().Pixels(), assigned.Image().Pixels());
}

// Walks through the outcomes of repeated ShowAnimation calls: the same box, file and colour keep
// the window, a new colour restarts the animation inside it, and a new box replaces it.
TEST_F(ImagePictureTest, AnimationWindowIsKeptRestartedOrReplaced) {
  CImagePicture picture;
  picture.ShowAnimation(m_view.m_hWnd, CRect(10, 10, 42, 42), "spin.gif", RGB(255, 255, 255));
  CGifBaseWnd* first = picture.GifWindow();
  ASSERT_NE(first, nullptr);
  // The handle is kept by value because the object behind `first` may be gone once the box moves;
  // after that only the handle is tested.
  const HWND firstHandle = first->m_hWnd;
  EXPECT_TRUE(::IsChild(m_view.m_hWnd, firstHandle));
  EXPECT_EQ(first->GetStyle() & 0x7, 0x7u);
  EXPECT_EQ(first->GetThreadState(), CGifBaseWnd::StateRunning);

  picture.ShowAnimation(m_view.m_hWnd, CRect(10, 10, 42, 42), "spin.gif", RGB(255, 255, 255));
  EXPECT_EQ(picture.GifWindow(), first) << "drawn twice at the same place: one window";

  picture.ShowAnimation(m_view.m_hWnd, CRect(10, 10, 42, 42), "spin.gif", RGB(0, 0, 255));
  EXPECT_EQ(picture.GifWindow(), first);
  EXPECT_EQ(first->GetBkColor(), RGB(0, 0, 255)) << "restarted with the new background";
  EXPECT_EQ(first->GetThreadState(), CGifBaseWnd::StateRunning);

  picture.SetGifRun(0);
  EXPECT_EQ(first->GetRunFlag(), 0);

  picture.ShowAnimation(m_view.m_hWnd, CRect(20, 10, 52, 42), "spin.gif", RGB(0, 0, 255));
  ASSERT_NE(picture.GifWindow(), nullptr);
  EXPECT_FALSE(::IsWindow(firstHandle)) << "a moved box gets a new window";

  const HWND secondHandle = picture.GifWindow()->m_hWnd;
  picture.DeleteGifCtrl();
  EXPECT_EQ(picture.GifWindow(), nullptr);
  EXPECT_FALSE(::IsWindow(secondHandle));

  picture.ShowAnimation(m_view.m_hWnd, CRect(0, 0, 32, 32), "..\\spin.gif", RGB(0, 0, 0));
  EXPECT_EQ(picture.GifWindow(), nullptr) << "names from a display stay in the bmp folder";
}

TEST(ImageFrame, PrintedFrameIsOnePixelInThePenColour) {
  HDC printer = compat::CreatePrinterDC(40, 30, 2);
  ASSERT_NE(printer, nullptr);
  DrawImageFrame(printer, CRect(5, 5, 25, 15), PS_SOLID, 1, RGB(0, 0, 0));
  compat::PixelSurface* page = compat::SurfaceOfDC(printer);
  ASSERT_NE(page, nullptr);
  // The frame runs through the right and bottom coordinates themselves, x = 25 and y = 15, unlike
  // a GDI fill, which stops one short of them. White at y = 4 and y = 6 around the edge at y = 5
  // shows that the line is one pixel thick.
  struct Case {
    int x, y;
    std::uint32_t rgb;
  };
  const Case cases[] = {{5, 5, 0}, {15, 5, 0}, {25, 10, 0}, {15, 15, 0}, {5, 10, 0},
                        {15, 10, 0xFFFFFF}, {15, 4, 0xFFFFFF}, {15, 6, 0xFFFFFF}};
  for (const Case& c : cases) EXPECT_EQ(page->GetPixel(c.x, c.y), c.rgb) << c.x << "," << c.y;
  DeleteDC(printer);
}
