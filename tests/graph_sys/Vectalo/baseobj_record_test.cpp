// The root display object's record: defaults, the file part in the 3.10 and 3.09 layouts, the data
// block, deep copies, scripts whose length and text stay together, and crafted input.
#include <gtest/gtest.h>

#include "RecordFiles.h"

#include <ostream>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "graph/BaseObj.h"
#include "graph/BrushStyle.h"
#include "graph/ClassVersion.h"
#include "graph/ImageObj.h"
#include "graph/PaintInfo.h"
#include "graph/RecordReader.h"

namespace {

// Writes display objects to temporary files or memory blocks and reads them back, and also feeds
// the reader records assembled byte by byte. RWPicFile writes when its second argument is 1 and
// reads when it is 0; a read needs the column information loaded beforehand, through RWPicColInfo
// or RWClassVersionInfo, and fails without it. That information is shared by all objects, so the
// file tests free it around each run. The remaining tests check copying, script buffers, text
// fields and state bits on objects in memory, with RecordShape opening two inner fields of
// CBaseObj to them.
class RecordShape : public CBaseObj {
 public:
  explicit RecordShape(OBJECT_SHAPE shape = SHAPE_RECT) { m_nObjectShape = shape; }
  RecordShape(const CFRect& r, OBJECT_SHAPE shape) : CBaseObj(r) { m_nObjectShape = shape; }
  CFRect Kept() const { return m_rcKeep; }
  COLORREF LabelColour() const { return m_LabelColor; }
};

// Owns the stored column table of CBaseObj for one test.
class BaseObjRecordTest : public ::testing::Test {
 protected:
  // Freed before as well as after, because the table is static: one left over from another test
  // would let a read succeed that should fail for want of a table.
  void SetUp() override { CBaseObj::FreeColInfo(); }
  void TearDown() override { CBaseObj::FreeColInfo(); }
};

// One entry of the stored table. The length and offset count bytes within the record, and the
// width is the size of one element: the position rectangle's 32 bytes are made of elements of 8.
struct RecordColumn {
  std::string name;
  int length, offset, width;
};

// Builds the stored table by hand: record size and column count in 4 bytes each, then for each
// column a zero-padded name, two 2-byte numbers and one 4-byte number.
Bytes TableBytes(int recordSize, const std::vector<RecordColumn>& columns) {
  Bytes out;
  PutLE(out, static_cast<std::uint32_t>(recordSize), 4);
  PutLE(out, columns.size(), 4);
  for (const RecordColumn& c : columns) {
    Bytes name(COL_NAME_SIZE, 0);
    // The name is copied whole into the zeroed field, so it must not be longer than COL_NAME_SIZE.
    std::memcpy(name.data(), c.name.data(), c.name.size());
    out.insert(out.end(), name.begin(), name.end());
    PutLE(out, static_cast<std::uint16_t>(c.length), 2);
    PutLE(out, static_cast<std::uint16_t>(c.offset), 2);
    PutLE(out, static_cast<std::uint32_t>(c.width), 4);
  }
  return out;
}

// The 13 columns with the four offsets that depend on the layout.
std::vector<RecordColumn> Columns(int scriptAt, int nameAt, int paintAt, int validAt) {
  // The current layout passes 44, 48, 112 and 113; the 3.09 layout passes 43, 47, 111 and 112,
  // because its script length directly follows the display mode byte at 42. The columns from 116
  // on have the same place in both.
  return {{"ID", 4, 0, 4},          {"特征类型", 2, 4, 2},          {"旋转角度", 2, 6, 2},
          {"位置矩形", 32, 8, 8},   {"可见标志", 1, 40, 1},         {"对象锁定", 1, 41, 1},
          {"显示模式", 1, 42, 1},   {"脚本长度", 4, scriptAt, 4},   {"图元名称", 64, nameAt, 1},
          {"着色模式", 1, paintAt, 1}, {"有效", 1, validAt, 1},      {"图元定时运行脚本", 4, 116, 4},
          {"图元脚本关联点长度", 4, 120, 4}};
}

TEST(BaseObjDefaultsTest, DefaultAndRectangleConstruction) {
  RecordShape plain;
  EXPECT_EQ(plain.IsObjectVisible(), 1);
  EXPECT_EQ(plain.m_BaseInfo.bValid, 1);
  EXPECT_EQ(plain.GetStyle(), 3u);
  EXPECT_EQ(plain.GetObjectStatus(), OBJECT_STATUS_NORMAL);
  EXPECT_EQ(plain.GetLineStyle().m_color, _objpaintinfo.crDefaultLine);
  EXPECT_EQ(plain.GetLineStyle().m_width, 1);
  EXPECT_EQ(plain.LabelColour(), 0x000000FFu);
  ASSERT_NE(plain.GetLabelFont(), nullptr);
  EXPECT_EQ(plain.GetLabelFont()->lfHeight, 16);
  EXPECT_EQ(plain.GetLabelFont()->lfCharSet, 134);
  EXPECT_STREQ(plain.GetLabelFont()->lfFaceName, "宋体");
  EXPECT_EQ(plain.m_pScriptData, nullptr);
  EXPECT_EQ(plain.GetObjLength(), 128);

  // The corners come in the wrong order on purpose. The object rectangle is put in order, (0,
  // 5)-(10, 20), while the kept rectangle holds the corners exactly as they were given.
  RecordShape created(CFRect(10, 20, 0, 5), SHAPE_RECT);
  EXPECT_EQ(created.GetObjectStatus(), OBJECT_STATUS_CREATING);
  EXPECT_TRUE(created.GetObjectRect() == CFRect(0, 5, 10, 20));
  EXPECT_TRUE(created.Kept() == CFRect(10, 20, 0, 5));
}

// Bit 0 of the display mode decides whether the line style is stored with the object. The point
// script must not be null, since its length is taken without a check.
struct FilePartCase {
  unsigned char dispMode;
  const char* eventScript;  // null: none
  const char* pointScript;
};
// GoogleTest finds this overload by argument type and uses it in test output in place of a dump of
// the struct's bytes.
void PrintTo(const FilePartCase& c, std::ostream* os) { *os << "display mode " << int(c.dispMode); }


class BaseObjFilePartTest : public BaseObjRecordTest, public ::testing::WithParamInterface<FilePartCase> {};

TEST_P(BaseObjFilePartTest, WrittenInTheCurrentLayoutAndReadBackWhole) {
  const FilePartCase& c = GetParam();
  RecordShape source;
  source.SetObjectID(0x01020304);
  source.SetFeatureType(-12);
  source.SetRotateAngle(30);
  source.SetObjectRect(CFRect(1.5, 2.5, 100.25, 50));
  source.SetLock(1);
  source.SetDispMode(c.dispMode);
  source.SetObjectName("主变压器1号");
  source.SetPanitMode(7);
  source.EnableObject(0);
  source.SetLineStyle(CLineStyle(2, 0x00123456, 3));
  // Lengths count the terminating NUL, so a script of one character has length 2; a null script
  // has length 0.
  const int eventLength = c.eventScript ? static_cast<int>(std::strlen(c.eventScript)) + 1 : 0;
  const int pointLength = static_cast<int>(std::strlen(c.pointScript)) + 1;
  // The length goes in before the text, because the text setter cuts to the current length and
  // ignores the text when that is 0.
  source.SetScriptLen(eventLength);
  source.SetScriptData(c.eventScript);
  source.SetScriptLenPoint(pointLength);
  source.SetScriptDataPoint(c.pointScript);

  File f(std::tmpfile());
  ASSERT_EQ(CBaseObj::RWPicColInfo(f.get(), 1), 1);
  const long tableEnd = std::ftell(f.get());
  // A head of 8 bytes and 13 columns of 48 make 632 bytes, which is where the record begins.
  EXPECT_EQ(tableEnd, 8 + 13 * 48);
  ASSERT_EQ(source.RWPicFile(f.get(), 1), 1);
  // The texts follow the 128-byte record, then 10 bytes of line style if bit 0 is set. For the
  // case 0x81, "x", "y" that is 128 + 2 + 2 + 10 = 142.
  EXPECT_EQ(std::ftell(f.get()) - tableEnd, 128 + eventLength + pointLength + (c.dispMode & 1 ? 10 : 0));

  std::rewind(f.get());
  ASSERT_EQ(CBaseObj::RWPicColInfo(f.get(), 0), 1);
  RecordShape read;
  read.SetScriptLenRun(5);  // an old text that the read replaces
  ASSERT_EQ(read.RWPicFile(f.get(), 0), 1);
  // Ending exactly at the end of the file shows that the read consumed as much as the write
  // produced.
  EXPECT_EQ(std::ftell(f.get()), FileSize(f.get()));
  // Compares raw bytes, so the script lengths and any gaps between fields have to match as well as
  // the named values.
  EXPECT_EQ(std::memcmp(&read.m_BaseInfo, &source.m_BaseInfo, sizeof read.m_BaseInfo), 0);
  // The style is rebuilt from the record's visible and valid fields: bit 0 is set, bit 1 is clear.
  EXPECT_EQ(read.GetStyle(), 1u) << "visible, not enabled";
  if (c.eventScript) {
    EXPECT_STREQ(read.m_pScriptData, c.eventScript);
  } else {
    EXPECT_EQ(read.m_pScriptData, nullptr);
  }
  EXPECT_EQ(read.m_pScriptDataRun, nullptr);
  EXPECT_EQ(read.GetScriptLenRun(), 0);
  EXPECT_STREQ(read.m_pScriptDataPoint, c.pointScript);
  if (c.dispMode & 1) {
    EXPECT_EQ(read.GetLineStyle().m_color, 0x00123456u);
    EXPECT_EQ(read.GetLineStyle().m_width, 3);
  } else {
    EXPECT_EQ(read.GetLineStyle().m_color, _objpaintinfo.crDefaultLine) << "the layer's style applies";
  }
}

// The cases cover no style of its own, no event script, and a display mode with a high bit set,
// which must still be judged by bit 0.
INSTANTIATE_TEST_SUITE_P(Parts, BaseObjFilePartTest,
                         ::testing::Values(FilePartCase{0, "SetValue(\"遥测\",1);", "P1,P2"},
                                           FilePartCase{1, nullptr, "点"},
                                           FilePartCase{0x81, "x", "y"}));

TEST_F(BaseObjRecordTest, ObjectsFollowingAClassVersionBlockReadBack) {
  RecordShape first;
  first.SetObjectName("一号");
  first.SetScriptLen(3);
  first.SetScriptData("ab");
  RecordShape second;
  second.SetObjectName("二号");
  second.SetDispMode(1);
  File f(std::tmpfile());
  ASSERT_EQ(RWClassVersionInfo(f.get(), 1), 1);
  ASSERT_EQ(first.RWPicFile(f.get(), 1), 1);
  ASSERT_EQ(second.RWPicFile(f.get(), 1), 1);

  std::rewind(f.get());
  // No RWPicColInfo call here: reading the version block is enough for the records after it to be
  // understood, which is why it is released after both reads.
  ASSERT_EQ(RWClassVersionInfo(f.get(), 0), 1);
  RecordShape a;
  RecordShape b;
  ASSERT_EQ(a.RWPicFile(f.get(), 0), 1);
  // The second read starts where the first stopped, so a miscounted script in the first object
  // would spoil the second one's name.
  ASSERT_EQ(b.RWPicFile(f.get(), 0), 1);
  FreeClassVersionInfo();
  EXPECT_EQ(std::ftell(f.get()), FileSize(f.get()));
  EXPECT_STREQ(a.GetObjectName(), "一号");
  EXPECT_STREQ(a.m_pScriptData, "ab");
  EXPECT_STREQ(b.GetObjectName(), "二号");
  EXPECT_EQ(b.IsSelfDispMode(), 1);
}

TEST_F(BaseObjRecordTest, Layout309PutsTheShiftedColumnsInPlace) {
  // A record as the 3.09 layout wrote it: script length at 43, name at 47, paint mode at 111,
  // enabled at 112, and its stored table saying so.
  Bytes file = TableBytes(128, Columns(43, 47, 111, 112));
  Bytes record(128, 0);
  record[0] = 42;
  record[40] = 1;
  const std::string script = "打开(\"2号图\");";
  const std::uint32_t scriptLength = static_cast<std::uint32_t>(script.size() + 1);
  // Stored low byte first and one byte at a time, since offset 43 is not aligned for a 4-byte
  // number.
  for (int i = 0; i < 4; ++i) record[43 + i] = static_cast<unsigned char>(scriptLength >> (8 * i));
  const std::string name = "进线开关柜甲";
  // No NUL is copied; the zeroed rest of the 64-byte field ends the name.
  std::memcpy(record.data() + 47, name.data(), name.size());
  record[111] = 9;
  record[112] = 1;
  file.insert(file.end(), record.begin(), record.end());
  file.insert(file.end(), script.begin(), script.end());
  file.push_back(0);
  File f = FileWith(file);

  ASSERT_EQ(CBaseObj::RWPicColInfo(f.get(), 0), 1);
  RecordShape read;
  ASSERT_EQ(read.RWPicFile(f.get(), 0), 1);
  EXPECT_EQ(std::ftell(f.get()), FileSize(f.get()));
  EXPECT_EQ(read.GetObjectID(), 42u);
  EXPECT_EQ(read.GetScriptLen(), static_cast<int>(scriptLength));
  EXPECT_EQ(std::string(read.m_pScriptData), script);
  EXPECT_EQ(std::string(read.GetObjectName()), name);
  // Tells the layouts apart: at the current offset 112 the reader would find the enabled byte, 1,
  // instead of the 9 stored at 111. Likewise a name read from 48 would lose its first byte.
  EXPECT_EQ(read.GetPanitMode(), 9);
  EXPECT_EQ(read.m_BaseInfo.bValid, 1);
  EXPECT_EQ(read.GetStyle(), 3u);
}

TEST_F(BaseObjRecordTest, ScriptLengthBeyondTheFileFailsWithoutAllocating) {
  Bytes file = TableBytes(128, Columns(44, 48, 112, 113));
  Bytes record(128, 0);
  record[40] = 1;
  // Far more than the three bytes that follow the record, and -16 when taken as a signed 32-bit
  // number, so the length has to be refused under either reading.
  const std::uint32_t huge = 0xFFFFFFF0u;
  for (int i = 0; i < 4; ++i) record[44 + i] = static_cast<unsigned char>(huge >> (8 * i));
  record[116] = 3;  // the timed-run script would follow
  file.insert(file.end(), record.begin(), record.end());
  file.insert(file.end(), {'a', 'b', 'c'});
  File f = FileWith(file);

  ASSERT_EQ(CBaseObj::RWPicColInfo(f.get(), 0), 1);
  RecordShape read;
  // Clears the last fault so that the one checked below comes from this read.
  vectalo::ClearRecordFault();
  EXPECT_EQ(read.RWPicFile(f.get(), 0), 0);
  EXPECT_EQ(vectalo::LastRecordFault(), vectalo::RecordFault::kSizeOutOfRange);
  EXPECT_EQ(read.m_pScriptData, nullptr);
  EXPECT_EQ(read.GetScriptLen(), 0);
  // The failure at the first script also drops the length 3 of the timed-run script, whose text
  // was not loaded; otherwise a length would stand without its text.
  EXPECT_EQ(read.m_pScriptDataRun, nullptr);
  EXPECT_EQ(read.GetScriptLenRun(), 0);
}

TEST_F(BaseObjRecordTest, NameFillingItsFieldIsCutAtACharacterBoundary) {
  Bytes file = TableBytes(128, Columns(44, 48, 112, 113));
  Bytes record(128, 0);
  std::string name;
  for (int i = 0; i < 32; ++i) name += "站";
  // 32 characters of two bytes fill all 64 bytes of the field and leave no room for a NUL. At most
  // 63 bytes can stay, and 63 would split a character, so 31 characters or 62 bytes remain.
  std::memcpy(record.data() + 48, name.data(), 64);
  file.insert(file.end(), record.begin(), record.end());
  File f = FileWith(file);
  ASSERT_EQ(CBaseObj::RWPicColInfo(f.get(), 0), 1);
  RecordShape read;
  ASSERT_EQ(read.RWPicFile(f.get(), 0), 1);
  EXPECT_EQ(std::string(read.GetObjectName()), name.substr(0, 62));
}

TEST_F(BaseObjRecordTest, WithoutAStoredTableTheRecordKeepsItsDefaults) {
  // 200 bytes are more than one record needs, so the refusal is due to the missing table and not
  // to a short file.
  File f = FileWith(Bytes(200, 0x11));
  RecordShape read;
  read.SetObjectID(5);
  EXPECT_EQ(read.RWPicFile(f.get(), 0), 0);
  // The earlier ID 5 is gone: the failed read leaves the record at its defaults, and the file
  // position shows that nothing was consumed.
  EXPECT_EQ(read.GetObjectID(), 0u);
  EXPECT_EQ(read.IsObjectVisible(), 1);
  EXPECT_EQ(std::ftell(f.get()), 0);
}

TEST(BaseObjDataBlockTest, RoundTripUsesWhatWasWritten) {
  for (unsigned char mode : {0, 1}) {
    RecordShape source;
    source.SetDispMode(mode);
    source.SetObjectName("母线");
    source.SetObjectRect(CFRect(0, 0, 5, 6));
    source.SetLineStyle(CLineStyle(1, 0x00ABCDEF, 4));
    source.SetScriptLen(4);
    source.SetScriptData("abc");
    const int length = source.GetObjLength();
    EXPECT_EQ(length, mode ? 138 : 128);
    // Eight spare bytes filled with a pattern follow the data, so a count taken from the buffer
    // instead of the contents would differ from the length.
    std::vector<char> block(static_cast<std::size_t>(length) + 8, 0x7F);
    char* at = block.data();
    ASSERT_EQ(source.GetObjectData(&at), 1);
    EXPECT_EQ(at, block.data()) << "the caller's pointer is not advanced";

    RecordShape target;
    int used = -1;
    ASSERT_EQ(target.SetObjectData(block.data(), used), 1);
    // The count starts at -1 and must come back as 128, or as 138 with the line style, matching
    // what GetObjLength announced.
    EXPECT_EQ(used, length);
    EXPECT_STREQ(target.GetObjectName(), "母线");
    EXPECT_TRUE(target.GetObjectRect() == CFRect(0, 0, 5, 6));
    EXPECT_EQ(target.GetScriptLen(), 0) << "the block carries no texts, so no lengths either";
    EXPECT_EQ(target.m_pScriptData, nullptr);
    EXPECT_EQ(target.GetLineStyle().m_color, mode ? 0x00ABCDEFu : _objpaintinfo.crDefaultLine);
  }
}

TEST(BaseObjCopyTest, CopiesAreDeep) {
  auto source = std::make_unique<RecordShape>();
  source->SetScriptLen(6);
  source->SetScriptData("event");
  source->SetScriptLenRun(4);
  source->SetScriptDataRun("run");
  source->SetLabelInfo("标签");
  LOGFONT font = *source->GetLabelFont();
  font.lfHeight = 30;
  source->SetLabelFont(font);

  RecordShape copied(*source);
  RecordShape assigned;
  // The target already has a point script that the source lacks; assignment must release it and
  // set its length to 0.
  assigned.SetScriptLenPoint(3);
  assigned.SetScriptDataPoint("pp");
  assigned = *source;
  // Destroying the source before the checks matters: a copy that merely shared its buffers would
  // now point at freed memory.
  source.reset();  // frees only its own buffers

  for (RecordShape* copy : {&copied, &assigned}) {
    EXPECT_STREQ(copy->m_pScriptData, "event");
    EXPECT_STREQ(copy->m_pScriptDataRun, "run");
    EXPECT_EQ(copy->m_pScriptDataPoint, nullptr);
    EXPECT_EQ(copy->GetScriptLenPoint(), 0);
    EXPECT_STREQ(copy->GetLabelContent(), "标签");
    EXPECT_EQ(copy->GetLabelFont()->lfHeight, 30);
  }
}

TEST(BaseObjScriptTest, LengthAndTextAlwaysGoTogether) {
  RecordShape shape;
  shape.SetScriptLen(10);
  ASSERT_NE(shape.m_pScriptData, nullptr) << "a length without its text gets zeroed text";
  EXPECT_EQ(std::memcmp(shape.m_pScriptData, "\0\0\0\0\0\0\0\0\0\0", 10), 0);
  shape.SetScriptData("ab");  // shorter than the length: read no further than its end
  EXPECT_STREQ(shape.m_pScriptData, "ab");
  EXPECT_EQ(shape.GetScriptLen(), 10);
  shape.SetScriptData("0123456789ABCDEF");
  EXPECT_EQ(std::string(shape.m_pScriptData), "0123456789") << "exactly the length, then a NUL of its own";
  // Shrinking keeps the front of the existing text, here the first 4 of 10 characters, instead of
  // starting again with zeros.
  shape.SetScriptLen(4);
  EXPECT_EQ(std::string(shape.m_pScriptData), "0123");
  shape.SetScriptLen(0);
  EXPECT_EQ(shape.m_pScriptData, nullptr);
  shape.SetScriptData("ignored");
  EXPECT_EQ(shape.m_pScriptData, nullptr);
  EXPECT_EQ(shape.GetScriptLen(), 0);

  // Taking another object's record keeps one's own lengths with one's own texts.
  RecordShape other;
  other.SetScriptLen(100);
  other.SetScriptData("long");
  RecordShape taker;
  taker.SetScriptLenRun(3);
  taker.SetScriptDataRun("ok");
  // The record is taken over but the texts are not, so the taker's event length stays 0 and does
  // not become 100; its timed-run length stays 3.
  EXPECT_EQ(taker.SetObjectProp(&other), 1);
  EXPECT_EQ(taker.GetScriptLen(), 0);
  EXPECT_EQ(taker.GetScriptLenRun(), 3);
  taker.SetBaseInfo(other.GetBaseInfo());
  EXPECT_EQ(taker.GetScriptLen(), 0);
  File f(std::tmpfile());
  ASSERT_EQ(taker.RWPicFile(f.get(), 1), 1);
  // With an adopted length of 100 the record would announce a text the object does not have. Here
  // it is 128 bytes plus the taker's own 3.
  EXPECT_EQ(std::ftell(f.get()), 128 + 3);
}

TEST(BaseObjScriptTest, BaseCloneGivesTheCopyItsOwnScripts) {
  auto source = std::make_unique<RecordShape>();
  source->SetObjectName("源");
  source->SetScriptLen(5);
  source->SetScriptData("evt1");
  RecordShape copy;
  copy.SetScriptLenPoint(3);
  copy.SetScriptDataPoint("zz");
  // The argument is the destination. Its earlier point script is dropped because the source has
  // none.
  source->BaseClone(&copy);
  source.reset();
  EXPECT_STREQ(copy.GetObjectName(), "源");
  EXPECT_STREQ(copy.m_pScriptData, "evt1");
  EXPECT_EQ(copy.GetScriptLenPoint(), 0);
  EXPECT_EQ(copy.m_pScriptDataPoint, nullptr);
}

// Every setter of a fixed text field keeps a double-byte character whole or not at all.
TEST(FixedFieldTest, ACharacterAtTheCutIsDroppedWhole) {
  RecordShape shape;
  CBrushStyle brush;
  CImageObj image;
  STRUCT_IMAGEINFO info;
  InitImageInfo(info);
  // Pairs a field's capacity in bytes, without the NUL, with a function that sets the field and
  // reads it back, so one loop can check all four.
  struct Field {
    const char* name;
    std::size_t maxBytes;
    std::function<std::string(const char*)> setAndGet;
  };
  const Field fields[] = {
      {"object name", OBJECT_NAME_SIZE - 1,
       [&](const char* s) {
         shape.SetObjectName(s);
         return std::string(shape.GetObjectName());
       }},
      {"back image name", CBrushStyle::kNameFieldSize - 1,
       [&](const char* s) {
         brush.SetBackImageName(s);
         return std::string(brush.GetBackImageName());
       }},
      {"image file", IMAGE_FILE_NAME_SIZE - 1,
       [&](const char* s) {
         image.SetImageFile(s);
         return std::string(image.GetImageFile());
       }},
      {"image binding code", IMAGE_CODE_SIZE - 1,
       [&](const char* s) {
         SetImageCode(info.szDevCode, s);
         return std::string(info.szDevCode);
       }},
  };
  for (const Field& f : fields) {
    // The character's second byte would be the first beyond the room: both go.
    const std::string straddling = std::string(f.maxBytes - 1, 'a') + "名";
    // With room for 63 bytes the text is 62 letters plus a 2-byte character, 64 in all; cutting at
    // 63 would leave half a character, so the 62 letters remain.
    EXPECT_EQ(f.setAndGet(straddling.c_str()), std::string(f.maxBytes - 1, 'a')) << f.name;
    // Exactly filling the room: kept.
    const std::string filling = std::string(f.maxBytes - 2, 'a') + "名";
    EXPECT_EQ(f.setAndGet(filling.c_str()), filling) << f.name;
    // Only double-byte characters: as many whole ones as fit.
    std::string wide;
    // Adds as many characters as the field has bytes, about twice what fits. Halving and doubling
    // the room rounds it down to an even number: 63 gives 62.
    for (std::size_t i = 0; i < f.maxBytes; ++i) wide += "名";
    EXPECT_EQ(f.setAndGet(wide.c_str()), wide.substr(0, f.maxBytes / 2 * 2)) << f.name;
    EXPECT_EQ(f.setAndGet(""), "") << f.name << ": nothing of the longer text stays";
  }
  shape.SetObjectName(nullptr);
  EXPECT_STREQ(shape.GetObjectName(), "");
}

TEST(BaseObjStateTest, VisibleEnabledAndStyleBits) {
  RecordShape shape;
  // The return value is the previous state, 1, not the new one; SetObjectStatus below likewise
  // returns the old status.
  EXPECT_EQ(shape.SetObjectVisible(0), 1);
  EXPECT_EQ(shape.GetStyle() & 1u, 0u);
  shape.EnableObject(0);
  EXPECT_EQ(shape.GetStyle() & 2u, 0u);
  EXPECT_EQ(shape.m_BaseInfo.bValid, 0);
  // The first argument names the bits to remove, the second those to add. This call sets bit 0
  // again, so the next one, which names it in both, has something to remove.
  shape.ModifyStyle(0, 1, 0);
  shape.ModifyStyle(1, 1, 0);
  EXPECT_EQ(shape.GetStyle() & 1u, 0u) << "removal wins";
  EXPECT_EQ(shape.SetObjectStatus(OBJECT_STATUS_SELECTED), OBJECT_STATUS_NORMAL);
}

TEST(BaseObjStateTest, SetObjectPropBetweenShapesOfDifferentKindChangesNothing) {
  RecordShape polyline(SHAPE_POLYLINE);
  RecordShape polygon(SHAPE_POLYGON);
  polygon.SetObjectName("面");
  polygon.SetLineStyle(CLineStyle(0, 0xFF, 5));
  // Both a record field and the line style are checked afterwards, since a refused call must leave
  // neither partly copied.
  EXPECT_EQ(polyline.SetObjectProp(&polygon), 0);
  EXPECT_STREQ(polyline.GetObjectName(), "");
  EXPECT_EQ(polyline.GetLineStyle().m_width, 1);
}

}  // namespace
