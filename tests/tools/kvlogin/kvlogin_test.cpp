// kvlogin holds a workstation log-in while the program it runs is alive: the program sees the
// user logged in, the program's exit code comes back, and a refused log-in runs nothing.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "OtherUser.h"
#include "RunProgram.h"
#include "StrangerObjects.h"
#include "TempRoot.h"

namespace {

class KvloginTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::ifstream in(SAMPLE_ROLES, std::ios::binary);
    root_.WriteFile("cfg/rbac/roles.ini", std::string(std::istreambuf_iterator<char>(in), {}));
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
    EXPECT_EQ(run.out.find("demo-Pass1"), std::string::npos);
  }
  // The log-in ends with kvlogin.
  ToolRun who = RunProgram(KVUSER_TOOL, {"who"}, "");
  EXPECT_EQ(who.out.find("user\tdemo"), std::string::npos) << who.out;
  EXPECT_EQ(RunProgram(KVLOGIN_TOOL, {"demo", "kvuser"}, "").exitCode, 2);
}

TEST_F(KvloginTest, ALockedOutUserIsToldSoUntilUnlocked) {
  root_.WriteFile("cfg/rbac/login.ini", "[login]\nlockout_failures=2\nlockout_minutes=0\n");
  const std::vector<std::string> args = {"demo", "--", "/bin/echo", "ran"};
  for (int i = 0; i < 2; ++i) EXPECT_EQ(RunProgram(KVLOGIN_TOOL, args, "wrong\n").exitCode, 1);
  // What kvlogin says goes to its standard error: seen here through a shell.
  std::vector<std::string> shown = {"-c", "exec \"$0\" \"$@\" 2>&1", KVLOGIN_TOOL};
  shown.insert(shown.end(), args.begin(), args.end());
  ToolRun locked = RunProgram("/bin/sh", shown, "demo-Pass1\n");
  EXPECT_EQ(locked.exitCode, 1);
  EXPECT_NE(locked.out.find("locked out"), std::string::npos) << locked.out;
  EXPECT_EQ(locked.out.find("ran"), std::string::npos);
  ASSERT_EQ(RunProgram(KVUSER_TOOL, {"user", "unlock", "demo"}, "").exitCode, 0);
  ToolRun unlocked = RunProgram(KVLOGIN_TOOL, args, "demo-Pass1\n");
  EXPECT_EQ(unlocked.exitCode, 0) << unlocked.out;
  EXPECT_NE(unlocked.out.find("ran"), std::string::npos);
}

// A stranger takes the workstation's log-in record and its writer's mutex under their names.
int StrangerTakesTheLogInRecord() {
  return TakeObjectNames({"JONQUEL_WORKSTATION_WRITER"}, {"JONQUEL_WORKSTATION_LOGIN"});
}

TEST_F(KvloginTest, TheLogInHoldsWhateverAnotherUserTriedFirst) {
  OtherUser stranger;
  SKIP_WITHOUT_OTHER_USER(stranger);
  EXPECT_EQ(TryAs(stranger, root_.Path(), StrangerTakesTheLogInRecord), 0);
  ToolRun run = RunProgram(KVLOGIN_TOOL, {"demo", "--", KVUSER_TOOL, "who"}, "demo-Pass1\n");
  EXPECT_EQ(run.exitCode, 0) << run.out;
  EXPECT_NE(run.out.find("user\tdemo"), std::string::npos) << run.out;
}

TEST_F(KvloginTest, ALogInRecordInAFolderAnotherUserMadeStopsItWithTheReason) {
  OtherUser stranger;
  SKIP_WITHOUT_OTHER_USER(stranger);
  // Where anyone may write the data folder, the stranger makes the folder of named objects first.
  ASSERT_EQ(PlantObjectFolderAs(stranger, root_.Path(), [] { return StrangerTakesTheLogInRecord() == (1 | 2); }), 0);
  const std::string folder = root_.Join("data/shm");
  // What kvlogin says goes to its standard error: seen here through a shell.
  ToolRun run = RunProgram("/bin/sh", {"-c", "exec \"$0\" \"$@\" 2>&1", KVLOGIN_TOOL, "demo", "--", "/bin/echo", "ran"},
                           "demo-Pass1\n");
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_NE(run.out.find(folder + " is refused: it belongs to nobody (uid "), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("log-in record of KVROOT cannot be made or opened"), std::string::npos) << run.out;
  EXPECT_EQ(run.out.find("ran"), std::string::npos) << run.out;
}

}  // namespace
