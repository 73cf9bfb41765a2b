// Column-table records: how stored columns are matched to the current layout and copied, and how
// the reader refuses stored tables and records that are out of step with the file.
#include <gtest/gtest.h>

#include "RecordFiles.h"

#include <unistd.h>

#include <algorithm>
#include <ostream>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "graph/ColRecord.h"
#include "graph/RecordReader.h"

namespace {

struct Column {
  std::string name;
  int length;
  int offset;
  int width;
};

// A stored column table in its file form.
Bytes TableBytes(int recordSize, const std::vector<Column>& columns, int count = -1) {
  Bytes out;
  PutLE(out, static_cast<std::uint32_t>(recordSize), 4);
  PutLE(out, static_cast<std::uint32_t>(count < 0 ? static_cast<int>(columns.size()) : count), 4);
  for (const Column& c : columns) {
    Bytes name(COL_NAME_SIZE, 0);
    // A name of COL_NAME_SIZE bytes or more fills the field without a terminator, a form the
    // reader has to cope with.
    std::memcpy(name.data(), c.name.data(), std::min<std::size_t>(c.name.size(), COL_NAME_SIZE));
    out.insert(out.end(), name.begin(), name.end());
    PutLE(out, static_cast<std::uint16_t>(c.length), 2);
    // Only the low 16 bits are stored, so 0xFFFE comes back as -2 when the reader takes the offset
    // as signed.
    PutLE(out, static_cast<std::uint16_t>(c.offset), 2);
    PutLE(out, static_cast<std::uint32_t>(c.width), 4);
  }
  return out;
}

long Position(const File& file) { return std::ftell(file.get()); }

// The current layout of the tests: a 16-byte record of three columns.
struct Record {
  std::int32_t id;
  std::int16_t kind;
  std::int16_t angle;
  char name[8];
};
// The fields add up to 4 + 2 + 2 + 8 = 16 with no padding. The offsets in kCurrent and the
// whole-record memcmp checks rely on that.
static_assert(sizeof(Record) == 16, "test record");

// Each row gives name, length, offset and width, and must agree with Record. The row order fixes
// the expected match indexes: 0 for the first row up to 3 for the last.
const STRUCT_FILECOLINFO kCurrent[] = {
    {"编号", 4, 0, 4},
    {"类型", 2, 4, 2},
    {"角度", 2, 6, 2},
    {"名称", 8, 8, 1},
};
const STRUCT_FILECOLBASEINFO kCurrentBase = {16, 4};

// Holds what a read of a stored table yields and frees it at the end of the test. Read must come
// before ReadRecord, which takes the stored size, count and table from here.
class StoredTable {
 public:
  ~StoredTable() { FreeStoredColInfo(&base, &table); }
  int Read(FILE* file) { return RWColInfo(file, 0, &kCurrentBase, kCurrent, &base, &table); }
  int ReadRecord(FILE* file, Record* record) {
    return RWColRecord(file, 0, 16, 4, kCurrent, base.nRecordSize, base.nColCount, table, record);
  }
  // Both members start empty because Read replaces whatever table it finds here.
  STRUCT_FILECOLBASEINFO base{0, 0};
  STRUCT_FILECOLINFO* table = nullptr;
};

// Each field gets a value that no stored record in the cases contains, so a column that was not
// copied can be told from one that was.
Record Defaults() {
  Record r{};
  r.id = -1;
  r.kind = -2;
  r.angle = -3;
  std::strcpy(r.name, "dflt");
  return r;
}

struct MatchCase {
  const char* label;
  int storedSize;
  std::vector<Column> stored;
  Bytes record;          // the stored record's bytes
  std::int32_t id;       // expected after reading
  std::int16_t kind;
  std::int16_t angle;
  std::string name;
};
void PrintTo(const MatchCase& c, std::ostream* os) { *os << c.label; }


// Takes ints so that numbers and characters can be mixed in one list; each is narrowed to a byte.
Bytes Raw(std::initializer_list<int> bytes) { return Bytes(bytes.begin(), bytes.end()); }

class ColRecordMatchTest : public ::testing::TestWithParam<MatchCase> {};

TEST_P(ColRecordMatchTest, CopiesMatchedColumnsAndConsumesTheStoredSize) {
  const MatchCase& c = GetParam();
  Bytes file = TableBytes(c.storedSize, c.stored);
  // A miscounted case would put the marker byte at the wrong place and blame the reader for it.
  ASSERT_EQ(c.record.size(), static_cast<std::size_t>(c.storedSize));
  file.insert(file.end(), c.record.begin(), c.record.end());
  file.push_back(0xAB);  // the next thing in the file
  File f = FileWith(file);

  StoredTable stored;
  ASSERT_EQ(stored.Read(f.get()), 1);
  Record record = Defaults();
  ASSERT_EQ(stored.ReadRecord(f.get(), &record), 1);
  EXPECT_EQ(std::fgetc(f.get()), 0xAB) << "exactly the stored size is consumed";
  EXPECT_EQ(record.id, c.id);
  EXPECT_EQ(record.kind, c.kind);
  EXPECT_EQ(record.angle, c.angle);
  EXPECT_EQ(std::string(record.name), c.name);
}

// A column is copied only if name and length agree and it lies inside its record. In "moved
// column" the id is taken from stored offset 8 and gives 9. In "resized column" the stored length
// 4 meets a current length of 2, so the angle stays -3. The name at offset 4 with length 8 would
// end at 12 in an 8-byte record and is skipped. The cases with neighbours check that copying
// adjacent columns as one run changes nothing: in the last one kind is first 2, then 9 from offset
// 8, because stored order decides.
INSTANTIATE_TEST_SUITE_P(
    Layouts, ColRecordMatchTest,
    ::testing::Values(
        MatchCase{"same layout", 16,
                  {{"编号", 4, 0, 4}, {"类型", 2, 4, 2}, {"角度", 2, 6, 2}, {"名称", 8, 8, 1}},
                  Raw({7, 0, 0, 0, 5, 0, 90, 0, 'a', 'b', 0, 0, 0, 0, 0, 0}), 7, 5, 90, "ab"},
        MatchCase{"moved column", 16,
                  {{"名称", 8, 0, 1}, {"编号", 4, 8, 4}, {"类型", 2, 12, 2}, {"角度", 2, 14, 2}},
                  Raw({'x', 'y', 'z', 0, 0, 0, 0, 0, 9, 0, 0, 0, 3, 0, 45, 0}), 9, 3, 45, "xyz"},
        MatchCase{"added column keeps its default", 8,
                  {{"编号", 4, 0, 4}, {"类型", 2, 4, 2}},
                  Raw({1, 0, 0, 0, 2, 0, 0, 0}), 1, 2, -3, "dflt"},
        MatchCase{"resized column is skipped", 12,
                  {{"编号", 4, 0, 4}, {"角度", 4, 4, 4}, {"类型", 2, 8, 2}},
                  Raw({1, 0, 0, 0, 99, 0, 0, 0, 4, 0, 0, 0}), 1, 4, -3, "dflt"},
        MatchCase{"unknown column skipped but consumed", 12,
                  {{"编号", 4, 0, 4}, {"旧字段", 6, 4, 1}, {"类型", 2, 10, 2}},
                  Raw({1, 0, 0, 0, 'o', 'l', 'd', 0, 0, 0, 6, 0}), 1, 6, -3, "dflt"},
        MatchCase{"stored record longer", 24,
                  {{"编号", 4, 0, 4}, {"角度", 2, 20, 2}},
                  Raw({2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 30, 0, 0, 0}), 2, -2, 30, "dflt"},
        MatchCase{"stored record shorter", 4, {{"编号", 4, 0, 4}}, Raw({3, 0, 0, 0}), 3, -2, -3, "dflt"},
        MatchCase{"two stored columns for one current column: the later wins", 8,
                  {{"编号", 4, 0, 4}, {"编号", 4, 4, 4}},
                  Raw({1, 0, 0, 0, 2, 0, 0, 0}), 2, -2, -3, "dflt"},
        MatchCase{"stored column reaching past its record is skipped", 8,
                  {{"编号", 4, 0, 4}, {"名称", 8, 4, 1}},
                  Raw({5, 0, 0, 0, 'n', 'o', 0, 0}), 5, -2, -3, "dflt"},
        MatchCase{"stored column at a negative offset is skipped", 8,
                  {{"编号", 4, 0, 4}, {"类型", 2, 0xFFFE, 2}},
                  Raw({5, 0, 0, 0, 0, 0, 0, 0}), 5, -2, -3, "dflt"},
        MatchCase{"neighbours in both records moved together", 16,
                  {{"类型", 2, 0, 2}, {"角度", 2, 2, 2}, {"名称", 8, 4, 1}, {"编号", 4, 12, 4}},
                  Raw({6, 0, 60, 0, 'r', 'u', 'n', 0, 0, 0, 0, 0, 8, 0, 0, 0}), 8, 6, 60, "run"},
        MatchCase{"neighbours in the stored record that are apart in the current one", 8,
                  {{"编号", 4, 0, 4}, {"角度", 2, 4, 2}, {"类型", 2, 6, 2}},
                  Raw({4, 0, 0, 0, 30, 0, 2, 0}), 4, 2, 30, "dflt"},
        MatchCase{"a skipped column between neighbours of the current record", 12,
                  {{"编号", 4, 0, 4}, {"类型", 4, 4, 4}, {"角度", 2, 8, 2}, {"类型", 2, 10, 2}},
                  Raw({3, 0, 0, 0, 99, 0, 0, 0, 15, 0, 7, 0}), 3, 7, 15, "dflt"},
        MatchCase{"a later stored column overwrites part of a run", 10,
                  {{"编号", 4, 0, 4}, {"类型", 2, 4, 2}, {"角度", 2, 6, 2}, {"类型", 2, 8, 2}},
                  Raw({1, 0, 0, 0, 2, 0, 3, 0, 9, 0}), 1, 9, 3, "dflt"}),
    [](const ::testing::TestParamInfo<MatchCase>& info) { return "case" + std::to_string(info.index); });

// A stored column has a single match index, so it can feed one current column only. The first of
// two equal names takes it, and the second keeps its -1.
TEST(ColRecordMatchTest, EqualCurrentColumnsOnlyTheFirstIsFilled) {
  const STRUCT_FILECOLINFO current[] = {{"值", 4, 0, 4}, {"值", 4, 4, 4}};
  const STRUCT_FILECOLBASEINFO base = {8, 2};
  Bytes file = TableBytes(4, {{"值", 4, 0, 4}});
  PutLE(file, 77, 4);
  File f = FileWith(file);
  STRUCT_FILECOLBASEINFO stored{};
  STRUCT_FILECOLINFO* table = nullptr;
  ASSERT_EQ(RWColInfo(f.get(), 0, &base, current, &stored, &table), 1);
  EXPECT_EQ(table[0].nMatchIndex, 0);
  std::int32_t values[2] = {-1, -1};
  ASSERT_EQ(RWColRecord(f.get(), 0, 8, 2, current, stored.nRecordSize, stored.nColCount, table, values), 1);
  EXPECT_EQ(values[0], 77);
  EXPECT_EQ(values[1], -1);
  FreeStoredColInfo(&stored, &table);
}

TEST(ColRecordMatchTest, CurrentColumnBeyondItsRecordIsNeverFilled) {
  // The column would end at 6 + 4 = 10 in an 8-byte record, so the fault lies in the current
  // table, not the stored one. The table is not const because CopyByColInfo writes the match index
  // into it; it starts at 0 here and must end at -1.
  STRUCT_FILECOLINFO working[] = {{"值", 4, 6, 4}};
  const STRUCT_FILECOLINFO stored[] = {{"值", 4, 0, 4, 0}};
  const unsigned char storedRecord[4] = {1, 2, 3, 4};
  unsigned char record[8] = {};
  CopyByColInfo(record, working, 8, 1, storedRecord, stored, 4, 1);
  EXPECT_EQ(std::memcmp(record, "\0\0\0\0\0\0\0\0", 8), 0);
  EXPECT_EQ(working[0].nMatchIndex, -1);
}

TEST(ColRecordTest, WriteThenReadGivesTheSameBytesAndLeavesTheRecordAlone) {
  // The initializer fills the rest of the name with zeros, so all 16 bytes are defined for the
  // comparisons below.
  Record written = {0x01020304, -7, 359, "名字"};
  const Record before = written;
  File f(std::tmpfile());
  const STRUCT_FILECOLBASEINFO base = kCurrentBase;
  STRUCT_FILECOLBASEINFO unused{};
  STRUCT_FILECOLINFO* none = nullptr;
  ASSERT_EQ(RWColInfo(f.get(), 1, &base, kCurrent, &unused, &none), 1);
  // Writing uses the current layout alone, which is why the stored size, count and table are
  // passed as zeros and null.
  ASSERT_EQ(RWColRecord(f.get(), 1, 16, 4, kCurrent, 0, 0, nullptr, &written), 1);
  // A write that converted the byte order in place and did not undo it would show up here.
  EXPECT_EQ(std::memcmp(&written, &before, sizeof written), 0);
  // Base info, four descriptors and the record: 8 + 192 + 16 = 216 bytes.
  EXPECT_EQ(Position(f), 8 + 4 * 48 + 16);

  std::rewind(f.get());
  StoredTable stored;
  ASSERT_EQ(stored.Read(f.get()), 1);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(stored.table[i].nMatchIndex, i);
  Record read = Defaults();
  ASSERT_EQ(stored.ReadRecord(f.get(), &read), 1);
  EXPECT_EQ(std::memcmp(&read, &written, sizeof read), 0);
}

// The missing table is noticed before the file is touched, so the position stays at 0 although the
// stored count is given as 1.
TEST(ColRecordTest, NoStoredTableReadsNothing) {
  File f = FileWith(Raw({1, 2, 3, 4}));
  Record record = Defaults();
  EXPECT_EQ(RWColRecord(f.get(), 0, 16, 4, kCurrent, 4, 1, nullptr, &record), 0);
  EXPECT_EQ(Position(f), 0);
  EXPECT_EQ(vectalo::LastRecordFault(), vectalo::RecordFault::kNoStoredTable);
}

// The 8 bytes of base info are consumed, yet the result is 0 and the stored size of 16 is dropped
// with the count. A class entry without columns differs: RWClassVersionInfo accepts it.
TEST(ColRecordTest, StoredCountZeroReadsNoDescriptors) {
  File f = FileWith(TableBytes(16, {}, 0));
  StoredTable stored;
  EXPECT_EQ(stored.Read(f.get()), 0);
  EXPECT_EQ(Position(f), 8);
  EXPECT_EQ(stored.table, nullptr);
  EXPECT_EQ(stored.base.nColCount, 0);
  EXPECT_EQ(stored.base.nRecordSize, 0);
}

struct CraftedTable {
  const char* label;
  Bytes bytes;
  vectalo::RecordFault fault;
};
void PrintTo(const CraftedTable& c, std::ostream* os) { *os << c.label; }


class ColRecordCraftedTableTest : public ::testing::TestWithParam<CraftedTable> {};

TEST_P(ColRecordCraftedTableTest, RefusedWithoutAllocatingOrKeepingATable) {
  File f = FileWith(GetParam().bytes);
  StoredTable stored;
  // Reset here so that a fault left by an earlier test cannot pass for the expected one.
  vectalo::ClearRecordFault();
  EXPECT_EQ(stored.Read(f.get()), 0);
  EXPECT_EQ(stored.table, nullptr);
  EXPECT_EQ(stored.base.nColCount, 0);
  EXPECT_EQ(vectalo::LastRecordFault(), GetParam().fault) << vectalo::LastRecordFaultText();
}

// The first count, 0x40000000, times 48 bytes is a multiple of 2^32 and would wrap to 0 in 32
// bits, so the count has to be bounded before any multiplication of that width. A count of 3 needs
// 144 bytes where 48 follow. Counts and sizes are refused as out of range, while base info that
// ends after 3 of its 8 bytes is a short read.
INSTANTIATE_TEST_SUITE_P(
    Tables, ColRecordCraftedTableTest,
    ::testing::Values(
        CraftedTable{"absurd count", TableBytes(16, {{"编号", 4, 0, 4}}, 0x40000000),
                     vectalo::RecordFault::kCountOutOfRange},
        CraftedTable{"more columns than the file holds", TableBytes(16, {{"编号", 4, 0, 4}}, 3),
                     vectalo::RecordFault::kCountOutOfRange},
        CraftedTable{"negative record size", TableBytes(-5, {{"编号", 4, 0, 4}}),
                     vectalo::RecordFault::kSizeOutOfRange},
        CraftedTable{"absurd record size", TableBytes(0x7FFFFFFF, {{"编号", 4, 0, 4}}),
                     vectalo::RecordFault::kSizeOutOfRange},
        CraftedTable{"base info cut short", Raw({16, 0, 0}), vectalo::RecordFault::kShortRead}));

TEST(ColRecordCraftedTest, RecordCutShortFails) {
  Bytes file = TableBytes(16, {{"编号", 4, 0, 4}});
  PutLE(file, 5, 4);  // 4 of 16 bytes
  File f = FileWith(file);
  StoredTable stored;
  ASSERT_EQ(stored.Read(f.get()), 1);
  Record record = Defaults();
  EXPECT_EQ(stored.ReadRecord(f.get(), &record), 0);
  EXPECT_EQ(record.id, -1) << "nothing is copied from a partial record";
  // The file can tell that only 4 bytes remain, so the size of 16 is refused before reading. The
  // same bytes in a pipe give kShortRead instead.
  EXPECT_EQ(vectalo::LastRecordFault(), vectalo::RecordFault::kSizeOutOfRange);
}

// Records of every size up to the maximum are read whole and bounded by what the file holds.
TEST(ColRecordCraftedTest, LargeStoredRecordsAreReadAndBoundedLikeSmallOnes) {
  for (const int size : {2048, 2049, 5000, vectalo::kMaxStoredRecordSize}) {
    SCOPED_TRACE(size);
    for (const bool whole : {true, false}) {
      const int offset = std::min(size - 4, 30000);  // offsets are 16-bit signed
      // For the smaller sizes the column occupies the last four bytes of the record: at size 2048
      // its offset is 2044. The copy therefore has to reach the very end.
      Bytes file = TableBytes(size, {{"编号", 4, offset, 4}});
      Bytes record(static_cast<std::size_t>(size), 0);
      // The low byte comes first in the file, so this alone makes the id 42.
      record[offset] = 42;
      // The second pass leaves out just the last byte, the smallest shortage there can be, and the
      // id must then keep its default of -1.
      file.insert(file.end(), record.begin(), record.begin() + (whole ? size : size - 1));
      File f = FileWith(file);
      StoredTable stored;
      ASSERT_EQ(stored.Read(f.get()), 1);
      Record read = Defaults();
      vectalo::ClearRecordFault();
      EXPECT_EQ(stored.ReadRecord(f.get(), &read), whole ? 1 : 0);
      EXPECT_EQ(read.id, whole ? 42 : -1);
      EXPECT_EQ(vectalo::LastRecordFault(), whole ? vectalo::RecordFault::kNone : vectalo::RecordFault::kSizeOutOfRange);
    }
  }
}

// A stream that cannot tell its end (a pipe) finds a short record when it reads it.
TEST(ColRecordCraftedTest, RecordCutShortInAPipeIsAShortRead) {
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  Bytes bytes = TableBytes(16, {{"编号", 4, 0, 4}});
  PutLE(bytes, 5, 4);  // 4 of 16 bytes
  // All 60 bytes are written before anything reads them. That works in a single thread because so
  // little fits in the pipe's buffer.
  ASSERT_EQ(write(fds[1], bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  // With the write end closed the reader meets the end of the stream; left open, it would wait for
  // more data.
  close(fds[1]);
  File f(fdopen(fds[0], "rb"));
  StoredTable stored;
  ASSERT_EQ(stored.Read(f.get()), 1);
  Record record = Defaults();
  EXPECT_EQ(stored.ReadRecord(f.get(), &record), 0);
  EXPECT_EQ(record.id, -1);
  EXPECT_EQ(vectalo::LastRecordFault(), vectalo::RecordFault::kShortRead);
}

TEST(ColRecordCraftedTest, NameFillingItsWholeFieldMatchesNothingAndIsTerminated) {
  // 40 characters fill the name field completely, so the file holds no terminator. The reader has
  // to set one in the last place, which leaves 39 characters; otherwise strlen would run on past
  // the name.
  const std::string longName(40, 'N');
  Bytes file = TableBytes(4, {{longName, 4, 0, 4}});
  PutLE(file, 5, 4);
  File f = FileWith(file);
  StoredTable stored;
  ASSERT_EQ(stored.Read(f.get()), 1);
  EXPECT_EQ(stored.table[0].nMatchIndex, -1);
  EXPECT_EQ(std::strlen(stored.table[0].szColName), 39u);
}

// The second table begins right where the first ends, so the first Read must consume exactly 8 +
// 48 bytes.
TEST(ColRecordCraftedTest, ReadingASecondTableReplacesTheFirst) {
  Bytes file = TableBytes(4, {{"编号", 4, 0, 4}});
  const Bytes second = TableBytes(2, {{"类型", 2, 0, 2}});
  file.insert(file.end(), second.begin(), second.end());
  File f = FileWith(file);
  StoredTable stored;
  ASSERT_EQ(stored.Read(f.get()), 1);
  ASSERT_EQ(stored.Read(f.get()), 1);  // the sanitizer sees a leak if the first is kept
  EXPECT_EQ(stored.base.nRecordSize, 2);
  // The match index refers to the current layout, where this column is the second, although it is
  // the only one stored.
  EXPECT_EQ(stored.table[0].nMatchIndex, 1);
}

// A pipe cannot tell what it holds: only the maxima bound what is read, and skipping reads through.
TEST(RecordReaderTest, StreamsThatCannotSeekAreBoundedByTheMaxima) {
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  Bytes bytes = TableBytes(16, {{"编号", 4, 0, 4}});
  PutLE(bytes, 0x7FFFFFF0u, 4);
  ASSERT_EQ(write(fds[1], bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  close(fds[1]);
  File f(fdopen(fds[0], "rb"));
  vectalo::RecordReader reader(f.get());
  // -1 means that the amount left is unknown, not that nothing is left.
  EXPECT_EQ(reader.Remaining(), -1);
  // Passes over the base info and one descriptor, 56 bytes, to reach the length that follows.
  ASSERT_TRUE(reader.Skip(8 + 48, "table"));
  std::uint32_t length = 0;
  ASSERT_TRUE(reader.ReadUInt32(length, "length"));
  // With the remaining size unknown, the maximum passed in is the only limit that can refuse
  // 0x7FFFFFF0.
  EXPECT_FALSE(reader.CheckLength(length, vectalo::kMaxStoredTextBytes, "script"));
  EXPECT_EQ(vectalo::LastRecordFault(), vectalo::RecordFault::kSizeOutOfRange);
  // The length was the last thing in the pipe, so even a single byte more is a short read.
  EXPECT_FALSE(reader.Read(&length, 1, "past the end"));
  EXPECT_EQ(vectalo::LastRecordFault(), vectalo::RecordFault::kShortRead);
}

TEST(ColRecordByteOrderTest, LittleEndianHostKeepsFileBytesAndReverseBytesReverses) {
  // The rest holds on a little-endian host only. There the Swap functions leave values as they
  // are, since file and host order agree, while ReverseBytes turns the bytes round on any host.
  ASSERT_FALSE(IsBigEndianHost());
  double d = 1.5;
  SwapDouble(&d);
  EXPECT_EQ(d, 1.5);
  FRECT r = {1, 2, 3, 4};
  SwapFRect(&r);
  EXPECT_EQ(r.bottom, 4);
  unsigned char bytes[4] = {1, 2, 3, 4};
  ReverseBytes(bytes, 4);
  EXPECT_EQ(bytes[0], 4);
  EXPECT_EQ(bytes[3], 1);
}

}  // namespace
