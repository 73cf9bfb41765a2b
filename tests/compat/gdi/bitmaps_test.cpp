#include "gdi_test_support.h"
#include "compat/gdi/mapped_bitmap.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <tuple>
#include <vector>

namespace {

constexpr std::uint32_t kMagenta = 0xFF00FF, kYellow = 0xFFFF00;

// A memory DC with a colour bitmap of its own, freed at the end of the scope.
class MemoryDC {
 public:
  MemoryDC(HDC reference, HBITMAP bitmap) : dc(CreateCompatibleDC(reference)), m_bitmap(bitmap) {
    m_old = SelectObject(dc, bitmap);
  }
  MemoryDC(HDC reference, int width, int height) : MemoryDC(reference, CreateCompatibleBitmap(reference, width, height)) {}
  ~MemoryDC() {
    SelectObject(dc, m_old);
    DeleteObject(m_bitmap);
    DeleteDC(dc);
  }
  MemoryDC(const MemoryDC&) = delete;
  MemoryDC& operator=(const MemoryDC&) = delete;
  void Fill(COLORREF color, RECT r) {
    HBRUSH b = CreateSolidBrush(color);
    FillRect(dc, &r, b);
    DeleteObject(b);
  }
  HDC dc;

 private:
  HBITMAP m_bitmap;
  HGDIOBJ m_old;
};

using BitmapsTest = SurfaceTest;

TEST_F(BitmapsTest, MemoryDcDrawsIntoItsBitmapAndBlitsOut) {
  MemoryDC mem(dc, 16, 16);
  mem.Fill(RGB(255, 255, 0), RECT{0, 0, 16, 16});
  SetPixel(mem.dc, 3, 3, RGB(0, 255, 0));
  ASSERT_TRUE(BitBlt(dc, 10, 20, 16, 16, mem.dc, 0, 0, SRCCOPY));
  EXPECT_EQ(Px(10, 20), kYellow);
  EXPECT_EQ(Px(13, 23), kGreen);
  EXPECT_EQ(Px(26, 20), kBackground);
  EXPECT_EQ(Px(9, 20), kBackground);
}

TEST_F(BitmapsTest, DrawingIntoAMonoBitmapGivesBlackOrWhite) {
  MemoryDC mono(dc, CreateBitmap(8, 1, 1, 1, nullptr));
  SetPixel(mono.dc, 0, 0, RGB(250, 240, 230));
  SetPixel(mono.dc, 1, 0, RGB(20, 40, 10));
  EXPECT_EQ(GetPixel(mono.dc, 0, 0), RGB(255, 255, 255));
  EXPECT_EQ(GetPixel(mono.dc, 1, 0), RGB(0, 0, 0));
  // Mono -> colour: black bits take the destination's text colour, white bits its background.
  SetTextColor(dc, RGB(255, 0, 0));
  SetBkColor(dc, RGB(0, 0, 255));
  BitBlt(dc, 0, 0, 2, 1, mono.dc, 0, 0, SRCCOPY);
  EXPECT_EQ(Px(0, 0), 0x0000FFu);
  EXPECT_EQ(Px(1, 0), 0xFF0000u);
}

TEST_F(BitmapsTest, NewMemoryDcIsMonochromeAndCompatibleBitmapFollowsIt) {
  HDC mem = CreateCompatibleDC(dc);
  EXPECT_EQ(GetDeviceCaps(mem, NUMCOLORS), 2);
  HBITMAP mono = CreateCompatibleBitmap(mem, 8, 8);
  HBITMAP colour = CreateCompatibleBitmap(dc, 8, 8);
  BITMAP bm{};
  ASSERT_EQ(GetObject(mono, sizeof bm, &bm), static_cast<int>(sizeof bm));
  EXPECT_EQ(bm.bmBitsPixel, 1);
  GetObject(colour, sizeof bm, &bm);
  EXPECT_EQ(bm.bmBitsPixel, 32);
  EXPECT_EQ(bm.bmWidth, 8);
  DeleteObject(mono);
  DeleteObject(colour);
  DeleteDC(mem);
}

TEST_F(BitmapsTest, MonoMaskWithSrcAndThenSrcPaintGivesTheTransparentResult) {
  const int w = 8, h = 4;
  // The picture: magenta background (to be transparent) with a green bar in columns 2..5.
  MemoryDC picture(dc, w, h);
  picture.Fill(RGB(255, 0, 255), RECT{0, 0, w, h});
  picture.Fill(RGB(0, 255, 0), RECT{2, 0, 6, h});
  // The destination holds yellow.
  surface.Fill(kYellow);
  // Mask: colour -> mono makes the source's background colour white, the rest black.
  MemoryDC mask(dc, CreateBitmap(w, h, 1, 1, nullptr));
  SetBkColor(picture.dc, RGB(255, 0, 255));
  BitBlt(mask.dc, 0, 0, w, h, picture.dc, 0, 0, SRCCOPY);
  EXPECT_EQ(GetPixel(mask.dc, 0, 0), RGB(255, 255, 255));
  EXPECT_EQ(GetPixel(mask.dc, 3, 0), RGB(0, 0, 0));
  // Black out the transparent part of the picture: mono -> colour takes white bits to the
  // background colour (black) and black bits to the text colour (white).
  SetBkColor(picture.dc, RGB(0, 0, 0));
  SetTextColor(picture.dc, RGB(255, 255, 255));
  BitBlt(picture.dc, 0, 0, w, h, mask.dc, 0, 0, SRCAND);
  // Cut the shape out of the destination, then paint the picture into the hole.
  SetBkColor(dc, RGB(255, 255, 255));
  SetTextColor(dc, RGB(0, 0, 0));
  BitBlt(dc, 0, 0, w, h, mask.dc, 0, 0, SRCAND);
  BitBlt(dc, 0, 0, w, h, picture.dc, 0, 0, SRCPAINT);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) EXPECT_EQ(Px(x, y), (x >= 2 && x < 6) ? kGreen : kYellow) << x << "," << y;
}

TEST_F(BitmapsTest, RasterOperationTable) {
  const std::uint32_t src = 0x33CC0F, dst = 0x5AC3F0;
  struct Case {
    DWORD rop;
    std::uint32_t want;
  } cases[] = {
      {SRCCOPY, src},          {SRCAND, src & dst},          {SRCPAINT, src | dst},
      {SRCINVERT, src ^ dst},  {NOTSRCCOPY, ~src & 0xFFFFFF}, {DSTINVERT, ~dst & 0xFFFFFF},
      {BLACKNESS, 0},          {WHITENESS, 0xFFFFFF},         {PATCOPY, 0x0000FF},
      {PATINVERT, 0x0000FF ^ dst}, {SRCERASE, src & ~dst & 0xFFFFFF}, {MERGEPAINT, (~src | dst) & 0xFFFFFF},
  };
  MemoryDC source(dc, 4, 4);
  source.Fill(compat::PixelToColorRef(src), RECT{0, 0, 4, 4});
  HBRUSH blue = CreateSolidBrush(RGB(0, 0, 255));
  HGDIOBJ old = SelectObject(dc, blue);
  for (const Case& c : cases) {
    surface.Fill(dst);
    BitBlt(dc, 0, 0, 2, 2, source.dc, 0, 0, c.rop);
    EXPECT_EQ(Px(1, 1), c.want) << std::hex << "rop " << c.rop;
    EXPECT_EQ(Px(2, 2), dst);
  }
  SelectObject(dc, old);
  DeleteObject(blue);
}

TEST_F(BitmapsTest, OverlappingBlitOnOneSurfaceScrolls) {
  for (int x = 0; x < 10; ++x) surface.SetPixel(x, 0, static_cast<std::uint32_t>(x));
  BitBlt(dc, 2, 0, 8, 1, dc, 0, 0, SRCCOPY);
  for (int x = 2; x < 10; ++x) EXPECT_EQ(Px(x, 0), static_cast<std::uint32_t>(x - 2));
}

TEST_F(BitmapsTest, StretchBltScalesByNearestPixel) {
  MemoryDC source(dc, 2, 2);
  SetPixel(source.dc, 0, 0, RGB(255, 0, 0));
  SetPixel(source.dc, 1, 0, RGB(0, 255, 0));
  SetPixel(source.dc, 0, 1, RGB(0, 0, 255));
  SetPixel(source.dc, 1, 1, RGB(255, 255, 0));
  StretchBlt(dc, 0, 0, 8, 8, source.dc, 0, 0, 2, 2, SRCCOPY);
  EXPECT_EQ(Px(0, 0), 0xFF0000u);
  EXPECT_EQ(Px(3, 3), 0xFF0000u);
  EXPECT_EQ(Px(4, 3), kGreen);
  EXPECT_EQ(Px(3, 4), 0x0000FFu);
  EXPECT_EQ(Px(7, 7), kYellow);
  // A negative width mirrors.
  StretchBlt(dc, 8, 0, -8, 8, source.dc, 0, 0, 2, 2, SRCCOPY);
  EXPECT_EQ(Px(0, 0), kGreen);
}

TEST_F(BitmapsTest, TransparentBltSkipsTheColourKeyAndStretches) {
  MemoryDC source(dc, 4, 4);
  source.Fill(RGB(255, 0, 255), RECT{0, 0, 4, 4});
  source.Fill(RGB(0, 255, 0), RECT{1, 1, 3, 3});
  ASSERT_TRUE(TransparentBlt(dc, 0, 0, 8, 8, source.dc, 0, 0, 4, 4, RGB(255, 0, 255)));
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) {
      bool inner = x >= 2 && x < 6 && y >= 2 && y < 6;
      EXPECT_EQ(Px(x, y), inner ? kGreen : kBackground) << x << "," << y;
    }
}

TEST_F(BitmapsTest, GradientFillRectanglesStartAndEndOnTheVertexColours) {
  TRIVERTEX v[2] = {{0, 0, 0xFF00, 0, 0, 0}, {20, 10, 0, 0, 0xFF00, 0}};
  GRADIENT_RECT r{0, 1};
  ASSERT_TRUE(GradientFill(dc, v, 2, &r, 1, GRADIENT_FILL_RECT_H));
  EXPECT_EQ(Px(0, 0), 0xFF0000u);
  EXPECT_EQ(Px(19, 9), 0x0000FFu);
  EXPECT_EQ(Px(20, 0), kBackground);
  std::uint32_t mid = Px(10, 5);
  EXPECT_GT(mid >> 16, 0x60u);
  EXPECT_GT(mid & 0xFF, 0x60u);
  ASSERT_TRUE(GradientFill(dc, v, 2, &r, 1, GRADIENT_FILL_RECT_V));
  EXPECT_EQ(Px(19, 0), 0xFF0000u);
  EXPECT_EQ(Px(0, 9), 0x0000FFu);
}

TEST_F(BitmapsTest, GradientFillTriangleHasItsCornerColours) {
  TRIVERTEX v[3] = {{0, 0, 0xFF00, 0, 0, 0}, {40, 0, 0, 0xFF00, 0, 0}, {0, 40, 0, 0, 0xFF00, 0}};
  GRADIENT_TRIANGLE t{0, 1, 2};
  ASSERT_TRUE(GradientFill(dc, v, 3, &t, 1, GRADIENT_FILL_TRIANGLE));
  EXPECT_EQ(Px(0, 0), 0xFF0000u);
  EXPECT_EQ(Px(38, 0) >> 8 & 0xFF, 38u * 0xFF00 / 40 >> 8) << std::hex << Px(38, 0);
  EXPECT_EQ(Px(0, 38) & 0xFF, 38u * 0xFF00 / 40 >> 8) << std::hex << Px(0, 38);
  EXPECT_EQ(Px(30, 30), kBackground);
  TRIVERTEX bad[1] = {{0, 0, 0, 0, 0, 0}};
  EXPECT_FALSE(GradientFill(dc, bad, 1, &t, 1, GRADIENT_FILL_TRIANGLE)) << "vertex index out of range";
}

BITMAPINFO Info(int width, int height, int bits) {
  BITMAPINFO bi{};
  bi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  bi.bmiHeader.biWidth = width;
  bi.bmiHeader.biHeight = height;
  bi.bmiHeader.biPlanes = 1;
  bi.bmiHeader.biBitCount = static_cast<WORD>(bits);
  bi.bmiHeader.biCompression = BI_RGB;
  return bi;
}

TEST_F(BitmapsTest, DibSectionsOfBothOrientationsAndGetDIBits) {
  for (int height : {4, -4}) {
    void* bits = nullptr;
    BITMAPINFO bi = Info(3, height, 32);
    HBITMAP section = CreateDIBSection(dc, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
    ASSERT_NE(section, nullptr);
    ASSERT_NE(bits, nullptr);
    MemoryDC mem(dc, section);
    SetPixel(mem.dc, 0, 0, RGB(255, 0, 0));  // top-left
    auto* words = static_cast<std::uint32_t*>(bits);
    size_t topRow = height > 0 ? 3 * 3 : 0;  // bottom-up memory starts with the bottom row
    EXPECT_EQ(words[topRow], 0xFF0000u) << "height " << height;
    words[topRow + 1] = 0x00FF00;  // writes to the memory are what the DC sees
    EXPECT_EQ(GetPixel(mem.dc, 1, 0), RGB(0, 255, 0));
    // Read back as a 24-bit bottom-up DIB: the last row in memory is the top row.
    BITMAPINFO out = Info(3, 4, 24);
    std::vector<std::uint8_t> rows(12 * 4, 0xEE);
    EXPECT_EQ(GetDIBits(mem.dc, section, 0, 4, rows.data(), &out, DIB_RGB_COLORS), 4);
    EXPECT_EQ(rows[12 * 3 + 2], 0xFF) << "red of the top-left pixel";
    EXPECT_EQ(rows[12 * 3 + 0], 0x00);
    EXPECT_EQ(rows[9], 0) << "row padding is zeroed";
  }
}

TEST_F(BitmapsTest, TwentyFourBitSectionReportsItselfAndDrawsLikeAnyBitmap) {
  BITMAPINFO bi = Info(5, 3, 24);
  HBITMAP section = CreateDIBSection(dc, &bi, DIB_RGB_COLORS, nullptr, nullptr, 0);
  ASSERT_NE(section, nullptr);
  DIBSECTION ds{};
  ASSERT_EQ(GetObject(section, sizeof ds, &ds), static_cast<int>(sizeof ds));
  EXPECT_EQ(ds.dsBm.bmBitsPixel, 24);
  EXPECT_EQ(ds.dsBm.bmWidthBytes, 16);
  EXPECT_EQ(ds.dsBmih.biHeight, 3);
  {
    MemoryDC mem(dc, section);
    SetPixel(mem.dc, 4, 2, RGB(1, 2, 3));
    EXPECT_EQ(GetPixel(mem.dc, 4, 2), RGB(1, 2, 3));
    BITMAPINFO header = Info(0, 0, 0);
    header.bmiHeader.biBitCount = 0;
    EXPECT_EQ(GetDIBits(mem.dc, section, 0, 0, nullptr, &header, DIB_RGB_COLORS), 3);
    EXPECT_EQ(header.bmiHeader.biWidth, 5);
    EXPECT_EQ(header.bmiHeader.biBitCount, 24);
  }
  BITMAPINFO bad = Info(5, 3, 7);
  EXPECT_EQ(CreateDIBSection(dc, &bad, DIB_RGB_COLORS, nullptr, nullptr, 0), nullptr);
}

// New sections start black in their own depth: zero bits from 16 bits up, the index nearest black
// at depths with a colour table (here the table's last entry). Screen-sized ones too, whose memory
// comes as fresh pages.
TEST_F(BitmapsTest, NewSectionsStartBlackInTheirOwnDepth) {
  struct Case {
    int width, height, bits;
    std::uint8_t expectedByte;
  } cases[] = {{7, 3, 1, 0xFE}, {7, 3, 4, 0xFF}, {7, 3, 8, 0xFF}, {7, 3, 16, 0},   {7, 3, 24, 0},
               {7, 3, 32, 0},   {1024, 768, 24, 0}, {1024, -768, 32, 0}, {600, 500, 8, 0xFF}};
  for (const Case& c : cases) {
    std::vector<std::uint8_t> bytes(sizeof(BITMAPINFOHEADER) + 256 * sizeof(RGBQUAD), 0);
    auto& info = *reinterpret_cast<BITMAPINFO*>(bytes.data());
    info = Info(c.width, c.height, c.bits);
    const int entries = c.bits <= 8 ? 1 << c.bits : 0;
    auto* table = reinterpret_cast<RGBQUAD*>(bytes.data() + sizeof(BITMAPINFOHEADER));
    for (int i = 0; i < entries; ++i) {
      // White first, black last.
      const auto grey = static_cast<BYTE>(255 - (entries > 1 ? i * 255 / (entries - 1) : 0));
      table[i] = RGBQUAD{grey, grey, grey, 0};
    }
    void* bits = nullptr;
    HBITMAP section = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    ASSERT_NE(section, nullptr) << c.bits;
    const int height = c.height < 0 ? -c.height : c.height;
    const size_t stride = ((static_cast<size_t>(c.width) * c.bits + 31) / 32) * 4;
    const auto* memory = static_cast<const std::uint8_t*>(bits);
    const size_t usedBytes = (static_cast<size_t>(c.width) * c.bits + 7) / 8;
    size_t wrong = 0;
    for (int row = 0; row < height; ++row)
      for (size_t i = 0; i < usedBytes; ++i) {
        // A partly used last byte holds the index in its used bits only.
        const bool partial = i + 1 == usedBytes && (c.width * c.bits) % 8 != 0;
        const std::uint8_t mask = partial ? static_cast<std::uint8_t>(0xFF << (8 - (c.width * c.bits) % 8)) : 0xFF;
        if ((memory[row * stride + i] & mask) != (c.expectedByte & mask)) ++wrong;
      }
    EXPECT_EQ(wrong, 0u) << c.width << "x" << c.height << "x" << c.bits;
    DIBSECTION ds{};
    ASSERT_EQ(GetObject(section, sizeof ds, &ds), static_cast<int>(sizeof ds));
    EXPECT_EQ(ds.dsBm.bmBitsPixel, c.bits);
    EXPECT_EQ(static_cast<size_t>(ds.dsBm.bmWidthBytes), stride);
    MemoryDC mem(dc, section);  // deletes the section
    EXPECT_EQ(GetPixel(mem.dc, c.width - 1, height - 1), RGB(0, 0, 0)) << c.bits;
  }
}

// A large 24-bit section is still 24 bits to its caller: drawing shows in its memory as
// blue-green-red rows of its own stride once GetObject or GetDIBits brings them up to date.
TEST_F(BitmapsTest, ScreenSizedTwentyFourBitSectionKeepsItsRows) {
  BITMAPINFO bi = Info(1920, 1080, 24);
  void* bits = nullptr;
  HBITMAP section = CreateDIBSection(dc, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
  ASSERT_NE(section, nullptr);
  MemoryDC mem(dc, section);  // deletes the section
  SetPixel(mem.dc, 1919, 0, RGB(1, 2, 3));  // top-right: the last row in memory
  DIBSECTION ds{};
  ASSERT_EQ(GetObject(section, sizeof ds, &ds), static_cast<int>(sizeof ds));
  EXPECT_EQ(ds.dsBm.bmWidthBytes, 5760);
  EXPECT_EQ(ds.dsBm.bmBits, bits);
  const auto* memory = static_cast<const std::uint8_t*>(bits);
  const size_t topRight = 5760u * 1079 + 1919 * 3;
  EXPECT_EQ(memory[topRight], 3);
  EXPECT_EQ(memory[topRight + 1], 2);
  EXPECT_EQ(memory[topRight + 2], 1);
  EXPECT_EQ(memory[0], 0);
  BITMAPINFO out = Info(1920, 1080, 24);
  std::vector<std::uint8_t> rows(5760u * 1080, 0xEE);
  EXPECT_EQ(GetDIBits(dc, section, 0, 1080, rows.data(), &out, DIB_RGB_COLORS), 1080);
  EXPECT_EQ(rows[topRight + 2], 1);
  EXPECT_EQ(rows[5], 0);
}

// Surfaces made of fresh pages read as their fill, and a resize keeps the common top-left part.
TEST(PixelSurfaceTest, LargeSurfacesFillAndKeepTheirTopLeftPart) {
  compat::PixelSurface black(1920, 1080, 0);
  EXPECT_EQ(black.GetPixel(1919, 1079), 0u);
  compat::PixelSurface white(1920, 1080, 0xFFFFFF);
  EXPECT_EQ(white.GetPixel(1919, 1079), 0xFFFFFFu);
  white.SetPixel(10, 10, 0x123456);
  white.SetPixel(1500, 900, 0x654321);
  ASSERT_TRUE(white.Resize(1000, 2000, 0xABCDEF));
  EXPECT_EQ(white.GetPixel(10, 10), 0x123456u);
  EXPECT_EQ(white.GetPixel(999, 1079), 0xFFFFFFu);
  EXPECT_EQ(white.GetPixel(999, 1080), 0xABCDEFu);
  ASSERT_TRUE(white.Resize(1600, 1000, 0));
  EXPECT_EQ(white.GetPixel(1500, 900), 0u) << "cut off before, filled now";
  EXPECT_EQ(white.GetPixel(999, 999), 0xFFFFFFu);
  compat::PixelSurface copy(white);
  EXPECT_EQ(copy.GetPixel(10, 10), 0x123456u);
  black = copy;
  EXPECT_EQ(black.Width(), 1600);
  EXPECT_EQ(black.GetPixel(10, 10), 0x123456u);
}

// A surface of one colour other than black holds no pixels: filling it whole, copying it and growing
// it in its colour keep it so; writing a pixel, or a resize that keeps a part beside a new fill,
// makes its pixels with the colour in them.
TEST(PixelSurfaceTest, OneColourHoldsNoPixelsUntilWrittenInPart) {
  const size_t before = compat::PixelBytesInUse();
  compat::PixelSurface blank(1920, 1080, 0x112233);
  blank.Fill(0x445566);
  compat::PixelSurface copy(blank);
  ASSERT_TRUE(copy.Resize(2000, 1200, 0x445566, 1920, 1080));
  EXPECT_TRUE(blank.Blank() && copy.Blank());
  EXPECT_EQ(compat::PixelBytesInUse(), before);
  const compat::PixelSurface& read = copy;
  EXPECT_EQ(read.ReadRow(1199)[1999], 0x445566u);

  blank.SetPixel(5, 5, 0xABCDEF);
  EXPECT_FALSE(blank.Blank());
  EXPECT_EQ(compat::PixelBytesInUse() - before, 1920u * 1080u * 4u);
  EXPECT_EQ(blank.GetPixel(5, 5), 0xABCDEFu);
  EXPECT_EQ(blank.GetPixel(1919, 1079), 0x445566u);

  ASSERT_TRUE(copy.Resize(2000, 1200, 0xFFFFFF, 100, 100));
  EXPECT_FALSE(copy.Blank());
  EXPECT_EQ(copy.GetPixel(99, 99), 0x445566u);
  EXPECT_EQ(copy.GetPixel(100, 99), 0xFFFFFFu);

  // A box filled on a blank surface: the box in its colour, the rest in the blank colour.
  compat::PixelSurface boxed(300, 200, 0x112233);
  boxed.FillBox(10, 20, 290, 30, 0xABCDEF);
  EXPECT_FALSE(boxed.Blank());
  for (auto [x, y, rgb] : {std::tuple{10, 20, 0xABCDEFu}, {289, 29, 0xABCDEFu}, {9, 20, 0x112233u},
                           {290, 25, 0x112233u}, {10, 19, 0x112233u}, {150, 30, 0x112233u}, {0, 199, 0x112233u}}) {
    EXPECT_EQ(boxed.GetPixel(x, y), rgb) << x << "," << y;
  }
}

// A surface of one colour makes its rows as they are written: rows never written read as the
// colour (and take none of its pages); copies, resizes and the rows as one block hold every pixel;
// filled whole it holds no pixels again.
TEST(PixelSurfaceTest, OneColourMakesOnlyTheRowsWrittenTo) {
  compat::PixelSurface partly(400, 300, 0x112233);
  partly.FillBox(10, 20, 50, 30, 0xABCDEF);
  partly.SetPixel(5, 200, 0x010203);
  EXPECT_FALSE(partly.Blank());
  EXPECT_TRUE(partly.HasBlankRows());
  const auto expectPixels = [](const compat::PixelSurface& s, const char* what) {
    for (auto [x, y, rgb] : {std::tuple{10, 20, 0xABCDEFu}, {49, 29, 0xABCDEFu}, {9, 20, 0x112233u},
                             {50, 29, 0x112233u}, {10, 19, 0x112233u}, {10, 30, 0x112233u}, {5, 200, 0x010203u},
                             {6, 200, 0x112233u}, {399, 299, 0x112233u}, {0, 0, 0x112233u}}) {
      EXPECT_EQ(s.GetPixel(x, y), rgb) << what << " " << x << "," << y;
    }
  };
  expectPixels(partly, "written in part");
  compat::PixelSurface copy(partly);
  expectPixels(copy, "copy");
  compat::PixelSurface grown(partly);
  ASSERT_TRUE(grown.Resize(500, 300, 0x445566));
  expectPixels(grown, "resized");
  EXPECT_EQ(grown.GetPixel(450, 100), 0x445566u);

  const std::uint32_t* block = partly.AllRows();
  EXPECT_FALSE(partly.HasBlankRows());
  EXPECT_EQ(block[20 * 400 + 10], 0xABCDEFu);
  EXPECT_EQ(block[299 * 400 + 399], 0x112233u);
  expectPixels(partly, "every row made");

  const size_t before = compat::PixelBytesInUse();
  copy.Fill(0x445566);  // the copy holds every row; one written in part:
  compat::PixelSurface again(400, 300, 0x112233);
  again.FillBox(0, 0, 10, 10, 0xABCDEF);
  again.Fill(0x445566);
  EXPECT_TRUE(again.Blank());
  EXPECT_EQ(again.GetPixel(0, 0), 0x445566u);
  EXPECT_EQ(compat::PixelBytesInUse(), before);
}

// Reading a row of a surface of one colour, through a surface the caller may write, makes no row:
// every row not written is the one row of the colour; writing a row makes that row alone.
TEST(PixelSurfaceTest, ReadingARowMakesNoRowAndWritingMakesOnlyItsOwn) {
  const size_t before = compat::PixelBytesInUse();
  compat::PixelSurface surface(1920, 1080, 0x112233);
  const std::uint32_t* shared = surface.ReadRow(0);
  for (int y : {0, 500, 1079}) {
    const std::uint32_t* row = surface.ReadRow(y);
    EXPECT_EQ(row, shared) << y;
    EXPECT_EQ(row[0], 0x112233u);
    EXPECT_EQ(row[1919], 0x112233u);
  }
  EXPECT_TRUE(surface.Blank());
  EXPECT_EQ(compat::PixelBytesInUse(), before);

  std::uint32_t* written = surface.WriteRow(500);
  EXPECT_EQ(written[1919], 0x112233u) << "a row is made in the colour";
  written[7] = 0xABCDEF;
  EXPECT_FALSE(surface.Blank());
  EXPECT_TRUE(surface.HasBlankRows());
  EXPECT_EQ(surface.ReadRow(500), written);
  EXPECT_EQ(surface.ReadRow(499), shared) << "its neighbours are still the one row";
  EXPECT_EQ(surface.ReadRow(501), shared);
  EXPECT_EQ(surface.GetPixel(7, 500), 0xABCDEFu);
  EXPECT_EQ(surface.GetPixel(7, 501), 0x112233u);
}

// A window's picture copied onto a surface of one colour that holds no pixels yet: the copy's
// pixels inside, the colour around them, for a clip of one rectangle (where the surface is not
// filled first) and for a clip of two.
TEST_F(BitmapsTest, ACopyOntoABlankSurfaceKeepsItsColourAroundTheCopy) {
  MemoryDC picture(dc, 40, 30);
  picture.Fill(RGB(255, 255, 0), RECT{0, 0, 40, 30});
  SetPixel(picture.dc, 39, 29, RGB(0, 255, 0));
  for (bool twoParts : {false, true}) {
    compat::PixelSurface blank(100, 80, 0x112233);
    const RECT clip{0, 0, 100, 80};
    HDC target = compat::CreateSurfaceDC(&blank, POINT{0, 0}, clip);
    if (twoParts) {
      HRGN parts = CreateRectRgn(0, 0, 30, 80);
      HRGN right = CreateRectRgn(40, 0, 100, 80);
      CombineRgn(parts, parts, right, RGN_OR);
      SelectClipRgn(target, parts);
      DeleteObject(right);
      DeleteObject(parts);
    }
    ASSERT_TRUE(BitBlt(target, 10, 20, 40, 30, picture.dc, 0, 0, SRCCOPY));
    EXPECT_FALSE(blank.Blank());
    const std::uint32_t gap = twoParts ? 0x112233u : kYellow;
    for (auto [x, y, rgb] : {std::tuple{10, 20, kYellow}, {49, 49, kGreen}, {48, 49, kYellow}, {35, 30, gap},
                             {9, 20, 0x112233u}, {50, 20, 0x112233u}, {10, 19, 0x112233u}, {10, 50, 0x112233u},
                             {99, 79, 0x112233u}, {0, 0, 0x112233u}}) {
      EXPECT_EQ(blank.GetPixel(x, y), rgb) << x << "," << y << (twoParts ? " (two parts)" : "");
    }
    DeleteDC(target);
  }
  // A copy reaching past the picture's right edge writes only the columns the picture has.
  compat::PixelSurface blank(100, 80, 0x112233);
  HDC target = compat::CreateSurfaceDC(&blank, POINT{0, 0}, RECT{0, 0, 100, 80});
  ASSERT_TRUE(BitBlt(target, 10, 20, 40, 30, picture.dc, 20, 0, SRCCOPY));
  EXPECT_EQ(blank.GetPixel(10, 20), kYellow);
  EXPECT_EQ(blank.GetPixel(29, 49), kGreen);
  EXPECT_EQ(blank.GetPixel(30, 20), 0x112233u);
  EXPECT_EQ(blank.GetPixel(49, 49), 0x112233u);
  DeleteDC(target);
}

TEST_F(BitmapsTest, SetDIBitsToDeviceAndStretchDIBitsPlaceBottomUpRows) {
  // 2x2, bottom-up: first row in memory is the bottom row.
  const std::uint32_t pixels[4] = {0x0000FF, 0x00FF00, 0xFF0000, 0xFFFF00};
  BITMAPINFO bi = Info(2, 2, 32);
  EXPECT_EQ(SetDIBitsToDevice(dc, 5, 5, 2, 2, 0, 0, 0, 2, pixels, &bi, DIB_RGB_COLORS), 2);
  EXPECT_EQ(Px(5, 5), 0xFF0000u);
  EXPECT_EQ(Px(6, 6), 0x00FF00u);
  EXPECT_EQ(StretchDIBits(dc, 10, 10, 4, 4, 0, 0, 2, 2, pixels, &bi, DIB_RGB_COLORS, SRCCOPY), 2);
  EXPECT_EQ(Px(10, 10), 0xFF0000u);
  EXPECT_EQ(Px(13, 13), 0x00FF00u);
}

TEST_F(BitmapsTest, AlphaBlendWithConstantAlpha) {
  MemoryDC source(dc, 2, 2);
  source.Fill(RGB(255, 255, 255), RECT{0, 0, 2, 2});
  surface.Fill(0);
  BLENDFUNCTION bf{AC_SRC_OVER, 0, 128, 0};
  ASSERT_TRUE(AlphaBlend(dc, 0, 0, 2, 2, source.dc, 0, 0, 2, 2, bf));
  EXPECT_EQ(Px(0, 0), 0x808080u);
}

TEST_F(BitmapsTest, PatBltInvertTwiceRestores) {
  HBRUSH hatch = CreateHatchBrush(HS_DIAGCROSS, RGB(10, 200, 30));
  HGDIOBJ old = SelectObject(dc, hatch);
  compat::PixelSurface before = surface;
  PatBlt(dc, 3, 3, 30, 20, PATINVERT);
  EXPECT_NE(Px(4, 4), kBackground);
  PatBlt(dc, 3, 3, 30, 20, PATINVERT);
  for (int y = 0; y < 48; ++y)
    for (int x = 0; x < 64; ++x) ASSERT_EQ(Px(x, y), before.GetPixel(x, y));
  SelectObject(dc, old);
  DeleteObject(hatch);
}

// A 24-bit BMP file of 3x2 pixels: red, green, blue on top; white, black, yellow below.
std::string SmallBmp() {
  const int w = 3, h = 2, rowBytes = 12;
  BITMAPFILEHEADER fh{};
  BITMAPINFOHEADER ih{};
  fh.bfType = 0x4D42;
  fh.bfOffBits = sizeof fh + sizeof ih;
  fh.bfSize = fh.bfOffBits + rowBytes * h;
  ih.biSize = sizeof ih;
  ih.biWidth = w;
  ih.biHeight = h;
  ih.biPlanes = 1;
  ih.biBitCount = 24;
  const std::uint8_t bottom[12] = {255, 255, 255, 0, 0, 0, 0, 255, 255, 0, 0, 0};
  const std::uint8_t top[12] = {0, 0, 255, 0, 255, 0, 255, 0, 0, 0, 0, 0};
  std::string bytes(reinterpret_cast<const char*>(&fh), sizeof fh);
  bytes.append(reinterpret_cast<const char*>(&ih), sizeof ih);
  bytes.append(reinterpret_cast<const char*>(bottom), 12);
  bytes.append(reinterpret_cast<const char*>(top), 12);
  return bytes;
}

TEST_F(BitmapsTest, LoadImageReadsBmpFilesAndRegisteredBitmaps) {
  std::string path = ::testing::TempDir() + "gdi_small.bmp";
  std::string bytes = SmallBmp();
  FILE* f = std::fopen(path.c_str(), "wb");
  ASSERT_NE(f, nullptr);
  std::fwrite(bytes.data(), 1, bytes.size(), f);
  std::fclose(f);
  auto bitmap = static_cast<HBITMAP>(LoadImage(nullptr, path.c_str(), IMAGE_BITMAP, 0, 0,
                                               LR_LOADFROMFILE | LR_CREATEDIBSECTION | LR_DEFAULTSIZE));
  ASSERT_NE(bitmap, nullptr);
  BITMAP bm{};
  GetObject(bitmap, sizeof bm, &bm);
  EXPECT_EQ(bm.bmWidth, 3);
  EXPECT_EQ(bm.bmHeight, 2);
  EXPECT_EQ(bm.bmBitsPixel, 24);
  {
    MemoryDC mem(dc, bitmap);
    BitBlt(dc, 0, 0, 3, 2, mem.dc, 0, 0, SRCCOPY);
  }
  EXPECT_EQ(Px(0, 0), 0xFF0000u);
  EXPECT_EQ(Px(1, 0), 0x00FF00u);
  EXPECT_EQ(Px(2, 0), 0x0000FFu);
  EXPECT_EQ(Px(0, 1), 0xFFFFFFu);
  EXPECT_EQ(Px(2, 1), kYellow);
  // Scaled on loading.
  auto big = static_cast<HBITMAP>(LoadImage(nullptr, path.c_str(), IMAGE_BITMAP, 6, 4, LR_LOADFROMFILE));
  GetObject(big, sizeof bm, &bm);
  EXPECT_EQ(bm.bmWidth, 6);
  DeleteObject(big);
  // A cut file is refused.
  f = std::fopen(path.c_str(), "wb");
  std::fwrite(bytes.data(), 1, bytes.size() - 5, f);
  std::fclose(f);
  EXPECT_EQ(LoadImage(nullptr, path.c_str(), IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE), nullptr);
  std::remove(path.c_str());
  EXPECT_EQ(LoadImage(nullptr, path.c_str(), IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE), nullptr);
  // Registered in place of a resource.
  compat::RegisterBitmapResource(197, bytes.data(), bytes.size());
  HBITMAP resource = LoadBitmap(nullptr, MAKEINTRESOURCE(197));
  ASSERT_NE(resource, nullptr);
  EXPECT_EQ(LoadBitmap(nullptr, MAKEINTRESOURCE(198)), nullptr);
  DeleteObject(resource);
}

// A 24-bit BMP file of one row of pixels given as COLORREFs.
std::string RowBmp(const std::vector<COLORREF>& row) {
  const int w = static_cast<int>(row.size()), rowBytes = (w * 3 + 3) / 4 * 4;
  BITMAPFILEHEADER fh{};
  BITMAPINFOHEADER ih{};
  fh.bfType = 0x4D42;
  fh.bfOffBits = sizeof fh + sizeof ih;
  fh.bfSize = fh.bfOffBits + rowBytes;
  ih.biSize = sizeof ih;
  ih.biWidth = w;
  ih.biHeight = 1;
  ih.biPlanes = 1;
  ih.biBitCount = 24;
  std::string bytes(reinterpret_cast<const char*>(&fh), sizeof fh);
  bytes.append(reinterpret_cast<const char*>(&ih), sizeof ih);
  std::string pixels(static_cast<size_t>(rowBytes), '\0');
  for (int x = 0; x < w; ++x) {
    pixels[3 * x] = static_cast<char>(GetBValue(row[x]));
    pixels[3 * x + 1] = static_cast<char>(GetGValue(row[x]));
    pixels[3 * x + 2] = static_cast<char>(GetRValue(row[x]));
  }
  return bytes + pixels;
}

TEST_F(BitmapsTest, MappedBitmapsTakeTheButtonColoursOrTheGivenMap) {
  const std::vector<COLORREF> classic{RGB(0, 0, 0), RGB(128, 128, 128), RGB(192, 192, 192), RGB(255, 255, 255),
                                      RGB(200, 0, 0)};
  const std::string bytes = RowBmp(classic);
  compat::RegisterBitmapResource(4321, bytes.data(), bytes.size());
  auto row = [&](HBITMAP bitmap) {
    std::vector<COLORREF> out;
    MemoryDC mem(dc, bitmap);
    for (int x = 0; x < 5; ++x) out.push_back(GetPixel(mem.dc, x, 0));
    return out;
  };
  HBITMAP standard = CreateMappedBitmap(nullptr, 4321, 0, nullptr, 0);
  ASSERT_NE(standard, nullptr);
  EXPECT_EQ(row(standard), (std::vector<COLORREF>{GetSysColor(COLOR_BTNTEXT), GetSysColor(COLOR_BTNSHADOW),
                                                  GetSysColor(COLOR_BTNFACE), GetSysColor(COLOR_BTNHIGHLIGHT),
                                                  RGB(200, 0, 0)}));
  DeleteObject(standard);
  // Each pixel is mapped from its original colour once: grey to white does not go on to black.
  COLORMAP map[] = {{RGB(192, 192, 192), RGB(255, 255, 255)}, {RGB(255, 255, 255), RGB(0, 0, 0)}};
  HBITMAP custom = CreateMappedBitmap(nullptr, 4321, 0, map, 2);
  ASSERT_NE(custom, nullptr);
  EXPECT_EQ(row(custom), (std::vector<COLORREF>{RGB(0, 0, 0), RGB(128, 128, 128), RGB(255, 255, 255), RGB(0, 0, 0),
                                                RGB(200, 0, 0)}));
  DeleteObject(custom);
  EXPECT_EQ(CreateMappedBitmap(nullptr, 4322, 0, nullptr, 0), nullptr);
}

TEST_F(BitmapsTest, PatternBrushFromAMonoBitmapTakesTextAndBackgroundColours) {
  const WORD rows[2] = {0x0080, 0x0000};  // 2x2 pattern: top-left white, the rest black (16-bit rows)
  HBITMAP pattern = CreateBitmap(2, 2, 1, 1, rows);
  HBRUSH brush = CreatePatternBrush(pattern);
  DeleteObject(pattern);  // the brush keeps its own copy
  SetTextColor(dc, RGB(255, 0, 0));
  SetBkColor(dc, RGB(0, 0, 255));
  RECT r{0, 0, 4, 4};
  FillRect(dc, &r, brush);
  EXPECT_EQ(Px(0, 0), 0x0000FFu) << "white bits take the background colour";
  EXPECT_EQ(Px(1, 0), 0xFF0000u);
  EXPECT_EQ(Px(2, 2), 0x0000FFu) << "the pattern repeats";
  DeleteObject(brush);
}

}  // namespace
