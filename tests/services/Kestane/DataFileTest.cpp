// Loading and dumping records as comma-separated text.
#include "Csv.h"
#include "KestaneFixture.h"

namespace {

// Checks the CSV reader and writer on their own, then whole tables through them. The round trip
// changes a record in place, dumps it, wipes it and loads the dump back. The parameterised test
// feeds one faulty file per case and compares dumps taken before and after. Both table tests lean
// on the records that KestaneTest loads before each test.
TEST(KestaneCsv, QuotedFieldsHoldCommasQuotesAndLineBreaks) {
  std::vector<kestane::CsvRow> rows;
  std::string error;
  ASSERT_TRUE(kestane::ParseCsv("a,b\r\n\"x,1\",\"say \"\"hi\"\"\nthere\"\r\n\r\nlast,\n", rows, error)) << error;
  ASSERT_EQ(3u, rows.size());
  EXPECT_EQ((std::vector<std::string>{"x,1", "say \"hi\"\nthere"}), rows[1].fields);
  EXPECT_EQ((std::vector<std::string>{"last", ""}), rows[2].fields);
  EXPECT_EQ(5u, rows[2].line);
  EXPECT_FALSE(kestane::ParseCsv("a\n\"open\n", rows, error));
  EXPECT_NE(std::string::npos, error.find("line 2"));
  EXPECT_EQ("\"a,\"\"b\"\"\"", kestane::CsvField("a,\"b\""));
}

TEST_F(KestaneTest, ADumpLoadsBackToTheSameRecords) {
  CRdbKeyTable ats;
  ASSERT_EQ(RDB_OK, ats.Login("sa", kWriterPassword));
  ASSERT_EQ(RDB_OK, ats.OpenTableByName("ats", 0));
  auto* record = static_cast<AtsRecord*>(ats.GetRcdByKey("00", nullptr));
  ASSERT_NE(nullptr, record);
  std::snprintf(record->text, sizeof record->text, "TrainID=%d\nDir=%d\n\"q\",x\n", 1300, 1);
  record->Offset = 1.25f;
  std::string dump = Dump("ats");
  std::memset(record->text, 0, sizeof record->text);
  record->Offset = 0;
  // Proves that the wipe shows in a dump; otherwise the last comparison would pass even if the
  // load did nothing.
  ASSERT_NE(dump, Dump("ats"));
  std::string message;
  size_t rows = 0;
  ASSERT_EQ(RDB_OK, rdb::LoadTable("ats", dump, rows, message)) << message;
  EXPECT_EQ(3u, rows);
  EXPECT_EQ(dump, Dump("ats"));
}

struct BadData {
  const char* name;
  const char* table;
  const char* csv;
  int expected;
  const char* where;  // part of the message
};

class KestaneBadDataFile : public KestaneTest, public ::testing::WithParamInterface<BadData> {};

// In the later-row cases YC0001,2 is valid and differs from the stored 10.5, so a load that wrote
// rows as it went would show in the second dump.
TEST_P(KestaneBadDataFile, ChangesNothing) {
  const BadData& c = GetParam();
  std::string before = Dump(c.table);
  std::string message;
  size_t rows = 0;
  EXPECT_EQ(c.expected, rdb::LoadTable(c.table, c.csv, rows, message));
  EXPECT_NE(std::string::npos, message.find(c.where)) << message;
  EXPECT_EQ(before, Dump(c.table));
}

INSTANTIATE_TEST_SUITE_P(Kestane, KestaneBadDataFile,
    ::testing::Values(
        BadData{"UnknownColumn", "analog", "PointCode,Valu\r\nYC0001,1\r\n", RDB_ERR_COLUMN, "line 1"},
        BadData{"NoKeyColumn", "analog", "Value\r\n1\r\n", RDB_ERR_COLUMN, "key column"},
        BadData{"BadNumberOnALaterRow", "analog", "PointCode,Value\r\nYC0001,2\r\nYC0002,zwei\r\n", RDB_ERR_TYPE,
                "line 3"},
        BadData{"WrongFieldCount", "analog", "PointCode,Value\r\nYC0001,2\r\nYC0002\r\n", RDB_ERR_PARAM, "line 3"},
        BadData{"OverlongKey", "analog", "PointCode,Value\r\nYC0001YC0001YC0001YC0001YC,2\r\n", RDB_ERR_KEY, "line 2"},
        BadData{"OverlongText", "dacdevice",
                "DevCode,DeviceDesc\r\nDEV0001,ok\r\nDEV0002,"
                "0123456789012345678901234567890123456789012345678901234567890123\r\n",
                RDB_ERR_TOO_LONG, "line 3"}),
    [](const ::testing::TestParamInfo<BadData>& info) { return info.param.name; });

}  // namespace
