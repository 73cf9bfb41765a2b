// Packed DIBs from outside with BI_BITFIELDS: the pattern-brush maker and the BMP loader check the
// colour masks, the rows and the strides against the bytes they are given, and refuse what does
// not fit. Each block is an exact-size heap buffer, so a read past it is a sanitizer report.
#include "gdi_test_support.h"

#include <cstring>
#include <string>
#include <vector>

namespace {

void Put16(std::vector<unsigned char>& b, size_t at, unsigned v) {
  b[at] = static_cast<unsigned char>(v);
  b[at + 1] = static_cast<unsigned char>(v >> 8);
}
void Put32(std::vector<unsigned char>& b, size_t at, unsigned v) {
  Put16(b, at, v & 0xFFFF);
  Put16(b, at + 2, v >> 16);
}

// A packed DIB: a 40-byte (or larger, masks inside from 52) header, maskBytes of the masks, rowBytes of 0xFF.
std::vector<unsigned char> PackedDib(unsigned headerSize, unsigned bitCount, int width, int height,
                                     const unsigned masks[3], size_t maskBytes, size_t rowBytes) {
  const bool inHeader = headerSize >= 52;
  std::vector<unsigned char> b(headerSize + (inHeader ? 0 : maskBytes) + rowBytes, 0);
  Put32(b, 0, headerSize);
  Put32(b, 4, static_cast<unsigned>(width));
  Put32(b, 8, static_cast<unsigned>(height));
  Put16(b, 12, 1);
  Put16(b, 14, bitCount);
  Put32(b, 16, BI_BITFIELDS);
  std::vector<unsigned char> all(12, 0);
  for (int i = 0; i < 3; ++i) Put32(all, 4 * i, masks[i]);
  const size_t at = inHeader ? 40 : headerSize;
  for (size_t i = 0; i < maskBytes && at + i < b.size(); ++i) b[at + i] = all[i];
  for (size_t i = headerSize + (inHeader ? 0 : maskBytes); i < b.size(); ++i) b[i] = 0xFF;
  return b;
}

struct Case {
  const char* what;
  std::vector<unsigned char> dib;
  bool taken;
};

std::vector<Case> Cases() {
  static const unsigned rgb565[3] = {0xF800, 0x07E0, 0x001F};
  static const unsigned rgb888[3] = {0xFF0000, 0x00FF00, 0x0000FF};
  static const unsigned zero[3] = {0, 0x07E0, 0x001F};
  static const unsigned overlapping[3] = {0xFF0000, 0x01FF00, 0x0000FF};
  static const unsigned split[3] = {0xF000, 0x0810, 0x0007};
  static const unsigned wide[3] = {0x1F0000, 0x07E0, 0x001F};
  return {
      {"565 with all rows", PackedDib(40, 16, 4, 2, rgb565, 12, 16), true},
      {"888 masks inside a 108-byte header", PackedDib(108, 32, 2, 2, rgb888, 12, 16), true},
      {"header only", PackedDib(40, 32, 1, 1, rgb888, 0, 0), false},
      {"short masks", PackedDib(40, 16, 1, 1, rgb565, 8, 0), false},
      {"rows beyond the block", PackedDib(40, 16, 4, 2, rgb565, 12, 15), false},
      {"top-down rows beyond the block", PackedDib(40, 32, 2, -4, rgb888, 12, 16), false},
      {"absurd stride", PackedDib(40, 32, 0x7FFFFFFF, 1, rgb888, 12, 64), false},
      {"absurd height", PackedDib(40, 16, 1, 0x7FFFFFFF, rgb565, 12, 64), false},
      {"a zero mask", PackedDib(40, 16, 1, 1, zero, 12, 4), false},
      {"overlapping masks", PackedDib(40, 32, 1, 1, overlapping, 12, 4), false},
      {"a mask in two runs", PackedDib(40, 16, 1, 1, split, 12, 4), false},
      {"a mask beyond a 16-bit pixel", PackedDib(40, 16, 1, 1, wide, 12, 4), false},
  };
}

using DibBitfieldsTest = SurfaceTest;

TEST_F(DibBitfieldsTest, PatternBrushFromABlockTakesOnlyWhatFits) {
  for (Case& c : Cases()) {
    // The block on the heap at its exact size.
    std::unique_ptr<unsigned char[]> block(new unsigned char[c.dib.size()]);
    std::memcpy(block.get(), c.dib.data(), c.dib.size());
    HBRUSH brush = compat::CreateDIBPatternBrushFromBlock(block.get(), c.dib.size(), DIB_RGB_COLORS);
    EXPECT_EQ(brush != nullptr, c.taken) << c.what;
    if (!brush) continue;
    RECT all{0, 0, 8, 8};
    FillRect(dc, &all, brush);
    EXPECT_EQ(Px(3, 3), 0xFFFFFFu) << c.what;
    DeleteObject(brush);
  }
}

TEST_F(DibBitfieldsTest, BmpLoaderTakesOnlyWhatFits) {
  for (Case& c : Cases()) {
    // The same pictures as BMP files registered as resources.
    std::vector<unsigned char> file(14, 0);
    file[0] = 'B';
    file[1] = 'M';
    Put32(file, 2, static_cast<unsigned>(14 + c.dib.size()));
    file.insert(file.end(), c.dib.begin(), c.dib.end());
    compat::RegisterBitmapResource("FIELDS", file.data(), file.size());
    HBITMAP bitmap = LoadBitmap(nullptr, "FIELDS");
    EXPECT_EQ(bitmap != nullptr, c.taken) << c.what;
    if (bitmap) DeleteObject(bitmap);
  }
}

}  // namespace
