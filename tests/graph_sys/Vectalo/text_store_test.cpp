// The text level in display files and data blocks: round trips (also of empty and one-character texts), damaged
// character counts, and failures of the levels below reported, not hidden.
#include <gtest/gtest.h>

#include "ObjectHelpers.h"
#include "RecordFiles.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "graph/ClassVersion.h"
#include "graph/TextObj.h"

namespace {

// A text object with every setting away from its default.
CTextObj Sample(const char* text) {
  CTextObj obj(CFRect(10, 20, 110, 60));
  obj.SetText(text);
  obj.SetFormat(0x26);
  obj.SetTextColor(0x0000FF);
  obj.SetTextStyle(4);
  obj.SetTextDir(5);
  obj.SetTextSorD(1);
  obj.SetTextShadowWidth(6);
  obj.SetTextShadowColor(0x123456);
  obj.VertFlip();
  // The font is changed through a copy, so every field except height and italic keeps the object's
  // own value.
  LOGFONT font = obj.GetLogFont();
  font.lfHeight = 33;
  font.lfItalic = 1;
  obj.SetLogFont(font);
  return obj;
}

// The record is compared byte by byte, so its character count and any padding between fields must
// match too.
void ExpectSameText(CTextObj& read, CTextObj& written) {
  EXPECT_EQ(TextOf(read), TextOf(written));
  EXPECT_EQ(std::memcmp(&read.GetTextInfo(), &written.GetTextInfo(), sizeof(STRUCT_TEXTINFO)), 0);
  EXPECT_EQ(read.GetObjectRect(), written.GetObjectRect());
}

class TextStoreTest : public ::testing::Test {
 protected:
  // The version info is kept outside the fixture, so it is dropped here and does not carry over
  // into the next test.
  void TearDown() override { FreeClassVersionInfo(); }

  // Writes the class-version block and the objects; rewinds and reads the block back.
  File Written(std::vector<CTextObj*> objects) {
    File f(std::tmpfile());
    EXPECT_EQ(RWClassVersionInfo(f.get(), 1), 1);
    // Offset of the first object, just past the version block; tests that patch or cut the file
    // seek back to it.
    start_ = std::ftell(f.get());
    for (CTextObj* obj : objects) EXPECT_EQ(obj->RWPicFile(f.get(), 1), 1);
    // A stream may turn from writing to reading only after a flush or a reposition. Reading the
    // block back then leaves the position at the first object.
    std::rewind(f.get());
    EXPECT_EQ(RWClassVersionInfo(f.get(), 0), 1);
    return f;
  }
  long start_ = 0;
};

TEST_F(TextStoreTest, FileRoundTripRestoresTextAndRecord) {
  CTextObj full = Sample("进线开关柜 1#");
  CTextObj one = Sample("A");
  CTextObj empty = Sample("");
  File f = Written({&full, &one, &empty});
  // Objects come back in the order written, each into a fresh one, so leftovers of an earlier read
  // cannot hide a field that was not restored.
  for (CTextObj* written : {&full, &one, &empty}) {
    CTextObj read;
    ASSERT_EQ(read.RWPicFile(f.get(), 0), 1);
    ExpectSameText(read, *written);
  }
  // Ending exactly at the file's end shows that the three reads took as many bytes as the three
  // writes made.
  EXPECT_EQ(std::ftell(f.get()), FileSize(f.get()));
}

TEST_F(TextStoreTest, FrameOfAnObjectWithItsOwnStyleSurvives) {
  CTextObj framed = Sample("框");
  framed.SetDispMode(1);
  framed.GetLineStyle().m_width = 3;
  CTextObj plain = Sample("框");
  plain.GetLineStyle().m_width = 3;  // not stored without the object's own style
  File f = Written({&framed, &plain});
  CTextObj read;
  ASSERT_EQ(read.RWPicFile(f.get(), 0), 1);
  EXPECT_EQ(read.GetLineStyle().m_width, 3);
  // The same object is read into again and still holds width 3 from the framed one, so 0 means the
  // read resets the style rather than leaving it alone.
  ASSERT_EQ(read.RWPicFile(f.get(), 0), 1);
  EXPECT_EQ(read.GetLineStyle().m_width, 0);
}

TEST_F(TextStoreTest, EmptyTextIsStoredAsOneZeroByte) {
  CTextObj empty = Sample("");
  File f = Written({&empty});
  const long end = FileSize(f.get());
  std::fseek(f.get(), end - 1, SEEK_SET);
  EXPECT_EQ(std::fgetc(f.get()), 0);
  // The character count just before: 100-byte record, count at offset 10.
  std::fseek(f.get(), end - 1 - 100 + 10, SEEK_SET);
  // The count is stored low byte first: 1 then 0 is a count of 1, because the closing zero byte is
  // counted with the text.
  EXPECT_EQ(std::fgetc(f.get()), 1);
  EXPECT_EQ(std::fgetc(f.get()), 0);
}

TEST_F(TextStoreTest, StoredCountOfZeroReadsAnEmptyText) {
  CTextObj empty = Sample("");
  File f = Written({&empty});
  const long end = FileSize(f.get());
  std::fseek(f.get(), end - 1 - 100 + 10, SEEK_SET);
  // Changing the low byte is enough to make the count 0, since the high byte is already 0.
  std::fputc(0, f.get());
  std::fseek(f.get(), start_, SEEK_SET);
  CTextObj read(CFRect(0, 0, 1, 1));
  ASSERT_EQ(read.RWPicFile(f.get(), 0), 1);
  EXPECT_EQ(TextOf(read), "");
  // The count in memory is brought back to 1, so it again includes the closing zero byte.
  EXPECT_EQ(read.GetTextInfo().nCharCount, 1);
  EXPECT_EQ(std::ftell(f.get()), end - 1);  // nothing of the text was counted
}

TEST_F(TextStoreTest, FailuresOfEveryLevelAreReported) {
  CTextObj obj = Sample("文字");
  File f = Written({&obj});
  const long end = FileSize(f.get());
  const std::string text = "文字";
  // Each cut ends inside a different level. The second drops the text, its zero byte and the last
  // 50 of the record's 100 bytes; the third drops the zero byte and the last byte of the text.
  struct Cut {
    const char* where;
    long keep;  // bytes of the object kept
  } cuts[] = {
      {"in the rectangle's levels", 10},
      {"in the text record", end - start_ - static_cast<long>(text.size()) - 1 - 50},
      {"in the text", end - start_ - 2},
  };
  std::vector<char> bytes(static_cast<size_t>(end));
  std::rewind(f.get());
  ASSERT_EQ(std::fread(bytes.data(), 1, bytes.size(), f.get()), bytes.size());
  for (const Cut& cut : cuts) {
    File shortFile(std::tmpfile());
    // The version block is copied along so that start_ stays valid, but it is skipped: Written has
    // already loaded the version info.
    std::fwrite(bytes.data(), 1, static_cast<size_t>(start_ + cut.keep), shortFile.get());
    std::fseek(shortFile.get(), start_, SEEK_SET);
    CTextObj read;
    EXPECT_EQ(read.RWPicFile(shortFile.get(), 0), 0) << cut.where;
  }
}

TEST(TextBlock, RoundTripUsesWhatWasWritten) {
  for (const char* text : {"进线开关柜 1#", "A", ""}) {
    for (unsigned char ownStyle : {0, 1}) {  // with its own styles the brush is in the block too
      CTextObj written = Sample(text);
      written.SetDispMode(ownStyle);
      const int length = written.GetObjLength();
      // The filler is not zero, so the zero found at the end of the block must have been written
      // by GetObjectData.
      std::vector<char> block(static_cast<size_t>(length), '\x7F');
      char* data = block.data();
      ASSERT_EQ(written.GetObjectData(&data), 1);
      EXPECT_EQ(data, block.data());  // the caller's pointer stays
      EXPECT_EQ(block.back(), '\0');

      CTextObj read;
      int used = 0;
      ASSERT_EQ(read.SetObjectData(block.data(), used), 1);
      EXPECT_EQ(used, length) << text;
      ExpectSameText(read, written);
    }
  }
}

TEST(TextBlock, StoredCountOfZeroNeverReachesBeforeTheText) {
  CTextObj written = Sample("");
  std::vector<char> block(static_cast<size_t>(written.GetObjLength()));
  char* data = block.data();
  written.GetObjectData(&data);
  // The qualified call gives the length of the rectangle part alone, which is where the text
  // record begins in the block.
  const size_t record = static_cast<size_t>(written.CRectObj::GetObjLength());
  block[record + 10] = 0;
  block[record + 11] = 0;
  block[record - 1] = 'x';  // the byte before the text record's text must stay as it is
  const std::vector<char> before = block;
  CTextObj read;
  int used = 0;
  ASSERT_EQ(read.SetObjectData(block.data(), used), 1);
  EXPECT_EQ(used, static_cast<int>(record) + 100);
  EXPECT_EQ(TextOf(read), "");
  EXPECT_EQ(block, before);
}

TEST(TextBlock, CountLongerThanTheTextKeepsTheLengthInStep) {
  CTextObj written = Sample("ab");
  // Four spare bytes keep the overlong count inside the buffer: 2 letters, 1 zero byte and 4 more
  // make 7.
  std::vector<char> block(static_cast<size_t>(written.GetObjLength()) + 4, '\0');
  char* data = block.data();
  written.GetObjectData(&data);
  const size_t record = static_cast<size_t>(written.CRectObj::GetObjLength());
  block[record + 10] = 7;  // "ab", its zero byte and four more bytes
  CTextObj read;
  int used = 0;
  ASSERT_EQ(read.SetObjectData(block.data(), used), 1);
  // The bytes used follow the stored count, so a caller stepping through a block lands after all 7
  // bytes, while the object itself keeps only "ab".
  EXPECT_EQ(used, static_cast<int>(record) + 100 + 7);
  EXPECT_EQ(TextOf(read), "ab");
  EXPECT_EQ(read.GetObjLength(), written.GetObjLength());
}

}  // namespace
