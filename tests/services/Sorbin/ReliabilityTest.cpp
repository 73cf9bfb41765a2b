// Missing, damaged, foreign and locked databases, a server that goes away and comes back, several
// threads at once and results past the set size.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <atomic>
#include <fstream>
#include <thread>

#include "Cadwin.h"
#include "SorbinRoot.h"

namespace {

int SelectCount(const char* sql = "select count(*) from TB4009_DIGPOINT") {
  CKV_DBOption option;
  if (option.BeginSelectRcdSet(sql, KVDB_MODEL_SELECTOR) != 1) return -1;
  return option.GetIntVal(0, 0);
}

bool Exec(const std::string& file, const char* sql) {
  sqlite3* db = nullptr;
  bool ok = sqlite3_open(file.c_str(), &db) == SQLITE_OK && sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
  sqlite3_close(db);
  return ok;
}

// Opens the process log inside the root so that a test can read its lines.
class LogCapture {
 public:
  explicit LogCapture(TempRoot& root) : root_(root) { InitLog("sorbin_tests"); }
  ~LogCapture() { ExitLog(); }
  std::string Text() { return root_.ReadFile("log/sorbin_tests.log"); }

 private:
  TempRoot& root_;
};

TEST(SorbinFiles, MissingDamagedAndForeignFilesAreToldApart) {
  const struct {
    const char* name;
    int expected;
    std::function<void(TempRoot&)> spoil;
  } cases[] = {
      {"missing", 0, [](TempRoot& r) { std::filesystem::remove(r.Join("data/KVDATUM.db")); }},
      {"zero-filled", 2, [](TempRoot& r) { r.WriteFile("data/KVMODEL.db", std::string(8192, '\0')); }},
      {"not a database", 2, [](TempRoot& r) { r.WriteFile("data/KVDATUM.db", std::string(4096, 'x')); }},
      {"foreign", 2,
       [](TempRoot& r) {
         std::filesystem::remove(r.Join("data/KVMODEL.db"));
         ASSERT_TRUE(Exec(r.Join("data/KVMODEL.db"), "create table POINTS (code text)"));
       }},
      {"older", 2, [](TempRoot& r) { ASSERT_TRUE(Exec(r.Join("data/KVMODEL.db"), "update KV_SCHEMAINFO set F_VERSION = 0")); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SorbinRoot root(Backend::Sqlite);
    std::string message;
    ASSERT_TRUE(root.Create(&message)) << message;
    const uintmax_t modelSize = std::filesystem::file_size(root.Root().Join("data/KVMODEL.db"));
    c.spoil(root.Root());
    LogCapture log(root.Root());
    EXPECT_EQ(c.expected, KVDB_StartDB());
    EXPECT_EQ(-1, SelectCount());
    std::string text = log.Text();
    EXPECT_NE(std::string::npos, text.find(c.expected == 0 ? "missing or unreachable" : "damaged or foreign")) << text;
    EXPECT_NE(std::string::npos, text.find(c.expected == 0 ? "KVDATUM.db" : "KV")) << text;
    // Nothing was written to a spoilt file.
    if (std::string(c.name) == "older") {
      EXPECT_EQ(modelSize, std::filesystem::file_size(root.Root().Join("data/KVMODEL.db")));
    }
  }
}

TEST(SorbinFiles, AFileLockedByAWriter) {
  SorbinRoot root(Backend::Sqlite, "busy_timeout_ms=200");
  std::string message;
  ASSERT_TRUE(root.Create(&message)) << message;
  const std::string model = root.Root().Join("data/KVMODEL.db");

  // A writer inside a transaction does not hold readers up: they see the last commit.
  {
    ASSERT_EQ(1, KVDB_StartDB());
    sqlite3* writer = nullptr;
    ASSERT_EQ(SQLITE_OK, sqlite3_open(model.c_str(), &writer));
    ASSERT_EQ(SQLITE_OK, sqlite3_exec(writer, "BEGIN IMMEDIATE; delete from TB4009_DIGPOINT", nullptr, nullptr, nullptr));
    EXPECT_EQ(kSampleDigitalPoints, SelectCount());
    sqlite3_exec(writer, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(writer);
    KVDB_EndDB();
  }
  // A writer holding the file exclusively past the busy time-out: not open, and open once it lets go.
  sqlite3* writer = nullptr;
  ASSERT_EQ(SQLITE_OK, sqlite3_open(model.c_str(), &writer));
  ASSERT_EQ(SQLITE_OK, sqlite3_exec(writer, "PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE; delete from TB4009_DIGPOINT",
                                    nullptr, nullptr, nullptr));
  EXPECT_EQ(0, KVDB_StartDB());
  EXPECT_EQ(-1, SelectCount());
  sqlite3_exec(writer, "ROLLBACK", nullptr, nullptr, nullptr);
  sqlite3_close(writer);
  EXPECT_EQ(kSampleDigitalPoints, SelectCount());
  EXPECT_EQ(1, KVDB_StartDB());
}

TEST(SorbinFiles, AResultPastTheSetSizeFails) {
  SorbinRoot root(Backend::Sqlite, "max_result_mb=1");
  std::string message;
  ASSERT_TRUE(root.Create(&message)) << message;
  // 16^4 rows of four descriptions: several megabytes.
  EXPECT_EQ(-1, SelectCount("select a.F4009_POINTDESC, b.F4009_POINTDESC, c.F4009_POINTDESC, d.F4009_POINTDESC from "
                            "TB4009_DIGPOINT a, TB4009_DIGPOINT b, TB4009_DIGPOINT c, TB4009_DIGPOINT d"));
  EXPECT_EQ(kSampleDigitalPoints, SelectCount());
}

class SorbinThreads : public ::testing::TestWithParam<Backend> {};

TEST_P(SorbinThreads, SeveralThreadsSelectAtOnce) {
  SORBIN_REQUIRE_BACKEND(GetParam());
  SorbinRoot root(GetParam());
  std::string message;
  ASSERT_TRUE(root.Create(&message)) << message;
  ASSERT_EQ(1, KVDB_StartDB());
  const char* codes[] = {"DEV0001", "DEV0002", "DEV0003", "DEV0004"};
  const char* descriptions[] = {"1#进线开关", "2#进线开关", "母联开关", "1#整流机组"};
  std::atomic<int> wrong{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&, t] {
      for (int i = 0; i < 50; ++i) {
        int k = (t + i) % 4;
        CKV_DBOption option;
        if (option.BeginSelectRcdSet("select F1004_DEVDESC from KVMODEL.TB1004_DEVICE where F1004_DEVCODE = ?",
                                     KVDB_MODEL_SELECTOR, CKV_DBParams().AddText(codes[k])) != 1 ||
            option.GetRcdCount() != 1 || std::string(option.GetStringVal(0, 0, "")) != descriptions[k])
          ++wrong;
      }
    });
  }
  for (std::thread& t : threads) t.join();
  EXPECT_EQ(0, wrong.load());
}

INSTANTIATE_TEST_SUITE_P(Backends, SorbinThreads, ::testing::Values(Backend::Sqlite, Backend::Postgres), BackendName);

TEST(SorbinServer, StoppedAndRestartedBetweenTwoSelects) {
  SORBIN_REQUIRE_BACKEND(Backend::Postgres);
  PgServer* server = PgServer::Shared();
  SorbinRoot root(Backend::Postgres);
  std::string message;
  ASSERT_TRUE(root.Create(&message)) << message;
  ASSERT_EQ(1, KVDB_StartDB());
  EXPECT_EQ(kSampleDigitalPoints, SelectCount());
  ASSERT_TRUE(server->Stop());
  EXPECT_EQ(-1, SelectCount());
  EXPECT_EQ(-1, SelectCount());
  ASSERT_TRUE(server->Start());
  EXPECT_EQ(kSampleDigitalPoints, SelectCount());
  KVDB_EndDB();
  // Down at start: unreachable; back: open.
  ASSERT_TRUE(server->Stop());
  EXPECT_EQ(0, KVDB_StartDB());
  ASSERT_TRUE(server->Start());
  EXPECT_EQ(1, KVDB_StartDB());
}

TEST(SorbinServer, ARefusedLogInAndAPasswordFileOthersCanRead) {
  SORBIN_REQUIRE_BACKEND(Backend::Postgres);
  SorbinRoot root(Backend::Postgres);
  std::string message;
  ASSERT_TRUE(root.Create(&message)) << message;
  LogCapture log(root.Root());
  root.WriteSecret("Wrong-Secret-93");
  EXPECT_EQ(0, KVDB_StartDB());
  root.WriteSecret(PgServer::kPassword, 0644);
  EXPECT_EQ(0, KVDB_StartDB());
  root.WriteSecret(PgServer::kPassword);
  EXPECT_EQ(1, KVDB_StartDB());
  EXPECT_EQ(kSampleDigitalPoints, SelectCount());
  const std::string text = log.Text();
  EXPECT_NE(std::string::npos, text.find("unreachable")) << text;
  EXPECT_NE(std::string::npos, text.find("readable by others")) << text;
  EXPECT_EQ(std::string::npos, text.find("Wrong-Secret-93"));
  EXPECT_EQ(std::string::npos, text.find(PgServer::kPassword));
}

}  // namespace
