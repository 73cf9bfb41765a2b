// The whole train-position path as a user runs it: the link simulator sends frames, the front end
// with the Quillet plug-in fills the train buffer and starts Trakkor, Trakkor writes table "ats",
// and the rtdb tool shows the trains. Also: Trakkor ends when the front end that started it ends, and
// a process of another user on the peer's loopback address cannot feed the link.
#include <arpa/inet.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <filesystem>
#include <string>

#include "FreePort.h"
#include "OtherUser.h"
#include "Pallow.h"
#include "SampleRoot.h"
#include "TestProcess.h"

namespace {

class TrainPathTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(root.Ready()) << root.Message(); }

  // One field as the rtdb tool prints it.
  std::string Get(const char* key, const char* column) {
    TestProcess rtdb({bin + "/rtdb", "get", "ats", key, column});
    std::string line;
    rtdb.ReadLine(&line);
    rtdb.WaitExit();
    return line;
  }

  SampleRoot root;
  std::string bin = PROGRAMS_BIN_DIR;
};

TEST_F(TrainPathTest, SimulatedTrainsMoveInTheRealTimeTable) {
  TestProcess simulator({bin + "/atssim", "--listen", "0", "--frames", "400", "--trains", "3", "--interval-ms", "50",
                         "--wait-ms", "20000", "--edges", "101,102", "--quiet"});
  std::string line;
  ASSERT_TRUE(simulator.ReadLine(&line));
  ASSERT_EQ(line.rfind("listening on port ", 0), 0u) << line;
  root.WriteFile("cfg/GastrelChannels.ini",
                 "[Gastrel]\nChannelCount=1\nProcessCount=1\nProcess1=Trakkor\n"
                 "[Channel1]\nChannelNo=1\nUnitAddress=1\nProtocol=Quillet\nLink=tcpclient\nHost=127.0.0.1\nPort=" +
                     line.substr(18) + "\n");
  TestProcess gastrel({bin + "/Gastrel"});
  ASSERT_TRUE(gastrel.Started());

  std::string first;
  ASSERT_TRUE(WaitUntil([&] {
    first = Get("01", "Offset");
    return !first.empty() && first != "0.000" && first != "0";
  })) << "train 01 never arrived";
  EXPECT_TRUE(WaitUntil([&] { return Get("01", "Offset") != first; })) << "train 01 does not move";

  TestProcess dump({bin + "/rtdb", "dump", "ats"});
  std::string table = dump.ReadRest();
  EXPECT_EQ(dump.WaitExit(), 0);
  for (const char* row : {"\n01,1301,", "\n02,1302,", "\n03,1303,"}) {
    EXPECT_NE(table.find(row), std::string::npos) << row << table.substr(0, 400);
  }
  for (const char* key : {"01", "02", "03"}) {
    std::string edge = Get(key, "ParentEdge");
    EXPECT_TRUE(edge == "101" || edge == "102") << key << " on edge " << edge;
  }

  // The front end ends its children (Trakkor) when it ends.
  ASSERT_EQ(kill(gastrel.Pid(), SIGTERM), 0);
  EXPECT_EQ(gastrel.WaitExit(), 0);
  CProcessCtrl registry;
  EXPECT_EQ(registry.IsExistOfProc("Trakkor"), 0);
}

TEST_F(TrainPathTest, TrakkorEndsWhenTheFrontEndEnds) {
  int pidPipe[2], goPipe[2];
  ASSERT_EQ(pipe(pidPipe), 0);
  ASSERT_EQ(pipe(goPipe), 0);
  pid_t frontEnd = fork();
  if (frontEnd == 0) {  // stands in for the front end: starts Trakkor, then ends when told
    TestProcess trakkor({bin + "/Trakkor", "0"});
    pid_t pid = trakkor.Pid();
    (void)!write(pidPipe[1], &pid, sizeof pid);
    char c;
    (void)!read(goPipe[0], &c, 1);
    _exit(0);  // leaves Trakkor running without its parent
  }
  pid_t trakkor = 0;
  ASSERT_EQ(read(pidPipe[0], &trakkor, sizeof trakkor), static_cast<ssize_t>(sizeof trakkor));
  CProcessCtrl registry;
  ASSERT_TRUE(WaitUntil([&] { return registry.IsExistOfProc("Trakkor") != 0; }));

  ASSERT_EQ(write(goPipe[1], "x", 1), 1);
  waitpid(frontEnd, nullptr, 0);
  EXPECT_TRUE(WaitUntil([&] { return registry.IsExistOfProc("Trakkor") == 0; }));
  // "ATS服务器退出" in the UTF-8 log.
  EXPECT_TRUE(WaitUntil([&] {
    return root.ReadFile("log/Trakkor.log").find("ATS\xE6\x9C\x8D\xE5\x8A\xA1\xE5\x99\xA8\xE9\x80\x80\xE5\x87\xBA") !=
           std::string::npos;
  }));
  kill(trakkor, SIGKILL);  // in case it did not end; its new parent reaps it
}

// A registration a crash left behind holds no restart back, whatever another user does to it: a
// record an older build left open to all, locked by the stranger, and, once Trakkor has run and
// been stopped, the files it leaves, which the stranger cannot even open. A live registration
// still sends a second start away.
TEST_F(TrainPathTest, AnotherUserCannotHoldBackARestartAfterACrash) {
  OtherUser stranger;
  SKIP_WITHOUT_OTHER_USER(stranger);
  ASSERT_TRUE(OpenToOtherUsers(root.Path()));
  const std::string record = root.Join("data/proc/Trakkor.reg"), lockFile = root.Join("data/proc/Trakkor.lock");
  int held = -1;
  auto lockAndHold = [&held](const std::string& path) {
    held = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (held < 0) return errno;
    return flock(held, LOCK_EX | LOCK_NB) == 0 ? 0 : 250;
  };
  OtherUserProcess strangerProcess(stranger, {[&] { return lockAndHold(record); },
                                              [&] { return lockAndHold(lockFile); }});
  root.WriteFile("data/proc/Trakkor.reg", "pid=1\nparent=Gastrel\nparentpid=1\ndescription=\n");
  ASSERT_EQ(chmod(root.Join("data/proc").c_str(), 0755), 0);
  ASSERT_EQ(chmod(record.c_str(), 0644), 0);
  ASSERT_EQ(strangerProcess.Run(0), 0);

  CProcessCtrl registry;
  {
    TestProcess trakkor({bin + "/Trakkor", "0"});
    const std::string registered = "pid=" + std::to_string(trakkor.Pid()) + "\n";
    EXPECT_TRUE(WaitUntil([&] {
      return registry.IsExistOfProc("Trakkor") != 0 && root.ReadFile("data/proc/Trakkor.reg").rfind(registered, 0) == 0;
    })) << root.ReadFile("log/Trakkor.log");
    struct stat info {};
    EXPECT_EQ(stat(record.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    trakkor.Stop();
  }
  EXPECT_EQ(strangerProcess.Run(0), EACCES);
  EXPECT_EQ(strangerProcess.Run(1), EACCES);
  const std::string alreadyRunning = u8"ATS服务器已启动，正常退出";
  EXPECT_EQ(root.ReadFile("log/Trakkor.log").find(alreadyRunning), std::string::npos);

  ASSERT_EQ(registry.StartProcess("Trakkor", "ATS服务器", "Gastrel", 0), 1);
  TestProcess second({bin + "/Trakkor", "0"});
  EXPECT_EQ(second.WaitExit(), 0);
  const std::string log = root.ReadFile("log/Trakkor.log");
  EXPECT_NE(log.find(alreadyRunning), std::string::npos) << log;
  registry.EndProcess();
}

// A train-position frame as the link simulator sends it: one train on edge.
std::string TrainFrame(int sequence, std::uint8_t train, std::uint16_t edge) {
  std::string frame = {'\xEB', '\x90', static_cast<char>(sequence >> 8), static_cast<char>(sequence & 0xFF), 0, 15, 0, 0,
                       12};
  const std::uint8_t item[12] = {train, 1, static_cast<std::uint8_t>(edge & 0xFF), static_cast<std::uint8_t>(edge >> 8),
                                0x10, 0x27, 0, 0, 3, 0, 7, 0};
  frame.append(reinterpret_cast<const char*>(item), sizeof item);
  return frame;
}

// Connects to the front end and sends frames of train 1 on edge 99, each given a moment for its
// reply; the replies that came.
int ReplayFalseTrains(int port) {
  int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = htons(static_cast<uint16_t>(port));
  if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) return 0;
  int replies = 0;
  for (int sequence = 0; sequence < 5; ++sequence) {
    std::string frame = TrainFrame(sequence, 1, 99);
    if (send(fd, frame.data(), frame.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(frame.size())) break;
    pollfd wait{fd, POLLIN, 0};
    char reply[11];
    if (poll(&wait, 1, 1000) <= 0 || recv(fd, reply, sizeof reply, 0) <= 0) break;
    ++replies;
  }
  close(fd);
  return replies;
}

TEST_F(TrainPathTest, AnotherUsersProcessOnThePeerAddressIsRefusedAndTheSimulatorIsServed) {
  OtherUser stranger;
  SKIP_WITHOUT_OTHER_USER(stranger);
  const int port = FreeLoopbackPort();
  ASSERT_GT(port, 0);
  root.WriteFile("cfg/GastrelChannels.ini",
                 "[Gastrel]\nChannelCount=1\nProcessCount=1\nProcess1=Trakkor\n"
                 "[Channel1]\nChannelNo=1\nUnitAddress=1\nProtocol=Quillet\nLink=tcpserver\nHost=127.0.0.1\nPort=" +
                     std::to_string(port) + "\nPeers=127.0.0.1\nPeerTimeout=20\n");
  OtherUserProcess strangerProcess(stranger, {[port] { return ReplayFalseTrains(port); }});
  TestProcess gastrel({bin + "/Gastrel"});
  ASSERT_TRUE(gastrel.Started());
  ASSERT_TRUE(WaitUntil([&] { return root.ReadFile("log/Gastrel.log").find(u8"前置机启动") != std::string::npos; }))
      << root.ReadFile("log/Gastrel.log");

  // The stranger comes first, while the link is free, and is not answered.
  EXPECT_EQ(strangerProcess.Run(0), 0);
  std::string log;
  EXPECT_TRUE(WaitUntil([&] {
    log = root.ReadFile("log/Gastrel.log");
    return log.find(u8"127.0.0.1: 本机对端进程的用户nobody (uid ") != std::string::npos;
  })) << log;

  // The simulator, run as the front end's user, is answered frame by frame...
  const std::string peer = "127.0.0.1:" + std::to_string(port);
  TestProcess answered({bin + "/atssim", "--connect", peer, "--frames", "5", "--trains", "3", "--interval-ms", "0",
                        "--wait-ms", "20000"});
  EXPECT_EQ(answered.WaitExit(), 0);
  const std::string summary = answered.ReadRest();
  EXPECT_NE(summary.find("sent 5 frames, got 5 replies, 0 malformed"), std::string::npos) << summary;
  // ... and its trains reach the table, where they stand while the link is up.
  TestProcess simulator({bin + "/atssim", "--connect", peer, "--frames", "0", "--trains", "3", "--interval-ms", "50",
                         "--wait-ms", "20000", "--edges", "101,102", "--quiet"});
  ASSERT_TRUE(simulator.Started());
  for (const char* key : {"01", "02", "03"}) {
    std::string edge;
    EXPECT_TRUE(WaitUntil([&] {
      edge = Get(key, "ParentEdge");
      return edge == "101" || edge == "102";
    })) << key << " on edge " << edge;
  }
  simulator.Stop();
  ASSERT_EQ(kill(gastrel.Pid(), SIGTERM), 0);
  EXPECT_EQ(gastrel.WaitExit(), 0);
}

}  // namespace
