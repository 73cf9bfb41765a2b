// Stored hashes (their algorithm and cost in each, the older form renewed at its first log-in),
// and failed checks: a back-off that grows, a lock-out lifted by time or by the administrator,
// unknown names answered like known ones, kept across processes and logged without the password.
#include <mutex>

#include "Jonquel/Failures.h"
#include "Jonquel/Login.h"
#include "Jonquel/Settings.h"
#include "JonquelFixture.h"
#include "compat/diag.h"
#include "compat/password_hash.h"
#include "compat/timeutil.h"

namespace {

using jonquel::LoginResult;

std::mutex traceMutex;
std::string traced;
void CaptureTrace(const char* text) {
  std::lock_guard<std::mutex> lock(traceMutex);
  traced += text;
}

class JonquelFailures : public JonquelTest {
 protected:
  void SetUp() override {
    JonquelTest::SetUp();
    compat::SetWallClock(1800000000);
  }
  void TearDown() override {
    compat::ClearWallClock();
    JonquelTest::TearDown();
  }
  static long long Now() {
    compat::WallTime t = compat::WallClockNow();
    return static_cast<long long>(t.seconds) * 1000 + t.milliseconds;
  }
  void Policy(int failures, int minutes) {
    root_->WriteFile("cfg/rbac/login.ini", "[login]\nlockout_failures=" + std::to_string(failures) +
                                               "\nlockout_minutes=" + std::to_string(minutes) + "\n");
  }
};

TEST_F(JonquelFailures, StoredHashesCarryTheirAlgorithmAndAnOlderOneIsRenewedAtItsLogIn) {
  jonquel::Settings settings;
  std::string error;
  ASSERT_TRUE(jonquel::LoadSettings(settings, error)) << error;
  for (const jonquel::Account& a : settings.accounts) {
    EXPECT_TRUE(compat::IsPasswordHash(a.hash)) << a.hash;
    EXPECT_FALSE(jonquel::HasOlderHash(a));
  }
  EXPECT_EQ(std::string::npos, root_->ReadFile("cfg/rbac/accounts.ini").find("salt="));

  // 张三 as a store made before has him: salt, rounds and an iterated hash.
  jonquel::Account* old = settings.FindAccount("张三");
  old->salt = "0123456789abcdef0123456789abcdef";
  old->rounds = 1000;
  old->hash = compat::HashPassword(old->salt, PasswordOf("张三"), 1000);
  ASSERT_TRUE(jonquel::SaveSettings(settings, error)) << error;
  ASSERT_NE(std::string::npos, root_->ReadFile("cfg/rbac/accounts.ini").find("rounds=1000"));

  EXPECT_EQ(0, RBAC_InitUserInfo(0, "张三", "zs-Wrong"));
  EXPECT_NE(std::string::npos, root_->ReadFile("cfg/rbac/accounts.ini").find("rounds=1000"));
  LogIn("张三");
  ASSERT_TRUE(jonquel::LoadSettings(settings, error)) << error;
  EXPECT_TRUE(compat::IsPasswordHash(settings.FindAccount("张三")->hash));
  EXPECT_EQ(std::string::npos, root_->ReadFile("cfg/rbac/accounts.ini").find("rounds="));
  EXPECT_EQ(LoginResult::kAccepted, jonquel::CheckPassword("张三", PasswordOf("张三")));
  EXPECT_EQ(LoginResult::kRefused, jonquel::CheckPassword("张三", "zs-Wrong"));
}

TEST_F(JonquelFailures, NoAccountTakesAnEmptyPassword) {
  jonquel::Account account;
  EXPECT_FALSE(jonquel::SetPassword(account, ""));
  account.salt = "0123456789abcdef0123456789abcdef";
  account.rounds = 1000;
  account.hash = compat::HashPassword(account.salt, "", 1000);
  EXPECT_FALSE(jonquel::PasswordMatches(account, ""));
  EXPECT_NE(0, KvUser({"user", "add", "钱七", "调度员"}, "\n").exitCode);
}

TEST_F(JonquelFailures, TheWaitGrowsThenTheNameIsLockedOutUntilTheTimePasses) {
  Policy(6, 10);
  // A known name and an unknown one get the same answers, one for one.
  std::vector<LoginResult> answers[2];
  const char* names[2] = {"李四", "赵六"};
  for (int n = 0; n < 2; ++n) {
    SCOPED_TRACE(names[n]);
    long long lastWait = 0;
    for (int failure = 1; failure <= 6; ++failure) {
      answers[n].push_back(jonquel::CheckPassword(names[n], "ls-Wrong"));
      jonquel::FailureRecord record = jonquel::ReadFailureRecord(names[n]);
      EXPECT_EQ(failure, record.failures);
      long long wait = record.retryAtMs - Now();
      EXPECT_GE(wait, lastWait);
      if (failure >= 4) {
        EXPECT_GT(wait, lastWait) << "failure " << failure;
      }
      lastWait = wait;
      if (failure < 6 && wait > 0) {
        // Too soon, even with the right password: not checked, not counted.
        answers[n].push_back(jonquel::CheckPassword(names[n], "ls-Pass2"));
        EXPECT_EQ(failure, jonquel::ReadFailureRecord(names[n]).failures);
        compat::AdvanceWallClock(wait);
      }
    }
    // Locked out: the right password is refused with its own answer until the time has passed.
    answers[n].push_back(jonquel::CheckPassword(names[n], "ls-Pass2"));
    if (n == 0) {
      EXPECT_EQ(0, RBAC_InitUserInfo(0, "李四", "ls-Pass2")) << "a locked-out name does not log in";
    }
    compat::AdvanceWallClock(10 * 60000 - 1);
    answers[n].push_back(jonquel::CheckPassword(names[n], "ls-Pass2"));
    compat::AdvanceWallClock(1);
  }
  EXPECT_EQ(answers[0], answers[1]);
  ASSERT_EQ(11u, answers[0].size());
  EXPECT_EQ(LoginResult::kRefused, answers[0][2]);
  EXPECT_EQ(LoginResult::kTooSoon, answers[0][3]);
  EXPECT_EQ(LoginResult::kLockedOut, answers[0][9]);
  EXPECT_EQ(LoginResult::kLockedOut, answers[0][10]);

  // The lock-out has run out.
  EXPECT_EQ(LoginResult::kAccepted, jonquel::CheckPassword("李四", "ls-Pass2"));
  EXPECT_EQ(0, jonquel::ReadFailureRecord("李四").failures) << "a success starts the count again";
  EXPECT_EQ(LoginResult::kRefused, jonquel::CheckPassword("赵六", "ls-Pass2"));
}

TEST_F(JonquelFailures, ALockOutKeptAcrossProcessesIsLiftedByTheAdministratorAndLogged) {
  Policy(3, 0);
  {
    std::lock_guard<std::mutex> lock(traceMutex);
    traced.clear();
  }
  compat::SetTraceSink(CaptureTrace);
  // Three failures in another process (the first two are not delayed) lock 王老师 out for good.
  setenv("JONQUEL_PEER_PASSWORD", "Typed-Secret-42", 1);
  for (int i = 0; i < 3; ++i) EXPECT_EQ("0\n", RunProgram(ProgramPath("jonquel_peer"), {"login", Utf8("王老师")}).out);
  unsetenv("JONQUEL_PEER_PASSWORD");
  EXPECT_EQ(jonquel::kLockedForever, jonquel::ReadFailureRecord("王老师").lockedUntilMs);
  compat::AdvanceWallClock(30LL * 24 * 3600 * 1000);
  EXPECT_EQ(LoginResult::kLockedOut, jonquel::LogIn("王老师", PasswordOf("王老师")));
  ToolRun unlock = KvUser({"user", "unlock", "王老师"});
  EXPECT_EQ(0, unlock.exitCode) << unlock.out;
  EXPECT_EQ(LoginResult::kAccepted, jonquel::LogIn("王老师", PasswordOf("王老师")));

  // Refusals reach the log with the name and never the password.
  EXPECT_EQ(LoginResult::kRefused, jonquel::CheckPassword("李四", "Typed-Secret-43"));
  compat::SetTraceSink(nullptr);
  std::lock_guard<std::mutex> lock(traceMutex);
  EXPECT_NE(std::string::npos, traced.find(Utf8("李四"))) << traced;
  EXPECT_NE(std::string::npos, traced.find("locked out")) << traced;
  EXPECT_EQ(std::string::npos, traced.find("Typed-Secret"));
}

}  // namespace
