// Stored hashes (their algorithm and cost in each, the older form and one below the policy renewed
// at the next good log-in), and failed checks: a back-off that grows, a lock-out lifted by time or by
// the administrator, neither lasting longer than itself when the clock is put back, attempts of many
// processes at once held to both, unknown names answered like known ones and costing the same work,
// a store that stays bounded, kept across processes and logged without the password.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <map>
#include <memory>
#include <mutex>

#include "FailureStore.h"
#include "Jonquel/Failures.h"
#include "Jonquel/Login.h"
#include "Jonquel/Settings.h"
#include "JonquelFixture.h"
#include "TestProcess.h"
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

  // Checks of user with password by n peer processes at the same moment (the peers' clocks at this
  // one's): each starts, waits at a gate until all are ready, then checks. Their answers, counted.
  std::map<LoginResult, int> AtOnce(const std::string& user, const std::string& password, int n) {
    const std::string gatePath = root_->Join("gate");
    root_->WriteFile("gate", "");
    const int gate = open(gatePath.c_str(), O_RDONLY | O_CLOEXEC);
    EXPECT_EQ(0, flock(gate, LOCK_EX));
    setenv("JONQUEL_PEER_PASSWORD", password.c_str(), 1);
    setenv("JONQUEL_PEER_CLOCK_MS", std::to_string(Now()).c_str(), 1);
    std::vector<std::unique_ptr<TestProcess>> peers;
    for (int i = 0; i < n; ++i) {
      peers.push_back(std::make_unique<TestProcess>(
          std::vector<std::string>{ProgramPath("jonquel_peer"), "race", Utf8(user), gatePath}));
    }
    unsetenv("JONQUEL_PEER_PASSWORD");
    unsetenv("JONQUEL_PEER_CLOCK_MS");
    std::string line;
    for (auto& peer : peers) {
      EXPECT_TRUE(peer->ReadLine(&line) && line == "ready") << line;
    }
    flock(gate, LOCK_UN);
    close(gate);
    std::map<LoginResult, int> answers;
    for (auto& peer : peers) {
      if (peer->ReadLine(&line, 60000)) ++answers[static_cast<LoginResult>(std::stoi(line))];
    }
    return answers;
  }

  // A fresh process's check of user with password: its answer and the memory-hard work it did.
  struct PeerCheck {
    int result = -1;
    long long hashes = -1;
    unsigned long long cost = 0;
  };
  PeerCheck CheckInPeer(const std::string& user, const std::string& password) {
    setenv("JONQUEL_PEER_PASSWORD", password.c_str(), 1);
    setenv("JONQUEL_PEER_CLOCK_MS", std::to_string(Now()).c_str(), 1);
    ToolRun run = RunProgram(ProgramPath("jonquel_peer"), {"work", Utf8(user)});
    unsetenv("JONQUEL_PEER_PASSWORD");
    unsetenv("JONQUEL_PEER_CLOCK_MS");
    PeerCheck check;
    std::sscanf(run.out.c_str(), "%d %lld %llu", &check.result, &check.hashes, &check.cost);
    return check;
  }

  // Moves the clock to when name may be tried again.
  void WaitOutBackOff(const std::string& name) {
    const long long retry = jonquel::ReadFailureRecord(name).retryAtMs;
    if (retry > Now()) compat::AdvanceWallClock(retry - Now());
  }

  // The records the store holds, by name.
  std::vector<std::string> StoredNames() {
    jonquel::FailureStore store(compat::ResolvePath(jonquel::FailuresFilePath()));
    EXPECT_TRUE(store.Open(false, nullptr));
    std::vector<std::string> names;
    for (const auto& record : store.Records()) names.push_back(record.first);
    return names;
  }
};

// A hash of 李四's password at the library's least cost (8 KiB, one pass), as a store made before
// the policy could hold one. Tests ask for it this way; no program can make one.
constexpr char kCheapHashOfLiSi[] =
    "$argon2id$v=19$m=8,t=1,p=1$udl5zUiVkf5FiRMaizYNAg$7uecv/MjtsfudmlyLIP6bLo/efdvX1n5/JgqsVdZJzE";

// The cost in a hash text: "m=<KiB>,t=<passes>".
std::string CostOf(const std::string& encoded) {
  size_t m = encoded.find("m=");
  return m == std::string::npos ? encoded : encoded.substr(m, encoded.find(",p=") - m);
}

std::string StoredHashOf(const std::string& user) {
  jonquel::Settings settings;
  std::string error;
  EXPECT_TRUE(jonquel::LoadSettings(settings, error)) << error;
  const jonquel::Account* account = settings.FindAccount(user);
  return account != nullptr ? account->hash : std::string();
}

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

TEST_F(JonquelFailures, AHashBelowThePolicyIsRenewedAtTheNextGoodLogInOnly) {
  // This process checks at the policy's cost, as every program does.
  compat::UseLeastPasswordCostInThisProcess(false);
  jonquel::Settings settings;
  std::string error;
  ASSERT_TRUE(jonquel::LoadSettings(settings, error)) << error;
  settings.FindAccount("李四")->hash = kCheapHashOfLiSi;
  ASSERT_TRUE(jonquel::SaveSettings(settings, error)) << error;
  ASSERT_EQ(1, RBAC_Initialize());

  EXPECT_EQ(LoginResult::kRefused, jonquel::CheckPassword("李四", "ls-Wrong"));
  EXPECT_EQ(kCheapHashOfLiSi, StoredHashOf("李四")) << "a refusal changes nothing";
  LogIn("李四");
  const std::string renewed = StoredHashOf("李四");
  EXPECT_EQ("m=65536,t=2", CostOf(renewed));
  EXPECT_FALSE(compat::IsBelowPasswordPolicy(renewed));
  EXPECT_EQ(LoginResult::kAccepted, jonquel::CheckPassword("李四", PasswordOf("李四")));
  EXPECT_EQ(renewed, StoredHashOf("李四")) << "renewed once";
}

// Whether a process waits for the flock of the file at path (a "->" line of /proc/locks for its inode).
bool SomeoneWaitsForLock(const std::string& path) {
  struct stat info {};
  std::string locks;
  if (stat(path.c_str(), &info) != 0 || !compat::ReadWholeFile("/proc/locks", locks)) return false;
  const std::string inode = ":" + std::to_string(static_cast<unsigned long long>(info.st_ino)) + " ";
  size_t pos = 0;
  while (pos < locks.size()) {
    size_t end = locks.find('\n', pos);
    if (end == std::string::npos) end = locks.size();
    const std::string line = locks.substr(pos, end - pos);
    if (line.find("-> FLOCK") != std::string::npos && line.find(inode) != std::string::npos) return true;
    pos = end + 1;
  }
  return false;
}

TEST_F(JonquelFailures, ARenewalLeavesAPasswordChangedMeanwhileStanding) {
  jonquel::Settings settings;
  std::string error;
  ASSERT_TRUE(jonquel::LoadSettings(settings, error)) << error;
  settings.FindAccount("李四")->hash = kCheapHashOfLiSi;
  ASSERT_TRUE(jonquel::SaveSettings(settings, error)) << error;

  // 李四 logs in on another program with the cheap hash, whose renewal then waits for the change
  // an administrator is making of the same files.
  std::unique_ptr<TestProcess> peer;
  {
    jonquel::SettingsLock change;
    ASSERT_TRUE(change.Held());
    setenv("JONQUEL_PEER_PASSWORD", PasswordOf("李四"), 1);
    peer = std::make_unique<TestProcess>(std::vector<std::string>{ProgramPath("jonquel_peer"), "work", Utf8("李四")});
    unsetenv("JONQUEL_PEER_PASSWORD");
    ASSERT_TRUE(WaitUntil([&] { return SomeoneWaitsForLock(root_->Join("cfg/rbac/settings.lock")); }))
        << "the renewal waits for the change";
    // The change: 李四's password, after a leak.
    ASSERT_TRUE(jonquel::LoadSettings(settings, error)) << error;
    ASSERT_TRUE(jonquel::SetPassword(*settings.FindAccount("李四"), "ls-New2"));
    ASSERT_TRUE(jonquel::SaveSettings(settings, error)) << error;
  }
  std::string line;
  ASSERT_TRUE(peer->ReadLine(&line, 60000));
  EXPECT_EQ(0u, line.find(std::to_string(static_cast<int>(LoginResult::kAccepted)) + " ")) << line;
  EXPECT_EQ(0, peer->WaitExit());

  EXPECT_EQ(settings.FindAccount("李四")->hash, StoredHashOf("李四")) << "the change stands";
  EXPECT_EQ(LoginResult::kRefused, jonquel::CheckPassword("李四", PasswordOf("李四")));
  EXPECT_EQ(LoginResult::kAccepted, jonquel::CheckPassword("李四", "ls-New2"));
}

TEST_F(JonquelFailures, ARefusalCostsTheSameWorkWhateverTheNameInAFreshProcess) {
  const std::string policy = std::to_string(compat::kPolicyMemoryKiB * compat::kPolicyPasses);
  // 张三's hash as the tool makes it, of the policy's cost.
  ASSERT_EQ(0, KvUser({"user", "password", "张三"}, "zs-Pass1\n").exitCode);
  const struct {
    const char* what;
    std::string user, password;
  } cases[] = {
      {"known name, wrong password", "张三", "zs-Wrong"},
      {"unknown name", "赵六", "zs-Wrong"},
      {"known name, empty password", "李四", ""},
      {"a name that is not valid", std::string(kLongUser) + "B", "zs-Wrong"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    PeerCheck check = CheckInPeer(c.user, c.password);
    EXPECT_EQ(static_cast<int>(LoginResult::kRefused), check.result);
    EXPECT_EQ(1, check.hashes) << "one hash, none made first";
    EXPECT_EQ(policy, std::to_string(check.cost)) << "of the policy's cost";
  }

  // A known name whose stored hash is cheaper still costs a hash of the policy.
  jonquel::Settings settings;
  std::string error;
  ASSERT_TRUE(jonquel::LoadSettings(settings, error)) << error;
  settings.FindAccount("李四")->hash = kCheapHashOfLiSi;
  ASSERT_TRUE(jonquel::SaveSettings(settings, error)) << error;
  PeerCheck cheap = CheckInPeer("李四", "ls-Wrong");
  EXPECT_EQ(static_cast<int>(LoginResult::kRefused), cheap.result);
  EXPECT_GE(cheap.cost, compat::kPolicyMemoryKiB * compat::kPolicyPasses);
}

TEST_F(JonquelFailures, WrongAttemptsOfManyProcessesAtOnceAreHeldToTheBackOff) {
  // The first two failures in a row wait for nothing and the third starts the wait: of twelve
  // attempts at one moment, three are checked and the rest refused unchecked, for a known name
  // and an unknown one alike.
  for (const char* name : {"李四", "赵六"}) {
    SCOPED_TRACE(name);
    std::map<LoginResult, int> answers = AtOnce(name, "ls-Wrong", 12);
    EXPECT_EQ(3, answers[LoginResult::kRefused]);
    EXPECT_EQ(9, answers[LoginResult::kTooSoon]);
    EXPECT_EQ(3, jonquel::ReadFailureRecord(name).failures);
  }
}

TEST_F(JonquelFailures, WrongAttemptsOfManyProcessesAtOnceAreHeldToTheLockOut) {
  // The default policy: locked out at the tenth failure in a row. Waves of attempts at once, each
  // when the last wait has run out, never check more than ten.
  int checked = 0, waves = 0;
  std::map<LoginResult, int> last;
  while (waves < 12) {
    WaitOutBackOff("李四");
    last = AtOnce("李四", "ls-Wrong", 4);
    ++waves;
    checked += last[LoginResult::kRefused];
    if (last[LoginResult::kLockedOut] == 4) break;
  }
  EXPECT_EQ(10, checked);
  EXPECT_EQ(4, last[LoginResult::kLockedOut]) << "after " << waves << " waves";
  EXPECT_EQ(10, jonquel::ReadFailureRecord("李四").failures);
  EXPECT_EQ(LoginResult::kLockedOut, jonquel::CheckPassword("李四", PasswordOf("李四")));
  EXPECT_EQ(0, AtOnce("李四", PasswordOf("李四"), 3)[LoginResult::kAccepted]) << "the right password too";
}

TEST_F(JonquelFailures, TheStoreStaysBoundedUnderManyNamesLockedOut) {
  // Every failure locks its name out for good: what a flood of made-up names leaves.
  const jonquel::LoginPolicy forever{1, 0};
  const std::shared_ptr<const jonquel::Settings> settings = jonquel::CurrentSettings();
  ASSERT_NE(nullptr, settings);
  ASSERT_EQ(jonquel::AttemptGate::kChecked, jonquel::BeginAttempt("李四", *settings, Now(), forever).gate);
  const size_t flood = jonquel::kMaxFailureRecords + 50;
  for (size_t i = 0; i < flood; ++i) {
    compat::AdvanceWallClock(1);
    // A made-up name is counted like any other; past the bound the oldest made-up names go.
    ASSERT_EQ(jonquel::AttemptGate::kChecked,
              jonquel::BeginAttempt("u" + std::to_string(i), *settings, Now(), forever).gate) << i;
  }
  std::vector<std::string> names = StoredNames();
  EXPECT_EQ(jonquel::kMaxFailureRecords + 1, names.size()) << "the made-up names within their bound, and the account";
  EXPECT_EQ(jonquel::kLockedForever, jonquel::ReadFailureRecord("李四").lockedUntilMs) << "the account's lock-out stays";
  EXPECT_EQ(0, jonquel::ReadFailureRecord("u49").failures) << "the oldest made-up names went";
  EXPECT_EQ(jonquel::kLockedForever, jonquel::ReadFailureRecord("u50").lockedUntilMs);
  EXPECT_EQ(1, std::count(names.begin(), names.end(), "u" + std::to_string(flood - 1)));

  // A lock-out that has run out is dropped at the next change, however small the store.
  ASSERT_TRUE(std::filesystem::remove(root_->Join("cfg/rbac/failures")));
  const jonquel::LoginPolicy minute{1, 1};
  jonquel::BeginAttempt("甲", *settings, Now(), minute);
  compat::AdvanceWallClock(30000);
  jonquel::BeginAttempt("乙", *settings, Now(), minute);
  EXPECT_EQ((std::vector<std::string>{"甲", "乙"}), StoredNames()) << "both still locked out";
  compat::AdvanceWallClock(30000);
  jonquel::BeginAttempt("丙", *settings, Now(), minute);
  names = StoredNames();
  EXPECT_EQ(0, std::count(names.begin(), names.end(), "甲"));
  EXPECT_EQ(2u, names.size());
}

TEST_F(JonquelFailures, ANameOneShortOfTheLockOutStaysSoWhateverOtherNamesFail) {
  // 李四 fails nine times: one more locks the name out.
  for (int i = 0; i < 9; ++i) {
    WaitOutBackOff("李四");
    ASSERT_EQ(LoginResult::kRefused, jonquel::CheckPassword("李四", "ls-Wrong"));
  }
  ASSERT_EQ(9, jonquel::ReadFailureRecord("李四").failures);
  // Then as many other names as the store holds fail once each.
  compat::AdvanceWallClock(1000);
  for (size_t i = 0; i < jonquel::kMaxFailureRecords; ++i) {
    jonquel::CheckPassword("n" + std::to_string(i), "wrong");
  }
  EXPECT_EQ(9, jonquel::ReadFailureRecord("李四").failures) << "still one short";
  EXPECT_EQ(jonquel::kMaxFailureRecords + 1, StoredNames().size());

  // An account the store does not hold is checked as ever, and a success leaves nothing counted.
  EXPECT_EQ(LoginResult::kAccepted, jonquel::CheckPassword("张三", PasswordOf("张三")));
  EXPECT_EQ(0, jonquel::ReadFailureRecord("张三").failures);
  EXPECT_EQ(9, jonquel::ReadFailureRecord("李四").failures);

  // The tenth failure locks 李四 out, and the right password no longer helps.
  WaitOutBackOff("李四");
  EXPECT_EQ(LoginResult::kRefused, jonquel::CheckPassword("李四", "ls-Wrong"));
  EXPECT_EQ(LoginResult::kLockedOut, jonquel::CheckPassword("李四", PasswordOf("李四")));

  // A made-up name the full room does not hold is counted too, pushing out the oldest.
  EXPECT_EQ(LoginResult::kRefused, jonquel::CheckPassword("赵六", "wrong"));
  EXPECT_EQ(1, jonquel::ReadFailureRecord("赵六").failures);
  EXPECT_EQ(0, jonquel::ReadFailureRecord("n0").failures);
  EXPECT_LE(StoredNames().size(), jonquel::kMaxFailureRecords + 1);
}

TEST_F(JonquelFailures, MadeUpNamesFailingByTheThousandLockNoAccountOut) {
  // A thousand made-up names fail through the log-in itself, then one more a second. None of the
  // accounts has failed.
  for (size_t i = 0; i < jonquel::kMaxFailureRecords; ++i) {
    ASSERT_EQ(LoginResult::kRefused, jonquel::LogIn("made-up-" + std::to_string(i), "guess")) << i;
  }
  for (int second = 0; second < 30; ++second) {
    compat::AdvanceWallClock(1000);
    ASSERT_EQ(LoginResult::kRefused, jonquel::LogIn("late-" + std::to_string(second), "guess"));
  }
  // The dispatcher and another operator log in.
  EXPECT_EQ(LoginResult::kAccepted, jonquel::LogIn("张三", PasswordOf("张三")));
  EXPECT_EQ("张三", Who().user);
  EXPECT_EQ(LoginResult::kAccepted, jonquel::LogIn("李四", PasswordOf("李四")));

  // An account and a fresh made-up name, failing side by side, get the same answers, and an
  // account is still locked out at its limit.
  Policy(4, 10);
  std::vector<LoginResult> answers[2];
  const char* names[2] = {"王老师", "made-up-fresh"};
  for (int n = 0; n < 2; ++n) {
    for (int failure = 1; failure <= 4; ++failure) {
      WaitOutBackOff(names[n]);
      answers[n].push_back(jonquel::LogIn(names[n], "wl-Wrong"));
      answers[n].push_back(jonquel::LogIn(names[n], "wl-Wrong"));
    }
    answers[n].push_back(jonquel::LogIn(names[n], PasswordOf("王老师")));
  }
  EXPECT_EQ(answers[0], answers[1]);
  EXPECT_EQ(LoginResult::kLockedOut, answers[0].back()) << "the right password after the fourth failure";
  EXPECT_EQ(4, jonquel::ReadFailureRecord("王老师").failures);

  // And the same work: one hash of the policy's cost for a refusal of either (小赵's hash as the
  // tool makes it, of the policy's cost).
  ASSERT_EQ(0, KvUser({"user", "password", "小赵"}, "xz-Pass4\n").exitCode);
  const PeerCheck account = CheckInPeer("小赵", "xz-Wrong");
  const PeerCheck madeUp = CheckInPeer("made-up-other", "xz-Wrong");
  EXPECT_EQ(static_cast<int>(LoginResult::kRefused), madeUp.result);
  EXPECT_EQ(account.result, madeUp.result);
  EXPECT_EQ(1, madeUp.hashes);
  EXPECT_EQ(account.hashes, madeUp.hashes);
  EXPECT_EQ(account.cost, madeUp.cost);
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

// A clock put back (by hand, by a time server) leaves the retry and lock-out times of earlier
// failures far ahead of it: in a process whose clock is moved back, the right password is refused
// only as long as the back-off or the policy's lock-out itself lasts, from the attempt that finds
// the time too far ahead, not for the hour or the day the clock went back.
TEST_F(JonquelFailures, AClockPutBackHoldsANameNoLongerThanItsBackOffOrLockOut) {
  const struct Case {
    const char* what;
    int lockoutFailures;
    long long backMs;
    long long waitMs;  // how long the right password is refused then
    LoginResult refused;
  } cases[] = {
      {"three failures, the clock an hour back", 10, -3600 * 1000LL, 1000, LoginResult::kTooSoon},
      {"locked out, the clock a day back", 3, -24 * 3600 * 1000LL, 15 * 60000LL, LoginResult::kLockedOut},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Policy(c.lockoutFailures, 15);
    for (int failure = 1; failure <= 3; ++failure) {
      ASSERT_EQ(LoginResult::kRefused, jonquel::CheckPassword("李四", "ls-Wrong"));
      if (failure < 3) WaitOutBackOff("李四");
    }
    compat::AdvanceWallClock(c.backMs);
    const auto peer = [&] { return static_cast<LoginResult>(CheckInPeer("李四", PasswordOf("李四")).result); };
    EXPECT_EQ(c.refused, peer());
    compat::AdvanceWallClock(c.waitMs - 1);
    EXPECT_EQ(c.refused, peer()) << "counted from the attempt that found the time too far ahead";
    compat::AdvanceWallClock(1);
    EXPECT_EQ(LoginResult::kAccepted, peer());
  }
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
