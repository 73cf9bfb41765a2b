// The front end as a user runs it: Gastrel with Quillet loaded, the link simulator sending
// frames over TCP on loopback, the trains arriving in the shared train buffer.
#include <arpa/inet.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/file.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "FreePort.h"
#include "OtherUser.h"
#include "RealtimeFields.h"
#include "StrangerObjects.h"
#include "StrangerSetPoints.h"
#include "TempRoot.h"
#include "TestProcess.h"
#include "Wimbrel/Wimbrel.h"

namespace {

TEST(GastrelEndToEnd, SimulatedFramesReachTheTrainBufferAndEveryFrameIsAnswered) {
  TempRoot root;
  std::string bin = TOOLS_BIN_DIR;
  TestProcess simulator({bin + "/atssim", "--listen", "0", "--frames", "5", "--trains", "3", "--interval-ms", "0",
                         "--wait-ms", "20000", "--edges", "101,102"});
  ASSERT_TRUE(simulator.Started());
  std::string line;
  ASSERT_TRUE(simulator.ReadLine(&line));
  ASSERT_EQ(line.rfind("listening on port ", 0), 0u) << line;
  std::string port = line.substr(18);

  // The front end also starts a long-running child (a second simulator waiting for a peer).
  root.WriteFile("cfg/GastrelChannels.ini",
                 "[Gastrel]\nChannelCount=1\nProcessCount=1\nProcess1=atssim --listen 0 --wait-ms 600000\n"
                 "[Channel1]\nChannelNo=1\nUnitAddress=9\nProtocol=Quillet\nLink=tcpclient\nHost=127.0.0.1\nPort=" +
                     port + "\n");
  TestProcess gastrel({bin + "/Gastrel"});
  ASSERT_TRUE(gastrel.Started());

  EXPECT_EQ(simulator.WaitExit(), 0);
  std::string output = simulator.ReadRest();
  EXPECT_NE(output.find("reply counter=1 unit=9"), std::string::npos) << output;
  EXPECT_NE(output.find("sent 5 frames, got 5 replies, 0 malformed"), std::string::npos) << output;

  // Every train item was put before its frame was answered.
  CDataWrapperFT* buffer = CDataWrapperFT::Instance();
  ASSERT_NE(buffer, nullptr);
  std::vector<S_TRAIN> items;
  S_TRAIN t{};
  while (buffer->GetAtsTrain(&t)) items.push_back(t);
  ASSERT_GE(items.size(), 99u + 15u);
  for (size_t i = 0; i < 99; ++i) EXPECT_EQ(items[i].index, i + 1);
  for (size_t i = 99; i < 114; ++i) {
    EXPECT_EQ(items[i].index, (i - 99) % 3 + 1);
    EXPECT_TRUE(items[i].parentEdge == 101 || items[i].parentEdge == 102) << items[i].parentEdge;
  }
  // Train 1 moves on from frame to frame.
  EXPECT_NE(items[99].offset, items[102].offset);
  CDataWrapperFT::ReleaseInstance();

  // One front end per root.
  TestProcess second({bin + "/Gastrel"});
  EXPECT_EQ(second.WaitExit(), 3);

  std::string started = u8"启动进程 atssim --listen 0 --wait-ms 600000 (";
  std::string log;
  ASSERT_TRUE(WaitUntil([&] {
    log = root.ReadFile("log/Gastrel.log");
    return log.find(started) != std::string::npos;
  }));
  pid_t child = std::stoi(log.substr(log.find(started) + started.size()));
  EXPECT_EQ(kill(child, 0), 0);

  ASSERT_EQ(kill(gastrel.Pid(), SIGTERM), 0);
  EXPECT_EQ(gastrel.WaitExit(), 0);
  EXPECT_EQ(kill(child, 0), -1) << "the front end ended its child";
  log = root.ReadFile("log/Gastrel.log");
  EXPECT_NE(log.find("QUILLET.DLL Initializing!"), std::string::npos);
  EXPECT_NE(log.find("QUILLET.DLL Terminating!"), std::string::npos);
  EXPECT_NE(log.find(u8"收到列车数据序列号0:列车号:1"), std::string::npos);
}

TEST(GastrelEndToEnd, AConnectionHoldingTheServerChannelWithIdleBytesIsDroppedAndTheSimulatorIsServed) {
  TempRoot root;
  std::string bin = TOOLS_BIN_DIR;
  int port = FreeLoopbackPort();
  ASSERT_GT(port, 0);
  root.WriteFile("cfg/GastrelChannels.ini",
                 "[Gastrel]\nChannelCount=1\nProcessCount=0\n"
                 "[Channel1]\nChannelNo=1\nUnitAddress=9\nProtocol=Quillet\nLink=tcpserver\nHost=127.0.0.1\nPort=" +
                     std::to_string(port) + "\nPeers=127.0.0.1\nPeerTimeout=1\n");
  TestProcess gastrel({bin + "/Gastrel"});
  ASSERT_TRUE(gastrel.Started());

  // The holder connects first and sends a zero byte now and then, until the channel closes it.
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = htons(static_cast<uint16_t>(port));
  int holder = -1;
  ASSERT_TRUE(WaitUntil([&] {
    holder = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (connect(holder, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) return true;
    close(holder);
    return false;
  }));
  bool closed = WaitUntil([&] {
    const char zero = 0;
    if (send(holder, &zero, 1, MSG_NOSIGNAL | MSG_DONTWAIT) < 0 && errno != EAGAIN) return true;
    pollfd p{holder, POLLIN, 0};
    char chunk[16];
    return poll(&p, 1, 0) > 0 && read(holder, chunk, sizeof chunk) <= 0;
  });
  close(holder);
  ASSERT_TRUE(closed);

  TestProcess simulator({bin + "/atssim", "--connect", "127.0.0.1:" + std::to_string(port), "--frames", "3",
                         "--trains", "2", "--interval-ms", "0", "--wait-ms", "20000"});
  ASSERT_TRUE(simulator.Started());
  EXPECT_EQ(simulator.WaitExit(), 0);
  std::string output = simulator.ReadRest();
  EXPECT_NE(output.find("sent 3 frames, got 3 replies, 0 malformed"), std::string::npos) << output;

  ASSERT_EQ(kill(gastrel.Pid(), SIGTERM), 0);
  EXPECT_EQ(gastrel.WaitExit(), 0);
  std::string log = root.ReadFile("log/Gastrel.log");
  EXPECT_NE(log.find(u8"超时内没有有效帧"), std::string::npos) << log;
}

// A root with the sample's real-time database, where the front end's set points land in
// "digital_vp" (VP0003 is RTU 2, point 3; VP0004 is RTU 2, point 4), open to other users to look in
// as an installation usually is.
class StrangerRoot : public TempRoot {
 public:
  StrangerRoot() {
    OpenToOtherUsers(Path());
    std::filesystem::create_directories(Join("cfg"));
    std::filesystem::create_directories(Join("data"));
    std::filesystem::copy(std::string(GASTREL_SAMPLE_DIR) + "/cfg/rtdb", Join("cfg/rtdb"));
    std::filesystem::copy(std::string(GASTREL_SAMPLE_DIR) + "/data/rtdb", Join("data/rtdb"));
    ready_ = rdb::CreateDatabase(true, message_) == RDB_OK;
    WriteFile("cfg/GastrelChannels.ini", "[Gastrel]\nChannelCount=0\nProcessCount=0\n");
  }
  bool Ready() const { return ready_; }
  const std::string& Message() const { return message_; }
  static int VirtualValue(const char* code) { return RealtimeFields::Field("digital_vp", code, "Value").value.lVal; }

 private:
  bool ready_ = false;
  std::string message_;
};

// The stranger's set point is for VP0003.
int StrangerPutsASetPointForVp0003() { return StrangerPutsASetPoint(2, 3); }

TEST(GastrelEndToEnd, TheFrontEndStartsWhateverAnotherUserTriedFirstAndTakesOnlyItsOwnUsersSetPoints) {
  OtherUser stranger;
  SKIP_WITHOUT_OTHER_USER(stranger);
  StrangerRoot root;
  ASSERT_TRUE(root.Ready()) << root.Message();
  OtherUserProcess strangerProcess(stranger, {StrangerPutsASetPointForVp0003, StrangerPutsASetPointForVp0003});
  EXPECT_EQ(strangerProcess.Run(0), 0) << "before the front end started";

  TestProcess gastrel({std::string(TOOLS_BIN_DIR) + "/Gastrel"});
  ASSERT_TRUE(gastrel.Started());
  ASSERT_TRUE(WaitUntil([&] { return root.ReadFile("log/Gastrel.log").find(u8"前置机启动") != std::string::npos; }))
      << root.ReadFile("log/Gastrel.log");
  EXPECT_EQ(strangerProcess.Run(1), 0) << "while it runs";

  // The runtime's set point, put by the system's user, is carried out; the stranger's never was.
  CDataWrapperFT* buffer = CDataWrapperFT::Instance();
  ASSERT_NE(buffer, nullptr);
  EXPECT_EQ(buffer->PutAYx(2, 4, 1), 1);
  EXPECT_TRUE(WaitUntil([] { return StrangerRoot::VirtualValue("VP0004") == 1; }));
  EXPECT_EQ(StrangerRoot::VirtualValue("VP0003"), 0);
  CDataWrapperFT::ReleaseInstance();
  ASSERT_EQ(kill(gastrel.Pid(), SIGTERM), 0);
  EXPECT_EQ(gastrel.WaitExit(), 0);
}

TEST(GastrelEndToEnd, AFolderOfNamedObjectsAnotherUserMadeStopsTheFrontEndWithTheReason) {
  OtherUser stranger;
  SKIP_WITHOUT_OTHER_USER(stranger);
  StrangerRoot root;
  ASSERT_TRUE(root.Ready()) << root.Message();
  // Where anyone may write the data folder, the stranger makes the folder of named objects first,
  // with the front end's buffers and a set point in them, open to all.
  ASSERT_EQ(PlantObjectFolderAs(stranger, root.Path(), [] { return StrangerPutsASetPointForVp0003() == (1 | 2 | 4); }),
            0);
  const std::string folder = root.Join("data/shm");

  TestProcess gastrel({std::string(TOOLS_BIN_DIR) + "/Gastrel"});
  EXPECT_EQ(gastrel.WaitExit(), 1);
  const std::string log = root.ReadFile("log/Gastrel.log");
  EXPECT_NE(log.find(folder + " is refused: it belongs to nobody (uid "), std::string::npos) << log;
  EXPECT_NE(log.find(u8"无法创建列车数据缓冲区或设点缓冲区, 前置机退出"), std::string::npos) << log;
  // The real-time database is read only from a data folder nobody else may write: closed again.
  ASSERT_EQ(chmod(root.Join("data").c_str(), 0755), 0);
  EXPECT_EQ(StrangerRoot::VirtualValue("VP0003"), 0);
}

// The sample's train channel on a port of this machine, its state shown in YX0016 of "digital"
// (the point the trains' display shows).
std::string TrainChannelOn(int port) {
  return "[Gastrel]\nChannelCount=1\nProcessCount=0\n[Channel1]\nChannelNo=1\nUnitAddress=1\nProtocol=Quillet\n"
         "Link=tcpserver\nHost=127.0.0.1\nPort=" +
         std::to_string(port) + "\nPeers=127.0.0.1\nStatusPoint=YX0016\n";
}

int LinkShown() { return RealtimeFields::Field("digital", "YX0016", "Value").value.lVal; }

// The stranger's listener on the train link's port, held between its two steps.
int g_strangerListener = -1;
int g_strangerPort = 0;

TEST(GastrelEndToEnd, APortAnotherUserListensOnIsSaidAndShownDownAndTakenOnceFree) {
  OtherUser stranger;
  SKIP_WITHOUT_OTHER_USER(stranger);
  StrangerRoot root;
  ASSERT_TRUE(root.Ready()) << root.Message();
  g_strangerPort = FreeLoopbackPort();
  ASSERT_GT(g_strangerPort, 0);
  const std::string address = "127.0.0.1:" + std::to_string(g_strangerPort);
  root.WriteFile("cfg/GastrelChannels.ini", TrainChannelOn(g_strangerPort));
  OtherUserProcess holder(stranger, {[] {
                                       sockaddr_in at{};
                                       at.sin_family = AF_INET;
                                       at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
                                       at.sin_port = htons(static_cast<uint16_t>(g_strangerPort));
                                       g_strangerListener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
                                       return bind(g_strangerListener, reinterpret_cast<sockaddr*>(&at), sizeof at) == 0 &&
                                                      listen(g_strangerListener, 4) == 0
                                                  ? 0
                                                  : 1;
                                     },
                                     [] { return close(g_strangerListener); }});
  ASSERT_EQ(0, holder.Run(0)) << "the stranger listens on the port first";
  RealtimeFields::SetLong("digital", "YX0016", "Value", 1);  // as a run before this one left it

  TestProcess gastrel({std::string(TOOLS_BIN_DIR) + "/Gastrel"});
  ASSERT_TRUE(gastrel.Started());
  std::string log;
  ASSERT_TRUE(WaitUntil([&] { return (log = root.ReadFile("log/Gastrel.log")).find(u8"前置机启动") != std::string::npos; }))
      << log;
  EXPECT_NE(std::string::npos, log.find(u8"通道1无法监听 " + address +
                                        u8": the port is taken by another program (Address already in use), 每秒重试"))
      << log;
  EXPECT_NE(std::string::npos, log.find(u8"前置机启动, 0个通道运行, 1个通道未运行: 通道1")) << log;
  EXPECT_TRUE(WaitUntil([] { return LinkShown() == 0; })) << "the operators are shown the link down";

  // The port freed, the channel takes it, the simulator's frames reach it and the link shows up.
  ASSERT_EQ(0, holder.Run(1));
  EXPECT_TRUE(WaitUntil([&] {
    return root.ReadFile("log/Gastrel.log").find(u8"通道1开始监听 tcpserver " + address) != std::string::npos;
  })) << root.ReadFile("log/Gastrel.log");
  TestProcess simulator({std::string(TOOLS_BIN_DIR) + "/atssim", "--connect", address, "--frames", "40", "--trains",
                         "2", "--interval-ms", "100", "--wait-ms", "20000"});
  ASSERT_TRUE(simulator.Started());
  EXPECT_TRUE(WaitUntil([] { return LinkShown() == 1; })) << "the operators are shown the link up";
  EXPECT_EQ(simulator.WaitExit(), 0);
  EXPECT_NE(simulator.ReadRest().find("sent 40 frames, got 40 replies"), std::string::npos);
  EXPECT_TRUE(WaitUntil([] { return LinkShown() == 0; })) << "the simulator gone, the link is shown down";
  ASSERT_EQ(kill(gastrel.Pid(), SIGTERM), 0);
  EXPECT_EQ(gastrel.WaitExit(), 0);
}

// Control: on a free port the channel runs from the start, and the front end says so.
TEST(GastrelEndToEnd, AFreePortIsListenedOnFromTheStart) {
  StrangerRoot root;
  ASSERT_TRUE(root.Ready()) << root.Message();
  const int port = FreeLoopbackPort();
  ASSERT_GT(port, 0);
  root.WriteFile("cfg/GastrelChannels.ini", TrainChannelOn(port));
  TestProcess gastrel({std::string(TOOLS_BIN_DIR) + "/Gastrel"});
  ASSERT_TRUE(gastrel.Started());
  std::string log;
  ASSERT_TRUE(WaitUntil([&] { return (log = root.ReadFile("log/Gastrel.log")).find(u8"前置机启动") != std::string::npos; }))
      << log;
  EXPECT_NE(std::string::npos, log.find(u8"前置机启动, 1个通道运行")) << log;
  EXPECT_EQ(std::string::npos, log.find(u8"无法监听")) << log;
  EXPECT_EQ(std::string::npos, log.find(u8"未运行")) << log;
  ASSERT_EQ(kill(gastrel.Pid(), SIGTERM), 0);
  EXPECT_EQ(gastrel.WaitExit(), 0);
}

// Whether a new front end could take the single-instance lock now.
bool FrontEndLockFree(const TempRoot& root) {
  const int fd = open(root.Join("data/Gastrel.lock").c_str(), O_RDWR | O_CLOEXEC);
  if (fd < 0) return false;
  const bool free = flock(fd, LOCK_EX | LOCK_NB) == 0;
  close(fd);
  return free;
}

// The train channel with the train interface as the front end's program, which writes the trains
// into "ats" as an installation runs it; the root made ready for it (its host table and settings).
std::string TrainChannelAndInterfaceOn(int port, TempRoot& root) {
  for (const char* file : {"cfg/nethost.ini", "cfg/ats.ini"}) {
    std::filesystem::copy(std::string(GASTREL_SAMPLE_DIR) + "/" + file, root.Join(file));
  }
  std::string config = TrainChannelOn(port);
  config.replace(config.find("ProcessCount=0"), 14, "ProcessCount=1\nProcess1=Trakkor 0");
  return config;
}

// The track edge "ats" shows a train slot on; 0 is no position (nothing drawn).
int TrainEdge(const char* slot) { return RealtimeFields::Field("ats", slot, "ParentEdge").value.lVal; }

// This machine as the sample host table's "localhost" (a node that runs the train interface), for
// the processes started while it is held.
struct SampleHostName {
  SampleHostName() { setenv("KVHOSTNAME", "localhost", 1); }
  ~SampleHostName() { unsetenv("KVHOSTNAME"); }
};

// However the front end ends, the operators are shown its train link down within seconds, by
// whoever is left (the front end's guard), and no new front end starts before that is shown: the
// lock is let go only after the point reads 0. A front end that dies leaves no train shown as
// live either: the guard resets the trains through the train buffer, and the train interface,
// outliving its parent long enough, writes them into "ats" as no position. The normal end is the
// control: it ends with the link shown down, nothing left holding the lock, and the trains as the
// front end left them.
TEST(GastrelEndToEnd, TheTrainLinkIsShownDownHoweverTheFrontEndEnds) {
  struct Case {
    const char* how;
    int signal;
    bool normalEnd;
  };
  const Case cases[] = {
      {"killed (SIGKILL, the out-of-memory killer)", SIGKILL, false},
      {"crashed (SIGSEGV)", SIGSEGV, false},
      {"ended (SIGTERM)", SIGTERM, true},
  };
  SampleHostName host;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.how);
    StrangerRoot root;
    ASSERT_TRUE(root.Ready()) << root.Message();
    const int port = FreeLoopbackPort();
    ASSERT_GT(port, 0);
    root.WriteFile("cfg/GastrelChannels.ini", TrainChannelAndInterfaceOn(port, root));
    TestProcess gastrel({std::string(TOOLS_BIN_DIR) + "/Gastrel"});
    ASSERT_TRUE(gastrel.Started());
    ASSERT_TRUE(WaitUntil([&] { return root.ReadFile("log/Gastrel.log").find(u8"前置机启动, 1个通道运行") != std::string::npos; }))
        << root.ReadFile("log/Gastrel.log");
    TestProcess simulator({std::string(TOOLS_BIN_DIR) + "/atssim", "--connect", "127.0.0.1:" + std::to_string(port),
                           "--frames", "100000", "--trains", "2", "--interval-ms", "100", "--wait-ms", "20000",
                           "--edges", "101,102"});
    ASSERT_TRUE(simulator.Started());
    ASSERT_TRUE(WaitUntil([] { return LinkShown() == 1; })) << "the link is shown up while the front end runs";
    ASSERT_TRUE(WaitUntil([] { return TrainEdge("01") != 0 && TrainEdge("02") != 0; }))
        << "the running trains are in \"ats\"\n" << root.ReadFile("log/Trakkor.log");

    gastrel.Signal(c.signal);
    if (c.normalEnd) {
      EXPECT_EQ(0, gastrel.WaitExit());
      EXPECT_TRUE(FrontEndLockFree(root)) << "the front end waited for its guard";
    } else {
      EXPECT_TRUE(WaitUntil([&] { return FrontEndLockFree(root); })) << "the guard let the lock go";
    }
    EXPECT_EQ(0, LinkShown()) << "shown down before a new front end can start";
    EXPECT_EQ(std::string::npos, root.ReadFile("log/GastrelLinkGuard.log").find(u8"无法")) << root.ReadFile("log/GastrelLinkGuard.log");
    if (c.normalEnd) {
      EXPECT_NE(0, TrainEdge("01")) << "a normal end leaves the trains as they were";
    } else {
      EXPECT_TRUE(WaitUntil([] { return TrainEdge("01") == 0 && TrainEdge("02") == 0; }))
          << "the trains of a dead front end are shown as no position\n" << root.ReadFile("log/GastrelLinkGuard.log");
      EXPECT_EQ(0, LinkShown());
    }
    // The train interface ends after its front end, whichever way, before its root goes.
    EXPECT_TRUE(WaitUntil([&] { return root.ReadFile("log/Trakkor.log").find(u8"ATS服务器退出") != std::string::npos; }))
        << root.ReadFile("log/Trakkor.log");
  }
}

// The stranger's descriptor of the front end's lock file as an earlier version left it.
int g_strangersLock = -1;
std::string g_lockPath;

// The front end's lock file as an earlier version left it, open to all to read, opened and locked
// by a stranger: the front end starts all the same, on a private lock file the stranger cannot
// open, and a second front end is still refused as one already runs.
TEST(GastrelEndToEnd, AStrangerHoldingALockFileAnEarlierVersionLeftOpenHoldsNoFrontEndBack) {
  OtherUser stranger;
  SKIP_WITHOUT_OTHER_USER(stranger);
  StrangerRoot root;
  ASSERT_TRUE(root.Ready()) << root.Message();
  g_lockPath = root.Join("data/Gastrel.lock");
  const int older = open(g_lockPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  ASSERT_GE(older, 0);
  ASSERT_EQ(0, fchmod(older, 0644));
  close(older);
  OtherUserProcess holder(stranger, {[] {
                                       g_strangersLock = open(g_lockPath.c_str(), O_RDONLY | O_CLOEXEC);
                                       return g_strangersLock >= 0 && flock(g_strangersLock, LOCK_EX | LOCK_NB) == 0 ? 0 : 1;
                                     },
                                     [] {
                                       const int fd = open(g_lockPath.c_str(), O_RDONLY | O_CLOEXEC);
                                       if (fd >= 0) close(fd);
                                       return fd >= 0 ? 1 : 0;
                                     }});
  ASSERT_EQ(0, holder.Run(0)) << "the stranger holds the lock of the file as it was";

  TestProcess gastrel({std::string(TOOLS_BIN_DIR) + "/Gastrel"});
  ASSERT_TRUE(gastrel.Started());
  ASSERT_TRUE(WaitUntil([&] { return root.ReadFile("log/Gastrel.log").find(u8"前置机启动") != std::string::npos; }))
      << root.ReadFile("log/Gastrel.log");
  EXPECT_EQ(0, holder.Run(1)) << "the lock file in use now is the stranger's to open no more";
  TestProcess second({std::string(TOOLS_BIN_DIR) + "/Gastrel"});
  EXPECT_EQ(3, second.WaitExit());
  EXPECT_NE(std::string::npos, root.ReadFile("log/Gastrel.log").find(u8"前置机已在运行,退出"));
  gastrel.Signal(SIGTERM);
  EXPECT_EQ(0, gastrel.WaitExit());
}

}  // namespace
