// The kvuser tool: what it makes, what it refuses without changing anything, and that no password
// is ever stored, printed or taken from the command line.
#include <sys/stat.h>

#include "Jonquel/Settings.h"
#include "JonquelFixture.h"

namespace {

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
