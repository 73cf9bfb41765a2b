// The log-in is the workstation's: what one program does, another program of the same KVROOT sees.
#include <cstdlib>

#include "JonquelFixture.h"

namespace {

using JonquelTwoProcesses = JonquelTest;

// The peer's view: initialised, logged in, [user], [role], locked, changes, operator.
std::string PeerWho() {
  ToolRun run = RunProgram(ProgramPath("jonquel_peer"), {"who"});
  EXPECT_EQ(0, run.exitCode);
  return run.out;
}

// Builds the exact line the peer's who mode prints, so a test compares the whole state in one
// string. The leading 1 is the expected result of RBAC_Initialize, and an empty user turns the
// logged-in figure to 0.
std::string Line(const std::string& user, const std::string& role, int locked, std::uint32_t changes, int op) {
  return "1 " + std::string(user.empty() ? "0" : "1") + " [" + Utf8(user) + "] [" + Utf8(role) + "] " +
         std::to_string(locked) + " " + std::to_string(changes) + " " + std::to_string(op) + "\n";
}

TEST_F(JonquelTwoProcesses, ALogInHereIsSeenThere) {
  // The expected counts are relative to this one, so the test does not depend on how many changes
  // came before. Replacing one user by another adds one, the same as a first log-in.
  std::uint32_t count = Who().changeCount;
  EXPECT_EQ(Line("", "", 0, count, 0), PeerWho());
  LogIn("张三");
  EXPECT_EQ(Line("张三", "调度员", 0, count + 1, 1), PeerWho());
  LogIn("小赵");
  EXPECT_EQ(Line("小赵", "维护员", 0, count + 2, 0), PeerWho());
}

TEST_F(JonquelTwoProcesses, ALogInThereIsSeenHere) {
  LogIn("小赵");
  // This 0 is the control: the 1 seen after the peer's log-in can then come only from the other
  // program.
  ASSERT_EQ(0, RBAC_CheckPrivilege("operator"));
  setenv("JONQUEL_PEER_PASSWORD", "wl-Pass3", 1);
  ToolRun run = RunProgram(ProgramPath("jonquel_peer"), {"login", Utf8("王老师")});
  unsetenv("JONQUEL_PEER_PASSWORD");
  EXPECT_EQ("1\n", run.out);
  EXPECT_EQ(1, RBAC_CheckPrivilege("operator"));
  EXPECT_EQ(1, RBAC_CheckPrivilege("dts_admin"));
  char user[25], role[255];
  EXPECT_EQ(1, RBAC_GetUserRoleDescription(user, nullptr, nullptr, role));
  EXPECT_STREQ("王老师", user);
  EXPECT_STREQ("教员", role);
}

TEST_F(JonquelTwoProcesses, LockAndUnlockByAnotherUserAreSeenThere) {
  LogIn("张三");
  std::uint32_t count = Who().changeCount;
  std::string whileLocked;
  // Queued before RBAC_LoginLock, which returns only after the unlocking log-in. The action reads
  // the peer's line while the lock holds, then queues that log-in. Locking and unlocking add one
  // change each.
  compat::modal::QueueAction([&](HWND) {
    whileLocked = PeerWho();
    QueueLogin("王老师", "wl-Pass3");
  });
  ASSERT_EQ(1, RBAC_LoginLock());
  EXPECT_EQ(Line("张三", "调度员", 1, count + 1, 0), whileLocked);
  EXPECT_EQ(Line("王老师", "教员", 0, count + 2, 1), PeerWho());
}

TEST_F(JonquelTwoProcesses, KvUserWhoShowsTheWorkstation) {
  LogIn("李四");
  ToolRun run = KvUser({"who"});
  EXPECT_EQ(0, run.exitCode);
  EXPECT_EQ("user\t" + Utf8("李四") + "\nrole\t" + Utf8("调度员") + "\nlocked\tno\nchanges\t" +
                std::to_string(Who().changeCount) + "\n",
            run.out);
}

}  // namespace
