// A full disk keeps no operator out: recording a failure needs no new disk space, so with the file
// system of the accounts' folder filled up (by a stranger, where /tmp or /home share it) the right
// password logs in, a wrong one is counted and the lock-out comes at the policy's failure, on the
// real kvlogin. What truly cannot be recorded (no room to make the store at all, a write that
// fails) is checked all the same and said in the log. The store's two copies let a torn write
// lose nothing recorded before it, and a store of the older text form is read and kept.
#include <fcntl.h>
#include <sched.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <functional>
#include <tuple>
#include <utility>
#include <vector>

#include "FailureStore.h"
#include "Jonquel/Failures.h"
#include "Jonquel/Login.h"
#include "JonquelFixture.h"
#include "TraceCapture.h"
#include "compat/paths.h"
#include "compat/timeutil.h"

namespace {

using jonquel::LoginResult;

// A child process, forked when made, in a mount namespace of its own in which a tmpfs of `bytes`
// lies over folder (the folder's files copied into it first); it runs the steps it is given, one at
// a time when the test asks, and nothing outside the namespace sees the tmpfs.
class TmpfsProcess {
 public:
  using Step = std::function<int()>;

  TmpfsProcess(const std::string& folder, size_t bytes, std::vector<Step> steps) {
    int ends[2];
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
      close(ends[0]);
      const bool mounted = MountOver(folder, bytes);
      unsigned char index = 0;
      while (read(ends[1], &index, 1) == 1) {
        unsigned char result = !mounted || index >= steps.size() ? kCouldNotRun : steps[index]() & 0xFF;
        if (send(ends[1], &result, 1, MSG_NOSIGNAL) != 1) break;
      }
      _exit(0);
    }
    close(ends[1]);
    socket_ = ends[0];
  }
  ~TmpfsProcess() {
    if (socket_ >= 0) close(socket_);
    if (pid_ > 0) {
      int status = 0;
      waitpid(pid_, &status, 0);
    }
  }
  TmpfsProcess(const TmpfsProcess&) = delete;
  TmpfsProcess& operator=(const TmpfsProcess&) = delete;

  // What step index returned (0..253); -1 when the tmpfs could not be mounted or the process ended.
  int Run(size_t index) {
    unsigned char command = static_cast<unsigned char>(index), result = 0;
    if (pid_ <= 0 || send(socket_, &command, 1, MSG_NOSIGNAL) != 1 || read(socket_, &result, 1) != 1) return -1;
    return result == kCouldNotRun ? -1 : result;
  }

 private:
  static bool MountOver(const std::string& folder, size_t bytes) {
    std::vector<std::pair<std::string, std::string>> files;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
      std::string content;
      if (entry.is_regular_file() && compat::ReadWholeFile(entry.path().string(), content)) {
        files.emplace_back(entry.path().filename().string(), content);
      }
    }
    const std::string options = "size=" + std::to_string(bytes) + ",mode=0700";
    if (unshare(CLONE_NEWNS) != 0 || mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
        mount("tmpfs", folder.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, options.c_str()) != 0) {
      return false;
    }
    for (const auto& [name, content] : files) {
      const int fd = open((folder + "/" + name).c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
      const bool written = fd >= 0 && write(fd, content.data(), content.size()) == static_cast<ssize_t>(content.size());
      if (fd >= 0) close(fd);
      if (!written) return false;
    }
    return true;
  }

  static constexpr unsigned char kCouldNotRun = 0xFE;
  pid_t pid_ = -1;
  int socket_ = -1;
};

// Writes into a file of folder until the disk takes no more: true when it is full, so that even a
// new file of one byte finds no room.
bool FillUp(const std::string& folder) {
  const int fd = open((folder + "/filler").c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  const std::string block(4096, 'x');
  ssize_t n;
  while ((n = write(fd, block.data(), block.size())) > 0) {
  }
  const int error = errno;
  close(fd);
  const int probe = open((folder + "/probe").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  const bool probeFits = probe >= 0 && write(probe, "x", 1) == 1;
  if (probe >= 0) close(probe);
  unlink((folder + "/probe").c_str());
  return n < 0 && error == ENOSPC && !probeFits;
}

class JonquelFullDisk : public JonquelTest {
 protected:
  void SetUp() override {
    JonquelTest::SetUp();
    compat::SetWallClock(1800000000);
  }
  void TearDown() override {
    compat::ClearWallClock();
    JonquelTest::TearDown();
  }
  std::string StorePath() const { return root_->Join("cfg/rbac/failures"); }
};

TEST_F(JonquelFullDisk, TheRightPasswordLogsInAndWrongOnesAreCountedToTheLockOut) {
  if (geteuid() != 0) GTEST_SKIP() << "a mount namespace of its own needs root";
  root_->WriteFile("cfg/rbac/login.ini", "[login]\nlockout_failures=2\nlockout_minutes=0\n");
  const std::string rbac = root_->Join("cfg/rbac"), said = root_->Join("said");
  // kvlogin 李四 -- /bin/echo ran, with the password typed; what it said goes to a file outside the tmpfs.
  const auto kvlogin = [&](const std::string& password) {
    return [&, password] {
      const ToolRun run = RunProgram("/bin/sh",
                                     {"-c", "exec \"$0\" \"$@\" 2>&1", ProgramPath("kvlogin"), Utf8("李四"), "--",
                                      "/bin/echo", "ran"},
                                     password + "\n");
      const int fd = open(said.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
      const bool kept = fd >= 0 && write(fd, run.out.data(), run.out.size()) == static_cast<ssize_t>(run.out.size());
      if (fd >= 0) close(fd);
      return kept ? run.exitCode : 99;
    };
  };
  enum { kMounted, kRight, kWrong, kFill, kFailures, kNoStoreAndFull };
  TmpfsProcess station(rbac, 256 * 1024,
                       {[] { return 0; }, kvlogin(PasswordOf("李四")), kvlogin("ls-Wrong"), [&] { return FillUp(rbac) ? 0 : 1; },
                        [] { return jonquel::ReadFailureRecord("李四").failures; },
                        [&] { return unlink(StorePath().c_str()) == 0 && FillUp(rbac) ? 0 : 1; }});
  if (station.Run(kMounted) != 0) GTEST_SKIP() << "no tmpfs can be mounted in a mount namespace here";
  std::string all;
  const auto run = [&](int step) {
    const int code = station.Run(step);
    const std::string out = root_->ReadFile("said");
    all += out;
    return std::make_pair(code, out);
  };

  // The station has run before: its failure store is there. Then the disk fills up.
  ASSERT_EQ(0, run(kRight).first);
  ASSERT_EQ(0, station.Run(kFill)) << "the disk is full";

  auto [code, out] = run(kRight);
  EXPECT_EQ(0, code) << out;
  EXPECT_NE(std::string::npos, out.find("ran")) << out;
  std::tie(code, out) = run(kWrong);
  EXPECT_EQ(1, code) << out;
  EXPECT_NE(std::string::npos, out.find("log-in refused")) << out;
  EXPECT_EQ(1, station.Run(kFailures)) << "counted";
  // A success clears the count, on the full disk too.
  EXPECT_EQ(0, run(kRight).first);
  EXPECT_EQ(0, station.Run(kFailures));
  // The policy's second failure in a row locks the name out; the right password no longer helps.
  EXPECT_EQ(1, run(kWrong).first);
  EXPECT_EQ(1, station.Run(kFailures));
  EXPECT_EQ(1, run(kWrong).first);
  EXPECT_EQ(2, station.Run(kFailures));
  std::tie(code, out) = run(kRight);
  EXPECT_EQ(1, code);
  EXPECT_NE(std::string::npos, out.find("is locked out after too many failed log-ins")) << out;
  EXPECT_EQ(std::string::npos, all.find("not checked")) << all;
  EXPECT_EQ(std::string::npos, all.find("cannot be recorded")) << all;

  // Control: with no store, none can be made on the full disk. The failure is not counted, and
  // the log says so; the right password is still checked.
  ASSERT_EQ(0, station.Run(kNoStoreAndFull));
  std::tie(code, out) = run(kWrong);
  EXPECT_EQ(1, code) << out;
  EXPECT_NE(std::string::npos, out.find("the failure of this log-in of user " + Utf8("李四") +
                                        " cannot be recorded, it is checked all the same"))
      << out;
  EXPECT_NE(std::string::npos, out.find("No space left on device")) << out;
  EXPECT_EQ(0, station.Run(kFailures)) << "not counted";
  std::tie(code, out) = run(kRight);
  EXPECT_EQ(0, code) << out;
  EXPECT_NE(std::string::npos, out.find("ran")) << out;
}

TEST_F(JonquelFullDisk, AFailureThatCannotBeWrittenIsCheckedAllTheSameAndSaidInTheLog) {
  ASSERT_EQ(LoginResult::kRefused, jonquel::CheckPassword("李四", "ls-Wrong"));
  rlimit sizes{};
  ASSERT_EQ(0, getrlimit(RLIMIT_FSIZE, &sizes));
  // Files of this process may be written below 16 bytes only: the store's head, before its copies.
  signal(SIGXFSZ, SIG_IGN);
  rlimit small = sizes;
  small.rlim_cur = 16;
  ASSERT_EQ(0, setrlimit(RLIMIT_FSIZE, &small));
  LoginResult wrong, right;
  std::string said;
  {
    TraceCapture trace;
    wrong = jonquel::CheckPassword("李四", "ls-Wrong");
    right = jonquel::CheckPassword("李四", PasswordOf("李四"));
    said = trace.Text();
  }
  ASSERT_EQ(0, setrlimit(RLIMIT_FSIZE, &sizes));
  signal(SIGXFSZ, SIG_DFL);
  EXPECT_EQ(LoginResult::kRefused, wrong);
  EXPECT_EQ(LoginResult::kAccepted, right);
  EXPECT_NE(std::string::npos, said.find("cannot be recorded, it is checked all the same: the file " + StorePath() +
                                         " cannot be written: File too large"))
      << said;
  EXPECT_NE(std::string::npos, said.find("the failures of user " + Utf8("李四") + " cannot be cleared")) << said;
  EXPECT_EQ(1, jonquel::ReadFailureRecord("李四").failures) << "the count as last written";
  // Control: the disk takes writes again, and the count goes on from there.
  EXPECT_EQ(LoginResult::kRefused, jonquel::CheckPassword("李四", "ls-Wrong"));
  EXPECT_EQ(2, jonquel::ReadFailureRecord("李四").failures);
}

TEST_F(JonquelFullDisk, ATornWriteOfTheStoreLosesOnlyItself) {
  for (int failure = 1; failure <= 3; ++failure) {
    compat::AdvanceWallClock(60000);
    ASSERT_EQ(LoginResult::kRefused, jonquel::CheckPassword("李四", "ls-Wrong"));
  }
  const std::string intact = root_->ReadFile("cfg/rbac/failures");
  const size_t copyBytes = (intact.size() - 16) / 2;
  // A write cut short leaves the copy it went to failing its check: either copy in turn.
  std::vector<int> counts;
  for (int copy = 0; copy < 2; ++copy) {
    std::string torn = intact;
    torn[16 + copy * copyBytes + 40] ^= 0x55;
    root_->WriteFile("cfg/rbac/failures", torn);
    counts.push_back(jonquel::ReadFailureRecord("李四").failures);
  }
  std::sort(counts.begin(), counts.end());
  EXPECT_EQ((std::vector<int>{2, 3}), counts) << "the newest write lost, or nothing";
  // The next failure is written over the torn copy and counts on from what was read.
  compat::AdvanceWallClock(60000);
  ASSERT_EQ(LoginResult::kRefused, jonquel::CheckPassword("李四", "ls-Wrong"));
  EXPECT_EQ(3, jonquel::ReadFailureRecord("李四").failures);

  // Control: with both copies damaged nothing is read, and the log says what was lost.
  std::string ruined = root_->ReadFile("cfg/rbac/failures");
  ruined[16 + 40] ^= 0x55;
  ruined[16 + copyBytes + 40] ^= 0x55;
  root_->WriteFile("cfg/rbac/failures", ruined);
  EXPECT_EQ(0, jonquel::ReadFailureRecord("李四").failures);
  TraceCapture trace;
  compat::AdvanceWallClock(60000);
  EXPECT_EQ(LoginResult::kRefused, jonquel::CheckPassword("李四", "ls-Wrong"));
  EXPECT_NE(std::string::npos, trace.Text().find("was damaged: the failures it held are lost")) << trace.Text();
}

TEST_F(JonquelFullDisk, AStoreOfTheOlderTextFormIsReadAndKept) {
  root_->WriteFile("cfg/rbac/failures",
                   "; Failed password checks per user name\n" + std::string("李四") + "\t2\t0\t0\n" +
                       std::string("王老师") + "\t10\t0\t-1\n" + "damaged line\n" + "u1\t1\t0\t0\n");
  ASSERT_EQ(0, chmod(StorePath().c_str(), 0600));
  EXPECT_EQ(2, jonquel::ReadFailureRecord("李四").failures);
  EXPECT_EQ(LoginResult::kRefused, jonquel::CheckPassword("李四", "ls-Wrong"));
  EXPECT_EQ(0, root_->ReadFile("cfg/rbac/failures").rfind("KVFAILS1", 0)) << "of fixed size now";
  EXPECT_EQ(3, jonquel::ReadFailureRecord("李四").failures);
  EXPECT_EQ(jonquel::kLockedForever, jonquel::ReadFailureRecord("王老师").lockedUntilMs);
  EXPECT_EQ(1, jonquel::ReadFailureRecord("u1").failures);
  EXPECT_EQ(LoginResult::kLockedOut, jonquel::LogIn("王老师", PasswordOf("王老师")));
}

}  // namespace
