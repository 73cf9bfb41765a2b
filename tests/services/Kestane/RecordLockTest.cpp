// Record locks that die with their holder: a writer killed inside a record, a record left marked
// by a file that no one has open, and a lock that another writer keeps too long. And a reader of
// another OS user, who may read the database file, locking its bytes: no writer waits for it.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "OtherUser.h"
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

// A read lock from offset on, taken on fd: l_len 0 reaches every byte past it.
bool ReadLockFrom(int fd, off_t offset) {
  struct flock lock {};
  lock.l_type = F_RDLCK;
  lock.l_whence = SEEK_SET;
  lock.l_start = offset;
  lock.l_len = 0;
  return fcntl(fd, F_OFD_SETLK, &lock) == 0;
}

// Where the writers' tokens used to be locked in the database file itself, and every byte past it.
constexpr off_t kOldTokenBytes = off_t(1) << 40;

TEST_F(KestaneRecordLocks, AReaderOfAnotherUserLockingTheFileKeepsNoWriterOut) {
  OtherUser reader;
  SKIP_WITHOUT_OTHER_USER(reader);
  // The operators' group may read the database, as an installation lets it.
  constexpr gid_t kReadersGroup = 54321;
  reader.groups = {kReadersGroup};
  const std::string data = root_.Join("data"), file = data + "/rtdb.dat", writersLock = data + "/rtdb.lock";
  ASSERT_TRUE(OpenToOtherUsers(root_.Path()));
  ASSERT_TRUE(OpenToOtherUsers(data));
  ASSERT_EQ(0, chown(file.c_str(), geteuid(), kReadersGroup));
  ASSERT_EQ(0, chmod(file.c_str(), 0640));
  // A lock file that a copy left open to all to read is made private by the first writer.
  ASSERT_EQ(0, chmod(writersLock.c_str(), 0644));
  std::string out;
  ASSERT_EQ(0, Run({"set", "analog", "YC0001", "Value", "1"}, out)) << out;
  struct stat info {};
  ASSERT_EQ(0, stat(writersLock.c_str(), &info));
  EXPECT_EQ(0600u, info.st_mode & 0777);

  // The reader reads the file and holds a read lock over every byte of it from the old tokens'
  // place on, and over the whole file besides, as long as its process lives.
  OtherUserProcess process(reader, {[&] {
                                      static int fd = open(file.c_str(), O_RDONLY | O_CLOEXEC);
                                      char magic[4];
                                      return fd >= 0 && pread(fd, magic, sizeof magic, 0) == sizeof magic &&
                                                     ReadLockFrom(fd, kOldTokenBytes) && ReadLockFrom(fd, 0)
                                                 ? 0
                                                 : 1;
                                    },
                                    [&] { return open(writersLock.c_str(), O_RDONLY | O_CLOEXEC) < 0 ? 0 : 1; }});
  ASSERT_EQ(0, process.Run(0)) << "the reader may read the file and lock its bytes";
  EXPECT_EQ(0, process.Run(1)) << "the writers' lock file is closed to the reader";

  const auto rtdb = [&](const std::vector<std::string>& args) {
    std::vector<std::string> all{"-c", "exec \"$0\" \"$@\" 2>&1", ProgramPath("rtdb")};
    all.insert(all.end(), args.begin(), args.end());
    return RunProgram("/bin/sh", all);
  };
  ToolRun set = rtdb({"set", "analog", "YC0001", "Value", "5.5"});
  EXPECT_EQ(0, set.exitCode) << set.out;
  ToolRun get = rtdb({"get", "analog", "YC0001", "Value"});
  EXPECT_EQ(0, get.exitCode) << get.out;
  EXPECT_EQ("5.500\n", get.out);

  // Control: the same read lock over the tokens where they are now, held by the system's own
  // user, keeps the writer out, and the tool says so.
  const int held = open(writersLock.c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(held, 0);
  ASSERT_TRUE(ReadLockFrom(held, kOldTokenBytes));
  set = rtdb({"set", "analog", "YC0001", "Value", "6"});
  EXPECT_NE(0, set.exitCode);
  EXPECT_TRUE(Contains(set.out, "cannot lock the database file")) << set.out;
  close(held);
  EXPECT_EQ(0, rtdb({"set", "analog", "YC0001", "Value", "6"}).exitCode);
}

}  // namespace
