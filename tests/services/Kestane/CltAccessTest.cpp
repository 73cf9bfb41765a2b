// Reading fields and writing batches through CRdbCltAccess, and what bad input leaves behind.
#include "KestaneFixture.h"

namespace {

using KestaneClientAccess = KestaneTest;

TEST_F(KestaneClientAccess, ReadsSeveralUnitsInTheirOwnTypes) {
  CRdbCltAccess access;
  access.SetUserPwd("guest", kReaderPassword);
  SRDB_PARAINFO units[] = {Unit("analog", "YC0002", "Value"), Unit("digital", "YX0002", "Tag"),
                           Unit("dacdevice", "DEV0001", "DeviceDesc"), Unit("analog", "NOPE", "Value")};
  // The result is the number of units that were read, 3 of the 4 asked for. The unknown point does
  // not fail the call, and its error stays at its own index.
  ASSERT_EQ(3, access.SendGetDataPara(4, units, 0));
  SREALDB_VAR value;
  ASSERT_EQ(RDB_OK, access.GetVal(0, value));
  EXPECT_EQ(RDB_TYPE_FLOAT, value.type);
  EXPECT_FLOAT_EQ(20.25f, value.value.fVal);
  ASSERT_EQ(RDB_OK, access.GetVal(1, value));
  EXPECT_EQ(RDB_TYPE_STATE, value.type);
  EXPECT_EQ(1, value.value.cVal);
  ASSERT_EQ(RDB_OK, access.GetVal(2, value));
  EXPECT_EQ(RDB_TYPE_STRING, value.type);
  EXPECT_STREQ("母联开关", value.value.strVal);
  // Index 3 was asked for and not found, so it gives the key error; index 4 lies past the units of
  // the request and gives RDB_ERR_PARAM.
  EXPECT_EQ(RDB_ERR_KEY, access.GetVal(3, value));
  EXPECT_EQ(RDB_ERR_PARAM, access.GetVal(4, value));
  float asFloat = 0;
  // Unit 1 holds a state byte, so this getter converts by the stored type: the byte 1 becomes 1.0.
  ASSERT_EQ(RDB_OK, access.GetFloatVal(1, asFloat));
  EXPECT_EQ(1.0f, asFloat);
}

TEST_F(KestaneClientAccess, BatchWritesIntegersToDigitalAndFloatsElsewhere) {
  CRdbCltAccess access;
  access.SetUserPwd("sa", kWriterPassword);
  // UpdateInit starts a batch, UpdateData adds to it and UpdateExec sends it. The second batch
  // below starts with UpdateInit again.
  ASSERT_EQ(RDB_OK, access.UpdateInit());
  int three = 3, minusOne = -1;
  float f37 = 3.7f, fm15 = -1.5f;
  EXPECT_EQ(RDB_OK, access.UpdateData("digital", "YX0001", "Value", RDB_TYPE_INT, &three));
  // The table name in capitals, and the column name in small letters two lines on, show that case
  // does not matter for either.
  EXPECT_EQ(RDB_OK, access.UpdateData("DIGITAL", "YX0002", "Value", RDB_TYPE_INT, &minusOne));
  EXPECT_EQ(RDB_OK, access.UpdateData("analog", "YC0001", "Value", RDB_TYPE_FLOAT, &f37));
  EXPECT_EQ(RDB_OK, access.UpdateData("analog", "YC0002", "value", RDB_TYPE_FLOAT, &fm15));
  // Nothing is visible before the batch is sent.
  EXPECT_EQ("10.500", Read("analog", "YC0001", "Value"));
  ASSERT_EQ(RDB_OK, access.UpdateExec(0));
  EXPECT_EQ("3.000", Read("digital", "YX0001", "Value"));
  EXPECT_EQ("-1.000", Read("digital", "YX0002", "Value"));
  EXPECT_EQ("3.700", Read("analog", "YC0001", "Value"));
  EXPECT_EQ("-1.500", Read("analog", "YC0002", "Value"));
  // A float given for an integer column is cut toward zero.
  ASSERT_EQ(RDB_OK, access.UpdateInit());
  // fm15 is -1.5, so cutting gives -1 where rounding down would give -2.
  ASSERT_EQ(RDB_OK, access.UpdateData("digital", "YX0001", "Value", RDB_TYPE_FLOAT, &fm15));
  ASSERT_EQ(RDB_OK, access.UpdateExec(0));
  EXPECT_EQ("-1.000", Read("digital", "YX0001", "Value"));
}

// One refused write. The name becomes the name of the test, and expected is the code that
// UpdateData has to return.
struct BadWrite {
  const char* name;
  const char* user;
  const char* password;
  const char* table;
  const char* code;
  const char* column;
  int type;
  const char* text;  // the value as text (type 10) or a number for numeric types
  int expected;
};

class KestaneBadWrite : public KestaneTest, public ::testing::WithParamInterface<BadWrite> {};

TEST_P(KestaneBadWrite, GivesItsCodeAndChangesNothing) {
  const BadWrite& c = GetParam();
  // Covers the three tables that the valid table names in the rows belong to, so a write that
  // lands in the wrong row or column shows up too.
  std::string before = Dump("analog") + Dump("dacdevice") + Dump("digital");
  CRdbCltAccess access;
  access.SetUserPwd(c.user, c.password);
  // The result is not asserted, because the rows with a bad log-in pass through here as well; the
  // code is expected from UpdateData.
  access.UpdateInit();
  int result = RDB_OK;
  if (c.type == RDB_TYPE_STRING) {
    result = access.UpdateData(c.table, c.code, c.column, c.type, c.text);
  } else if (c.type == RDB_TYPE_FLOAT) {
    float number = std::strtof(c.text, nullptr);
    result = access.UpdateData(c.table, c.code, c.column, c.type, &number);
  } else {
    // The unknown type 7 also ends up here, so UpdateData gets a pointer to a real int even for a
    // type it must refuse.
    int number = std::atoi(c.text);
    result = access.UpdateData(c.table, c.code, c.column, c.type, &number);
  }
  EXPECT_EQ(c.expected, result);
  EXPECT_EQ(RDB_OK, access.UpdateExec(0));  // the refused item was never added
  EXPECT_EQ(before, Dump("analog") + Dump("dacdevice") + Dump("digital"));
}

// One byte more than fits, the smallest overlong text. The rows keep only its c_str() pointer, so
// the string has to live as long as the tests run; a temporary would leave them dangling.
const std::string kLongText(64, 'x');  // DeviceDesc holds 63 bytes and a NUL

// Several rows miss by the least possible amount: "1O" ends in the letter O and not a zero, 256 is
// one above the largest byte, and "Valeu" has two letters swapped. A lenient parser or a silent
// cut to 8 bits would let the first two through.
INSTANTIATE_TEST_SUITE_P(Kestane, KestaneBadWrite,
    ::testing::Values(
        BadWrite{"WrongPassword", "sa", "nope", "analog", "YC0001", "Value", RDB_TYPE_FLOAT, "1", RDB_ERR_LOGIN},
        BadWrite{"UnknownUser", "root", "", "analog", "YC0001", "Value", RDB_TYPE_FLOAT, "1", RDB_ERR_LOGIN},
        BadWrite{"ReaderMayNotWrite", "guest", kReaderPassword, "analog", "YC0001", "Value", RDB_TYPE_FLOAT, "1", RDB_ERR_RIGHT},
        BadWrite{"UnknownTable", "sa", kWriterPassword, "analogue", "YC0001", "Value", RDB_TYPE_FLOAT, "1",
                 RDB_ERR_TABLE},
        BadWrite{"UnknownColumn", "sa", kWriterPassword, "analog", "YC0001", "Valeu", RDB_TYPE_FLOAT, "1",
                 RDB_ERR_COLUMN},
        BadWrite{"UnknownPoint", "sa", kWriterPassword, "analog", "YC9999", "Value", RDB_TYPE_FLOAT, "1", RDB_ERR_KEY},
        BadWrite{"KeyIsFixed", "sa", kWriterPassword, "analog", "YC0001", "PointCode", RDB_TYPE_STRING, "YC7",
                 RDB_ERR_KEY},
        BadWrite{"OverlongText", "sa", kWriterPassword, "dacdevice", "DEV0001", "DeviceDesc", RDB_TYPE_STRING,
                 kLongText.c_str(), RDB_ERR_TOO_LONG},
        BadWrite{"TextThatIsNoNumber", "sa", kWriterPassword, "analog", "YC0001", "Value", RDB_TYPE_STRING, "1O",
                 RDB_ERR_TYPE},
        BadWrite{"ByteOutOfRange", "sa", kWriterPassword, "digital", "YX0001", "Tag", RDB_TYPE_INT, "256",
                 RDB_ERR_TYPE},
        BadWrite{"UnknownValueType", "sa", kWriterPassword, "analog", "YC0001", "Value", 7, "1", RDB_ERR_TYPE}),
    [](const ::testing::TestParamInfo<BadWrite>& info) { return info.param.name; });

TEST_F(KestaneClientAccess, ReadsNeedAValidLogIn) {
  SRDB_PARAINFO unit = Unit("analog", "YC0001", "Value");
  CRdbCltAccess noUser;
  // With no user set the code is RDB_ERR_NOT_LOGGED; a wrong password gives RDB_ERR_LOGIN. In both
  // cases the call returns the error in place of a count.
  EXPECT_EQ(RDB_ERR_NOT_LOGGED, noUser.SendGetDataPara(1, &unit, 0));
  CRdbCltAccess wrong;
  wrong.SetUserPwd("guest", "guess");
  EXPECT_EQ(RDB_ERR_LOGIN, wrong.SendGetDataPara(1, &unit, 0));
  SREALDB_VAR value;
  EXPECT_NE(RDB_OK, wrong.GetVal(0, value));
}

TEST_F(KestaneClientAccess, AnOverlongNameInAUnitIsCutAtItsFieldAndNotFound) {
  CRdbCltAccess access;
  access.SetUserPwd("guest", kReaderPassword);
  SRDB_PARAINFO unit;
  // Each name field runs straight into the next, so a reader that looked for a NUL would go on
  // past the structure. The 0 expected below is a count of units found, not an error of the whole
  // call.
  std::memset(&unit, 'A', sizeof unit);  // no NUL anywhere
  EXPECT_EQ(0, access.SendGetDataPara(1, &unit, 0));
}

}  // namespace
