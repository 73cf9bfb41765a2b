/*
 * Checks that an image list cuts a strip into pictures, hides the mask colour and draws by index.
 * One test feeds it a bitmap painted here, the other a bitmap resource registered from memory. In
 * the first, the list lives in an inner block so that the live count can be compared after its
 * destructor has run.
 */
#include "gdi_test_support.h"

namespace {

using ImageListTest = SurfaceTest;

// Two 4x4 pictures side by side on magenta: picture 0 has a red centre, picture 1 a green one.
HBITMAP TwoPictures(HDC dc) {
  HBITMAP strip = CreateCompatibleBitmap(dc, 8, 4);
  HDC mem = CreateCompatibleDC(dc);
  HGDIOBJ old = SelectObject(mem, strip);
  HBRUSH magenta = CreateSolidBrush(RGB(255, 0, 255)), red = CreateSolidBrush(RGB(255, 0, 0)),
         green = CreateSolidBrush(RGB(0, 255, 0));
  RECT all{0, 0, 8, 4}, first{1, 1, 3, 3}, second{5, 1, 7, 3};
  FillRect(mem, &all, magenta);
  FillRect(mem, &first, red);
  FillRect(mem, &second, green);
  // A bitmap can be selected into only one DC at a time, so it is released here before the caller
  // uses it. The caller owns the returned handle.
  SelectObject(mem, old);
  DeleteDC(mem);
  DeleteObject(magenta);
  DeleteObject(red);
  DeleteObject(green);
  return strip;
}

TEST_F(ImageListTest, CutsABitmapAndDrawsPicturesWithTheirMask) {
  size_t listsBefore = compat::LiveImageListCount();
  {
    CImageList list;
    ASSERT_TRUE(list.Create(4, 4, ILC_COLOR32 | ILC_MASK, 0, 2));
    CBitmap strip;
    strip.Attach(TwoPictures(dc));
    // A strip 8 wide holds 8 / 4 = 2 pictures. Add returns the index of the first.
    EXPECT_EQ(list.Add(&strip, RGB(255, 0, 255)), 0);
    EXPECT_EQ(list.GetImageCount(), 2);
    CDC* cdc = CDC::FromHandle(dc);
    ASSERT_TRUE(list.Draw(cdc, 1, CPoint(10, 10), ILD_TRANSPARENT));
    EXPECT_EQ(Px(11, 11), 0x00FF00u);
    EXPECT_EQ(Px(10, 10), kBackground) << "the mask colour is transparent";
    list.SetBkColor(RGB(0, 0, 255));
    list.Draw(cdc, 0, CPoint(20, 10), ILD_NORMAL);
    EXPECT_EQ(Px(21, 11), 0xFF0000u);
    EXPECT_EQ(Px(20, 10), 0x0000FFu) << "a background colour fills the transparent part";
    EXPECT_FALSE(list.Draw(cdc, 2, CPoint(0, 0), ILD_NORMAL));
    EXPECT_EQ(compat::LiveImageListCount(), listsBefore + 1);
    // FromHandle made a temporary wrapper, which MFC normally clears when idle; no message loop
    // runs here to do that.
    CDC::DeleteTempMap();
  }
  EXPECT_EQ(compat::LiveImageListCount(), listsBefore);
}

TEST_F(ImageListTest, BuildsFromARegisteredBitmapResource) {
  // A 2-picture 24-bit BMP strip made in memory: picture 0 white, picture 1 black; no file header.
  BITMAPINFOHEADER ih{};
  ih.biSize = sizeof ih;
  ih.biWidth = 4;
  ih.biHeight = 1;
  ih.biPlanes = 1;
  ih.biBitCount = 24;
  // Four pixels of three bytes make 12, a multiple of four, so the row needs no padding.
  const std::uint8_t row[12] = {255, 255, 255, 255, 255, 255, 0, 0, 0, 0, 0, 0};
  std::string bytes(reinterpret_cast<const char*>(&ih), sizeof ih);
  bytes.append(reinterpret_cast<const char*>(row), sizeof row);
  compat::RegisterBitmapResource(160, bytes.data(), bytes.size());
  CImageList list;
  // Here 160 is the resource id, 2 the picture width and 1 the growth step. The strip is 4 wide,
  // which gives two pictures.
  ASSERT_TRUE(list.Create(160, 2, 1, RGB(0, 255, 0)));
  EXPECT_EQ(list.GetImageCount(), 2);
  EXPECT_FALSE(CImageList().Create(161, 2, 1, RGB(0, 255, 0))) << "no such resource";
}

}  // namespace
