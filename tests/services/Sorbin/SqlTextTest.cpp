// The statement rewriting for each backend, the single read-only statement check and the name check.
#include <gtest/gtest.h>

#include "Sorbin/SqlNames.h"
#include "SqlText.h"

namespace {

using sorbin::BindShape;
using sorbin::Dialect;

// One input, the shapes of its bound values, and the text each backend must receive; every entry
// runs through both dialects, so the two expected outputs stand side by side.
struct RewriteCase {
  const char* in;
  // One shape for each live ? in order of appearance; a ? inside quotes or a comment takes none.
  std::vector<BindShape> binds;
  const char* sqlite;
  const char* postgres;
};

// The entry with four question marks has one shape, since only the one outside the quotes and the
// comment is a placeholder. KVDATUM is rewritten where it qualifies a table and left alone where
// it is a column name.
TEST(SqlText, NamesPlaceholdersAndFunctionsAreRewrittenOutsideQuotes) {
  const BindShape one{};
  // A list of three turns its single ? into three, so on Postgres the value after it becomes $4
  // and not $2.
  const BindShape three{true, 3};
  // An empty list becomes NULL: "in ()" is a syntax error in Postgres, while "in (NULL)" matches
  // no row.
  const BindShape empty{true, 0};
  const RewriteCase cases[] = {
      {"select a from KVMODEL.dbo.TB1 where x='KVMODEL.dbo.TB1'", {}, "select a from KVMODEL.TB1 where x='KVMODEL.dbo.TB1'",
       "select a from kvmodel.TB1 where x='KVMODEL.dbo.TB1'"},
      {"select * from KVMODEL..TB1, KVDATUM.DBO.kv_datum200903", {}, "select * from KVMODEL.TB1, KVDATUM.kv_datum200903",
       "select * from kvmodel.TB1, kvdatum.kv_datum200903"},
      {"select KVDATUM,KV_T from KVDATUM.dbo.x", {}, "select KVDATUM,KV_T from KVDATUM.x", "select KVDATUM,KV_T from kvdatum.x"},
      {"select 1 from t where instr(c.X,'就地')>0", {}, "select 1 from t where instr(c.X,'就地')>0",
       "select 1 from t where strpos(c.X,'就地')>0"},
      {"select TIMESTAMP,VALUE from rk where TIMESTAMP>=?", {one}, "select TIMESTAMP,VALUE from rk where TIMESTAMP>=?",
       "select \"timestamp\",VALUE from rk where \"timestamp\">=$1"},
      {"select a from t where a in (?) and b = ?", {three, one}, "select a from t where a in (?,?,?) and b = ?",
       "select a from t where a in ($1,$2,$3) and b = $4"},
      {"select a from t where a in (?)", {empty}, "select a from t where a in (NULL)", "select a from t where a in (NULL)"},
      {"select '?', \"?\", ? -- ? KVMODEL.dbo.x\n", {one}, "select '?', \"?\", ? -- ? KVMODEL.dbo.x\n",
       "select '?', \"?\", $1 -- ? KVMODEL.dbo.x\n"},
      {"select 'it''s; ok' from t;", {}, "select 'it''s; ok' from t", "select 'it''s; ok' from t"},
  };
  for (const RewriteCase& c : cases) {
    for (Dialect dialect : {Dialect::Sqlite, Dialect::Postgres}) {
      sorbin::RewriteOptions options;
      options.dialect = dialect;
      std::string out, error;
      ASSERT_TRUE(sorbin::RewriteStatement(c.in, c.binds, options, out, error)) << c.in << ": " << error;
      EXPECT_EQ(dialect == Dialect::Sqlite ? c.sqlite : c.postgres, out) << c.in;
    }
  }
}

// Each text must give false together with a message. A count mismatch is tried in both directions:
// "select ?" with no value and "select 1" with one.
TEST(SqlText, SecondStatementsWritesAndBadTextsAreRefused) {
  const struct {
    const char* sql;
    size_t binds;
  } refused[] = {
      {"select 1; select 2", 0},
      {"select 1; delete from t", 0},
      {"delete from t", 0},
      {"  insert into t values (1)", 0},
      {"drop table t", 0},
      {"pragma writable_schema=1", 0},
      {"select 'open", 0},
      {"select 1 /* open", 0},
      {"", 0},
      {"  -- only a comment", 0},
      {"select ?", 0},
      {"select 1", 1},
  };
  for (const auto& c : refused) {
    sorbin::RewriteOptions options;
    std::string out, error;
    EXPECT_FALSE(sorbin::RewriteStatement(c.sql, std::vector<BindShape>(c.binds), options, out, error)) << c.sql;
    EXPECT_FALSE(error.empty()) << c.sql;
  }
}

// The table check also takes one KVMODEL or kvdatum prefix before a plain name; OTHER.TB1 and the
// doubled dot fail both checks. The word select fails although its letters are allowed.
TEST(SqlText, PlainNamesOnly) {
  const struct {
    const char* name;
    bool plain;
    bool table;
  } cases[] = {
      {"TB4009_DIGPOINT", true, true},   {"F1001_GROUPCODE", true, true}, {"_x1", true, true},
      {"KVMODEL.TB4009_DIGPOINT", false, true}, {"kvdatum.kv_datum200903", false, true}, {"OTHER.TB1", false, false},
      {"x;drop table y", false, false}, {"a b", false, false},          {"", false, false},
      {"select", false, false},          {"1abc", false, false},          {"a'b", false, false},
      {"KVMODEL..TB1", false, false},    {"名称", false, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.plain, sorbin::IsPlainName(c.name)) << c.name;
    EXPECT_EQ(c.table, sorbin::IsPlainTableName(c.name)) << c.name;
  }
  // 63 characters is the last accepted length, which is also where PostgreSQL cuts identifiers by
  // default.
  EXPECT_TRUE(sorbin::IsPlainName(std::string(63, 'a')));
  EXPECT_FALSE(sorbin::IsPlainName(std::string(64, 'a')));
}

}  // namespace
