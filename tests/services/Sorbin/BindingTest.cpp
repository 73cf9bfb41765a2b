// Values reach SQL only as bound values: quotes, statement text and GBK bytes in a code match
// nothing and change nothing; writing and second statements are refused.
#include <gtest/gtest.h>

#include "SorbinRoot.h"

namespace {

int CountOf(const char* sql) {
  CKV_DBOption option;
  if (option.BeginSelectRcdSet(sql, KVDB_MODEL_SELECTOR) != 1) return -1;
  return option.GetIntVal(0, 0);
}

// "YX", the GBK character 0x95 0x5C (its second byte is a backslash) and "01".
const std::string kBackslashCode = std::string("YX\x95") + "\x5C" + "01";

class BindingTest : public ::testing::TestWithParam<Backend> {};

TEST_P(BindingTest, CodesHoldingSqlMatchNothingAndChangeNothing) {
  SORBIN_REQUIRE_BACKEND(GetParam());
  SorbinRoot root(GetParam());
  std::string message;
  ASSERT_TRUE(root.Create(&message)) << message;
  // A point whose code holds that character, loaded as UTF-8 (u8: narrow literals are GBK).
  root.Root().WriteFile("extra.csv", u8"F4009_POINTCODE,F4009_POINTDESC\nYX\u661E01,反斜杠点\n");
  ASSERT_TRUE(sorbin::LoadCsv("KVMODEL.TB4009_DIGPOINT", root.Root().Join("extra.csv"), message)) << message;
  ASSERT_EQ(kSampleDigitalPoints + 1, CountOf("select count(*) from KVMODEL.TB4009_DIGPOINT"));

  const std::string codes[] = {
      "YX0001' or '1'='1",
      "'; drop table TB4009_DIGPOINT; --",
      "YX0001'--",
      "\\' or 1=1 --",
      "YX0001\" or \"1\"=\"1",
      std::string("YX\x95") + "\x5C' or 1=1 --",
      kBackslashCode + "'",
  };
  for (const std::string& code : codes) {
    CKV_DBOption option;
    ASSERT_EQ(1, option.BeginSelectRcdSet("select F4009_POINTDESC from KVMODEL.TB4009_DIGPOINT where F4009_POINTCODE = ?",
                                          KVDB_MODEL_SELECTOR, CKV_DBParams().AddText(code)))
        << code;
    EXPECT_EQ(0, option.GetRcdCount()) << code;
  }
  CKV_DBOption found;
  ASSERT_EQ(1, found.BeginSelectRcdSet("select F4009_POINTDESC from KVMODEL.TB4009_DIGPOINT where F4009_POINTCODE = ?",
                                       KVDB_MODEL_SELECTOR, CKV_DBParams().AddText(kBackslashCode)));
  ASSERT_EQ(1, found.GetRcdCount());
  EXPECT_STREQ("反斜杠点", found.GetStringVal(0, 0));
  EXPECT_EQ(kSampleDigitalPoints + 1, CountOf("select count(*) from KVMODEL.TB4009_DIGPOINT"));
}

TEST_P(BindingTest, ABatchOfThreeThousandCodes) {
  SORBIN_REQUIRE_BACKEND(GetParam());
  SorbinRoot root(GetParam());
  std::string message;
  ASSERT_TRUE(root.Create(&message)) << message;
  std::vector<std::string> codes;
  for (int i = 0; i < 2999; ++i) codes.push_back("N" + std::to_string(i) + "'");
  codes.push_back("YX0005");
  CKV_DBOption option;
  ASSERT_EQ(1, option.BeginSelectRcdSet("select t.f4009_pointcode from kvmodel.tb4009_digpoint t where "
                                        "t.f4009_pointcode in (?)",
                                        KVDB_MODEL_SELECTOR, CKV_DBParams().AddTextList(codes)));
  ASSERT_EQ(1, option.GetRcdCount());
  EXPECT_STREQ("YX0005", option.GetStringVal(0, 0));
}

TEST_P(BindingTest, WritingAndSecondStatementsAreRefused) {
  SORBIN_REQUIRE_BACKEND(GetParam());
  SorbinRoot root(GetParam());
  std::string message;
  ASSERT_TRUE(root.Create(&message)) << message;
  const struct {
    const char* sql;
    int values;
  } refused[] = {
      {"delete from TB4009_DIGPOINT", 0},
      {"update TB4009_DIGPOINT set F4009_POINTDESC = 'x'", 0},
      {"insert into TB1060_VOLTGRADE (F1060_VGID, F1060_DESC) values (9, 'x')", 0},
      {"drop table TB4009_DIGPOINT", 0},
      {"create table TB9999_X (a int)", 0},
      {"select 1; delete from TB4009_DIGPOINT", 0},
      {"select count(*) from TB4009_DIGPOINT; select 2", 0},
      {"with gone as (select 1) delete from TB4009_DIGPOINT", 0},
      {"attach database 'other.db' as OTHER", 0},
      {"pragma writable_schema = 1", 0},
      {"select * from TB4009_DIGPOINT where F4009_POINTCODE = ?", 0},
      {"select * from TB4009_DIGPOINT where F4009_POINTCODE = ?", 2},
      {"select * from TB4009_NOSUCH", 0},
      {"select * from KVDATUM.dbo.kv_datum201001", 0},
  };
  for (const auto& c : refused) {
    CKV_DBParams params;
    for (int i = 0; i < c.values; ++i) params.AddText("YX0001");
    CKV_DBOption option;
    EXPECT_EQ(0, option.BeginSelectRcdSet(c.sql, KVDB_MODEL_SELECTOR, params)) << c.sql;
    EXPECT_EQ(0, option.GetRcdCount()) << c.sql;
  }
  CKV_DBOption other;
  EXPECT_EQ(0, other.BeginSelectRcdSet("select count(*) from TB4009_DIGPOINT", 102));
  // A ';' inside a quoted text is only text.
  CKV_DBOption quoted;
  ASSERT_EQ(1, quoted.BeginSelectRcdSet("select 'a;b'", KVDB_MODEL_SELECTOR));
  EXPECT_STREQ("a;b", quoted.GetStringVal(0, 0));
  EXPECT_EQ(kSampleDigitalPoints, CountOf("select count(*) from TB4009_DIGPOINT"));
  EXPECT_EQ(3, CountOf("select count(*) from TB1060_VOLTGRADE"));
  EXPECT_EQ(-1, CountOf("select count(*) from TB9999_X"));
}

INSTANTIATE_TEST_SUITE_P(Backends, BindingTest, ::testing::Values(Backend::Sqlite, Backend::Postgres), BackendName);

}  // namespace
