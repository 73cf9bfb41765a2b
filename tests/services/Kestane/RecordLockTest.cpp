// Record locks that die with their holder: a writer killed inside a record, a record left marked
// by a file that no one has open, and a lock that another writer keeps too long.
#include <unistd.h>

#include "RunProgram.h"
#include "Database.h"
#include "Kestane/RdbAdmin.h"
#include "KestaneFixture.h"
#include "Paths.h"
#include "PeerProcess.h"

namespace {

class KestaneRecordLocks : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* folder : {"cfg/rtdb", "data/rtdb"}) {
      std::filesystem::create_directories(root_.Join(folder));
      std::filesystem::copy(SamplePath(folder), root_.Join(folder));
    }
    std::string out;
    // Created by the tool, so this process has nothing of the database open.
    ASSERT_EQ(0, Run({"create"}, out)) << out;
  }

  int Run(const std::vector<std::string>& args, std::string& out) {
    PeerProcess tool(ProgramPath("rtdb"), args);
    EXPECT_TRUE(tool.Started());
    int code = tool.Wait();
    out = tool.Output();
    return code;
  }

  std::shared_ptr<kestane::Database> OpenHere() {
    int result = 0;
    std::string error;
    auto db = kestane::Database::Open(kestane::DatabaseFilePath(), true, result, error);
    EXPECT_TRUE(db) << error;
    return db;
  }

  TempRoot root_;
};

bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

TEST_F(KestaneRecordLocks, AWriterKilledInsideARecordHoldsNobodyUp) {
  PeerProcess writer(ProgramPath("kestane_peer"), {"die-while-writing", "analog", "YC0001", "Value", "99"});
  ASSERT_TRUE(writer.Started());
  ASSERT_EQ(128 + SIGKILL, writer.Wait()) << writer.Output();

  std::string out, message;
  // Checked here, as the tool does it: the database is open only during the check.
  EXPECT_EQ(RDB_ERR_DATABASE, rdb::CheckDatabase(message));
  EXPECT_TRUE(Contains(message, "analog record YC0001: a write never finished")) << message;
  // The report says how to repair, not that the database is missing or damaged.
  const ToolRun report = RunProgram("/bin/sh", {"-c", "exec \"$0\" check 2>&1", ProgramPath("rtdb")});
  EXPECT_EQ(1, report.exitCode);
  EXPECT_TRUE(Contains(report.out, "the database can be repaired: run 'rtdb check --repair'")) << report.out;
  EXPECT_FALSE(Contains(report.out, "missing or damaged")) << report.out;
  EXPECT_EQ(0, Run({"get", "analog", "YC0001", "Value"}, out)) << "readers go on at once: " << out;
  ASSERT_EQ(0, Run({"set", "analog", "YC0001", "Value", "5.5"}, out)) << out;
  ASSERT_EQ(0, Run({"get", "analog", "YC0001", "Value"}, out));
  EXPECT_EQ("5.500\n", out);
  EXPECT_EQ(0, Run({"check"}, out)) << "the next write finished the record: " << out;
}

TEST_F(KestaneRecordLocks, MarksLeftInTheFileAreReportedAndRepairedOnlyWithNoProgramAttached) {
  {
    // Marks as a power cut or a killed writer leaves them: owner 0, and a live process that is
    // not a writer at all. Nothing holds the kernel locks.
    auto db = OpenHere();
    ASSERT_TRUE(db);
    const kestane::TableInfo* analog = db->FindTable("analog");
    const kestane::TableInfo* ats = db->FindTable("ats");
    long yc = db->FindRecord(*analog, "YC0002");
    long train = db->FindRecord(*ats, "01");
    ASSERT_GE(yc, 0);
    ASSERT_GE(train, 0);
    db->Slot(*analog, static_cast<std::uint32_t>(yc)).sequence |= 1u;
    db->Slot(*analog, static_cast<std::uint32_t>(yc)).owner = 0;
    db->Slot(*ats, static_cast<std::uint32_t>(train)).sequence |= 1u;
    db->Slot(*ats, static_cast<std::uint32_t>(train)).owner = static_cast<std::int32_t>(getppid());
  }
  std::string out, message;
  EXPECT_EQ(0, Run({"get", "analog", "YC0002", "Value"}, out)) << out;
  EXPECT_EQ("35.200\n", out);
  EXPECT_EQ(0, Run({"get", "TRAIN", "01", "TrainID"}, out)) << out;

  EXPECT_EQ(1, Run({"check"}, out));
  EXPECT_EQ(RDB_ERR_DATABASE, rdb::CheckDatabase(message));
  EXPECT_TRUE(Contains(message, "analog record YC0002")) << message;
  EXPECT_TRUE(Contains(message, "ats record 01")) << message;

  {
    auto attached = OpenHere();
    EXPECT_EQ(RDB_ERR_BUSY, rdb::RepairDatabase(message));
    EXPECT_TRUE(Contains(message, "stop them first")) << message;
    EXPECT_EQ(1, Run({"check", "--repair"}, out));
  }
  EXPECT_EQ(RDB_OK, rdb::RepairDatabase(message)) << message;
  EXPECT_TRUE(Contains(message, "repaired table analog record YC0002")) << message;
  EXPECT_EQ(0, Run({"check", "--repair"}, out)) << "nothing left to repair";
  EXPECT_EQ(0, Run({"check"}, out));
  EXPECT_TRUE(Contains(out, "database sound")) << out;
}

// The second writer of the bounded-wait test, reached from inside the first one's write.
kestane::Database* g_second = nullptr;
std::uint32_t g_slot = 0;
int g_secondWrite = RDB_OK;
int g_secondRead = RDB_OK;

TEST_F(KestaneRecordLocks, WaitingOnARecordThatAnotherWriterKeepsEndsWithBusy) {
  // Two descriptions of the file are two writers, as two processes would be.
  auto first = OpenHere();
  auto second = OpenHere();
  ASSERT_TRUE(first && second);
  g_second = second.get();
  kestane::SetInsideWriteHook([] {
    kestane::SetInsideWriteHook(nullptr);
    const kestane::TableInfo* t = g_second->FindTable("analog");
    const kestane::ColumnInfo& column = t->columns[static_cast<size_t>(t->FindColumn("Value"))];
    SREALDB_VAR value{};
    g_secondRead = g_second->ReadField(*t, g_slot, column, value);
    value.type = RDB_TYPE_FLOAT;
    value.value.fVal = 1.0f;
    g_secondWrite = g_second->WriteField(*t, g_slot, column, value);
  });
  const kestane::TableInfo* t = first->FindTable("analog");
  long slot = first->FindRecord(*t, "YC0001");
  ASSERT_GE(slot, 0);
  g_slot = static_cast<std::uint32_t>(slot);
  SREALDB_VAR value{};
  value.type = RDB_TYPE_FLOAT;
  value.value.fVal = 2.0f;
  EXPECT_EQ(RDB_OK, first->WriteField(*t, static_cast<std::uint32_t>(slot), t->columns[static_cast<size_t>(t->FindColumn("Value"))], value));
  kestane::SetInsideWriteHook(nullptr);
  EXPECT_EQ(RDB_ERR_BUSY, g_secondRead);
  EXPECT_EQ(RDB_ERR_BUSY, g_secondWrite);

  SREALDB_VAR read{};
  ASSERT_EQ(RDB_OK, second->ReadField(*t, static_cast<std::uint32_t>(slot), t->columns[static_cast<size_t>(t->FindColumn("Value"))], read));
  EXPECT_EQ(2.0f, read.value.fVal) << "the first writer's value stands";
}

}  // namespace
