// Table definitions: the shipped ones, and definitions that must be refused.
#include <gtest/gtest.h>

#include "KestaneFixture.h"
#include "Schema.h"

namespace {

// Loads the definitions under cfg/rtdb and checks the tables and the ats properties that other
// code depends on, then feeds broken definitions to the schema code one at a time. Each broken
// definition is a BadTable handed to one parameterized test, which parses the text and validates
// the result. A case passes when either stage refuses it and an error text has been set.
TEST(KestaneSchema, TheShippedDefinitionsLoad) {
  TempRoot notUsed(false);
  std::vector<kestane::TableDef> tables;
  std::string error;
  ASSERT_TRUE(kestane::LoadSchema(SamplePath("cfg/rtdb"), tables, error)) << error;
  // The result points into tables, so it is valid only while that vector stays unchanged. Names
  // are compared exactly, case included, and a missing table gives null.
  auto find = [&](const char* name) -> const kestane::TableDef* {
    for (const auto& t : tables) {
      if (t.name == name) return &t;
    }
    return nullptr;
  };
  for (const char* name : {"analog", "acc", "digital", "digital_vp", "dacdevice", "tagged", "ats", "TRAIN"}) {
    EXPECT_NE(nullptr, find(name)) << name;
  }
  const kestane::TableDef* ats = find("ats");
  ASSERT_NE(nullptr, ats);
  EXPECT_EQ(304u, ats->recordSize);
  EXPECT_EQ("TrainNo", ats->keyColumn);
  EXPECT_EQ("ats", find("TRAIN")->viewOf);
}

// The name becomes the last part of the test's name, so GoogleTest needs it to be unique and made
// of letters, digits or underscores.
struct BadTable {
  const char* name;
  const char* text;
};

class KestaneSchemaRefuses : public ::testing::TestWithParam<BadTable> {};

TEST_P(KestaneSchemaRefuses, WithAMessage) {
  // One empty table is made beforehand so that ParseTableDef can fill tables[0] in place and
  // ValidateSchema can take the same list.
  std::vector<kestane::TableDef> tables(1);
  std::string error;
  bool parsed = kestane::ParseTableDef(GetParam().text, tables[0], error);
  // Validation runs only on text that parsed, so error comes from the stage that refused.
  bool valid = parsed && kestane::ValidateSchema(tables, error);
  EXPECT_FALSE(valid);
  EXPECT_FALSE(error.empty());
}

// Cases are built so that a neighbouring rule does not answer for them. In ColumnTwice, K and k
// fill bytes 0 to 7 and 8 to 15 of a 16-byte record, so only the names clash, and case does not
// tell them apart. In TextWiderThanAValue, 300 bytes fit the record of 400, so the limit hit is
// that of a value, not of the record.
INSTANTIATE_TEST_SUITE_P(Kestane, KestaneSchemaRefuses,
    ::testing::Values(
        BadTable{"NoName", "record 8\ncapacity 1\nkey K\ncolumn K text 0 8\n"},
        BadTable{"UnknownStatement", "table t\nrecord 8\ncapacity 1\nkey K\ncolumn K text 0 8\nindex K\n"},
        BadTable{"ColumnOutsideRecord", "table t\nrecord 8\ncapacity 1\nkey K\ncolumn K text 0 8\ncolumn V float 6\n"},
        BadTable{"OffsetOverflow", "table t\nrecord 8\ncapacity 1\nkey K\ncolumn K text 0 8\ncolumn V text 4294967 8\n"},
        BadTable{"NumericWithOtherWidth", "table t\nrecord 16\ncapacity 1\nkey K\ncolumn K text 0 8\ncolumn V float 8 8\n"},
        BadTable{"TextWithoutWidth", "table t\nrecord 8\ncapacity 1\nkey K\ncolumn K text 0\n"},
        BadTable{"KeyNotText", "table t\nrecord 8\ncapacity 1\nkey K\ncolumn K long 0\n"},
        BadTable{"NoKeyColumn", "table t\nrecord 8\ncapacity 1\nkey X\ncolumn K text 0 8\n"},
        BadTable{"ColumnTwice", "table t\nrecord 16\ncapacity 1\nkey K\ncolumn K text 0 8\ncolumn k text 8 8\n"},
        BadTable{"HugeCapacity", "table t\nrecord 8\ncapacity 999999999\nkey K\ncolumn K text 0 8\n"},
        BadTable{"ZeroRecord", "table t\nrecord 0\ncapacity 1\nkey K\ncolumn K text 0 8\n"},
        BadTable{"TextWiderThanAValue", "table t\nrecord 400\ncapacity 1\nkey K\ncolumn K text 0 300\n"},
        BadTable{"ViewOfNothing", "table t\nview u\nrecord 8\nkey K\ncolumn K text 0 8\n"}),
    [](const ::testing::TestParamInfo<BadTable>& info) { return info.param.name; });

}  // namespace
