// kvlogin holds a workstation log-in while the program it runs is alive: the program sees the
// user logged in, the program's exit code comes back, and a refused log-in runs nothing. With the
// other account tools: the files that hold secrets stay private after each, no tool stores a hash
// below the policy whatever it is told, and one below it is renewed at kvlogin's log-in.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <string>
#include <vector>

#include "RunProgram.h"
#include "TempRoot.h"

namespace {

// Runs the account tools as separate programs against a temporary root and judges them by exit
// code, output and the files they leave. The fixture gives each test a root of its own, holding
// the sample's roles, a role "drawer" and one user, demo, so nothing one test writes there reaches
// the next. Tests then drive the tools in order, since each run finds what earlier runs stored:
// failures counted, accounts added, hashes renewed. Passwords go in on standard input, one line
// each.
class KvloginTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::ifstream in(SAMPLE_ROLES, std::ios::binary);
    root_.WriteFile("cfg/rbac/roles.ini", std::string(std::istreambuf_iterator<char>(in), {}));
    // The role has to exist before it gets privileges, and before demo is added to it below. A
    // failed ASSERT in SetUp keeps the test body from running on a half-made root.
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"role", "add", "drawer", "1"},
          std::vector<std::string>{"role", "privileges", "drawer", "operator,graphedt"}}) {
      ASSERT_EQ(RunProgram(KVUSER_TOOL, args, "").exitCode, 0);
    }
    ToolRun added = RunProgram(KVUSER_TOOL, {"user", "add", "demo", "drawer"}, "demo-Pass1\n");
    ASSERT_EQ(added.exitCode, 0) << added.out;
  }
  TempRoot root_;
};

TEST_F(KvloginTest, TheProgramRunsLoggedInAndItsExitCodeComesBack) {
  struct Case {
    const char* name;
    std::string password;
    std::vector<std::string> program;
    int exitCode;
    const char* shown;     // in the program's output, or null
    const char* notShown;  // never in it, or null
  } cases[] = {
      {"logged in while it runs", "demo-Pass1\n", {KVUSER_TOOL, "who"}, 0, "user\tdemo", nullptr},
      {"its exit code", "demo-Pass1\n", {"/bin/sh", "-c", "exit 7"}, 7, nullptr, nullptr},
      {"a wrong password runs nothing", "wrong\n", {"/bin/echo", "ran"}, 1, nullptr, "ran"},
      {"no password runs nothing", "", {"/bin/echo", "ran"}, 1, nullptr, "ran"},
      {"a program that is not there", "demo-Pass1\n", {"/nonexistent/program"}, 1, nullptr, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> args = {"demo", "--"};
    args.insert(args.end(), c.program.begin(), c.program.end());
    ToolRun run = RunProgram(KVLOGIN_TOOL, args, c.password);
    EXPECT_EQ(run.exitCode, c.exitCode) << run.out;
    if (c.shown != nullptr) {
      EXPECT_NE(run.out.find(c.shown), std::string::npos) << run.out;
    }
    if (c.notShown != nullptr) {
      EXPECT_EQ(run.out.find(c.notShown), std::string::npos) << run.out;
    }
    // Holds for every case: the password typed on the input must not turn up in the output.
    EXPECT_EQ(run.out.find("demo-Pass1"), std::string::npos);
  }
  // The log-in ends with kvlogin.
  ToolRun who = RunProgram(KVUSER_TOOL, {"who"}, "");
  EXPECT_EQ(who.out.find("user\tdemo"), std::string::npos) << who.out;
  // Without the "--" the command line itself is refused: 2, apart from the 1 of a refused log-in.
  EXPECT_EQ(RunProgram(KVLOGIN_TOOL, {"demo", "kvuser"}, "").exitCode, 2);
}

TEST_F(KvloginTest, ALockedOutUserIsToldSoUntilUnlocked) {
  // Two failures lock the user. With lockout_minutes=0 the lock is still expected at the next try,
  // and the unlock below is what ends it.
  root_.WriteFile("cfg/rbac/login.ini", "[login]\nlockout_failures=2\nlockout_minutes=0\n");
  const std::vector<std::string> args = {"demo", "--", "/bin/echo", "ran"};
  for (int i = 0; i < 2; ++i) EXPECT_EQ(RunProgram(KVLOGIN_TOOL, args, "wrong\n").exitCode, 1);
  // What kvlogin says goes to its standard error: seen here through a shell.
  std::vector<std::string> shown = {"-c", "exec \"$0\" \"$@\" 2>&1", KVLOGIN_TOOL};
  // sh -c takes the first word after its script as $0 and the rest as $@, so the script runs
  // kvlogin with args. Its exec puts kvlogin in the shell's place, which leaves kvlogin's exit
  // code as the one seen.
  shown.insert(shown.end(), args.begin(), args.end());
  // The right password this time, so the refusal can only come from the lock.
  ToolRun locked = RunProgram("/bin/sh", shown, "demo-Pass1\n");
  EXPECT_EQ(locked.exitCode, 1);
  EXPECT_NE(locked.out.find("locked out"), std::string::npos) << locked.out;
  EXPECT_EQ(locked.out.find("ran"), std::string::npos);
  ASSERT_EQ(RunProgram(KVUSER_TOOL, {"user", "unlock", "demo"}, "").exitCode, 0);
  ToolRun unlocked = RunProgram(KVLOGIN_TOOL, args, "demo-Pass1\n");
  EXPECT_EQ(unlocked.exitCode, 0) << unlocked.out;
  EXPECT_NE(unlocked.out.find("ran"), std::string::npos);
}

// The permission bits alone: 0100644 gives 0644. A file that cannot be looked at gives 0, which
// fails a comparison with 0600.
unsigned ModeOf(const std::string& path) {
  struct stat info {};
  return stat(path.c_str(), &info) == 0 ? (info.st_mode & 0777) : 0;
}

// Every "hash=" value of an account file.
std::vector<std::string> HashesIn(const std::string& bytes) {
  std::vector<std::string> hashes;
  // multiline lets ^ and $ match at each line instead of only at the ends of the text; the
  // optional \r keeps a carriage return out of the value.
  const std::regex line("^hash=(.*?)\\r?$", std::regex::multiline);
  for (auto it = std::sregex_iterator(bytes.begin(), bytes.end(), line); it != std::sregex_iterator(); ++it) {
    hashes.push_back((*it)[1]);
  }
  return hashes;
}

TEST_F(KvloginTest, SecretFilesStayPrivateAndHashesAtThePolicyWhateverTheToolsAreTold) {
  // The real-time database's settings as a copy of the sample leaves them: open to all.
  for (const char* folder : {"cfg/rtdb", "data/rtdb"}) {
    // The data folder is not there yet, and copy would make only the last folder of a path.
    // Without the recursive option it takes just the files directly inside.
    std::filesystem::create_directories(root_.Join(folder));
    std::filesystem::copy(std::string(SAMPLE_DIR) + "/" + folder, root_.Join(folder));
  }
  // Starting from 0644 makes the check after the first step mean something: these two pass it only
  // if rtdb create has closed them.
  chmod(root_.Join("cfg/rtdb/accounts.ini").c_str(), 0644);
  chmod(root_.Join("cfg/rtdb/client.ini").c_str(), 0644);
  // What made cheap hashes once: no tool listens to it.
  setenv("COMPAT_PASSWORD_COST", "minimum", 1);
  // The order matters: op's account is made before its client password is stored, and demo2 before
  // its password changes. The last step's only input line is demo's password for kvlogin, so rtdb
  // gets none for op there.
  struct Step {
    const char* what;
    std::string program;
    std::vector<std::string> args;
    std::string input;
    int exitCode;
  } steps[] = {
      {"rtdb create", RTDB_TOOL, {"create"}, "", 0},
      {"rtdb account", RTDB_TOOL, {"account", "op", "read"}, "op-Pass1\n", 0},
      {"rtdb client-password", RTDB_TOOL, {"client-password", "op"}, "op-Pass1\n", 0},
      {"kvuser user add", KVUSER_TOOL, {"user", "add", "demo2", "drawer"}, "demo-Pass2\n", 0},
      {"kvuser user password", KVUSER_TOOL, {"user", "password", "demo2"}, "demo-Pass3\n", 0},
      {"kvlogin refused", KVLOGIN_TOOL, {"demo", "--", "/bin/true"}, "wrong\n", 1},
      {"kvlogin running rtdb", KVLOGIN_TOOL, {"demo", "--", RTDB_TOOL, "-u", "op", "get", "analog", "YC0002", "Value"},
       "demo-Pass1\n", 0},
  };
  const char* secretFiles[] = {"cfg/rtdb/accounts.ini", "cfg/rtdb/client.ini", "cfg/rbac/accounts.ini",
                               "cfg/rbac/roles.ini", "cfg/rbac/failures"};
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    ToolRun run = RunProgram(step.program, step.args, step.input);
    EXPECT_EQ(step.exitCode, run.exitCode) << run.out;
    for (const char* file : secretFiles) {
      // Some files appear only in a later step, so a missing one is passed over here.
      if (std::filesystem::exists(root_.Join(file))) {
        EXPECT_EQ(0600u, ModeOf(root_.Join(file))) << file;
      }
    }
  }
  // Later tests in this process would inherit the variable. The loop above uses EXPECT, not
  // ASSERT, so a failed step still gets here.
  unsetenv("COMPAT_PASSWORD_COST");
  // Without this, a failures file that was never made would have been passed over in every round
  // unnoticed.
  EXPECT_TRUE(std::filesystem::exists(root_.Join("cfg/rbac/failures")));
  for (const char* file : {"cfg/rtdb/accounts.ini", "cfg/rbac/accounts.ini"}) {
    const std::vector<std::string> hashes = HashesIn(root_.ReadFile(file));
    // Keeps the loop below from passing on an empty list, as a missing file reads as empty text.
    // The rbac file should hold demo and demo2.
    EXPECT_GE(hashes.size(), 2u) << file;
    for (const std::string& hash : hashes) {
      SCOPED_TRACE(std::string(file) + ": " + hash);
      // rfind from position 0 can match only at the start, so this is a prefix test. The
      // parameters must match exactly: another memory, time or lane count fails, even a dearer
      // one.
      const bool policy = hash.rfind("$argon2id$v=19$m=65536,t=2,p=1$", 0) == 0;
      const bool secret = hash.rfind("$random-secret$blake2b$", 0) == 0;
      EXPECT_TRUE(policy || secret);
    }
  }
}

TEST_F(KvloginTest, AHashBelowThePolicyIsRenewedAtTheLogIn) {
  // demo's hash as a store made before the policy may hold it: demo-Pass1 at the least cost.
  const std::string cheap =
      "$argon2id$v=19$m=8,t=1,p=1$UxzQw13Y74iqOwa2zcK2rg$+qbM8pxndHf1xan8PJjBrkdvgre09Pg6LfTkgLOcqN8";
  std::string accounts = root_.ReadFile("cfg/rbac/accounts.ini");
  const std::vector<std::string> before = HashesIn(accounts);
  // SetUp added demo alone, so the one hash is demo's and the replacement below cannot hit another
  // user's.
  ASSERT_EQ(1u, before.size());
  accounts.replace(accounts.find(before[0]), before[0].size(), cheap);
  root_.WriteFile("cfg/rbac/accounts.ini", accounts);
  chmod(root_.Join("cfg/rbac/accounts.ini").c_str(), 0600);

  EXPECT_EQ(1, RunProgram(KVLOGIN_TOOL, {"demo", "--", "/bin/true"}, "wrong\n").exitCode);
  // A wrong password must leave the stored hash as it was; renewing from it would let the wrong
  // password in from then on.
  EXPECT_EQ((std::vector<std::string>{cheap}), HashesIn(root_.ReadFile("cfg/rbac/accounts.ini")));
  ToolRun run = RunProgram(KVLOGIN_TOOL, {"demo", "--", "/bin/true"}, "demo-Pass1\n");
  EXPECT_EQ(0, run.exitCode) << run.out;
  const std::vector<std::string> after = HashesIn(root_.ReadFile("cfg/rbac/accounts.ini"));
  ASSERT_EQ(1u, after.size());
  EXPECT_EQ(0u, after[0].rfind("$argon2id$v=19$m=65536,t=2,p=1$", 0)) << after[0];
  EXPECT_EQ(0600u, ModeOf(root_.Join("cfg/rbac/accounts.ini")));
  // Logs in once more against the renewed hash: the prefix shows only its cost, this shows that it
  // still belongs to demo's password.
  EXPECT_EQ(0, RunProgram(KVLOGIN_TOOL, {"demo", "--", "/bin/true"}, "demo-Pass1\n").exitCode);
}

}  // namespace
