// The kvuser tool: what it makes, what it refuses without changing anything, and that no password
// is ever stored, printed or taken from the command line.
#include <sys/stat.h>

#include <memory>

#include "Jonquel/Settings.h"
#include "JonquelFixture.h"
#include "TerminalProgram.h"

namespace {

// kvuser run by an administrator at a terminal: it asks for the password with its prompt and waits.
std::unique_ptr<TerminalProgram> KvUserAtTerminal(const std::vector<std::string>& gbkArgs) {
  std::vector<std::string> args;
  for (const std::string& a : gbkArgs) args.push_back(Utf8(a));
  return std::make_unique<TerminalProgram>(ProgramPath("kvuser"), args);
}

using KvUserTool = JonquelTest;

unsigned ModeOf(const std::string& path) {
  struct stat info {};
  return stat(path.c_str(), &info) == 0 ? (info.st_mode & 0777) : 0;
}

TEST_F(KvUserTool, FilesHoldNoPasswordAndArePrivate) {
  for (const char* file : {"cfg/rbac/roles.ini", "cfg/rbac/accounts.ini"}) {
    SCOPED_TRACE(file);
    EXPECT_EQ(0600u, ModeOf(root_->Join(file)));
    std::string bytes = root_->ReadFile(file);
    for (const TestAccount& a : TestAccounts()) EXPECT_EQ(std::string::npos, bytes.find(a.password));
    EXPECT_EQ(std::string::npos, bytes.find("Pass"));
  }
  // A settings file opened wider (as a copy may be) is narrowed when it is read.
  chmod(root_->Join("cfg/rbac/roles.ini").c_str(), 0644);
  ASSERT_EQ(1, RBAC_Initialize());
  EXPECT_EQ(0600u, ModeOf(root_->Join("cfg/rbac/roles.ini")));
}

TEST_F(KvUserTool, StoresHashesOfThePolicysCostWhateverItIsTold) {
  // What made cheap hashes once: the tool no longer listens to it.
  setenv("COMPAT_PASSWORD_COST", "minimum", 1);
  ToolRun added = KvUser({"user", "add", "钱七", "调度员"}, "qq-Pass7\n");
  ToolRun changed = KvUser({"user", "password", "张三"}, "zs-Pass9\n");
  unsetenv("COMPAT_PASSWORD_COST");
  ASSERT_EQ(0, added.exitCode) << added.out;
  ASSERT_EQ(0, changed.exitCode) << changed.out;
  jonquel::Settings settings;
  std::string error;
  ASSERT_TRUE(jonquel::LoadSettings(settings, error)) << error;
  for (const char* user : {"钱七", "张三"}) {
    SCOPED_TRACE(Utf8(user));
    const std::string& hash = settings.FindAccount(user)->hash;
    EXPECT_EQ(0u, hash.rfind("$argon2id$v=19$m=65536,t=2,p=1$", 0)) << hash;
  }
  EXPECT_EQ(1, RBAC_InitUserInfo(0, "张三", "zs-Pass9"));
}

TEST_F(KvUserTool, MakesRolesAreasAndUsers) {
  ASSERT_EQ(0, KvUser({"privilege", "add", "report", "报表"}).exitCode);
  ASSERT_EQ(0, KvUser({"area", "add", "7", "车辆段"}).exitCode);
  ASSERT_EQ(0, KvUser({"role", "add", "值班长", "5"}).exitCode);
  ASSERT_EQ(0, KvUser({"role", "privileges", "值班长", "operator,report"}).exitCode);
  ASSERT_EQ(0, KvUser({"role", "areas", "值班长", "C", "1,7"}).exitCode);
  ASSERT_EQ(0, KvUser({"user", "add", "钱七", "值班长"}, "qq-Pass7\n").exitCode);
  ASSERT_EQ(0, KvUser({"user", "areas", "钱七", "D", "2"}).exitCode);

  ASSERT_EQ(1, RBAC_InitUserInfo(0, "钱七", "qq-Pass7"));
  EXPECT_EQ(1, RBAC_CheckPrivilege("report"));
  std::int32_t level[2] = {};
  EXPECT_EQ(1, RBAC_GetRolePLevel("值班长", level));
  EXPECT_EQ(5, level[1]);

  ASSERT_EQ(0, KvUser({"user", "password", "钱七"}, "qq-Pass8\n").exitCode);
  EXPECT_EQ(0, RBAC_InitUserInfo(0, "钱七", "qq-Pass7"));
  EXPECT_EQ(1, RBAC_InitUserInfo(0, "钱七", "qq-Pass8"));

  ToolRun list = KvUser({"list"});
  ASSERT_EQ(0, list.exitCode);
  EXPECT_NE(std::string::npos, list.out.find(Utf8("钱七") + "\trole=" + Utf8("值班长") + " D=2")) << list.out;
  EXPECT_NE(std::string::npos, list.out.find(Utf8("值班长") + "\tlevel=5 privileges=operator,report C=1,7"));
  EXPECT_EQ(std::string::npos, list.out.find("hash"));
  EXPECT_EQ(std::string::npos, list.out.find("salt"));
  EXPECT_EQ(std::string::npos, list.out.find("Pass"));
}

// The accounts as the files hold them now.
jonquel::Settings StoredSettings() {
  jonquel::Settings settings;
  std::string error;
  EXPECT_TRUE(jonquel::LoadSettings(settings, error)) << error;
  return settings;
}

// Runs the command (which sets user's password) at a terminal and, while it waits for the password,
// has another administrator change 张三's leaked password and remove 李四: both changes survive it.
void ChangesMadeWhileItWaitsSurvive(const std::vector<std::string>& command, const std::string& user) {
  const std::unique_ptr<TerminalProgram> waiting = KvUserAtTerminal(command);
  ASSERT_TRUE(waiting->WaitUntilSaid("password: ", 20000)) << waiting->Said();
  const std::string leaked = StoredSettings().FindAccount("张三")->hash;
  ToolRun changed = KvUser({"user", "password", "张三"}, "zs-New9\n");
  ASSERT_EQ(0, changed.exitCode) << changed.out;
  ASSERT_EQ(0, KvUser({"user", "remove", "李四"}).exitCode);
  // Control: both are in effect before the waiting kvuser goes on.
  const std::string changedHash = StoredSettings().FindAccount("张三")->hash;
  ASSERT_NE(leaked, changedHash);
  ASSERT_EQ(nullptr, StoredSettings().FindAccount("李四"));

  ASSERT_TRUE(waiting->Type("qq-Pass7\n"));
  ASSERT_EQ(0, waiting->Finish(20000)) << waiting->Said();
  EXPECT_EQ(1, RBAC_InitUserInfo(0, user.c_str(), "qq-Pass7")) << "its own change is made";
  const jonquel::Settings after = StoredSettings();
  ASSERT_NE(nullptr, after.FindAccount("张三"));
  EXPECT_EQ(changedHash, after.FindAccount("张三")->hash) << "the leaked password stays changed";
  EXPECT_EQ(nullptr, after.FindAccount("李四")) << "the removed user stays removed";
  EXPECT_EQ(0, RBAC_InitUserInfo(0, "李四", "ls-Pass2"));
  EXPECT_EQ(std::string::npos, waiting->Said().find("qq-Pass7")) << "the password is not echoed";
}

TEST_F(KvUserTool, AUserAddedAfterItsPasswordIsTypedUndoesNothingDoneMeanwhile) {
  ChangesMadeWhileItWaitsSurvive({"user", "add", "钱七", "调度员"}, "钱七");
}

TEST_F(KvUserTool, APasswordSetAfterItIsTypedUndoesNothingDoneMeanwhile) {
  ChangesMadeWhileItWaitsSurvive({"user", "password", "王老师"}, "王老师");
}

// The failure store is made with the accounts, before any program starts: no station runs with
// accounts and no store. Where it cannot be made, the change is saved and kvuser says that no
// log-in is checked until the store is there.
TEST_F(KvUserTool, MakesTheFailureStoreWithTheAccounts) {
  const std::string store = root_->Join("cfg/rbac/failures");
  ASSERT_EQ(0, unlink(store.c_str())) << "made at this test's start";
  ToolRun added = KvUser({"user", "add", "钱七", "调度员"}, "qq-Pass7\n");
  ASSERT_EQ(0, added.exitCode) << added.out;
  EXPECT_EQ(0u, root_->ReadFile("cfg/rbac/failures").rfind("KVFAILS1", 0)) << "a store of fixed size";
  EXPECT_EQ(0600u, ModeOf(store));

  // Control: a folder in the store's place cannot be replaced by one.
  ASSERT_EQ(0, unlink(store.c_str()));
  ASSERT_EQ(0, mkdir(store.c_str(), 0700));
  ToolRun stuck = RunProgram("/bin/sh", {"-c", "exec \"$0\" \"$@\" 2>&1", ProgramPath("kvuser"), "user", "add",
                                         Utf8("孙八"), Utf8("调度员")},
                             "sb-Pass8\n");
  EXPECT_EQ(1, stuck.exitCode) << stuck.out;
  EXPECT_NE(std::string::npos,
            stuck.out.find("the change is saved, but the failure store cannot be made, and no log-in is checked until it is"))
      << stuck.out;
  EXPECT_NE(nullptr, StoredSettings().FindAccount("孙八"));
}

TEST_F(KvUserTool, BadArgumentsChangeNothing) {
  struct Case {
    const char* name;
    std::vector<std::string> args;
    std::string input;
  } cases[] = {
      {"password on the command line", {"user", "add", "孙八", "调度员", "sb-Pass9"}, "sb-Pass9\n"},
      {"password option", {"user", "password", "张三", "--password=x"}, "x\n"},
      {"no password given", {"user", "add", "孙八", "调度员"}, ""},
      {"empty password", {"user", "add", "孙八", "调度员"}, "\n"},
      {"unknown role", {"user", "add", "孙八", "站长"}, "sb-Pass9\n"},
      {"name of 24 bytes", {"user", "add", std::string(kLongUser) + "B", "调度员"}, "sb-Pass9\n"},
      {"name with a comma", {"user", "add", "孙,八", "调度员"}, "sb-Pass9\n"},
      {"user twice", {"user", "add", "张三", "调度员"}, "sb-Pass9\n"},
      {"role of 255 bytes", {"role", "add", std::string(255, 'r')}, ""},
      {"level 256", {"role", "level", "调度员", "256"}, ""},
      {"level not a number", {"role", "level", "调度员", "high"}, ""},
      {"area 33", {"area", "add", "33", "远方"}, ""},
      {"area list with 33", {"role", "areas", "调度员", "C", "1,33"}, ""},
      {"undefined area", {"role", "areas", "调度员", "C", "1,9"}, ""},
      {"right letter X", {"role", "areas", "调度员", "X", "1"}, ""},
      {"unknown privilege", {"role", "privileges", "调度员", "operator,fly"}, ""},
      {"remove a role in use", {"role", "remove", "调度员"}, ""},
      {"remove a privilege in use", {"privilege", "remove", "operator"}, ""},
      {"unknown command", {"grant", "张三", "operator"}, ""},
  };
  std::string roles = root_->ReadFile("cfg/rbac/roles.ini");
  std::string accounts = root_->ReadFile("cfg/rbac/accounts.ini");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ToolRun run = KvUser(c.args, c.input);
    EXPECT_NE(0, run.exitCode);
    EXPECT_EQ(roles, root_->ReadFile("cfg/rbac/roles.ini"));
    EXPECT_EQ(accounts, root_->ReadFile("cfg/rbac/accounts.ini"));
  }
  EXPECT_EQ(1, RBAC_InitUserInfo(0, "张三", "zs-Pass1"));
}

}  // namespace
