// Privileges and levels per role, the user and role texts in each caller's buffers, and settings
// files that are missing, damaged or foreign.
#include <sys/stat.h>

#include <cstring>

#include "JonquelFixture.h"

namespace {

using JonquelRoles = JonquelTest;

// Privileges do not follow from levels: 教员 has level 3 and 维护员 level 1, yet only the latter's user
// holds graphedt. Names are compared with their case, so "Operator" is unknown.
TEST_F(JonquelRoles, PrivilegesPerRole) {
  struct Case {
    const char* user;
    const char* privilege;
    int held;
  } cases[] = {
      {"张三", "operator", 1},   {"张三", "dts_admin", 0},   {"张三", "graphedt", 0},
      {"王老师", "operator", 1}, {"王老师", "dts_admin", 1}, {"王老师", "graphedt", 0},
      {"小赵", "operator", 0},   {"小赵", "graphedt", 1},    {"张三", "unknown", 0},
      {"张三", "", 0},           {"张三", "Operator", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.user) + " " + c.privilege);
    // No log-out between the cases: each log-in replaces the user before.
    LogIn(c.user);
    // Only the low byte of the answer is compared; the test says nothing about the higher ones.
    EXPECT_EQ(c.held, RBAC_CheckPrivilege(c.privilege) & 0xFF);
  }
  // The user of the last case is still logged in, so it is the null name that is refused here, not
  // a missing log-in.
  EXPECT_EQ(0, RBAC_CheckPrivilege(nullptr));
  RBAC_Logout(0);
  EXPECT_EQ(0, RBAC_CheckPrivilege("operator"));
}

// The first word repeats the return value and the second is the level: 教员 returns 1 and gives {1,
// 3}, an unknown or empty role returns 0 and gives {0, 0}.
TEST_F(JonquelRoles, LevelIsTheSecondWord) {
  struct Case {
    const char* role;
    int found, level;
  } cases[] = {{"调度员", 1, 2}, {"教员", 1, 3}, {"维护员", 1, 1}, {"无此角色", 0, 0}, {"", 0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.role);
    // Starting from -1 shows that both words are written even when the role is not found.
    std::int32_t result[2] = {-1, -1};
    EXPECT_EQ(c.found, RBAC_GetRolePLevel(c.role, result));
    EXPECT_EQ(c.found, result[0]);
    EXPECT_EQ(c.level, result[1]);
  }
}

TEST_F(JonquelRoles, UserAndRoleFitEveryCallersBuffers) {
  // The longest role the files allow: 254 bytes, here 127 double-byte characters.
  std::string longRole;
  // In the callers' encoding each character takes two bytes, so 127 of them make 254, and 255 with
  // the terminator.
  for (int i = 0; i < 127; ++i) longRole += "长";
  ASSERT_EQ(0, KvUser({"role", "add", longRole, "9"}).exitCode);
  ASSERT_EQ(0, KvUser({"role", "privileges", longRole, "operator"}).exitCode);
  ASSERT_EQ(0, KvUser({"user", "role", kLongUser, longRole}).exitCode);
  LogIn(kLongUser);

  // Each buffer sits in a larger block whose bytes beyond the buffer must stay untouched.
  constexpr char kGuard = 0x5A;
  // The 64 extra bytes catch a write past the end without harming other memory.
  auto block = [&](size_t size) { return std::string(size + 64, kGuard); };
  auto untouchedAfter = [&](const std::string& b, size_t size) {
    // Looks from the first byte after the buffer, so even a lone terminator written one place too
    // far is found. Filling up inside the buffer is allowed.
    return b.find_first_not_of(kGuard, size) == std::string::npos;
  };

  std::string user25 = block(25), role2500 = block(2500);  // runtime
  EXPECT_EQ(1, RBAC_GetUserRoleDescription(user25.data(), nullptr, nullptr, role2500.data()));
  EXPECT_STREQ(kLongUser, user25.c_str());
  EXPECT_EQ(longRole, std::string(role2500.c_str()));
  EXPECT_TRUE(untouchedAfter(user25, 25));
  EXPECT_TRUE(untouchedAfter(role2500, 2500));

  std::string user40 = block(40), role4000 = block(4000);  // editor
  // The editor takes its texts through the second and third parameters, the runtime through the
  // first and last. Null stands for a text the caller does not want.
  EXPECT_EQ(1, RBAC_GetUserRoleDescription(nullptr, user40.data(), role4000.data(), nullptr));
  EXPECT_STREQ(kLongUser, user40.c_str());
  EXPECT_EQ(longRole, std::string(role4000.c_str()));

  std::string role256 = block(256);  // script library, at most 255 characters
  EXPECT_EQ(1, RBAC_GetUserRoleDescription(nullptr, nullptr, nullptr, role256.data()));
  EXPECT_EQ(longRole, std::string(role256.c_str()));
  // 255 and not 256: the role and its terminator take the bytes 0 to 254, so the buffer's own last
  // byte must be untouched too.
  EXPECT_TRUE(untouchedAfter(role256, 255));

  std::int32_t level[2] = {};
  // The role text is passed on just as the first call wrote it, so a shortened one would not be
  // found.
  EXPECT_EQ(1, RBAC_GetRolePLevel(role256.c_str(), level));
  EXPECT_EQ(9, level[1]);
}

TEST_F(JonquelRoles, NobodyLoggedInFillsEmptyTexts) {
  char user[25], user2[40], role2[4000], role[2500];
  std::memset(user, 'x', sizeof user);
  std::memset(user2, 'x', sizeof user2);
  std::memset(role2, 'x', sizeof role2);
  std::memset(role, 'x', sizeof role);
  // The result is 0, but all four buffers must still be written: filled with x, they have no
  // terminator of their own.
  EXPECT_EQ(0, RBAC_GetUserRoleDescription(user, user2, role2, role));
  EXPECT_STREQ("", user);
  EXPECT_STREQ("", user2);
  EXPECT_STREQ("", role2);
  EXPECT_STREQ("", role);
}

TEST_F(JonquelRoles, ARemovedAccountHoldsNothing) {
  LogIn("张三");
  ASSERT_EQ(1, RBAC_CheckPrivilege("operator"));
  ASSERT_EQ(0, KvUser({"user", "remove", "张三"}).exitCode);
  // Neither a new log-in nor RBAC_Initialize comes between, so the right must be looked up at each
  // check and not kept from the log-in.
  EXPECT_EQ(0, RBAC_CheckPrivilege("operator"));
}

TEST_F(JonquelRoles, EveryCallFailsBeforeInitialize) {
  LogIn("张三");  // another process's log-in: the peer still knows nothing before initialising
  ToolRun run = RunProgram(ProgramPath("jonquel_peer"), {"uninitialized"});
  ASSERT_EQ(0, run.exitCode);
  // One line per call the peer makes, in its order. A new call in the peer's mode needs its line
  // here.
  EXPECT_EQ("0\n-1\n0\n0\n0 0 0\n0 0 0\n0\n0\n", run.out);
  // The log-in is shared between the processes, so the peer's refused calls could have ended it;
  // they must not.
  EXPECT_TRUE(Who().loggedIn);
}

// Most cases append one bad section to the good text, so a reader that kept what it had read up to
// the error would be noticed.
TEST_F(JonquelRoles, BadSettingsFilesAreRefusedWhole) {
  std::string roles = root_->ReadFile("cfg/rbac/roles.ini");
  std::string accounts = root_->ReadFile("cfg/rbac/accounts.ini");
  struct Case {
    const char* name;
    const char* file;
    // Built with an explicit length for the binary case, since its zero bytes would end a plain
    // literal early.
    std::string bytes;  // empty: the file is removed
  } cases[] = {
      {"roles missing", "cfg/rbac/roles.ini", ""},
      {"accounts missing", "cfg/rbac/accounts.ini", ""},
      {"foreign ini", "cfg/rbac/roles.ini", "[全局定义]\n空闲锁定时间=30\n"},
      {"accounts file as roles", "cfg/rbac/roles.ini", accounts},
      {"binary", "cfg/rbac/accounts.ini", std::string("\x7f" "ELF\x02\x01\x01\0\0\0", 10)},
      {"unknown privilege", "cfg/rbac/roles.ini", roles + "\n[role]\nname=新角色\nprivileges=fly\n"},
      {"level too high", "cfg/rbac/roles.ini", roles + "\n[role]\nname=新角色\nlevel=256\n"},
      {"area 33", "cfg/rbac/roles.ini", roles + "\n[role]\nname=新角色\nareas.C=33\n"},
      {"undefined area", "cfg/rbac/roles.ini", roles + "\n[role]\nname=新角色\nareas.C=9\n"},
      {"role twice", "cfg/rbac/roles.ini", roles + "\n[role]\nname=调度员\n"},
      {"unknown key", "cfg/rbac/accounts.ini", accounts + "\n[user]\nname=x\npassword=secret\n"},
      {"cut hash", "cfg/rbac/accounts.ini", accounts.substr(0, accounts.size() - 5) + "\n"},
      {"unknown role", "cfg/rbac/accounts.ini", accounts + "\n[user]\nname=y\nrole=无\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Both files are put back because the case before may have removed or changed either one. The
    // successful RBAC_Initialize then gives each case good settings to fall back on.
    root_->WriteFile("cfg/rbac/roles.ini", roles);
    root_->WriteFile("cfg/rbac/accounts.ini", accounts);
    ASSERT_EQ(1, RBAC_Initialize());
    if (c.bytes.empty()) std::filesystem::remove(root_->Join(c.file));
    else root_->WriteFile(c.file, c.bytes);
    EXPECT_EQ(0, RBAC_Initialize());
    // The settings read before stay in use.
    EXPECT_EQ(1, RBAC_InitUserInfo(0, "张三", "zs-Pass1"));
    EXPECT_EQ(1, RBAC_CheckPrivilege("operator"));
  }
}

TEST_F(JonquelRoles, ChangedFilesAreSeenWithoutInitializingAgain) {
  LogIn("小赵");
  EXPECT_EQ(0, RBAC_CheckPrivilege("operator"));
  // 小赵 has the role 维护员. Changing the role gives him the privilege while he stays logged in.
  ASSERT_EQ(0, KvUser({"role", "privileges", "维护员", "graphedt,operator"}).exitCode);
  EXPECT_EQ(1, RBAC_CheckPrivilege("operator"));
  // The second argument is the new user's password, given to the tool as its input. The log-in
  // below finds an account that did not exist at the last RBAC_Initialize.
  ASSERT_EQ(0, KvUser({"user", "add", "新人", "维护员"}, "np-Pass6\n").exitCode);
  EXPECT_EQ(1, RBAC_InitUserInfo(0, "新人", "np-Pass6"));
}

}  // namespace
