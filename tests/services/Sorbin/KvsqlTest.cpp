// kvsql end to end on a temporary KVROOT.
#include <gtest/gtest.h>

#include <cstdio>

#include "SorbinRoot.h"
#include "compat/timeutil.h"

namespace {

TEST(Kvsql, CreateQueryLoadMonthTablesAndCheck) {
  SorbinRoot root(Backend::Sqlite);
  KvsqlOutcome o = Kvsql({"create"});
  ASSERT_EQ(0, o.code) << o.out;
  EXPECT_EQ(1, Kvsql({"create"}).code);  // kept without --replace
  EXPECT_EQ(0, Kvsql({"create", "--replace"}).code);
  EXPECT_EQ(0, Kvsql({"check"}).code);
  // The running month's history tables come with the databases.
  SYSTEMTIME now{};
  GetLocalTime(&now);
  char month[16];
  std::snprintf(month, sizeof month, "%04d%02d", now.wYear % 10000, now.wMonth % 100);
  o = Kvsql({"tables"});
  EXPECT_NE(std::string::npos, o.out.find(std::string("KVDATUM.kv_datum") + month + " table")) << o.out;
  EXPECT_NE(std::string::npos, o.out.find(std::string("KVDATUM.kv_accdata") + month + " table")) << o.out;

  // A Chinese value given in UTF-8, bound to the ?; rows come back as UTF-8.
  o = Kvsql({"query", "select F4009_POINTCODE, F4009_POINTDESC from TB4009_DIGPOINT where F4009_POINTDESC = ?",
             u8"东站火灾报警"});
  EXPECT_EQ(0, o.code);
  EXPECT_EQ(std::string("F4009_POINTCODE\tF4009_POINTDESC\n") + u8"YX0008\t东站火灾报警\n", o.out);
  EXPECT_EQ(1, Kvsql({"query", "delete from TB4009_DIGPOINT"}).code);

  // One bad row: nothing is loaded.
  root.Root().WriteFile("bad.csv", "F1060_VGID,F1060_DESC\n4,10kV\nfive,bad\n6,0.4kV\n");
  EXPECT_EQ(1, Kvsql({"load", "TB1060_VOLTGRADE", root.Root().Join("bad.csv")}).code);
  root.Root().WriteFile("short.csv", "F1060_VGID,F1060_DESC\n4,10kV\n5\n");
  EXPECT_EQ(1, Kvsql({"load", "TB1060_VOLTGRADE", root.Root().Join("short.csv")}).code);
  EXPECT_EQ(1, Kvsql({"load", "TB1060_VOLTGRADE;drop", root.Root().Join("short.csv")}).code);
  root.Root().WriteFile("duplicate.csv", "F1060_VGID,F1060_DESC\n4,10kV\n1,35kV again\n");
  EXPECT_EQ(1, Kvsql({"load", "TB1060_VOLTGRADE", root.Root().Join("duplicate.csv")}).code);
  EXPECT_EQ("count(*)\n3\n", Kvsql({"query", "select count(*) from TB1060_VOLTGRADE"}).out);
  root.Root().WriteFile("good.csv", u8"F1060_VGID,F1060_DESC\n4,10kV\n5,\"0,4kV \"\"低压\"\"\"\n");
  EXPECT_EQ(0, Kvsql({"load", "KVMODEL.TB1060_VOLTGRADE", root.Root().Join("good.csv")}).code);
  EXPECT_EQ(std::string(u8"F1060_DESC\n0,4kV \"低压\"\n"),
            Kvsql({"query", "select F1060_DESC from KVMODEL.dbo.TB1060_VOLTGRADE where F1060_VGID = ?", "5"}).out);

  EXPECT_EQ(0, Kvsql({"month", "201001"}).code);
  EXPECT_EQ(1, Kvsql({"month", "2010-1"}).code);
  EXPECT_EQ("count(*)\n0\n", Kvsql({"query", "select count(*) from KVDATUM.dbo.kv_datum201001"}).out);
  o = Kvsql({"tables"});
  EXPECT_NE(std::string::npos, o.out.find("KVDATUM.kv_accdata201001 table")) << o.out;
  EXPECT_NE(std::string::npos, o.out.find("KVMODEL.VW4501_DEVICEPOINT view")) << o.out;

  // A damaged file.
  root.Root().WriteFile("data/KVMODEL.db", std::string(4096, '\0'));
  std::filesystem::remove(root.Root().Join("data/KVMODEL.db-wal"));
  std::filesystem::remove(root.Root().Join("data/KVMODEL.db-shm"));
  o = Kvsql({"check"});
  EXPECT_EQ(2, o.code);
  EXPECT_EQ(0u, o.out.find("damaged or foreign")) << o.out;
}

// The same commands against a PostgreSQL server, chosen by the setting alone.
TEST(Kvsql, OnAServer) {
  SORBIN_REQUIRE_BACKEND(Backend::Postgres);
  SorbinRoot root(Backend::Postgres);
  ASSERT_EQ(0, Kvsql({"create", "--replace"}).code);
  EXPECT_EQ(1, Kvsql({"create"}).code);
  KvsqlOutcome o = Kvsql({"check"});
  EXPECT_EQ(0, o.code) << o.out;
  o = Kvsql({"query", "select F4009_POINTCODE from TB4009_DIGPOINT where F4009_POINTDESC = ?", u8"东站火灾报警"});
  // The server folds unquoted names to lower case; programs find columns by name without regard to case.
  EXPECT_EQ("f4009_pointcode\nYX0008\n", o.out);
  root.Root().WriteFile("duplicate.csv", "F1060_VGID,F1060_DESC\n4,10kV\n1,35kV again\n");
  EXPECT_EQ(1, Kvsql({"load", "TB1060_VOLTGRADE", root.Root().Join("duplicate.csv")}).code);
  EXPECT_EQ("count\n3\n", Kvsql({"query", "select count(*) from TB1060_VOLTGRADE"}).out);
  EXPECT_EQ(0, Kvsql({"month", "201001"}).code);
  EXPECT_EQ(0, Kvsql({"month", "201001"}).code);  // again: nothing to do
  o = Kvsql({"tables"});
  EXPECT_NE(std::string::npos, o.out.find("KVDATUM.kv_datum201001 table")) << o.out;
  EXPECT_NE(std::string::npos, o.out.find("KVMODEL.tb4009_digpoint table")) << o.out;
}

}  // namespace
