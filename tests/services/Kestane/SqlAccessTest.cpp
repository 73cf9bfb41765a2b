// Selects: equality conditions, typed access in selection order, the view "TRAIN" over "ats".
#include "KestaneFixture.h"

namespace {

using KestaneSqlAccess = KestaneTest;

// Column indexes follow the SelectCol calls: 0 is TagType, 1 is DevCode and 2 is Orientation. The
// getters take the row first, then the column.
TEST_F(KestaneSqlAccess, SelectsColumnsInTheirOrderWithTypedAccess) {
  CRdbSqlAccess sql;
  sql.OptTbl("tagged");
  sql.SelectCol("TagType");
  sql.SelectCol("DevCode");
  sql.SelectCol("Orientation");
  sql.SetUserPwd("guest", kReaderPassword);
  ASSERT_EQ(RDB_OK, sql.ExecSelect());
  ASSERT_EQ(3, sql.GetRcdCount());
  EXPECT_EQ(3, sql.GetColCount());
  EXPECT_EQ(2u, sql.GetUIntVal(0, 0));
  EXPECT_STREQ("DEV0001", sql.GetString(0, 1));
  EXPECT_EQ(1u, sql.GetUIntVal(0, 2));
  EXPECT_EQ(3, sql.GetIntVal(1, 0));
  // The same cell is read as a number and as text: the getters convert, and a whole value is
  // written without decimals.
  EXPECT_EQ(4.0f, sql.GetFloatVal(2, 2));
  EXPECT_STREQ("4", sql.GetString(2, 2));
  // Outside the result: empty text and 0, never a crash.
  EXPECT_STREQ("", sql.GetString(3, 0));
  // Rows and columns both run from 0 to 2 here, so column 3 and row -1 each lie one step outside.
  EXPECT_EQ(0, sql.GetIntVal(0, 3));
  EXPECT_EQ(0, sql.GetIntVal(-1, 0));
}

// One equality select and the rows it must give. The value is text whatever the column's type, as
// SetCond takes it.
struct Condition {
  const char* name;
  const char* table;
  const char* column;
  const char* value;
  std::vector<std::string> keys;  // expected rows, by key
};

// KestaneTest supplies the database and WithParamInterface the parameter; TestWithParam would
// bring in a second Test base.
class KestaneSqlEquality : public KestaneTest, public ::testing::WithParamInterface<Condition> {};

TEST_P(KestaneSqlEquality, SelectsTheMatchingRowsInRecordOrder) {
  const Condition& c = GetParam();
  CRdbSqlAccess sql;
  sql.OptTbl(c.table);
  // Only the key column is selected, so column 0 of each row identifies the record; tagged is
  // keyed by TagNo, the other tables used here by PointCode.
  sql.SelectCol(std::string(c.table) == "tagged" ? "TagNo" : "PointCode");
  ASSERT_EQ(RDB_OK, sql.SetCond(c.column, RDB_COND_EQUAL, c.value, 0, 0));
  sql.SetUserPwd("guest", kReaderPassword);
  ASSERT_EQ(RDB_OK, sql.ExecSelect());
  std::vector<std::string> keys;
  for (int row = 0; row < sql.GetRcdCount(); ++row) keys.push_back(sql.GetString(row, 0));
  // Comparing whole vectors checks the count and the order as well as the keys. An empty list
  // means the select must succeed and find nothing, not fail.
  EXPECT_EQ(c.keys, keys);
}

// Numeric columns are compared as numbers, so "2.0" finds the integer 2, while "abc" matches no
// row instead of counting as 0 or failing the select. Text must match in full: "YX" is only the
// start of YX0002 and finds nothing.
INSTANTIATE_TEST_SUITE_P(Kestane, KestaneSqlEquality,
    ::testing::Values(Condition{"TextKey", "digital", "PointCode", "YX0002", {"YX0002"}},
                      Condition{"TextOtherColumn", "tagged", "DevCode", "DEV0002", {"T2", "T3"}},
                      Condition{"Integer", "tagged", "TagType", "2", {"T1", "T3"}},
                      Condition{"IntegerWrittenAsReal", "tagged", "TagType", "2.0", {"T1", "T3"}},
                      Condition{"Float", "analog", "Value", "20.25", {"YC0002"}},
                      Condition{"NoNumberMatchesNothing", "analog", "Value", "abc", {}},
                      Condition{"NoMatch", "digital", "PointCode", "YX", {}}),
    [](const ::testing::TestParamInfo<Condition>& info) { return info.param.name; });

// Writes through a record of ats and reads the values back by selecting from TRAIN, which shows
// that both names reach the same storage.
TEST_F(KestaneSqlAccess, TheTrainViewShowsTheRecordsOfAts) {
  CRdbKeyTable ats;
  ASSERT_EQ(RDB_OK, ats.Login("sa", kWriterPassword));
  ASSERT_EQ(RDB_OK, ats.OpenTableByName("ats", 0));
  // GetRcdByKey gives the address of the record itself, so the assignments below take effect
  // without any update call.
  auto* record = static_cast<AtsRecord*>(ats.GetRcdByKey("07", nullptr));
  ASSERT_NE(nullptr, record);
  record->ParentEdge = 12;
  record->Offset = 3.5f;
  // The view shows this member under the column name Status, which is read back below as column 4.
  record->State = 2;
  record->HeadCode = 9;

  CRdbSqlAccess sql;
  sql.OptTbl("TRAIN");
  for (const char* column : {"TrainNo", "TrainID", "ParentEdge", "Offset", "Status", "HeadCode"}) sql.SelectCol(column);
  sql.SetCond("TrainNo", RDB_COND_EQUAL, "07", 0, 0);
  sql.SetUserPwd("guest", kReaderPassword);
  ASSERT_EQ(RDB_OK, sql.ExecSelect());
  ASSERT_EQ(1, sql.GetRcdCount());
  EXPECT_STREQ("07", sql.GetString(0, 0));
  // TrainID is not assigned in this test, so 1307 is what the record already held: the writes
  // beside it left it alone.
  EXPECT_EQ(1307u, sql.GetUIntVal(0, 1));
  EXPECT_EQ(12, sql.GetIntVal(0, 2));
  EXPECT_EQ(3.5f, sql.GetFloatVal(0, 3));
  EXPECT_EQ(2, sql.GetIntVal(0, 4));
  EXPECT_EQ(9, sql.GetIntVal(0, 5));
}

// Each case spoils one part of a select that would otherwise be accepted, so the expected code can
// be tied to that part.
struct BadSelect {
  const char* name;
  const char* user;
  const char* password;
  const char* table;
  const char* column;
  int op;
  int expected;
};

class KestaneBadSelect : public KestaneTest, public ::testing::WithParamInterface<BadSelect> {};

TEST_P(KestaneBadSelect, FailsWithItsCodeAndNoRows) {
  const BadSelect& c = GetParam();
  CRdbSqlAccess sql;
  sql.OptTbl(c.table);
  sql.SelectCol(c.column);
  // The result is not checked here because the test is about the code ExecSelect returns, also for
  // an operator that is not supported.
  sql.SetCond("PointCode", c.op, "YX0001", 0, 0);
  sql.SetUserPwd(c.user, c.password);
  EXPECT_EQ(c.expected, sql.ExecSelect());
  // A failed select must leave no rows, so a caller that only loops over GetRcdCount does nothing.
  EXPECT_EQ(0, sql.GetRcdCount());
}

// "digitals" and "Val" come close to the real names digital and Value, so a lookup that accepted a
// prefix would be caught.
INSTANTIATE_TEST_SUITE_P(Kestane, KestaneBadSelect,
    ::testing::Values(BadSelect{"WrongPassword", "guest", "x", "digital", "Value", RDB_COND_EQUAL, RDB_ERR_LOGIN},
                      BadSelect{"UnknownTable", "guest", kReaderPassword, "digitals", "Value", RDB_COND_EQUAL, RDB_ERR_TABLE},
                      BadSelect{"UnknownColumn", "guest", kReaderPassword, "digital", "Val", RDB_COND_EQUAL, RDB_ERR_COLUMN},
                      BadSelect{"UnsupportedOperator", "guest", kReaderPassword, "digital", "Value", 11, RDB_ERR_PARAM}),
    [](const ::testing::TestParamInfo<BadSelect>& info) { return info.param.name; });

}  // namespace
