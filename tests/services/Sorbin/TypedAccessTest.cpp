// Typed and raw access to cells: one mapping of column types to widths on both backends.
#include <gtest/gtest.h>

#include <cstring>

#include "SorbinRoot.h"

namespace {

// The parameter is the backend; each test builds its own root, so widths and conversions are
// checked against the same expectations on both.
class TypedAccessTest : public ::testing::TestWithParam<Backend> {};

// Reads a single row of ten columns through every getter, then as raw cells, by name, outside its
// bounds and after closing.
TEST_P(TypedAccessTest, GettersWidthsNamesAndRanges) {
  SORBIN_REQUIRE_BACKEND(GetParam());
  SorbinRoot root(GetParam());
  std::string message;
  ASSERT_TRUE(root.Create(&message)) << message;
  CKV_DBOption option;
  // Bare names from both databases, a computed number, a null and a null column.
  ASSERT_EQ(1, option.BeginSelectRcdSet("select SECTIONNO, DISTURBPT, VALUE, MEASTYPE, status, 1.5, null, "
                                        "F4007_HIREASON, -2, 70000 from rk_pdrDATA, TB4007_ANAPOINT where TIMESTAMP=? "
                                        "and GROUPNO=? and DISTURBPT=? and SECTIONNO=? and F4007_POINTCODE=?",
                                        KVDB_MODEL_SELECTOR,
                                        CKV_DBParams().AddInt(kPdr).AddInt(1).AddText("YC0002").AddInt(1).AddText(
                                            "YC0006")));
  // The two tables have no joining condition, so the result is their product; the conditions leave
  // one row of each, and 1 x 1 is 1.
  ASSERT_EQ(1, option.GetRcdCount());
  ASSERT_EQ(10, option.GetColCount());

  // Text width counts the terminator: YC0002 is 6 bytes plus 1. Integers too large for a getter
  // keep their low bits: 70000 - 65536 = 4464 as a short, and 4464 - 17 x 256 = 112 as a byte. In
  // the same way -2 becomes 65536 - 2 = 65534 and 256 - 2 = 254. Text that is no number reads as
  // 0.
  const struct {
    int col;
    int width;
    const char* text;
    int asInt;
    short asShort;
    unsigned short asUShort;
    unsigned char asByte;
    float asFloat;
  } cells[] = {
      {0, 2, "1", 1, 1, 1, 1, 1.0f},                      // SMALLINT
      {1, 7, "YC0002", 0, 0, 0, 0, 0.0f},                 // text
      {2, 4, "240", 240, 240, 240, 240, 240.0f},          // REAL
      {3, 2, "3", 3, 3, 3, 3, 3.0f},                      // SMALLINT
      {4, 4, "0", 0, 0, 0, 0, 0.0f},                      // INTEGER
      {5, 8, "1.5", 1, 1, 1, 1, 1.5f},                    // a computed number: double
      {6, 0, nullptr, 0, 0, 0, 0, 0.0f},                  // null
      {7, 0, nullptr, 0, 0, 0, 0, 0.0f},                  // a null INTEGER cell
      {8, 4, "-2", -2, -2, 65534, 254, -2.0f},            // a computed integer: 32 bits
      {9, 4, "70000", 70000, 4464, 4464, 112, 70000.0f},  // cut to the getter's width
  };
  for (const auto& c : cells) {
    SCOPED_TRACE(c.col);
    EXPECT_EQ(c.width, option.GetColWidth(0, c.col));
    const char* text = option.GetStringVal(0, c.col, nullptr);
    // A null cell returns the default passed in, here a null pointer, which must be told apart
    // from an empty string.
    if (c.text == nullptr) EXPECT_EQ(nullptr, text);
    else EXPECT_STREQ(c.text, text);
    EXPECT_EQ(c.asInt, option.GetIntVal(0, c.col));
    EXPECT_EQ(c.asShort, option.GetShortVal(0, c.col));
    EXPECT_EQ(c.asUShort, option.GetUShortVal(0, c.col));
    EXPECT_EQ(c.asByte, option.GetByteVal(0, c.col));
    EXPECT_FLOAT_EQ(c.asFloat, option.GetFloatVal(0, c.col));
  }
  EXPECT_DOUBLE_EQ(1.5, option.GetDoubleVal(0, 5));

  // Raw cells in the column's width; the first byte is the low byte.
  int16_t section;
  // Copied out rather than read through a cast pointer, which would need the cell to be suitably
  // aligned. The variable's size must equal the column's width.
  std::memcpy(&section, option.GetColVal(0, 0), sizeof section);
  EXPECT_EQ(1, section);
  EXPECT_STREQ("YC0002", static_cast<const char*>(option.GetColVal(0, 1)));
  float value;
  std::memcpy(&value, option.GetColVal(0, 2), sizeof value);
  EXPECT_FLOAT_EQ(240.0f, value);
  EXPECT_EQ(3, *static_cast<const unsigned char*>(option.GetColVal(0, 3)));
  int32_t status;
  std::memcpy(&status, option.GetColVal(0, 4), sizeof status);
  EXPECT_EQ(0, status);
  double computed;
  std::memcpy(&computed, option.GetColVal(0, 5), sizeof computed);
  EXPECT_DOUBLE_EQ(1.5, computed);
  // Only the address matters: getting this very pointer back proves that the caller's default was
  // returned and not a pointer to some zero cell.
  static const int kMarker = 0;
  EXPECT_EQ(&kMarker, option.GetColVal(0, 6, &kMarker));
  EXPECT_EQ(nullptr, option.GetColVal(0, 7));

  // By name, without regard to case.
  EXPECT_EQ(3, option.GetColIndex("meastype"));
  EXPECT_EQ(3, option.GetShortVal(0, "MEASTYPE"));
  EXPECT_STREQ("YC0002", option.GetStringVal(0, "DisturbPt"));
  // The column is used in the where clause but not selected, so it has no index, and the getter by
  // name falls back to 0.
  EXPECT_EQ(-1, option.GetColIndex("F4007_POINTCODE"));
  EXPECT_EQ(0, option.GetIntVal(0, "F4007_POINTCODE"));

  // Outside the result: null or 0.
  EXPECT_EQ(nullptr, option.GetStringVal(0, 10));
  // The only row is row 0, so row 1 is already outside and gives the default.
  EXPECT_STREQ("-", option.GetStringVal(1, 0, "-"));
  EXPECT_EQ(0, option.GetIntVal(-1, 0));
  EXPECT_EQ(nullptr, option.GetColVal(0, -1));
  EXPECT_EQ(0, option.GetColWidth(2, 2));

  option.EndSelectRcdSet();
  EXPECT_EQ(0, option.GetRcdCount());
  EXPECT_EQ(nullptr, option.GetStringVal(0, 0));
}

// Keeps one result open while other options select, to show that each option holds its own rows.
TEST_P(TypedAccessTest, AFifthColumnOfFourIsNullAndTheResultOutlivesOthers) {
  SORBIN_REQUIRE_BACKEND(GetParam());
  SorbinRoot root(GetParam());
  std::string message;
  ASSERT_TRUE(root.Create(&message)) << message;
  CKV_DBOption kept;
  ASSERT_EQ(1, kept.BeginSelectRcdSet("SELECT F1001_GROUPCODE,F1001_GROUPDESC,\t\tF1001_PARENTGROUPCODE,F1001_GROUPNO "
                                      "\t\tFROM KVMODEL.DBO.TB1001_GROUP order by F1001_GROUPNO",
                                      KVDB_MODEL_SELECTOR));
  // The four columns are numbered 0 to 3, so 4 is the first index past the end.
  EXPECT_EQ(nullptr, kept.GetStringVal(0, 4, nullptr));
  EXPECT_EQ(0, kept.GetIntVal(0, 5));
  // Other selects run while this result stays open, and do not change it.
  for (int i = 0; i < 3; ++i) {
    CKV_DBOption other;
    ASSERT_EQ(1, other.BeginSelectRcdSet("select count(*) from TB4009_DIGPOINT", KVDB_MODEL_SELECTOR));
    EXPECT_EQ(kSampleDigitalPoints, other.GetIntVal(0, 0));
  }
  // Row 0 is the group numbered 1 because the statement orders by F1001_GROUPNO.
  EXPECT_STREQ("一号线", kept.GetStringVal(0, 1));
  EXPECT_EQ(4, kept.GetRcdCount());
}

INSTANTIATE_TEST_SUITE_P(Backends, TypedAccessTest, ::testing::Values(Backend::Sqlite, Backend::Postgres),
                         BackendName);

}  // namespace
