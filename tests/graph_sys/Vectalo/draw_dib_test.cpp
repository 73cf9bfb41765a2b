// Reading BMP files of the picture folder, bitmaps as DIB blocks and files, transparent blits.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "afxgdi.h"
#include "graph/Dib.h"
#include "graph/GraphUtil.h"
#include "graph/RunPath.h"

namespace {

namespace fs = std::filesystem;

// Builds BMP files byte by byte, reads them through ReadDIBFile, turns bitmaps into DIB blocks,
// writes such blocks out and blits with a transparent colour. DibFileTest points the run path at a
// folder of its own, and ReadDIBFile looks in the bmp folder below it. A block starts with the
// bitmap header, so file contents are compared from byte 14 on, after the file header. Blocks are
// released with DibBlockFree and bitmaps with DeleteObject; SectionDc does the latter for its own
// bitmap.
void PutU16(std::vector<unsigned char>& b, size_t at, unsigned v) {
  b[at] = static_cast<unsigned char>(v);
  b[at + 1] = static_cast<unsigned char>(v >> 8);
}
// Low half first, which gives the little-endian order of BMP fields. Writing single bytes also
// allows offsets that are not multiples of four, such as 2 and 10.
void PutU32(std::vector<unsigned char>& b, size_t at, unsigned v) {
  PutU16(b, at, v & 0xFFFF);
  PutU16(b, at + 2, v >> 16);
}

// A 24-bit BMP file with a bitmap header of headerSize bytes (12: the core form with 16-bit sizes)
// and `extra` bytes after the pixels; pixel bytes count up from 1.
std::vector<unsigned char> MakeBmp(unsigned headerSize, int width, int height, size_t extra = 0) {
  // Rows are padded to a multiple of four bytes: 3 pixels are 72 bits, (72 + 31) / 32 = 3 words,
  // so 12 bytes rather than 9.
  const size_t row = ((static_cast<size_t>(width) * 24 + 31) / 32) * 4;
  std::vector<unsigned char> b(14 + headerSize + row * height + extra, 0);
  b[0] = 'B';
  b[1] = 'M';
  PutU32(b, 2, static_cast<unsigned>(b.size()));
  PutU32(b, 10, 14 + headerSize);
  PutU32(b, 14, headerSize);
  // The core header has 16-bit sizes, which moves planes and depth forward to 22 and 24. In the
  // other form the depth ends at byte 30, exactly the end of a 16-byte header, the smallest the
  // tests pass here.
  if (headerSize == 12) {
    PutU16(b, 18, width);
    PutU16(b, 20, height);
    PutU16(b, 22, 1);
    PutU16(b, 24, 24);
  } else {
    PutU32(b, 18, width);
    PutU32(b, 22, height);
    PutU16(b, 26, 1);
    PutU16(b, 28, 24);
  }
  // Neighbouring bytes differ by 7 modulo 256, so contents shifted by a few bytes do not compare
  // equal.
  for (size_t i = 14 + headerSize; i < b.size(); ++i) b[i] = static_cast<unsigned char>(i * 7 + 1);
  return b;
}

class DibFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = fs::path(::testing::TempDir()) /
            ("dib_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    // Clears what an aborted earlier run may have left under the same test name.
    fs::remove_all(root_);
    fs::create_directories(root_ / "bmp");
    SetRunPath(root_.string().c_str());
  }
  void TearDown() override {
    // The run path is shared by the whole process, so it is reset before its folder disappears.
    SetRunPath("");
    fs::remove_all(root_);
  }
  void Write(const fs::path& path, const std::vector<unsigned char>& bytes) {
    // Binary mode keeps line-end bytes in the pixels unchanged. The stream closes when the
    // function returns, so the file is complete before it is read.
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }
  void WritePicture(const char* name, const std::vector<unsigned char>& bytes) { Write(root_ / "bmp" / name, bytes); }

  fs::path root_;
};

TEST_F(DibFileTest, HeaderSizesTwelveAndSixteenOrMoreAreTaken) {
  struct Case {
    unsigned headerSize;
    bool read;
  } cases[] = {{12, true}, {14, false}, {16, true}, {40, true}};
  for (const Case& c : cases) {
    const std::vector<unsigned char> file = MakeBmp(c.headerSize, 3, 2);
    WritePicture("p.bmp", file);
    HGLOBAL block = ReadDIBFile("p.bmp");
    EXPECT_EQ(block != nullptr, c.read) << c.headerSize;
    if (block) {
      // The block is as long as the whole file although the 14-byte file header is not in it. The
      // contents therefore end 14 bytes early, and the loop below checks that this tail is zero.
      ASSERT_EQ(DibBlockSize(block), file.size());
      const auto* bytes = static_cast<const unsigned char*>(DibBlockLock(block));
      EXPECT_EQ(std::memcmp(bytes, file.data() + 14, file.size() - 14), 0);
      for (size_t i = file.size() - 14; i < file.size(); ++i) EXPECT_EQ(bytes[i], 0) << i;
      DibBlockFree(block);
    }
  }
}

TEST_F(DibFileTest, ALargeFileIsReadWhole) {
  // 14 + 40 + 300 * 333 + 46 bytes: read after its header in pieces of 32768.
  const std::vector<unsigned char> file = MakeBmp(40, 100, 333, 46);
  // After the file header 99986 bytes remain: three full pieces of 32768 and a last one of 1682.
  // The 46 bytes behind the pixels have to arrive too, since the comparison runs to the end of the
  // file.
  ASSERT_EQ(file.size(), 100000u);
  WritePicture("large.bmp", file);
  HGLOBAL block = ReadDIBFile("large.bmp");
  ASSERT_NE(block, nullptr);
  ASSERT_EQ(DibBlockSize(block), 100000u);
  EXPECT_EQ(std::memcmp(DibBlockLock(block), file.data() + 14, file.size() - 14), 0);
  DibBlockFree(block);
}

TEST_F(DibFileTest, DamagedOrForeignFilesAreRefused) {
  std::vector<unsigned char> wrongSignature = MakeBmp(40, 2, 2);
  wrongSignature[1] = 'A';  // "BA"
  std::vector<unsigned char> truncatedRows = MakeBmp(40, 8, 8);
  // The header still announces 8 rows of 24 bytes, but the last row is now 10 bytes short.
  truncatedRows.resize(truncatedRows.size() - 10);
  std::vector<unsigned char> hugeHeader = MakeBmp(40, 2, 2);
  // Claims a header of nearly 2 GB in a file of 70 bytes, so the size field has to be checked
  // against the file's length.
  PutU32(hugeHeader, 14, 0x7FFFFFF0);
  const std::vector<unsigned char> shortFile = {'B', 'M', 1, 2, 3};
  std::vector<unsigned char> headerOnly = MakeBmp(40, 2, 2);
  // Leaves the file header with a correct signature and no bitmap header behind it.
  headerOnly.resize(14);
  const std::vector<std::vector<unsigned char>> cases = {wrongSignature, truncatedRows, hugeHeader, shortFile,
                                                          headerOnly};
  for (size_t i = 0; i < cases.size(); ++i) {
    WritePicture("bad.bmp", cases[i]);
    EXPECT_EQ(ReadDIBFile("bad.bmp"), nullptr) << i;
  }
  EXPECT_EQ(ReadDIBFile("missing.bmp"), nullptr);
}

// A BI_BITFIELDS BMP file: a bitmap header of headerSize bytes (masks inside it from 52 bytes on,
// after it below), maskBytes of the three masks written (12 for all of them), then rowBytes of pixels.
std::vector<unsigned char> MakeFieldsBmp(unsigned headerSize, unsigned bitCount, int width, int height,
                                         const unsigned masks[3], size_t maskBytes, size_t rowBytes) {
  const bool inHeader = headerSize >= 52;
  // With a 40-byte header both branches give 54; they differ for longer headers below 52 bytes,
  // where the masks follow the header instead of lying at its byte 40.
  const size_t masksAt = 14 + (inHeader ? 40 : headerSize);
  std::vector<unsigned char> b(14 + headerSize + (inHeader ? 0 : maskBytes) + rowBytes, 0);
  b[0] = 'B';
  b[1] = 'M';
  PutU32(b, 2, static_cast<unsigned>(b.size()));
  // Masks behind the header push the pixels back: 14 + 40 + 12 = 66 for a 40-byte header, but 14 +
  // 108 = 122 when the masks are inside.
  PutU32(b, 10, static_cast<unsigned>(14 + headerSize + (inHeader ? 0 : maskBytes)));
  PutU32(b, 14, headerSize);
  PutU32(b, 18, static_cast<unsigned>(width));
  PutU32(b, 22, static_cast<unsigned>(height));
  PutU16(b, 26, 1);
  PutU16(b, 28, bitCount);
  PutU32(b, 30, 3);  // BI_BITFIELDS
  std::vector<unsigned char> all(12, 0);
  for (int i = 0; i < 3; ++i) PutU32(all, 4 * i, masks[i]);
  // Writing maskBytes of the twelve lets a case cut the masks off in the middle; the second limit
  // keeps the loop inside the file.
  for (size_t i = 0; i < maskBytes && masksAt + i < b.size(); ++i) b[masksAt + i] = all[i];
  // With all bits set, any mask yields a full channel, so pictures that are read paint white
  // whatever their layout.
  for (size_t i = 14 + headerSize + (inHeader ? 0 : maskBytes); i < b.size(); ++i) b[i] = 0xFF;
  return b;
}

TEST_F(DibFileTest, ColourMasksRowsAndStridesOfFieldPicturesAreChecked) {
  const unsigned rgb565[3] = {0xF800, 0x07E0, 0x001F};
  const unsigned rgb888[3] = {0xFF0000, 0x00FF00, 0x0000FF};
  const unsigned zero[3] = {0xF800, 0, 0x001F};
  // 0xF800 and 0x0FE0 share bit 11, so red and green would claim the same bit.
  const unsigned overlapping[3] = {0xF800, 0x0FE0, 0x001F};
  // Green has bits 11 and 4 with a gap between them. The three masks do not overlap, so this case
  // fails for the gap alone.
  const unsigned split[3] = {0xF000, 0x0810, 0x0007};
  const unsigned wide[3] = {0xF8000, 0x07E0, 0x001F};  // red beyond a 16-bit pixel
  // Four 16-bit pixels make a row of 8 bytes, so three rows need 24: 23 bytes are refused, and so
  // are 16 with height -3, whose sign only marks the top-down order. The absurd sizes check that
  // the row and image sizes are worked out without overflow.
  struct Case {
    const char* what;
    std::vector<unsigned char> file;
    bool read;
  } cases[] = {
      {"16-bit 565, all rows", MakeFieldsBmp(40, 16, 4, 3, rgb565, 12, 8 * 3), true},
      {"32-bit masks in a 108-byte header", MakeFieldsBmp(108, 32, 2, 2, rgb888, 12, 8 * 2), true},
      {"54-byte file: no masks, no rows", MakeFieldsBmp(40, 32, 1, 1, rgb888, 0, 0), false},
      {"short masks", MakeFieldsBmp(40, 16, 1, 1, rgb565, 6, 0), false},
      {"masks but no rows", MakeFieldsBmp(40, 32, 4, 4, rgb888, 12, 0), false},
      {"rows beyond the file", MakeFieldsBmp(40, 16, 4, 3, rgb565, 12, 8 * 3 - 1), false},
      {"rows beyond, top-down", MakeFieldsBmp(40, 16, 4, -3, rgb565, 12, 8 * 2), false},
      {"absurd stride", MakeFieldsBmp(40, 32, 0x7FFFFFFF, 1, rgb888, 12, 64), false},
      {"absurd height", MakeFieldsBmp(40, 16, 1, -0x7FFFFFFF, rgb565, 12, 64), false},
      {"a zero mask", MakeFieldsBmp(40, 16, 1, 1, zero, 12, 4), false},
      {"overlapping masks", MakeFieldsBmp(40, 16, 1, 1, overlapping, 12, 4), false},
      {"a mask in two runs", MakeFieldsBmp(40, 16, 1, 1, split, 12, 4), false},
      {"a mask beyond the pixel", MakeFieldsBmp(40, 16, 1, 1, wide, 12, 4), false},
      {"masks on 24-bit pixels", MakeFieldsBmp(40, 24, 1, 1, rgb888, 12, 4), false},
  };
  for (const Case& c : cases) {
    WritePicture("fields.bmp", c.file);
    HGLOBAL block = ReadDIBFile("fields.bmp");
    EXPECT_EQ(block != nullptr, c.read) << c.what;
    // A refused file has no block, so there is nothing to paint or free.
    if (block == nullptr) continue;
    // What is read makes a pattern brush that paints the picture's colour.
    CBrush brush;
    ASSERT_TRUE(brush.CreateDIBPatternBrush(DibBlockLock(block), DibBlockSize(block), DIB_RGB_COLORS)) << c.what;
    compat::PixelSurface surface(4, 4, 0);
    HDC dc = compat::CreateSurfaceDC(&surface, POINT{0, 0}, RECT{0, 0, 4, 4});
    RECT all{0, 0, 4, 4};
    FillRect(dc, &all, static_cast<HBRUSH>(brush.GetSafeHandle()));
    // The surface starts at 0, so a brush that paints nothing would fail here too.
    EXPECT_EQ(surface.GetPixel(1, 1) & 0xFF0000, 0xFF0000u) << c.what;
    DeleteDC(dc);
    DibBlockFree(block);
  }
}

TEST_F(DibFileTest, NamesAreBareAndResolvedUnderThePictureFolderOnly) {
  // The file really exists one level above the picture folder, as does inner.bmp in a subfolder. A
  // null result therefore means that the name was refused, not that the file is missing.
  Write(root_ / "outside.bmp", MakeBmp(40, 2, 2));
  fs::create_directories(root_ / "bmp" / "sub");
  Write(root_ / "bmp" / "sub" / "inner.bmp", MakeBmp(40, 2, 2));
  for (const char* name : {"..\\outside.bmp", "../outside.bmp", "sub\\inner.bmp", "", "/etc/passwd"}) {
    EXPECT_EQ(ReadDIBFile(name), nullptr) << name;
  }
  // On disk the name is UTF-8; the display names it in GBK.
  WritePicture(reinterpret_cast<const char*>(u8"站场.bmp"), MakeBmp(40, 2, 2));
  HGLOBAL block = ReadDIBFile("站场.bmp");
  EXPECT_NE(block, nullptr);
  DibBlockFree(block);
}

TEST(DdbToDibTest, DepthsTablesAndRows) {
  // 16-bit bitmaps come out as 24-bit, so 3 pixels take 9 bytes, padded to 12. The header size
  // includes the colour table at 4 bytes an entry: 40 + 2 x 4 = 48 for 1 bit and 40 + 256 x 4 for
  // 8 bits. Bytes per pixel is 0 for 1 bit, where a pixel is less than a byte.
  struct Case {
    int bits;
    int width;
    int depth;
    int headerSize;
    int rowSize;
    int bytesPerPixel;
  } cases[] = {{16, 3, 24, 40, 12, 3}, {1, 5, 1, 48, 4, 0}, {8, 5, 8, 40 + 1024, 8, 1}, {32, 3, 32, 40, 12, 4}};
  for (const Case& c : cases) {
    HDC screen = GetDC(nullptr);
    HBITMAP bitmap = VGCreateBitmap(screen, c.width, 2, 1, static_cast<UINT>(c.bits));
    ReleaseDC(nullptr, screen);
    ASSERT_NE(bitmap, nullptr) << c.bits;
    // bytesPerPixel starts at -1 because 0 is an expected result and has to be told apart from a
    // value never written.
    int headerSize = 0, rowSize = 0, bytesPerPixel = -1;
    HGLOBAL block = DDBToDIB(bitmap, nullptr, &headerSize, &rowSize, &bytesPerPixel);
    ASSERT_NE(block, nullptr) << c.bits;
    const auto* header = static_cast<const BITMAPINFOHEADER*>(DibBlockLock(block));
    EXPECT_EQ(header->biBitCount, c.depth) << c.bits;
    EXPECT_EQ(header->biSize, 40u);
    EXPECT_EQ(header->biWidth, c.width);
    EXPECT_EQ(header->biSizeImage, static_cast<DWORD>(c.rowSize * 2));
    EXPECT_EQ(headerSize, c.headerSize) << c.bits;
    EXPECT_EQ(rowSize, c.rowSize) << c.bits;
    EXPECT_EQ(bytesPerPixel, c.bytesPerPixel) << c.bits;
    EXPECT_EQ(DibBlockSize(block), static_cast<size_t>(c.headerSize + c.rowSize * 2));
    DibBlockFree(block);
    DeleteObject(bitmap);
  }
}

// A memory DC over a new 24-bit section, filled with colour.
struct SectionDc {
  SectionDc(int w, int h, COLORREF colour) {
    HDC screen = GetDC(nullptr);
    bitmap = VGCreateBitmap(screen, w, h, 1, 24);
    dc = CreateCompatibleDC(screen);
    ReleaseDC(nullptr, screen);
    // The bitmap selected before is kept, because the destructor has to put it back.
    old = SelectObject(dc, bitmap);
    RECT all{0, 0, w, h};
    HBRUSH brush = CreateSolidBrush(colour);
    FillRect(dc, &all, brush);
    DeleteObject(brush);
  }
  ~SectionDc() {
    // The order matters: GDI does not delete a bitmap that is still selected into a DC, so the old
    // one goes back first and the section is deleted last.
    SelectObject(dc, old);
    DeleteDC(dc);
    DeleteObject(bitmap);
  }
  // Right and bottom are exclusive, as in FillRect: (0, 1, 1, 2) paints the single pixel at x 0, y
  // 1.
  void Fill(int l, int t, int r, int b, COLORREF colour) {
    RECT part{l, t, r, b};
    HBRUSH brush = CreateSolidBrush(colour);
    FillRect(dc, &part, brush);
    DeleteObject(brush);
  }
  HBITMAP bitmap = nullptr;
  HDC dc = nullptr;
  HGDIOBJ old = nullptr;
};

TEST(DdbToDibTest, SectionPixelsComeOutBottomUpAsBlueGreenRed) {
  SectionDc section(2, 2, RGB(10, 20, 30));
  section.Fill(0, 1, 1, 2, RGB(200, 100, 50));  // bottom-left pixel
  BITMAP description{};
  ASSERT_EQ(GetObject(section.bitmap, sizeof description, &description), static_cast<int>(sizeof description));
  EXPECT_EQ(description.bmBitsPixel, 24);
  EXPECT_EQ(description.bmWidth, 2);
  int headerSize = 0;
  // Outputs the caller does not need may be null; the header size is needed to find the first
  // pixel.
  HGLOBAL block = DDBToDIB(section.bitmap, nullptr, &headerSize, nullptr, nullptr);
  ASSERT_NE(block, nullptr);
  const auto* pixels = static_cast<const unsigned char*>(DibBlockLock(block)) + headerSize;
  EXPECT_EQ(pixels[0], 50);  // first row stored is the bottom one
  EXPECT_EQ(pixels[1], 100);
  EXPECT_EQ(pixels[2], 200);
  // The second pixel of the bottom row still has the fill colour RGB(10, 20, 30), and its blue
  // comes first. Two pixels are 6 bytes, padded to 8, so the top row starts at byte 8.
  EXPECT_EQ(pixels[3], 30);
  EXPECT_EQ(pixels[8], 30);  // the top row, after 8 bytes of padded row
  DibBlockFree(block);
}

TEST(WriteDibTest, FileHeaderThenTheWholeBlock) {
  const fs::path path = fs::path(::testing::TempDir()) / "write_dib_test.bmp";
  HBITMAP bitmap = CreateBitmap(3, 2, 1, 24, nullptr);
  int headerSize = 0;
  HGLOBAL block = DDBToDIB(bitmap, nullptr, &headerSize, nullptr, nullptr);
  ASSERT_NE(block, nullptr);
  std::string name = path.string();
  // The name is passed as a writable char pointer, hence the address of the string's first
  // character rather than c_str().
  EXPECT_EQ(WriteDIB(&name[0], block, headerSize), 1);
  std::ifstream in(path, std::ios::binary);
  const std::vector<unsigned char> file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ASSERT_EQ(file.size(), DibBlockSize(block) + 14);
  EXPECT_EQ(file[0], 'B');
  EXPECT_EQ(file[1], 'M');
  // The size is stored little-endian. The file has 14 + 40 + 2 x 12 = 78 bytes, so the three low
  // bytes are enough to compare.
  EXPECT_EQ(file[2] | file[3] << 8 | file[4] << 16, static_cast<int>(file.size()));
  EXPECT_EQ(file[10], 14 + 40);
  EXPECT_EQ(std::memcmp(file.data() + 14, DibBlockLock(block), DibBlockSize(block)), 0);

  EXPECT_EQ(WriteDIB(&name[0], nullptr, headerSize), 0);
  std::string unwritable = (fs::path(::testing::TempDir()) / "no_such_folder" / "x.bmp").string();
  // A folder that does not exist makes opening the file fail. The block still belongs to the
  // caller after a failed write and is freed below.
  EXPECT_EQ(WriteDIB(&unwritable[0], block, headerSize), 0);
  DibBlockFree(block);
  DeleteObject(bitmap);
  fs::remove(path);
}

TEST(TransparentBltTest, TransparentPixelsLeaveTheDestinationInBothCopyAndStretch) {
  const COLORREF key = RGB(255, 0, 255);
  SectionDc source(4, 4, RGB(0, 0, 255));
  source.Fill(0, 0, 2, 4, key);  // left half transparent
  struct Case {
    // The source is 4 x 4, so the first case copies one to one and the second stretches by 2.
    int width;
    int height;
  } cases[] = {{4, 4}, {8, 8}};
  for (const Case& c : cases) {
    SectionDc dest(10, 10, RGB(255, 255, 255));
    TransparentBlt2(dest.dc, 1, 1, c.width, c.height, source.dc, 0, 0, 4, 4, key);
    EXPECT_EQ(GetPixel(dest.dc, 1, 1), RGB(255, 255, 255)) << c.width;
    // The copy starts at (1, 1), so its last transparent column is width / 2 and its last row is
    // height: (2, 4) for the copy and (4, 8) for the stretch. One column further right the blue
    // begins.
    EXPECT_EQ(GetPixel(dest.dc, c.width / 2 - 1 + 1, c.height), RGB(255, 255, 255)) << c.width;
    EXPECT_EQ(GetPixel(dest.dc, c.width, 1), RGB(0, 0, 255)) << c.width;
    EXPECT_EQ(GetPixel(dest.dc, c.width / 2 + 1, c.height), RGB(0, 0, 255)) << c.width;
    EXPECT_EQ(GetPixel(dest.dc, c.width + 1, 1), RGB(255, 255, 255)) << c.width;  // outside the rectangle
  }
}

TEST(TransparentBltTest, PixelWiseCopyLeavesNoFilesBehind) {
  const COLORREF key = RGB(255, 0, 0);
  SectionDc source(4, 4, RGB(0, 255, 0));
  source.Fill(0, 0, 2, 2, key);  // top-left quarter transparent
  SectionDc dest(6, 6, RGB(255, 255, 255));
  // Starts at 0, unlike the white destination bitmap. White pixels on it later show that the
  // destination was drawn along with the copy.
  compat::PixelSurface shown(6, 6, 0);
  HDC screenDc = compat::CreateSurfaceDC(&shown, POINT{0, 0}, RECT{0, 0, 6, 6});
  // Rows count from the bottom: the source's bottom rows land on the destination's bottom rows.
  TransparentBlt3(screenDc, dest.bitmap, 1, 0, 0, 0, nullptr, source.bitmap, 0, 0, 4, 4, key);
  // The 4 x 4 copy sits one column in and on the bottom of a 6-row picture, so it covers columns 1
  // to 4 and rows 2 to 5 counted from the top. The transparent quarter falls on columns 1 and 2 of
  // rows 2 and 3.
  EXPECT_EQ(GetPixel(screenDc, 1, 5), RGB(0, 255, 0));       // bottom-left of the copy
  EXPECT_EQ(GetPixel(screenDc, 1, 2), RGB(255, 255, 255));   // a transparent pixel: unchanged
  EXPECT_EQ(GetPixel(screenDc, 4, 2), RGB(0, 255, 0));
  EXPECT_EQ(GetPixel(screenDc, 0, 5), RGB(255, 255, 255));   // left of the copy
  EXPECT_EQ(GetPixel(screenDc, 1, 0), RGB(255, 255, 255));   // above the copy
  DeleteDC(screenDc);
  // These names are relative, so the check looks in the current directory of the test process.
  for (const char* dump : {"dest.bmp", "src.bmp", "dest1.bmp"}) EXPECT_FALSE(fs::exists(dump)) << dump;
}

}  // namespace
