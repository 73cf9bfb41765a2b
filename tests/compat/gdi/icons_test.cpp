/*
 * Builds icon files byte by byte, loads them through ExtractIcon and checks the pixels they draw.
 * The small writers at the top make BMP and PNG images, MakeIco joins them behind a directory, and
 * IconTest::Extract stores the result on disk and loads one entry. Later tests damage those bytes,
 * copy icons, rebuild them from bitmaps or pixels, and pass them through image lists. Icons are
 * owned by the test that gets them and end with DestroyIcon; the live counts show whether
 * something was left behind.
 */
#include "gdi_test_support.h"

#include "TempRoot.h"

#include <cstring>
#include <vector>

namespace {

using Bytes = std::string;

// Appends the low 16 bits, low byte first, as ICO and BMP fields need: 0x1234 becomes 34 12.
// Higher bits are dropped.
void Put16(Bytes& b, unsigned v) {
  b += static_cast<char>(v & 0xFF);
  b += static_cast<char>((v >> 8) & 0xFF);
}
void Put32(Bytes& b, std::uint32_t v) {
  Put16(b, v & 0xFFFF);
  Put16(b, v >> 16);
}
// PNG lengths, sizes and checksums, and the zlib checksum, are stored high byte first, unlike the
// ICO and BMP fields.
void Put32BigEndian(Bytes& b, std::uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) b += static_cast<char>((v >> shift) & 0xFF);
}
// Overwrites four bytes in place, low byte first, so the file keeps its length and the offsets
// after it stay right. The bytes at..at + 3 must already exist.
void Set32(Bytes& b, size_t at, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
}

// The CRC-32 that PNG chunks carry, worked out one bit at a time. The factor 0u - (crc & 1) is all
// ones when the low bit is set and zero otherwise, so the polynomial is applied without a branch.
std::uint32_t Crc32(const Bytes& data) {
  std::uint32_t crc = 0xFFFFFFFF;
  for (unsigned char c : data) {
    crc ^= c;
    for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1)));
  }
  return ~crc;
}

// The length counts the data alone, while the CRC covers the type and the data. Reads exactly four
// characters of type.
void PngChunk(Bytes& png, const char* type, const Bytes& data) {
  Put32BigEndian(png, static_cast<std::uint32_t>(data.size()));
  Bytes typed = Bytes(type, 4) + data;
  png += typed;
  Put32BigEndian(png, Crc32(typed));
}

// An RGBA PNG of straight-alpha pixels 0xAARRGGBB, its image data in one stored deflate block.
Bytes MakePng(int width, int height, const std::vector<std::uint32_t>& argb, int claimedWidth = 0) {
  // Each row is one filter byte and then four bytes per pixel, so a 2x2 picture gives 2 * (1 + 8)
  // = 18 bytes.
  Bytes raw;
  for (int y = 0; y < height; ++y) {
    raw += '\0';  // no filter
    for (int x = 0; x < width; ++x) {
      std::uint32_t p = argb[static_cast<size_t>(y) * width + x];
      raw += static_cast<char>((p >> 16) & 0xFF);
      raw += static_cast<char>((p >> 8) & 0xFF);
      raw += static_cast<char>(p & 0xFF);
      raw += static_cast<char>(p >> 24);
    }
  }
  // Adler-32 of the uncompressed bytes, which closes the zlib stream. The sum a starts at 1, b
  // adds up the successive values of a, and both are kept modulo 65521.
  std::uint32_t a = 1, b = 0;
  for (unsigned char c : raw) {
    a = (a + c) % 65521;
    b = (b + a) % 65521;
  }
  Bytes zlib = "\x78\x01";
  zlib += '\x01';  // final stored block
  // A stored block gives its length in 16 bits and then the complement of it, so raw must not
  // exceed 65535 bytes. For 18 bytes the two fields are 0x0012 and 0xFFED.
  Put16(zlib, static_cast<unsigned>(raw.size()));
  Put16(zlib, static_cast<unsigned>(~raw.size()) & 0xFFFF);
  zlib += raw;
  Put32BigEndian(zlib, (b << 16) | a);
  Bytes header;
  // Only the header takes the claimed width; the rows keep the real one. The chunk checksum is
  // made afterwards, so the false size arrives in a chunk whose CRC is right.
  Put32BigEndian(header, static_cast<std::uint32_t>(claimedWidth ? claimedWidth : width));
  Put32BigEndian(header, static_cast<std::uint32_t>(height));
  // The length is given because the literal holds zero bytes, at which a plain C string would end.
  header += Bytes("\x08\x06\x00\x00\x00", 5);  // 8 bits, RGBA
  Bytes png = "\x89PNG\r\n\x1a\n";
  PngChunk(png, "IHDR", header);
  PngChunk(png, "IDAT", zlib);
  PngChunk(png, "IEND", Bytes());
  return png;
}

// A 4x4 24-bit image over its AND mask: the top row blue, the rest red; columns 2 and 3 masked out.
Bytes MakeBmpEntry() {
  Bytes b;
  Put32(b, 40);
  Put32(b, 4);
  Put32(b, 8);  // image and mask
  Put16(b, 1);
  Put16(b, 24);
  // Fills the header up to its 40 bytes: 16 are written above, and six zero fields add 24.
  for (int i = 0; i < 6; ++i) Put32(b, 0);
  for (int row = 3; row >= 0; --row)  // bottom-up
    for (int x = 0; x < 4; ++x) {
      // Masked pixels are black because the mask leaves the background there and the image is then
      // combined with it; another colour would show through. A row is 4 * 3 = 12 bytes, already a
      // multiple of four, so it needs no padding.
      std::uint32_t c = x >= 2 ? 0 : row == 0 ? kBlue : kRed;
      b += static_cast<char>(c & 0xFF);
      b += static_cast<char>((c >> 8) & 0xFF);
      b += static_cast<char>((c >> 16) & 0xFF);
    }
  // The highest bit of a mask byte is the leftmost pixel, so 0x30 = 00110000 marks x = 2 and 3.
  // The other three bytes pad the row to four. The whole entry is 40 + 48 + 16 = 104 bytes.
  for (int row = 0; row < 4; ++row) Put32(b, 0x30);  // bits of x = 2, 3 in the first byte
  return b;
}

// A one-row 32-bit image (0xAARRGGBB) over an all-opaque AND mask.
Bytes MakeBmpEntry32(const std::vector<std::uint32_t>& row) {
  Bytes b;
  Put32(b, 40);
  Put32(b, static_cast<std::uint32_t>(row.size()));
  // The height counts the image row and the mask row together.
  Put32(b, 2);
  Put16(b, 1);
  Put16(b, 32);
  for (int i = 0; i < 6; ++i) Put32(b, 0);
  // Low byte first, so 0xAARRGGBB lands as blue, green, red, alpha, the order of a 32-bit bitmap.
  for (std::uint32_t p : row) Put32(b, p);
  // One mask row takes four bytes for up to 32 pixels, which is the widest row this can describe.
  Put32(b, 0);  // mask row: nothing masked
  return b;
}

// 2x2 with alpha: opaque green, fully transparent white; half-transparent white, opaque green.
Bytes MakePngEntry() { return MakePng(2, 2, {0xFF00FF00, 0x00FFFFFF, 0x80FFFFFF, 0xFF00FF00}); }

// Writes the 6-byte header, a 16-byte directory entry per image and then the images in the same
// order. The number in each pair serves as both width and height, so it describes square images
// and must fit in one byte.
Bytes MakeIco(const std::vector<std::pair<int, Bytes>>& images) {
  Bytes ico;
  Put16(ico, 0);
  Put16(ico, 1);
  Put16(ico, static_cast<unsigned>(images.size()));
  // Image data starts right after the directory. With two images the first begins at 6 + 32 = 38,
  // and a first image of 104 bytes puts the second at 142.
  size_t offset = 6 + 16 * images.size();
  for (const auto& image : images) {
    ico += static_cast<char>(image.first);
    ico += static_cast<char>(image.first);
    ico += Bytes(2, '\0');
    Put16(ico, 1);
    Put16(ico, 32);
    Put32(ico, static_cast<std::uint32_t>(image.second.size()));
    Put32(ico, static_cast<std::uint32_t>(offset));
    offset += image.second.size();
  }
  for (const auto& image : images) ico += image.second;
  return ico;
}

// Entry 0 is the 4x4 bitmap with a mask, entry 1 the 2x2 PNG with alpha; the tests pick between
// them by index.
Bytes GoodIco() { return MakeIco({{4, MakeBmpEntry()}, {2, MakePngEntry()}}); }

// Gives the icon tests a directory of their own and a way to turn bytes into an icon. Extract
// writes to the same name each time, and the caller must destroy the icon it gets.
class IconTest : public SurfaceTest {
 protected:
  HICON Extract(const Bytes& file, UINT index) {
    m_root.WriteFile("icon.ico", file);
    return ExtractIconA(nullptr, m_root.Join("icon.ico").c_str(), index);
  }

  TempRoot m_root{false};
};

TEST_F(IconTest, BmpEntryDrawsThroughItsMask) {
  HICON icon = Extract(GoodIco(), 0);
  ASSERT_NE(icon, nullptr);
  int w = 0, h = 0;
  ASSERT_TRUE(compat::GetIconSize(icon, w, h));
  EXPECT_EQ(w, 4);
  EXPECT_EQ(h, 4);
  // A width and height of 0 without DI_DEFAULTSIZE draws the icon at its own size, here 4x4.
  ASSERT_TRUE(DrawIconEx(dc, 10, 10, icon, 0, 0, 0, nullptr, DI_NORMAL));
  // A line of Picture is 16 marks and a newline, so 17 * 10 skips the ten rows above the icon.
  // Blue and red get the same mark, which is why single pixels are read below.
  EXPECT_EQ(Picture(16, 16).substr(17 * 10),
            "..........##....\n"
            "..........##....\n"
            "..........##....\n"
            "..........##....\n"
            "................\n"
            "................\n");
  EXPECT_EQ(Px(10, 10), kBlue) << "the first row of the picture is its top";
  EXPECT_EQ(Px(11, 13), kRed);
  EXPECT_TRUE(DestroyIcon(icon));
  EXPECT_FALSE(DestroyIcon(icon)) << "a destroyed icon is gone";
}

TEST_F(IconTest, StretchedDrawCoversTheTargetRectangle) {
  HICON icon = Extract(GoodIco(), 0);
  ASSERT_NE(icon, nullptr);
  ASSERT_TRUE(DrawIconEx(dc, 4, 4, icon, 12, 12, 0, nullptr, DI_NORMAL));
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 20; ++x) {
      bool inside = x >= 4 && x < 16 && y >= 4 && y < 16;
      // Each source pixel becomes 3x3. The masked columns start at 4 + 2 * 3 = 10, and the blue
      // top row covers y = 4..6.
      std::uint32_t expected = !inside || x >= 10 ? kBackground : y < 7 ? kBlue : kRed;
      ASSERT_EQ(Px(x, y), expected) << "at " << x << "," << y;
    }
  DestroyIcon(icon);
}

TEST_F(IconTest, DrawFlagsChooseMaskImageOrBoth) {
  HICON icon = Extract(GoodIco(), 0);
  ASSERT_NE(icon, nullptr);
  struct Case {
    UINT flags;
    std::uint32_t opaquePixel, maskedPixel;
  } cases[] = {
      {DI_NORMAL, kRed, kBackground},
      {DI_MASK, 0x000000, kBackground},  // AND with the mask blackens the picture's place
      {DI_IMAGE, kRed, 0x000000},        // the image alone, its masked part black
  };
  for (const Case& c : cases) {
    // Each case starts from a clean background, since the masked pixel is expected to keep it in
    // two of the three.
    surface.Fill(kBackground);
    ASSERT_TRUE(DrawIconEx(dc, 0, 0, icon, 4, 4, 0, nullptr, c.flags));
    EXPECT_EQ(Px(0, 1), c.opaquePixel) << "flags " << c.flags;
    EXPECT_EQ(Px(3, 1), c.maskedPixel) << "flags " << c.flags;
  }
  DestroyIcon(icon);
}

TEST_F(IconTest, PngEntryIsBlendedByItsAlpha) {
  HICON icon = Extract(GoodIco(), 1);
  ASSERT_NE(icon, nullptr);
  // Each source pixel becomes 4x4, so x = 24..27 is the right column and y = 24..27 the bottom
  // row.
  ASSERT_TRUE(DrawIconEx(dc, 20, 20, icon, 8, 8, 0, nullptr, DI_NORMAL));
  EXPECT_EQ(Px(20, 20), kGreen);
  EXPECT_EQ(Px(27, 27), kGreen);
  EXPECT_EQ(Px(25, 21), kBackground) << "alpha 0 keeps the background";
  EXPECT_EQ(Px(21, 25), 0xC0C0C0u) << "half of white over grey";
  EXPECT_EQ(Px(28, 28), kBackground);
  DestroyIcon(icon);
}

// If the alpha bytes are all zero, taking them as alpha would hide the whole picture, so the AND
// mask decides instead. The second case needs no refill, because it paints both pixels opaquely
// over the first.
TEST_F(IconTest, ThirtyTwoBitBitmapsUseAlphaUnlessItIsAllZero) {
  struct Case {
    const char* what;
    std::vector<std::uint32_t> row;
    std::uint32_t first, second;
  } cases[] = {
      {"alpha", {0x80FFFFFF, 0xFF0000FF}, 0xC0C0C0, kBlue},
      {"alpha all zero: the mask rules", {0x00FFFFFF, 0x000000FF}, 0xFFFFFF, kBlue},
  };
  for (const Case& c : cases) {
    HICON icon = Extract(MakeIco({{2, MakeBmpEntry32(c.row)}}), 0);
    ASSERT_NE(icon, nullptr) << c.what;
    DrawIconEx(dc, 0, 0, icon, 0, 0, 0, nullptr, DI_NORMAL);
    EXPECT_EQ(Px(0, 0), c.first) << c.what;
    EXPECT_EQ(Px(1, 0), c.second) << c.what;
    DestroyIcon(icon);
  }
}

TEST_F(IconTest, DrawIconUsesTheDefaultSizeAndTheClip) {
  HICON icon = Extract(GoodIco(), 1);
  ASSERT_NE(icon, nullptr);
  // The right edge is exclusive, so column 19 is drawn and 20 is not. Selecting a clip region
  // copies it, so the handle can be deleted straight away.
  HRGN clip = CreateRectRgn(0, 0, 20, 48);
  SelectClipRgn(dc, clip);
  DeleteObject(clip);
  ASSERT_TRUE(DrawIcon(dc, 0, 0, icon));
  // From 2x2 to 32x32 each source pixel covers 16x16: (0, 31) lies in the half-white one and (19,
  // 31) in the lower green one.
  EXPECT_EQ(Px(0, 31), 0xC0C0C0u) << "32 x 32 by default";
  EXPECT_EQ(Px(0, 32), kBackground);
  EXPECT_EQ(Px(19, 0), kBackground) << "transparent quarter";
  EXPECT_EQ(Px(19, 31), kGreen);
  EXPECT_EQ(Px(20, 31), kBackground) << "clipped";
  SelectClipRgn(dc, nullptr);
  DestroyIcon(icon);
}

TEST_F(IconTest, ImageCountAndMissingImages) {
  m_root.WriteFile("two.ico", GoodIco());
  std::string path = m_root.Join("two.ico");
  // Index -1 asks for the number of icons, returned in place of a handle. It is compared as an
  // integer and must not be destroyed.
  EXPECT_EQ(reinterpret_cast<std::uintptr_t>(ExtractIcon(nullptr, path.c_str(), static_cast<UINT>(-1))), 2u);
  // Indexes start at 0, so 2 is the first one past the two entries.
  EXPECT_EQ(ExtractIcon(nullptr, path.c_str(), 2), nullptr);
  EXPECT_EQ(ExtractIcon(nullptr, m_root.Join("none.ico").c_str(), 0), nullptr);
  EXPECT_EQ(ExtractIcon(nullptr, nullptr, 0), nullptr);
}

// Each case spoils one thing in an otherwise good file and must give a null icon. The live count
// at the end shows that the failed loads kept nothing.
TEST_F(IconTest, DamagedFilesGiveNoIcon) {
  Bytes good = GoodIco();
  // In a directory entry the length is at +8 and the offset at +12; in a bitmap header the width
  // is at +4 and the height at +8. The bitmap starts after the header and two entries, at 38.
  const size_t firstEntry = 6, bmpAt = 6 + 32;
  Bytes bmp = MakeBmpEntry();
  struct Case {
    const char* what;
    Bytes file;
    UINT index;
  };
  std::vector<Case> cases;
  cases.push_back({"empty file", Bytes(), 0});
  cases.push_back({"directory cut off", good.substr(0, 6 + 16), 1});
  // The first entry is complete here, but the header promises two and the second is cut in half.
  // Asking for entry 0 must fail all the same.
  cases.push_back({"count beyond the file", good.substr(0, 6 + 16 + 8), 0});
  Bytes offsetPast = good;
  Set32(offsetPast, firstEntry + 12, static_cast<std::uint32_t>(good.size() + 100));
  cases.push_back({"entry offset past the end", offsetPast, 0});
  Bytes lengthPast = good;
  // Added to the offset 38 in 32 bits, this length wraps round to 22, which looks as if it lay
  // inside the file. The range check has to hold against that.
  Set32(lengthPast, firstEntry + 8, 0xFFFFFFF0u);
  cases.push_back({"entry length past the end", lengthPast, 0});
  Bytes hugeBmp = good;
  // The height is twice the width, so image and mask still divide evenly and the sheer size is
  // what must be refused.
  Set32(hugeBmp, bmpAt + 4, 100000);
  Set32(hugeBmp, bmpAt + 8, 200000);
  cases.push_back({"absurd bitmap size", hugeBmp, 0});
  Bytes wideBmp = good;
  // Four rows of 500 pixels need 6000 bytes, far more than the whole file has.
  Set32(wideBmp, bmpAt + 4, 500);
  cases.push_back({"bitmap wider than its bytes", wideBmp, 0});
  // The last 16 bytes are the four mask rows, so the header and the colours stay whole.
  Bytes noMask = MakeIco({{4, bmp.substr(0, bmp.size() - 16)}});
  cases.push_back({"24-bit image without its mask", noMask, 0});
  Bytes oddHeight = good;
  // An odd height cannot be split into an image and a mask of equal height.
  Set32(oddHeight, bmpAt + 8, 7);
  cases.push_back({"height not image plus mask", oddHeight, 0});
  cases.push_back({"absurd PNG size", MakeIco({{0, MakePng(2, 2, {0, 0, 0, 0}, 60000)}}), 0});
  Bytes brokenPng = MakePngEntry();
  // Counting back over the 12-byte end chunk, the 4-byte chunk CRC and the 4-byte Adler-32, this
  // is the first byte of the Adler-32. Changing it makes both checksums wrong.
  brokenPng[brokenPng.size() - 20] ^= 0x55;
  cases.push_back({"damaged PNG data", MakeIco({{2, brokenPng}}), 0});
  // The cut at 30 bytes falls inside the header chunk, which runs from byte 8 to 32.
  cases.push_back({"PNG cut short", MakeIco({{2, MakePngEntry().substr(0, 30)}}), 0});
  Bytes cursor = good;
  // Byte 2 is the low byte of the directory type: 1 stands for icons, 2 for cursors.
  cursor[2] = 2;
  cases.push_back({"not an icon directory", cursor, 0});
  cases.push_back({"a bitmap file", Bytes("BM") + bmp, 0});
  size_t iconsBefore = compat::LiveIconCount();
  for (const Case& c : cases) EXPECT_EQ(Extract(c.file, c.index), nullptr) << c.what;
  EXPECT_EQ(compat::LiveIconCount(), iconsBefore);
}

TEST_F(IconTest, AnIconIsCountedUntilDestroyed) {
  size_t objects = compat::LiveGdiObjectCount();
  HICON icon = Extract(GoodIco(), 0);
  ASSERT_NE(icon, nullptr);
  // Only a rise is asked for, not a number, so the test does not depend on how many objects one
  // icon counts as.
  EXPECT_GT(compat::LiveGdiObjectCount(), objects) << "a leaked icon shows in the count";
  EXPECT_FALSE(DeleteObject(icon)) << "an icon is not deleted as a GDI object";
  EXPECT_EQ(SelectObject(dc, icon), nullptr);
  HICON copy = CopyIcon(icon);
  ASSERT_NE(copy, nullptr);
  // The original goes before the copy is drawn, so the copy must own its pixels.
  DestroyIcon(icon);
  ASSERT_TRUE(DrawIconEx(dc, 0, 0, copy, 0, 0, 0, nullptr, DI_NORMAL));
  EXPECT_EQ(Px(0, 1), kRed);
  DestroyIcon(copy);
  EXPECT_EQ(compat::LiveGdiObjectCount(), objects);
}

TEST_F(IconTest, IconInfoRoundTrip) {
  HICON icon = Extract(GoodIco(), 0);
  ASSERT_NE(icon, nullptr);
  ICONINFO info{};
  ASSERT_TRUE(GetIconInfo(icon, &info));
  EXPECT_TRUE(info.fIcon);
  BITMAP bm{};
  ASSERT_TRUE(GetObject(info.hbmColor, sizeof bm, &bm));
  EXPECT_EQ(bm.bmWidth, 4);
  EXPECT_EQ(bm.bmHeight, 4);
  // The new icon takes copies of both bitmaps, and the ones from GetIconInfo belong to the caller.
  // They are deleted before the draw to show that the icon does not rely on them.
  HICON again = CreateIconIndirect(&info);
  DeleteObject(info.hbmColor);
  DeleteObject(info.hbmMask);
  ASSERT_NE(again, nullptr);
  ASSERT_TRUE(DrawIconEx(dc, 0, 0, again, 0, 0, 0, nullptr, DI_NORMAL));
  EXPECT_EQ(Px(0, 0), kBlue);
  EXPECT_EQ(Px(3, 3), kBackground);
  DestroyIcon(again);
  DestroyIcon(icon);
  // An icon needs a mask bitmap even when nothing else is given.
  ICONINFO noMask{TRUE, 0, 0, nullptr, nullptr};
  EXPECT_EQ(CreateIconIndirect(&noMask), nullptr);
}

// Makes three icons from the same two pixels. With alpha the second pixel vanishes, without it the
// pixel shows as plain red, and with a key the green pixel vanishes although its alpha is full.
TEST_F(IconTest, IconsFromPixelsForTheWindowLayer) {
  compat::PixelSurface pixels(2, 1, 0);
  pixels.WriteRow(0)[0] = 0xFF00FF00;  // opaque green
  pixels.WriteRow(0)[1] = 0x00FF0000;  // transparent red
  HICON withAlpha = compat::CreateIconFromSurface(pixels, true);
  HICON opaque = compat::CreateIconFromSurface(pixels, false);
  HICON keyed = compat::CreateIconFromKeyedSurface(pixels, kGreen);
  ASSERT_TRUE(withAlpha && opaque && keyed);
  DrawIconEx(dc, 0, 0, withAlpha, 0, 0, 0, nullptr, DI_NORMAL);
  DrawIconEx(dc, 0, 1, opaque, 0, 0, 0, nullptr, DI_NORMAL);
  DrawIconEx(dc, 0, 2, keyed, 0, 0, 0, nullptr, DI_NORMAL);
  EXPECT_EQ(Px(0, 0), kGreen);
  EXPECT_EQ(Px(1, 0), kBackground);
  EXPECT_EQ(Px(1, 1), kRed);
  EXPECT_EQ(Px(0, 2), kBackground);
  EXPECT_EQ(Px(1, 2), kRed);
  for (HICON icon : {withAlpha, opaque, keyed}) DestroyIcon(icon);
}

TEST_F(IconTest, ImageListsTakeIconsAtTheirOwnSize) {
  HICON bmpIcon = Extract(GoodIco(), 0), pngIcon = Extract(GoodIco(), 1);
  ASSERT_TRUE(bmpIcon && pngIcon);
  size_t listsBefore = compat::LiveImageListCount();
  {
    CImageList list;
    // The list's pictures are 16x15 while the icons are 4x4 and 2x2, so adding an icon has to
    // stretch it.
    ASSERT_TRUE(list.Create(16, 15, ILC_COLOR32 | ILC_MASK, 0, 2));
    EXPECT_EQ(list.Add(bmpIcon), 0);
    EXPECT_EQ(ImageList_AddIcon(list, pngIcon), 1);
    EXPECT_EQ(list.GetImageCount(), 2);
    // Puts the bitmap icon over the PNG one and returns the same index. An index past the end or a
    // null icon gives -1 and leaves the count at 2.
    EXPECT_EQ(ImageList_ReplaceIcon(list, 1, bmpIcon), 1);
    EXPECT_EQ(ImageList_ReplaceIcon(list, 5, bmpIcon), -1);
    EXPECT_EQ(list.Add(static_cast<HICON>(nullptr)), -1);
    EXPECT_EQ(list.GetImageCount(), 2);
    ASSERT_TRUE(ImageList_Draw(list, 1, dc, 30, 20, ILD_TRANSPARENT));
    EXPECT_EQ(Px(30, 20), kBlue);
    // The last row is 20 + 14 = 34, and the picture is halved at 30 + 8 = 38, where the masked
    // columns begin.
    EXPECT_EQ(Px(37, 34), kRed);
    EXPECT_EQ(Px(38, 34), kBackground) << "the masked half keeps the background";
    EXPECT_EQ(Px(46, 20), kBackground);
    // The icon taken out has the list's size, not the 4x4 it came from: row 14 is its last and
    // column 8 its first masked one. It is a new icon, to be destroyed separately.
    HICON back = list.ExtractIcon(1);
    ASSERT_NE(back, nullptr);
    surface.Fill(kBackground);
    DrawIconEx(dc, 0, 0, back, 0, 0, 0, nullptr, DI_NORMAL);
    EXPECT_EQ(Px(7, 14), kRed);
    EXPECT_EQ(Px(8, 14), kBackground);
    DestroyIcon(back);
  }
  EXPECT_EQ(compat::LiveImageListCount(), listsBefore);
  DestroyIcon(bmpIcon);
  DestroyIcon(pngIcon);
}

}  // namespace
