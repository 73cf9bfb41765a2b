// The model and history databases and their WAL files as another OS user of the machine meets them
// (the account "nobody" with no group of the installation, and as a reader of the files' group):
// while a reader of this user holds them open (as the runtime does) and kvsql writes, the stranger
// opens none of them and so locks nothing a writer needs. Control: a process of the system's user
// that read-locks the WAL index's write lock holds kvsql up until it goes. Files found open to
// others are made private; files others may write, or of another user, are refused by name.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "OtherUser.h"
#include "SorbinRoot.h"

namespace {

// The files of both databases, as the programs leave them while a connection is open.
const char* const kDatabaseFiles[] = {"KVMODEL.db", "KVMODEL.db-wal", "KVMODEL.db-shm",
                                      "KVDATUM.db", "KVDATUM.db-wal", "KVDATUM.db-shm"};

// Where SQLite's WAL index keeps its locks: a reader of this byte keeps every writer out.
constexpr off_t kWalWriteLockByte = 120;

bool ReadLockWriters(int fd) {
  struct flock lock {};
  lock.l_type = F_RDLCK;
  lock.l_whence = SEEK_SET;
  lock.l_start = kWalWriteLockByte;
  lock.l_len = 3;  // the write, checkpoint and recovery locks
  return fcntl(fd, F_SETLK, &lock) == 0;
}

mode_t ModeOf(const std::string& path) {
  struct stat info {};
  return stat(path.c_str(), &info) == 0 ? info.st_mode & 07777 : 0;
}

class SorbinStrangerFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    savedMask_ = umask(022);  // as a login shell leaves it: new files would be open to all to read
    ASSERT_TRUE(OpenToOtherUsers(root_.Root().Path()));
    ASSERT_TRUE(OpenToOtherUsers(Data()));
    std::string message;
    ASSERT_TRUE(root_.Create(&message)) << message;
  }
  void TearDown() override { umask(savedMask_); }

  std::string Data() { return root_.Root().Join("data"); }
  std::string File(const char* name) { return Data() + "/" + name; }

  // Opens a session as the runtime does and reads both databases, so that their WAL files are there.
  void ReadAsTheRuntime() {
    ASSERT_EQ(1, KVDB_StartDB());
    CKV_DBOption option;
    ASSERT_EQ(1, option.BeginSelectRcdSet("select count(*) from KVDATUM.dbo.kv_datum200903", 101));
    ASSERT_EQ(1, option.BeginSelectRcdSet("select count(*) from KVMODEL.dbo.TB4009_DIGPOINT", 101));
  }

  SorbinRoot root_{Backend::Sqlite, "busy_timeout_ms=1000"};
  mode_t savedMask_ = 0;
};

TEST_F(SorbinStrangerFiles, NoOtherUserOpensOrLocksThemWhileTheRuntimeReadsAndKvsqlWrites) {
  OtherUser stranger;
  SKIP_WITHOUT_OTHER_USER(stranger);
  OtherUser groupReader = stranger;
  struct stat datum {};
  ASSERT_EQ(0, stat(File("KVDATUM.db").c_str(), &datum));
  groupReader.groups = {datum.st_gid};

  ReadAsTheRuntime();
  KvsqlOutcome written = Kvsql({"month", "202001"}, true);
  ASSERT_EQ(0, written.code) << written.out;
  for (const char* name : kDatabaseFiles) EXPECT_EQ(0600u, ModeOf(File(name))) << name;

  // Each stranger's one step: how many of the files it could open (and, for an index, lock), and
  // it keeps what it took as long as its process lives.
  const auto openEach = [this] {
    static std::vector<int> held;
    int opened = 0;
    for (const char* name : kDatabaseFiles) {
      const int fd = open(File(name).c_str(), O_RDONLY | O_CLOEXEC);
      if (fd < 0) continue;
      ++opened;
      held.push_back(fd);
      const std::string text = name;
      if (text.size() > 4 && text.compare(text.size() - 4, 4, "-shm") == 0) ReadLockWriters(fd);
    }
    return opened;
  };
  for (const OtherUser* user : {&stranger, &groupReader}) {
    SCOPED_TRACE(user == &stranger ? "no group of the installation" : "a reader of the files' group");
    OtherUserProcess process(*user, {openEach});
    EXPECT_EQ(0, process.Run(0)) << "files another user opened";
    const KvsqlOutcome month = Kvsql({"month", user == &stranger ? "202002" : "202003"}, true);
    EXPECT_EQ(0, month.code) << month.out;
  }

  // Control: the system's own user holding that lock keeps kvsql out, and it says so.
  {
    OtherUser self{geteuid(), getegid(), {}};
    OtherUserProcess holder(self, {[this] {
                              static int fd = open(File("KVDATUM.db-shm").c_str(), O_RDWR | O_CLOEXEC);
                              return fd >= 0 && ReadLockWriters(fd) ? 0 : 1;
                            }});
    ASSERT_EQ(0, holder.Run(0));
    const KvsqlOutcome locked = Kvsql({"month", "202004"}, true);
    EXPECT_EQ(1, locked.code) << locked.out;
    EXPECT_NE(std::string::npos, locked.out.find("locked")) << locked.out;
  }
  const KvsqlOutcome freed = Kvsql({"month", "202004"}, true);
  EXPECT_EQ(0, freed.code) << freed.out;
}

TEST_F(SorbinStrangerFiles, FilesOpenToOthersAreMadePrivateAndThoseOthersMayWriteAreRefusedByName) {
  OptionalOtherUser other;
  struct Case {
    const char* file;
    mode_t mode;
    bool othersOwn;  // made by the other user (by root's own user when there is none)
    const char* refusal;  // empty: made private, and the databases open
  };
  const Case cases[] = {
      {"KVMODEL.db", 0644, false, ""},
      {"KVDATUM.db", 0640, false, ""},
      {"KVDATUM.db-wal", 0644, false, ""},
      {"KVDATUM.db-shm", 0604, false, ""},
      {"KVDATUM.db", 0666, false, "KVDATUM.db: the file %s is refused: other users can write it (mode 0666"},
      {"KVMODEL.db-shm", 0662, false, "KVMODEL.db: the file %s is refused: other users can write it (mode 0662"},
      {"KVDATUM.db-wal", 0600, true, "KVDATUM.db: the file %s is refused: it belongs to "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.file) + " of mode " + std::to_string(c.mode));
    const std::string path = File(c.file);
    // A WAL file left behind by an older run is empty here: the databases' content stays whole.
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
    ASSERT_GE(fd, 0);
    close(fd);
    if (c.othersOwn) {
      if (!other.present) continue;
      ASSERT_EQ(0, chown(path.c_str(), other.user.uid, other.user.gid));
    }
    ASSERT_EQ(0, chmod(path.c_str(), c.mode));
    if (*c.refusal == '\0') {
      // Opened as the runtime opens them, and looked at while open: the last connection to close
      // takes the WAL files away.
      EXPECT_EQ(1, KVDB_StartDB());
      EXPECT_EQ(0600u, ModeOf(path));
      KVDB_EndDB();
    } else {
      const KvsqlOutcome check = Kvsql({"check"}, true);
      char expected[512];
      std::snprintf(expected, sizeof expected, c.refusal, path.c_str());
      EXPECT_EQ(2, check.code) << check.out;
      EXPECT_NE(std::string::npos, check.out.find(expected)) << check.out;
      EXPECT_EQ(c.mode, ModeOf(path)) << "a refused file is left as it was found";
      if (c.othersOwn) {
        ASSERT_EQ(0, chown(path.c_str(), geteuid(), getegid()));
      }
      ASSERT_EQ(0, chmod(path.c_str(), 0600));
      EXPECT_EQ(0, Kvsql({"check"}, true).code);
    }
  }
}

// The files as an earlier version left them, open to all to read (0644), and a stranger who opened
// them then: it keeps its descriptors whatever their mode becomes, and through the index's it holds
// the lock every writer needs. The programs go on writing all the same, on private copies that
// keep the databases' content, which the stranger's descriptors do not reach.
TEST_F(SorbinStrangerFiles, AStrangerHoldingFilesAnEarlierVersionLeftOpenStopsNoWriter) {
  OtherUser stranger;
  SKIP_WITHOUT_OTHER_USER(stranger);
  ASSERT_EQ(0, Kvsql({"month", "202001"}, true).code);
  for (const char* name : kDatabaseFiles) {
    const std::string path = File(name);
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);  // an empty WAL file left behind
    ASSERT_GE(fd, 0) << name;
    close(fd);
    ASSERT_EQ(0, chmod(path.c_str(), 0644)) << name;
  }
  const auto openAndLockEach = [this] {
    static std::vector<int> held;
    int refused = 0;
    for (const char* name : kDatabaseFiles) {
      const int fd = open(File(name).c_str(), O_RDONLY | O_CLOEXEC);
      if (fd < 0) {
        ++refused;
        continue;
      }
      held.push_back(fd);
      const std::string text = name;
      if (text.compare(text.size() - 4, 4, "-shm") == 0 && !ReadLockWriters(fd)) ++refused;
    }
    return refused;
  };
  OtherUserProcess process(stranger, {openAndLockEach});
  ASSERT_EQ(0, process.Run(0)) << "the stranger opened every file and locked the indexes' write lock";

  for (const char* month : {"202002", "202003"}) {
    const KvsqlOutcome written = Kvsql({"month", month}, true);
    EXPECT_EQ(0, written.code) << written.out;
  }
  for (const char* name : {"KVMODEL.db", "KVDATUM.db"}) EXPECT_EQ(0600u, ModeOf(File(name))) << name;
  const KvsqlOutcome tables = Kvsql({"tables"}, true);
  for (const char* month : {"kv_datum202001", "kv_datum202002", "kv_datum202003"}) {
    EXPECT_NE(std::string::npos, tables.out.find(month)) << "the history kept whole: " << tables.out;
  }
}

// A file open to others that a program of this user has open (its SQLite connection holds a lock on
// it) is not replaced under that program, which would go on with the old file: the refusal names
// the program and says what to do. Ended, the file is replaced.
TEST_F(SorbinStrangerFiles, AFileOpenToOthersThatAProgramHasOpenIsRefusedNamingIt) {
  ASSERT_EQ(0, Kvsql({"month", "202001"}, true).code);
  const std::string model = File("KVMODEL.db");
  ASSERT_EQ(0, chmod(model.c_str(), 0644));
  {
    // As a connection holds the database: a read lock on the bytes SQLite's shared lock takes.
    OtherUser self{geteuid(), getegid(), {}};
    OtherUserProcess user(self, {[model] {
                            static int fd = open(model.c_str(), O_RDONLY | O_CLOEXEC);
                            struct flock lock {};
                            lock.l_type = F_RDLCK;
                            lock.l_whence = SEEK_SET;
                            lock.l_start = 0x40000002;
                            lock.l_len = 510;
                            return fd >= 0 && fcntl(fd, F_SETLK, &lock) == 0 ? 0 : 1;
                          }});
    ASSERT_EQ(0, user.Run(0));
    const KvsqlOutcome check = Kvsql({"check"}, true);
    EXPECT_EQ(2, check.code) << check.out;
    EXPECT_NE(std::string::npos, check.out.find("the file " + model + " is open to other users (mode 0644) and cannot be "
                                                                   "made private while process "))
        << check.out;
    EXPECT_NE(std::string::npos, check.out.find("end the programs that use it, then start again")) << check.out;
    EXPECT_EQ(0644u, ModeOf(model)) << "left as it was found";
  }
  const KvsqlOutcome check = Kvsql({"check"}, true);
  EXPECT_EQ(0, check.code) << check.out;
  EXPECT_EQ(0600u, ModeOf(model));
}

}  // namespace
