/*
 * Checks how StretchBlt mixes source pixels under each stretch mode, by drawing tiny bitmaps whose
 * averages can be worked out by hand. SourceBitmap holds such a picture in its own memory DC, and
 * each test sets a mode on the target DC, copies from the source and reads the result back with
 * Px. The mode stays on the target DC, so it is set before the copy it is meant for.
 */
#include "gdi_test_support.h"

namespace {

// A memory DC holding a bitmap drawn from rows of pixels (0x00RRGGBB).
class SourceBitmap {
 public:
  SourceBitmap(HDC like, const std::vector<std::vector<std::uint32_t>>& rows)
      : m_dc(CreateCompatibleDC(like)),
        m_bitmap(CreateCompatibleBitmap(like, static_cast<int>(rows[0].size()), static_cast<int>(rows.size()))),
        m_old(SelectObject(m_dc, m_bitmap)) {
    for (size_t y = 0; y < rows.size(); ++y)
      for (size_t x = 0; x < rows[y].size(); ++x)
        SetPixel(m_dc, static_cast<int>(x), static_cast<int>(y), compat::PixelToColorRef(rows[y][x]));
  }
  // The bitmap is deselected before the DC goes and deleted last, because GDI does not delete a
  // bitmap that is still selected into a DC.
  ~SourceBitmap() {
    SelectObject(m_dc, m_old);
    DeleteDC(m_dc);
    DeleteObject(m_bitmap);
  }
  SourceBitmap(const SourceBitmap&) = delete;
  SourceBitmap& operator=(const SourceBitmap&) = delete;
  HDC Dc() const { return m_dc; }

 private:
  // Members are initialised in this order, and the select that yields m_old needs both the DC and
  // the bitmap to exist.
  HDC m_dc;
  HBITMAP m_bitmap;
  HGDIOBJ m_old;
};

using HalftoneTest = SurfaceTest;

TEST_F(HalftoneTest, HalvingACheckerGivesGreyOnlyInHalftone) {
  SourceBitmap checker(dc, {{0x000000, 0xFFFFFF}, {0xFFFFFF, 0x000000}});
  struct Case {
    int mode;
    bool grey;
  } cases[] = {{HALFTONE, true}, {STRETCH_HALFTONE, true}, {COLORONCOLOR, false},
               {BLACKONWHITE, false}, {WHITEONBLACK, false}};
  for (const Case& c : cases) {
    SetStretchBltMode(dc, c.mode);
    ASSERT_TRUE(StretchBlt(dc, 5, 5, 1, 1, checker.Dc(), 0, 0, 2, 2, SRCCOPY));
    std::uint32_t v = Px(5, 5);
    if (c.grey)
      EXPECT_EQ(v, 0x808080u) << "mode " << c.mode;
    else
      EXPECT_TRUE(v == 0 || v == 0xFFFFFF) << "mode " << c.mode << " gave " << std::hex << v;
  }
}

TEST_F(HalftoneTest, AreasAreWeightedByHowMuchTheyCover) {
  // Three columns into two: each target pixel takes one whole source pixel and half of the middle.
  SourceBitmap strip(dc, {{0x000000, 0x606060, 0xC0C0C0}});
  SetStretchBltMode(dc, HALFTONE);
  ASSERT_TRUE(StretchBlt(dc, 0, 0, 2, 1, strip.Dc(), 0, 0, 3, 1, SRCCOPY));
  EXPECT_EQ(Px(0, 0), 0x202020u);  // (0 * 2 + 0x60) / 3
  EXPECT_EQ(Px(1, 0), 0xA0A0A0u);  // (0x60 + 0xC0 * 2) / 3
  // Mirrored, the same areas land the other way round.
  ASSERT_TRUE(StretchBlt(dc, 2, 1, -2, 1, strip.Dc(), 0, 0, 3, 1, SRCCOPY));
  EXPECT_EQ(Px(0, 1), 0xA0A0A0u);
  EXPECT_EQ(Px(1, 1), 0x202020u);
}

TEST_F(HalftoneTest, AHugeSourceRectangleAveragesOnlyWhatIsOnTheSurface) {
  SourceBitmap checker(dc, {{0x000000, 0xFFFFFF}, {0xFFFFFF, 0x000000}});
  SetStretchBltMode(dc, HALFTONE);
  // The rectangle reaches far past the 2x2 bitmap, and its area of 2^60 does not fit in 32 bits.
  // Only the four real pixels count: (0 + 255 + 255 + 0) / 4 = 127.5, which rounds to 0x80.
  ASSERT_TRUE(StretchBlt(dc, 0, 0, 1, 1, checker.Dc(), 0, 0, 1 << 30, 1 << 30, SRCCOPY));
  EXPECT_EQ(Px(0, 0), 0x808080u);
}

TEST_F(HalftoneTest, UnstretchedCopiesAndColourKeysStayExact) {
  SourceBitmap checker(dc, {{0x000000, 0xFFFFFF}, {0xFFFFFF, 0x000000}});
  SetStretchBltMode(dc, HALFTONE);
  ASSERT_TRUE(BitBlt(dc, 0, 0, 2, 2, checker.Dc(), 0, 0, SRCCOPY));
  EXPECT_EQ(Px(0, 0), 0x000000u);
  EXPECT_EQ(Px(1, 0), 0xFFFFFFu);
  // The nearest pixel is black, which equals the key, so nothing is written. An average of
  // 0x808080 would miss the key and be painted.
  ASSERT_TRUE(TransparentBlt(dc, 10, 10, 1, 1, checker.Dc(), 0, 0, 2, 2, RGB(0, 0, 0)));
  EXPECT_EQ(Px(10, 10), kBackground) << "the key is matched on the nearest pixel, not on an average";
}

}  // namespace
