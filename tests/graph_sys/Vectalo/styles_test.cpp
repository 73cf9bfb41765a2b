/*
 * Pins down the byte layout of line and brush style records and what happens to an object's fields
 * when data is short or lacks a part. Records pass through RWPicFile, with flag 1 to write and 0
 * to read: WrittenBytes collects what a style writes, and FileWith supplies prepared bytes to
 * read. The brush cases also use the in-memory pair GetData and SetData. A brush record is 10
 * bytes, or 26 when the back-image flag is set, because only then is the image name carried.
 */
#include <gtest/gtest.h>

#include "RecordFiles.h"

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "graph/BrushStyle.h"
#include "graph/LineStyle.h"

namespace {

template <typename Style>
Bytes WrittenBytes(Style& style) {
  // Reads back at most 64 bytes and shrinks the buffer to what fread returned, so the size of the
  // result is itself the record length to compare.
  File file(std::tmpfile());
  EXPECT_EQ(style.RWPicFile(file.get(), 1), 1);
  Bytes bytes(64);
  std::rewind(file.get());
  bytes.resize(std::fread(bytes.data(), 1, bytes.size(), file.get()));
  return bytes;
}

TEST(CLineStyleTest, ConstructionClampsNegatives) {
  CLineStyle style(-3, 0xFF, -1);
  EXPECT_EQ(style.m_style, 0);
  EXPECT_EQ(style.m_color, 0xFFu);
  EXPECT_EQ(style.m_width, 0);
  CLineStyle defaults;
  EXPECT_EQ(defaults.m_color, 0u);
  EXPECT_EQ(defaults.m_style, 0);
  EXPECT_EQ(defaults.m_width, 1);
}

TEST(CLineStyleTest, TenLittleEndianBytesBothWays) {
  CLineStyle style(0x2201, 0x00112233, 3);
  // The constructor would clamp a negative width to 0, so -2 is assigned to the field directly.
  style.m_width = -2;
  // Colour in four bytes, style in four, width in two, low byte first: 0x2201 gives 01 22 00 00
  // and -2, as 0xFFFE, gives FE FF.
  const Bytes expected = {0x33, 0x22, 0x11, 0x00, 0x01, 0x22, 0x00, 0x00, 0xFE, 0xFF};
  EXPECT_EQ(WrittenBytes(style), expected);

  CLineStyle read;
  File file = FileWith(expected);
  EXPECT_EQ(read.RWPicFile(file.get(), 0), 1);
  EXPECT_EQ(read.m_color, 0x00112233u);
  EXPECT_EQ(read.m_style, 0x2201);
  EXPECT_EQ(read.m_width, -2);
}

TEST(CLineStyleTest, AShortReadFailsAndChangesNothing) {
  CLineStyle style(1, 0xABCDEF, 4);
  // Five bytes hold a whole colour and one byte of the style, so a reader that stored each field
  // as it arrived would already have changed the colour.
  File file = FileWith({1, 2, 3, 4, 5});
  EXPECT_EQ(style.RWPicFile(file.get(), 0), 0);
  EXPECT_EQ(style.m_color, 0xABCDEFu);
  EXPECT_EQ(style.m_style, 1);
  EXPECT_EQ(style.m_width, 4);
  EXPECT_EQ(style.RWPicFile(nullptr, 1), 0);
}

TEST(CBrushStyleTest, DefaultBrushBytes) {
  CBrushStyle brush;
  // Colour, then style -1 as four FF bytes, then the back-image flag 0 and the hollow flag 1.
  const Bytes expected = {0xFF, 0xFF, 0xFF, 0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x01};
  EXPECT_EQ(WrittenBytes(brush), expected);
  EXPECT_EQ(brush.GetBufLen(), 10);
  EXPECT_EQ(brush.GetBrushHandle(), nullptr);
}

TEST(CBrushStyleTest, BackImageNameIsCutAtFifteenBytesWithoutSplittingACharacter) {
  struct Case {
    const char* name;
    std::string kept;
  } cases[] = {
      {"abcdefghijklmnopqrs", "abcdefghijklmno"},
      {"abcdefghijklmn图片", "abcdefghijklmn"},  // the character at bytes 14-15 would be cut in half
      {"站场图一.bmp", "站场图一.bmp"},
  };
  for (const Case& c : cases) {
    CBrushStyle brush(0x0000FF, 2);
    brush.SetBackImageFlag(1);
    brush.SetBackImageName(c.name);
    EXPECT_EQ(std::string(brush.GetBackImageName()), c.kept);
    const Bytes bytes = WrittenBytes(brush);
    // The 10 fixed bytes plus a name field of 16. It has to hold before the checks below index up
    // to byte 25.
    ASSERT_EQ(bytes.size(), 26u);
    EXPECT_EQ(bytes[8], 1);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes.data()) + 10), c.kept);
    for (size_t i = 10 + c.kept.size(); i < 26; ++i) EXPECT_EQ(bytes[i], 0) << i;
    EXPECT_EQ(brush.GetBufLen(), 26);
  }
}

TEST(CBrushStyleTest, DataBlocksReportTheBytesTheyUse) {
  CBrushStyle source(0x123456, 3);
  source.SetBackImageFlag(1);
  source.SetBackImageName("tile.bmp");
  // The filler is not zero, so a name terminator that GetData failed to write would show up.
  std::vector<char> block(source.GetBufLen(), '\x55');
  char* at = block.data();
  ASSERT_EQ(source.GetData(&at), 1);
  EXPECT_EQ(at, block.data());  // the caller's pointer is not advanced

  CBrushStyle copy;
  int used = 0;
  ASSERT_EQ(copy.SetData(block.data(), used), 1);
  EXPECT_EQ(used, 26);
  EXPECT_EQ(copy.m_color, 0x123456u);
  EXPECT_EQ(copy.m_style, 3);
  EXPECT_STREQ(copy.GetBackImageName(), "tile.bmp");

  // Without the flag the block is only 10 bytes long, so SetData must not look for a name behind
  // it.
  CBrushStyle plain(0x00FF00, -1);
  std::vector<char> small(plain.GetBufLen());
  at = small.data();
  plain.GetData(&at);
  ASSERT_EQ(copy.SetData(small.data(), used), 1);
  EXPECT_EQ(used, 10);
  EXPECT_EQ(copy.m_backImageFlag, 0);
  EXPECT_STREQ(copy.GetBackImageName(), "tile.bmp");  // the old name stays
}

TEST(CBrushStyleTest, ReadingKeepsTheOldNameWithoutABackImage) {
  CBrushStyle brush;
  brush.SetBackImageName("old.bmp");
  File file = FileWith({0x01, 0x02, 0x03, 0x00, 0x02, 0x00, 0x00, 0x00, 0x00, 0x00});
  ASSERT_EQ(brush.RWPicFile(file.get(), 0), 1);
  EXPECT_EQ(brush.m_color, 0x030201u);
  EXPECT_EQ(brush.m_style, 2);
  EXPECT_EQ(brush.m_hollowFlag, 0);
  EXPECT_STREQ(brush.GetBackImageName(), "old.bmp");

  // Byte 8 announces a name but only two of its 16 bytes follow; the flag checked below must still
  // be the 0 of the previous read.
  File truncated = FileWith({0x01, 0x02, 0x03, 0x00, 0x02, 0x00, 0x00, 0x00, 0x01, 0x00, 'a', 'b'});
  EXPECT_EQ(brush.RWPicFile(truncated.get(), 0), 0);  // the name is missing
  EXPECT_EQ(brush.m_backImageFlag, 0);
}

TEST(CBrushStyleTest, AssignmentCopiesTheNameOnlyWithABackImage) {
  CBrushStyle target;
  target.SetBackImageName("mine.bmp");
  CBrushStyle withoutImage(0x111111, 1);
  withoutImage.SetBackImageName("theirs.bmp");
  target = withoutImage;
  EXPECT_EQ(target.m_color, 0x111111u);
  EXPECT_STREQ(target.GetBackImageName(), "mine.bmp");

  CBrushStyle withImage(0x222222, -1);
  withImage.SetBackImageFlag(1);
  withImage.SetBackImageName("theirs.bmp");
  target = withImage;
  EXPECT_EQ(target.m_backImageFlag, 1);
  EXPECT_STREQ(target.GetBackImageName(), "theirs.bmp");
  const CBrushStyle constructed(withImage);
  EXPECT_STREQ(constructed.GetBackImageName(), "theirs.bmp");
}

}  // namespace
