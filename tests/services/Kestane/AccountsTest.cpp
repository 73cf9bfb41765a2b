// Accounts: memory-hard hashes of the policy's cost for passwords people give (the older form and
// one below the policy renewed at the next good log-in), fast keyed hashes for the secrets made for
// the programs, no empty password, private files, the client's own password file and what reaches
// the log.
#include <sys/stat.h>

#include <filesystem>
#include <mutex>
#include <thread>
#include <vector>

#include "Accounts.h"
#include "KestaneFixture.h"
#include "compat/diag.h"
#include "compat/password_hash.h"
#include "compat/profile.h"
#include "compat/random_secret.h"

namespace {

// Guards traced, which the sink appends to and the log-in test clears and reads.
std::mutex traceMutex;
std::string traced;
void CaptureTrace(const char* text) {
  std::lock_guard<std::mutex> lock(traceMutex);
  traced += text;
}

std::string Setting(const std::string& file, const char* section, const char* key) {
  char buffer[128] = {};
  // The default "-" marks a missing key, which is how the tests see that salt and rounds have gone
  // from an entry.
  GetPrivateProfileString(section, key, "-", buffer, sizeof buffer, file.c_str());
  return buffer;
}

mode_t ModeOf(const std::string& path) {
  struct stat info {};
  // The result of stat is not checked: info starts zeroed, so a path that cannot be read gives
  // mode 0 and fails the comparison with 0600.
  stat(path.c_str(), &info);
  return info.st_mode & 0777;
}

using KestaneAccounts = KestaneTest;

TEST_F(KestaneAccounts, StoresSaltedHashesOnly) {
  std::string message;
  ASSERT_EQ(RDB_OK, rdb::SetAccount("op1", "same-secret", "read", message));
  ASSERT_EQ(RDB_OK, rdb::SetAccount("op2", "same-secret", "read,write", message));
  std::string file = root_.ReadFile("cfg/rtdb/accounts.ini");
  EXPECT_EQ(std::string::npos, file.find("same-secret"));
  EXPECT_EQ(std::string::npos, file.find(kWriterPassword));
  std::string ini = root_.Join("cfg/rtdb/accounts.ini");
  // Both accounts were given the same password, so equal hashes here would mean a shared salt.
  EXPECT_NE(Setting(ini, "op1", "hash"), Setting(ini, "op2", "hash")) << "each account has its own salt";
  EXPECT_TRUE(compat::IsPasswordHash(Setting(ini, "op1", "hash"))) << "algorithm and parameters in the hash";

  unsigned rights = 0;
  EXPECT_EQ(RDB_OK, kestane::CheckAccount("op2", "same-secret", rights));
  EXPECT_EQ(kestane::kRightRead | kestane::kRightWrite, rights);
  EXPECT_EQ(RDB_ERR_LOGIN, kestane::CheckAccount("op1", "Same-secret", rights));
  // rights still held read and write from op2's log-in, so the 0 shows that a refusal clears the
  // caller's value instead of leaving the old one.
  EXPECT_EQ(0u, rights);
  EXPECT_EQ(RDB_ERR_LOGIN, kestane::CheckAccount("op3", "", rights));
  // The brackets make the user look like a section header of the file; the name must not be taken
  // for op1.
  EXPECT_EQ(RDB_ERR_LOGIN, kestane::CheckAccount("[op1]", "same-secret", rights));
}

TEST_F(KestaneAccounts, TheClientPasswordFileIsKeptPrivate) {
  // As a fresh checkout leaves it: readable by everyone.
  root_.WriteFile("cfg/rtdb/client.ini", "[sa]\r\npassword=ck-Pass3\r\n");
  std::string path = root_.Join("cfg/rtdb/client.ini");
  chmod(path.c_str(), 0644);
  std::string password;
  ASSERT_TRUE(rdb::GetClientPassword("sa", password));
  EXPECT_EQ("ck-Pass3", password);
  // Reading alone narrowed the mode from 0644. The second check, after SetClientPassword, covers
  // the writing path.
  EXPECT_EQ(0600u, ModeOf(path));
  EXPECT_FALSE(rdb::GetClientPassword("guest", password));

  ASSERT_TRUE(rdb::SetClientPassword("op", "x1"));
  EXPECT_EQ(0600u, ModeOf(path));
  ASSERT_TRUE(rdb::GetClientPassword("op", password));
  EXPECT_EQ("x1", password);
}

TEST_F(KestaneAccounts, AClientAccountLogsInWithThePasswordTheClientSettingsHold) {
  ASSERT_TRUE(rdb::SetClientPassword("guest", kReaderPassword));
  ASSERT_TRUE(rdb::SetClientPassword("sa", "not-the-Pass9"));
  EXPECT_EQ(RDB_OK, rdb::CheckClientAccount("guest"));
  // A held but wrong password gives RDB_ERR_LOGIN, while an account with no held password gives
  // RDB_ERR_NOT_LOGGED, so a caller can tell the two apart.
  EXPECT_EQ(RDB_ERR_LOGIN, rdb::CheckClientAccount("sa"));
  EXPECT_EQ(RDB_ERR_NOT_LOGGED, rdb::CheckClientAccount("op")) << "no password held for it";
  // A refusal is not kept: the right password, once stored, logs in.
  ASSERT_TRUE(rdb::SetClientPassword("sa", kWriterPassword));
  EXPECT_EQ(RDB_OK, rdb::CheckClientAccount("sa"));
}

TEST_F(KestaneAccounts, AnOlderHashLogsInOnceAndIsThenRewritten) {
  // An account as the iterated SHA-256 form stored it, and one with the empty password.
  std::string salt = "00112233445566778899aabbccddeeff";
  // The older form keeps salt and rounds as keys of their own beside the hash. The guest entry
  // really does hold the hash of the empty password, so its refusal further down comes from the
  // rule against empty passwords and not from a mismatch.
  root_.WriteFile("cfg/rtdb/accounts.ini",
                  "[old]\nsalt=" + salt + "\nhash=" + compat::HashPassword(salt, "old-Pass1", 1000) +
                      "\nrounds=1000\nrights=read,write\n[guest]\nsalt=" + salt + "\nhash=" +
                      compat::HashPassword(salt, "", 1000) + "\nrounds=1000\nrights=read\n");
  std::string ini = root_.Join("cfg/rtdb/accounts.ini");
  unsigned rights = 0;
  // The wrong password goes first, because a good log-in rewrites the entry and there would be no
  // old salt left to compare.
  EXPECT_EQ(RDB_ERR_LOGIN, kestane::CheckAccount("old", "old-Pass2", rights));
  EXPECT_EQ(salt, Setting(ini, "old", "salt")) << "a refusal changes nothing";
  EXPECT_EQ(RDB_OK, kestane::CheckAccount("old", "old-Pass1", rights));
  EXPECT_EQ(kestane::kRightRead | kestane::kRightWrite, rights);
  // rfind with position 0 can match only at the start, so it returns 0 when the hash begins with
  // this prefix and npos otherwise.
  EXPECT_EQ(0u, Setting(ini, "old", "hash").rfind("$argon2id$v=19$m=", 0)) << Setting(ini, "old", "hash");
  EXPECT_EQ("-", Setting(ini, "old", "salt"));
  EXPECT_EQ("-", Setting(ini, "old", "rounds"));
  // The rewrite replaces the hash and drops salt and rounds, but must carry the rights over
  // unchanged.
  EXPECT_EQ("read,write", Setting(ini, "old", "rights"));
  // This pair is checked against the new hash, which shows that the rewrite was made from the
  // right password.
  EXPECT_EQ(RDB_OK, kestane::CheckAccount("old", "old-Pass1", rights));
  EXPECT_EQ(RDB_ERR_LOGIN, kestane::CheckAccount("old", "old-Pass2", rights));
  // No account opens with an empty password, whatever its hash says.
  EXPECT_EQ(RDB_ERR_LOGIN, kestane::CheckAccount("guest", "", rights));
  std::string message;
  EXPECT_EQ(RDB_ERR_PARAM, rdb::SetAccount("guest", "", "read", message));
}

TEST_F(KestaneAccounts, AHashBelowThePolicyLogsInOnceAndIsThenRenewed) {
  // A hash of old-Pass1 at the library's least cost, as tests may still make one.
  root_.WriteFile("cfg/rtdb/accounts.ini",
                  "[cheap]\nhash=$argon2id$v=19$m=8,t=1,p=1$bttoSy8iixfNUO9DbP39kA$rJhtsSFIPV4ynxPNpcOTB+Ra5HDdrtS86CJ0iTJNdwY\n"
                  "rights=read\n");
  std::string ini = root_.Join("cfg/rtdb/accounts.ini");
  // Kept as text, so the check after the refusal compares the whole stored hash and not just its
  // parameters.
  const std::string cheap = Setting(ini, "cheap", "hash");
  unsigned rights = 0;
  EXPECT_EQ(RDB_ERR_LOGIN, kestane::CheckAccount("cheap", "old-Pass2", rights));
  EXPECT_EQ(cheap, Setting(ini, "cheap", "hash")) << "a refusal changes nothing";
  EXPECT_EQ(RDB_OK, kestane::CheckAccount("cheap", "old-Pass1", rights));
  EXPECT_EQ(kestane::kRightRead, rights);
  const std::string renewed = Setting(ini, "cheap", "hash");
  // The cost has risen from m=8,t=1 to m=65536,t=2. The prefix stops before the salt, which the
  // test cannot know in advance.
  EXPECT_EQ(0u, renewed.rfind("$argon2id$v=19$m=65536,t=2,p=1$", 0)) << renewed;
  EXPECT_EQ(0600u, ModeOf(ini)) << "kept private through the rewrite";
  EXPECT_EQ(RDB_OK, kestane::CheckAccount("cheap", "old-Pass1", rights));
  // A hash already at the policy's cost is left alone. Renewing it at each log-in would write the
  // file every time and, with a fresh salt, give a different text here.
  EXPECT_EQ(renewed, Setting(ini, "cheap", "hash"));
}

TEST_F(KestaneAccounts, TheProgramsAccountsGetRandomSecretsCheckedWithoutMemoryHardWork) {
  std::string message;
  // One call fills both sides: the hash and rights go to accounts.ini, and the secret itself goes
  // to the client settings, from which GetClientPassword reads it below.
  ASSERT_EQ(RDB_OK, kestane::SetProgramAccount("prog", kestane::kRightRead, message)) << message;
  std::string ini = root_.Join("cfg/rtdb/accounts.ini");
  EXPECT_TRUE(compat::IsRandomSecretHash(Setting(ini, "prog", "hash"))) << Setting(ini, "prog", "hash");
  EXPECT_EQ("read", Setting(ini, "prog", "rights"));
  std::string secret;
  ASSERT_TRUE(rdb::GetClientPassword("prog", secret));
  EXPECT_TRUE(compat::IsHexText(secret, 16));
  EXPECT_EQ(std::string::npos, root_.ReadFile("cfg/rtdb/accounts.ini").find(secret));

  // The work counter runs on through the process, so the test takes its value first and compares
  // afterwards. Neither the good check nor the refused one may add a hash.
  const compat::PasswordWork before = compat::PasswordWorkDone();
  EXPECT_EQ(RDB_OK, rdb::CheckClientAccount("prog"));
  unsigned rights = 0;
  // The secret with its last digit changed (to one it does not already have).
  std::string wrong = secret;
  // The replacement is itself a hex digit, so the text keeps the form of a real secret and the
  // refusal must come from comparing it.
  wrong.back() = wrong.back() == '0' ? '1' : '0';
  EXPECT_EQ(RDB_ERR_LOGIN, kestane::CheckAccount("prog", wrong, rights));
  EXPECT_EQ(before.hashes, compat::PasswordWorkDone().hashes);
  // A password a person gives for the account gets the memory-hard hash.
  ASSERT_EQ(RDB_OK, rdb::SetAccount("prog", "Chosen-Pass1", "read", message)) << message;
  EXPECT_EQ(0u, Setting(ini, "prog", "hash").rfind("$argon2id$v=19$m=65536,t=2,p=1$", 0));
  // An account has a single hash, so setting a chosen password ends the generated secret.
  EXPECT_EQ(RDB_ERR_LOGIN, kestane::CheckAccount("prog", secret, rights));
  EXPECT_EQ(RDB_OK, kestane::CheckAccount("prog", "Chosen-Pass1", rights));
}

TEST_F(KestaneAccounts, TheAccountFileIsKeptPrivate) {
  std::string ini = root_.Join("cfg/rtdb/accounts.ini");
  // As a copy of the sample leaves it: readable by everyone.
  chmod(ini.c_str(), 0644);
  unsigned rights = 0;
  EXPECT_EQ(RDB_OK, kestane::CheckAccount("guest", kReaderPassword, rights));
  EXPECT_EQ(0600u, ModeOf(ini)) << "narrowed when read";
  std::string message;
  // The mode is widened again before each call, so that each one has to narrow the file itself and
  // cannot pass on the work of the call before.
  chmod(ini.c_str(), 0644);
  ASSERT_EQ(RDB_OK, rdb::SetAccount("op", "op-Pass1", "read", message)) << message;
  EXPECT_EQ(0600u, ModeOf(ini));
  chmod(ini.c_str(), 0644);
  ASSERT_EQ(RDB_OK, kestane::SetProgramAccount("prog", kestane::kRightRead, message)) << message;
  EXPECT_EQ(0600u, ModeOf(ini));
  EXPECT_EQ(0600u, ModeOf(root_.Join("cfg/rtdb/client.ini")));
}

TEST_F(KestaneAccounts, AccountsSetAtTheSameMomentAreAllKept) {
  // Four administrators set accounts at once: each change is made on the file as it is then.
  constexpr int kSetters = 4, kEach = 12;
  std::vector<std::thread> setters;
  for (int t = 0; t < kSetters; ++t) {
    // t is captured by value, since the loop goes on changing it while the threads run. Together
    // with i it gives 4 * 12 = 48 distinct names, so no setter overwrites another's account on
    // purpose.
    setters.emplace_back([t] {
      for (int i = 0; i < kEach; ++i) {
        std::string message;
        const std::string user = "op" + std::to_string(t) + "_" + std::to_string(i);
        // Each call changes both the accounts file and the client settings. If two setters read
        // the same state and both wrote it back, the later write would drop the other's entry.
        EXPECT_EQ(RDB_OK, kestane::SetProgramAccount(user, kestane::kRightRead, message)) << message;
      }
    });
  }
  // All setters must have ended before the files are checked, or an account still to be written
  // would count as lost.
  for (std::thread& setter : setters) setter.join();
  for (int t = 0; t < kSetters; ++t) {
    for (int i = 0; i < kEach; ++i) {
      const std::string user = "op" + std::to_string(t) + "_" + std::to_string(i);
      SCOPED_TRACE(user);
      EXPECT_TRUE(kestane::HasAccount(user));
      std::string password;
      // The password comes from one file and its hash from the other, so the log-in below succeeds
      // only if both entries survived and belong together.
      ASSERT_TRUE(kestane::ReadClientPassword(user, password));
      unsigned rights = 0;
      EXPECT_EQ(RDB_OK, kestane::CheckAccount(user, password, rights));
    }
  }
  // Control: the accounts made before are kept too.
  unsigned rights = 0;
  EXPECT_EQ(RDB_OK, kestane::CheckAccount("sa", kWriterPassword, rights));
}

TEST_F(KestaneAccounts, AFailedLogInIsLoggedWithoutThePassword) {
  {
    // The lock sits in a block of its own because CaptureTrace takes the same mutex: still held
    // during the log-ins, it would block the first trace line for good.
    std::lock_guard<std::mutex> lock(traceMutex);
    traced.clear();
  }
  compat::SetTraceSink(CaptureTrace);
  CRdbTable table;
  EXPECT_EQ(RDB_ERR_LOGIN, table.Login("sa", "Wrong-Guess-42"));
  // A table object that never tried to log in reports RDB_ERR_NOT_LOGGED, while one whose log-in
  // was refused keeps reporting RDB_ERR_LOGIN.
  EXPECT_EQ(RDB_ERR_NOT_LOGGED, CRdbTable().OpenTableByName("ats", 0));
  EXPECT_EQ(RDB_ERR_LOGIN, table.OpenTableByName("ats", 0));
  compat::SetTraceSink(nullptr);
  std::lock_guard<std::mutex> lock(traceMutex);
  // Finding the user name proves that the trace was captured at all; without it, the missing
  // password below would also pass on an empty log.
  EXPECT_NE(std::string::npos, traced.find("sa"));
  EXPECT_EQ(std::string::npos, traced.find("Wrong-Guess-42"));
}

TEST_F(KestaneAccounts, ALinkPlantedAtTheAccountsLockIsRefusedAndItsTargetLeftAlone) {
  const std::string lock = root_.Join("cfg/rtdb/accounts.lock");
  const std::string target = root_.Join("elsewhere");
  std::string message;
  ASSERT_EQ(RDB_OK, rdb::SetAccount("op1", "first-secret", "read", message)) << message;
  // The lock file left by the first SetAccount has to go, because create_symlink fails when the
  // name already exists.
  std::filesystem::remove(lock);
  // The target does not exist, so an open that followed the link and created the file would leave
  // it behind for the next check to find.
  std::filesystem::create_symlink(target, lock);
  // Any code but RDB_OK will do. What counts is that the change is given up when the lock cannot
  // be taken, not made without it.
  EXPECT_NE(RDB_OK, rdb::SetAccount("op1", "second-secret", "read", message));
  EXPECT_FALSE(std::filesystem::exists(target)) << "nothing made where the link points";
  unsigned rights = 0;
  EXPECT_EQ(RDB_OK, kestane::CheckAccount("op1", "first-secret", rights)) << "the account as it was";

  // Control: the system's own lock file.
  std::filesystem::remove(lock);
  EXPECT_EQ(RDB_OK, rdb::SetAccount("op1", "second-secret", "read", message)) << message;
  EXPECT_EQ(RDB_OK, kestane::CheckAccount("op1", "second-secret", rights));
}

}  // namespace
