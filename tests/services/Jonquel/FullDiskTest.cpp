// A full disk keeps no operator out once the failure store is there: recording a failure needs no
// new disk space, so with the file system of the accounts' folder filled up (by a stranger, where
// /tmp or /home share it) the right password logs in, a wrong one is counted and the lock-out comes
// at the policy's failure, on the real kvlogin. Accounts with no store (an installation whose first
// program started on the full disk) check no password, saying why; a write of the store that fails
// is checked all the same and said in the log. kvuser makes the store with the accounts. The store's
// two copies let a torn write lose nothing recorded before it, and a store of the older text form
// is read and kept.
#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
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
#include "SmallDisk.h"
#include "TraceCapture.h"
#include "compat/paths.h"
#include "compat/timeutil.h"

namespace {

using jonquel::LoginResult;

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
  enum { kRight, kWrong, kFill, kFailures, kNoStoreAndFull };
  SmallDisk station(rbac, 256 * 1024,
                    {kvlogin(PasswordOf("李四")), kvlogin("ls-Wrong"), [&] { return FillUp(rbac, nullptr) ? 0 : 1; },
                     [] { return jonquel::ReadFailureRecord("李四").failures; },
                     [&] { return unlink(StorePath().c_str()) == 0 && FillUp(rbac, nullptr) ? 0 : 1; }});
  std::string whyNot;
  if (!station.Laid(&whyNot)) GTEST_SKIP() << whyNot;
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

  // With no store (its first program started on the full disk), none can be made: accounts without
  // a store are an installation not finished, and no password is checked, the right one neither,
  // until the store is there; the refusal says why.
  ASSERT_EQ(0, station.Run(kNoStoreAndFull));
  for (const std::string& password : {std::string("ls-Wrong"), std::string(PasswordOf("李四"))}) {
    std::tie(code, out) = run(password == "ls-Wrong" ? kWrong : kRight);
    EXPECT_EQ(1, code) << out;
    EXPECT_NE(std::string::npos, out.find("log-in of " + Utf8("李四") + " not checked: the attempt cannot be counted")) << out;
    EXPECT_NE(std::string::npos, out.find("No space left on device")) << out;
    EXPECT_NE(std::string::npos, out.find("accounts without a failure store are an installation not finished")) << out;
    EXPECT_EQ(std::string::npos, out.find("ran")) << out;
  }
  EXPECT_EQ(0, station.Run(kFailures)) << "nothing to count in";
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
