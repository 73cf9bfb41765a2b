#include "Pallow.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <string>

#include "OtherUser.h"
#include "TempRoot.h"
#include "TestProcess.h"

namespace {

const char* kHostTable =
    "[全局定义]\n主机个数=2\n"
    "[主机1]\n名称=scada-a\n节点号=1\n地址=127.0.0.1\n角色=SCADA,FES\n"
    "[主机2]\n名称=op-1\n节点号=7\n地址=127.0.0.2\n角色=MMI\n";

TEST(PallowTest, HostTableGivesNodesAndRoles) {
  TempRoot root;
  root.WriteFile("cfg/nethost.ini", kHostTable);
  CNetCtrl net;
  struct Case {
    const char* host;
    int node;
    const char* role;
    int server;
  } cases[] = {
      {"scada-a", 1, "SCADA", 1}, {"scada-a", 1, "FES", 1}, {"op-1", 7, "SCADA", 0},
      {"op-1", 7, "MMI", 1},      {"unknown", -1, "SCADA", 0},
  };
  for (const Case& c : cases) {
    int node = net.GetHostNo(c.host);
    EXPECT_EQ(node, c.node) << c.host;
    EXPECT_EQ(net.IsServer(node, c.role), c.server) << c.host << " " << c.role;
  }
}

TEST(PallowTest, HostNameComesFromTheSettingAndIsBounded) {
  setenv("KVHOSTNAME", "a-very-long-host-name-beyond-24-bytes", 1);
  char name[24 + 8];
  std::memset(name, 'X', sizeof name);
  EXPECT_EQ(get_host_name(name), 0);
  EXPECT_EQ(std::string(name), "a-very-long-host-name-b");
  EXPECT_EQ(name[24], 'X');
  unsetenv("KVHOSTNAME");
}

// Reads one byte from fd, waiting at most the bound.
char ReadByte(int fd) {
  pollfd p{fd, POLLIN, 0};
  if (poll(&p, 1, kPatientWaitMs) != 1) return '?';
  char c = '?';
  if (read(fd, &c, 1) != 1) return '?';
  return c;
}

TEST(PallowTest, RegistrationLivesAsLongAsTheProcess) {
  TempRoot root;
  int toParent[2], toChild[2];
  ASSERT_EQ(pipe(toParent), 0);
  ASSERT_EQ(pipe(toChild), 0);
  pid_t child = fork();
  if (child == 0) {
    CProcessCtrl ctrl;
    char ok = ctrl.StartProcess("Trakkor", "ATS服务器", "Gastrel", 0) ? '1' : '0';
    (void)!write(toParent[1], &ok, 1);
    char c;
    (void)!read(toChild[0], &c, 1);  // hold the registration until told
    _exit(0);
  }
  ASSERT_EQ(ReadByte(toParent[0]), '1');
  CProcessCtrl ctrl;
  EXPECT_EQ(ctrl.IsExistOfProc("Trakkor"), 1);
  EXPECT_EQ(ctrl.StartProcess("Trakkor", "second", "Gastrel", 0), 0);  // a live holder keeps the name
  EXPECT_EQ(ctrl.IsExistOfProc("../Trakkor"), 0);

  (void)!write(toChild[1], "x", 1);
  int status;
  waitpid(child, &status, 0);
  EXPECT_EQ(ctrl.IsExistOfProc("Trakkor"), 0);  // the registration died with its process
  EXPECT_EQ(ctrl.StartProcess("Trakkor", "ATS服务器", "Gastrel", 0), 1);
  ctrl.EndProcess();
  EXPECT_EQ(ctrl.IsExistOfProc("Trakkor"), 0);
}

// Whether the file at path is open to nobody but its owner.
bool IsPrivate(const std::string& path) {
  struct stat info {};
  return stat(path.c_str(), &info) == 0 && (info.st_mode & 077) == 0;
}

// A registration left by a crashed process: another user can neither open nor lock what it left,
// nor hold back the next start with a lock on the record an older build left open to all (the
// stranger's lock on it is real: under the older build's rule it meant "already running").
TEST(PallowTest, AnotherUserCannotKeepACrashedRegistrationAlive) {
  OtherUser stranger;
  SKIP_WITHOUT_OTHER_USER(stranger);
  TempRoot root;
  ASSERT_TRUE(OpenToOtherUsers(root.Path()));
  const std::string lockFile = root.Join("data/proc/Trakkor.lock"), record = root.Join("data/proc/Trakkor.reg");
  int held = -1;
  // Opens and locks the file at path, holding it: 0, or the open's errno.
  auto lockAndHold = [&held](const std::string& path) {
    held = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (held < 0) return errno;
    return flock(held, LOCK_EX | LOCK_NB) == 0 ? 0 : 250;
  };
  OtherUserProcess strangerProcess(stranger, {[&] { return lockAndHold(lockFile); },
                                              [&] { return lockAndHold(record); }});

  pid_t crashed = fork();
  if (crashed == 0) {
    CProcessCtrl ctrl;
    _exit(ctrl.StartProcess("Trakkor", "ATS服务器", "Gastrel", 0) == 1 ? 0 : 1);  // no EndProcess: a crash
  }
  int status = 0;
  ASSERT_EQ(waitpid(crashed, &status, 0), crashed);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_TRUE(IsPrivate(lockFile));
  EXPECT_TRUE(IsPrivate(record));
  EXPECT_EQ(strangerProcess.Run(0), EACCES);
  EXPECT_EQ(strangerProcess.Run(1), EACCES);
  CProcessCtrl ctrl;
  EXPECT_EQ(ctrl.IsExistOfProc("Trakkor"), 0);
  ASSERT_EQ(ctrl.StartProcess("Trakkor", "ATS服务器", "Gastrel", 0), 1);
  ctrl.EndProcess();

  // The record as an older build left it, open to all, and locked by the stranger.
  const int older = open(record.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);  // EndProcess removed ours
  ASSERT_GE(older, 0);
  ASSERT_EQ(fchmod(older, 0644), 0);
  close(older);
  ASSERT_EQ(strangerProcess.Run(1), 0);
  EXPECT_EQ(ctrl.IsExistOfProc("Trakkor"), 0);
  ASSERT_EQ(ctrl.StartProcess("Trakkor", "ATS服务器", "Gastrel", 0), 1);
  EXPECT_TRUE(IsPrivate(record));
  std::string said;
  {
    std::ifstream in(record);
    std::getline(in, said);
  }
  EXPECT_EQ(said, "pid=" + std::to_string(getpid()));
  ctrl.EndProcess();
}

// A registration's lock file as an older build left it, open to all to read, opened and locked by a
// stranger after its process crashed: the stranger keeps its descriptor and its lock, yet the
// registration is seen dead and taken again, on a private lock file the stranger cannot open.
// Control: a live registration whose lock file is found so keeps it, and is seen alive.
TEST(PallowTest, AStrangerHoldingALockFileAnOlderBuildLeftOpenKeepsNoCrashedRegistrationAlive) {
  OtherUser stranger;
  SKIP_WITHOUT_OTHER_USER(stranger);
  TempRoot root;
  const std::string lockFile = root.Join("data/proc/Trakkor.lock");
  pid_t crashed = fork();
  if (crashed == 0) {
    CProcessCtrl ctrl;
    _exit(ctrl.StartProcess("Trakkor", "ATS服务器", "Gastrel", 0) == 1 ? 0 : 1);  // no EndProcess: a crash
  }
  int status = 0;
  ASSERT_EQ(waitpid(crashed, &status, 0), crashed);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  for (const char* folder : {"", "data", "data/proc"}) ASSERT_TRUE(OpenToOtherUsers(root.Join(folder)));
  ASSERT_EQ(0, chmod(lockFile.c_str(), 0644));
  OtherUserProcess strangerProcess(stranger, {[&lockFile] {
                                     static int held = open(lockFile.c_str(), O_RDONLY | O_CLOEXEC);
                                     return held >= 0 && flock(held, LOCK_EX | LOCK_NB) == 0 ? 0 : 1;
                                   }});
  ASSERT_EQ(0, strangerProcess.Run(0)) << "the stranger holds the lock of the file as it was";

  CProcessCtrl ctrl;
  EXPECT_EQ(0, ctrl.IsExistOfProc("Trakkor"));
  ASSERT_EQ(1, ctrl.StartProcess("Trakkor", "ATS服务器", "Gastrel", 0));
  EXPECT_TRUE(IsPrivate(lockFile));

  ASSERT_EQ(0, chmod(lockFile.c_str(), 0644));
  CProcessCtrl second;
  EXPECT_EQ(1, second.IsExistOfProc("Trakkor"));
  EXPECT_EQ(0, second.StartProcess("Trakkor", "second", "Gastrel", 0));
  EXPECT_FALSE(IsPrivate(lockFile)) << "not replaced under the live registration";
  ctrl.EndProcess();
}

TEST(PallowTest, SeesWhenTheParentEnds) {
  TempRoot root;
  int report[2];
  ASSERT_EQ(pipe(report), 0);
  pid_t middle = fork();
  if (middle == 0) {
    int ready[2];
    if (pipe(ready) != 0) _exit(2);
    if (fork() == 0) {
      CProcessCtrl ctrl;
      ctrl.StartProcess("child", "", "middle", 0);
      char alive = ctrl.ISeeFather() ? '1' : '0';
      (void)!write(report[1], &alive, 1);
      (void)!write(ready[1], "r", 1);  // lets the parent end
      WaitUntil([&] { return !ctrl.ISeeFather(); });
      char after = ctrl.ISeeFather() ? '1' : '0';
      (void)!write(report[1], &after, 1);
      _exit(0);
    }
    char c;
    (void)!read(ready[0], &c, 1);
    _exit(0);
  }
  EXPECT_EQ(ReadByte(report[0]), '1');
  int status;
  waitpid(middle, &status, 0);
  EXPECT_EQ(ReadByte(report[0]), '0');
}

}  // namespace
