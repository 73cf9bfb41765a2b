// The class-version block: written with every class of the table, read back in any order and any
// subset, with classes it does not know skipped by their stored sizes and corrupt blocks refused.
#include <gtest/gtest.h>

#include "RecordFiles.h"

#include <ostream>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "graph/BaseObj.h"
#include "graph/ClassVersion.h"
#include "graph/RecordReader.h"

namespace {

// The field is zero-filled first and then overlaid with the text, so shorter text is zero-padded.
// Text of size bytes or more is cut and leaves no terminator.
void PutField(Bytes& out, const std::string& text, std::size_t size) {
  Bytes field(size, 0);
  std::memcpy(field.data(), text.data(), std::min(text.size(), size));
  out.insert(out.end(), field.begin(), field.end());
}

// One class's entry: name, base info and columns of (name, length, offset, width).
struct StoredColumn {
  std::string name;
  int length, offset, width;
};
// The default count of -1 stores the real number of columns. Any count from 0 up is stored as
// given, so an entry can announce more descriptors than follow it.
void PutClass(Bytes& out, const std::string& className, int recordSize, const std::vector<StoredColumn>& columns,
              int count = -1) {
  PutField(out, className, CLASS_VERSION_NAME_SIZE);
  PutLE(out, static_cast<std::uint32_t>(recordSize), 4);
  PutLE(out, static_cast<std::uint32_t>(count < 0 ? static_cast<int>(columns.size()) : count), 4);
  for (const StoredColumn& c : columns) {
    PutField(out, c.name, COL_NAME_SIZE);
    PutLE(out, static_cast<std::uint16_t>(c.length), 2);
    PutLE(out, static_cast<std::uint16_t>(c.offset), 2);
    PutLE(out, static_cast<std::uint32_t>(c.width), 4);
  }
}

// Returns a reference into the table itself, so a flag is seen as the last read left it. An absent
// name throws, which fails the test at once.
const CLASS_VERSION_ENTRY& VersionEntry(const char* name) {
  for (const CLASS_VERSION_ENTRY& e : g_ClassVersionTable) {
    if (std::strcmp(e.szClassName, name) == 0) return e;
  }
  throw std::runtime_error(name);
}

// The stored tables hang on static members such as CBaseObj::m_FileColInfo, so they would outlive
// a test that did not free them.
class ClassVersionTest : public ::testing::Test {
 protected:
  void TearDown() override { FreeClassVersionInfo(); }
};

TEST_F(ClassVersionTest, TableHoldsTheThirtyFiveClassesInWriterOrder) {
  EXPECT_STREQ(g_ClassVersionTable[0].szClassName, "CRNGraph");
  EXPECT_STREQ(g_ClassVersionTable[2].szClassName, "CBaseObj");
  EXPECT_STREQ(g_ClassVersionTable[34].szClassName, "CCounterObj");
  EXPECT_NE(VersionEntry("CBaseObj").pfnRWPicColInfo, nullptr) << "the root object enters itself when the library loads";
}

TEST_F(ClassVersionTest, WrittenBlockReadsBackWithEveryColumnMatchedToItself) {
  File f(std::tmpfile());
  ASSERT_EQ(RWClassVersionInfo(f.get(), 1), 1);
  int storedColumns = 0;
  for (const CLASS_VERSION_ENTRY& e : g_ClassVersionTable) {
    // Only the root object's columns are counted, which makes the size check below a lower bound.
    if (std::strcmp(e.szClassName, "CBaseObj") == 0) storedColumns += CBaseObj::kColumnCount;
  }
  // The class count takes 4 bytes, each class 24 for its name and 8 for its base info, each column
  // 48. With 35 classes and 13 root columns that is 4 + 1120 + 624 = 1748 bytes.
  EXPECT_GE(FileSize(f.get()), 4 + CLASS_VERSION_COUNT * (24 + 8) + storedColumns * 48);

  std::rewind(f.get());
  ASSERT_EQ(RWClassVersionInfo(f.get(), 0), 1);
  EXPECT_EQ(std::ftell(f.get()), FileSize(f.get())) << "the whole block is consumed";
  EXPECT_TRUE(VersionEntry("CBaseObj").bLoaded);
  ASSERT_NE(CBaseObj::m_FileColInfo, nullptr);
  EXPECT_EQ(CBaseObj::m_FileColBaseInfo.nRecordSize, 128);
  EXPECT_EQ(CBaseObj::m_FileColBaseInfo.nColCount, 13);
  for (int i = 0; i < 13; ++i) EXPECT_EQ(CBaseObj::m_FileColInfo[i].nMatchIndex, i);

  // TearDown calls this a second time, so freeing must also work when nothing is loaded.
  FreeClassVersionInfo();
  EXPECT_EQ(CBaseObj::m_FileColInfo, nullptr);
  EXPECT_EQ(CBaseObj::m_FileColBaseInfo.nColCount, 0);
  EXPECT_TRUE(VersionEntry("CBaseObj").bLoaded) << "flags stay until the next block";
}

TEST_F(ClassVersionTest, SubsetInAnyOrderWithUnknownClassesSkipped) {
  Bytes block;
  PutLE(block, 3, 4);
  PutClass(block, "CFutureObj", 12, {{"新字段", 4, 0, 4}, {"又一个", 8, 4, 8}});
  PutClass(block, "CBaseObj", 4, {{"ID", 4, 0, 4}});
  PutClass(block, "CHotLink", 528, {{"链接", 512, 0, 1}});
  // A marker behind the last entry: it is the next byte read only if every entry, known or not,
  // was consumed at its exact length.
  block.push_back(0x5A);
  File f = FileWith(block);
  ASSERT_EQ(RWClassVersionInfo(f.get(), 0), 1);
  EXPECT_EQ(std::fgetc(f.get()), 0x5A);
  EXPECT_TRUE(VersionEntry("CBaseObj").bLoaded);
  // Freeing leaves the flags set, so a flag raised by an earlier block must be cleared by this
  // read.
  EXPECT_FALSE(VersionEntry("CRNGraph").bLoaded);
  ASSERT_NE(CBaseObj::m_FileColInfo, nullptr);
  // The base info keeps the file's record size of 4, not the current 128, because stored records
  // are consumed by their stored size.
  EXPECT_EQ(CBaseObj::m_FileColBaseInfo.nRecordSize, 4);
  EXPECT_EQ(CBaseObj::m_FileColInfo[0].nMatchIndex, 0);
}

// Such an entry is its header alone. The class counts as loaded although its table stays null, so
// bLoaded does not promise a table.
TEST_F(ClassVersionTest, ClassWithoutColumnsIsNotAFault) {
  Bytes block;
  PutLE(block, 2, 4);
  PutClass(block, "CBaseObj", 0, {}, 0);
  PutClass(block, "CRNGraph", 0, {}, 0);
  File f = FileWith(block);
  ASSERT_EQ(RWClassVersionInfo(f.get(), 0), 1);
  EXPECT_TRUE(VersionEntry("CBaseObj").bLoaded);
  EXPECT_EQ(CBaseObj::m_FileColInfo, nullptr);
}

struct CorruptBlock {
  const char* label;
  Bytes bytes;
};
// GoogleTest finds this overload by argument-dependent lookup and prints the label in place of the
// raw bytes.
void PrintTo(const CorruptBlock& c, std::ostream* os) { *os << c.label; }


Bytes BlockWithCount(std::uint32_t count) {
  Bytes b;
  PutLE(b, count, 4);
  PutClass(b, "CBaseObj", 4, {{"ID", 4, 0, 4}});
  return b;
}

Bytes BlockWithColumnCount(int columns) {
  Bytes b;
  PutLE(b, 1, 4);
  PutClass(b, "CBaseObj", 4, {{"ID", 4, 0, 4}}, columns);
  return b;
}

// The count 0x10000000 times 48 bytes is exactly 3 * 2^32, so a skip length worked out in 32 bits
// would wrap to 0 and the entry would seem to fit.
Bytes UnknownClassWithColumnCount(int columns) {
  Bytes b;
  PutLE(b, 1, 4);
  PutClass(b, "CFutureObj", 4, {{"ID", 4, 0, 4}}, columns);
  return b;
}

class ClassVersionCorruptBlockTest : public ::testing::TestWithParam<CorruptBlock> {
 protected:
  void TearDown() override { FreeClassVersionInfo(); }
};

TEST_P(ClassVersionCorruptBlockTest, RefusedWithAReason) {
  File f = FileWith(GetParam().bytes);
  // Cleared first, so that the reason checked below can only come from this read.
  vectalo::ClearRecordFault();
  EXPECT_EQ(RWClassVersionInfo(f.get(), 0), 0);
  EXPECT_NE(vectalo::LastRecordFault(), vectalo::RecordFault::kNone);
  EXPECT_NE(std::string(vectalo::LastRecordFaultText()), "");
}

INSTANTIATE_TEST_SUITE_P(Blocks, ClassVersionCorruptBlockTest,
                         ::testing::Values(CorruptBlock{"negative class count", BlockWithCount(0xFFFFFFFF)},
                                           CorruptBlock{"more classes than the file holds", BlockWithCount(40)},
                                           CorruptBlock{"column count beyond the file", BlockWithColumnCount(500)},
                                           CorruptBlock{"unknown class beyond the file",
                                                        UnknownClassWithColumnCount(0x10000000)},
                                           CorruptBlock{"empty file", Bytes{}}));

}  // namespace
