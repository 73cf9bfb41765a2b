// Host and service requests between the hosts of a host table, each host on its own loopback
// address: whole messages with the source label taken from the peer's address, refused peers and
// frames, bounded waiting, and the kvpipe service receiver as a second process.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "Pallow.h"
#include "Pallow/PipeOpt.h"
#include "TempRoot.h"
#include "TestProcess.h"

namespace {

int FreePort() {
  int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t size = sizeof a;
  int port = -1;
  if (bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 &&
      getsockname(fd, reinterpret_cast<sockaddr*>(&a), &size) == 0)
    port = ntohs(a.sin_port);
  close(fd);
  return port;
}

// The frame a sender writes: magic, version, kind, claimed source, target, user, length.
std::string Frame(std::uint16_t kind, const std::string& source, const std::string& target, std::uint32_t length) {
  std::string h(84, '\0');
  std::uint32_t magic = 0x4D50564B;
  std::uint16_t version = 1;
  std::memcpy(&h[0], &magic, 4);
  std::memcpy(&h[4], &version, 2);
  std::memcpy(&h[6], &kind, 2);
  std::memcpy(&h[8], source.data(), source.size());
  std::memcpy(&h[32], target.data(), target.size());
  std::memcpy(&h[80], &length, 4);
  return h;
}

// Sends bytes from a socket bound to fromIp; the receiver's answer byte, or -1 when it closed
// without one.
int RawSend(const char* fromIp, const char* toIp, int port, const std::string& bytes) {
  int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in from{}, to{};
  from.sin_family = to.sin_family = AF_INET;
  inet_pton(AF_INET, fromIp, &from.sin_addr);
  inet_pton(AF_INET, toIp, &to.sin_addr);
  to.sin_port = htons(static_cast<std::uint16_t>(port));
  timeval tv{5, 0};
  setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
  int answer = -1;
  if (bind(fd, reinterpret_cast<sockaddr*>(&from), sizeof from) == 0 &&
      connect(fd, reinterpret_cast<sockaddr*>(&to), sizeof to) == 0) {
    ssize_t ignored = send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    (void)ignored;
    unsigned char c = 0;
    if (recv(fd, &c, 1, 0) == 1) answer = c;
  }
  close(fd);
  return answer;
}

class PipeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    requestPort_ = FreePort();
    servicePort_ = FreePort();
    ASSERT_GT(requestPort_, 0);
    std::string table = "[全局定义]\n主机个数=3\n请求端口=" + std::to_string(requestPort_) +
                        "\n[主机1]\n名称=op-1\n节点号=1\n地址=127.0.0.1\n角色=MMI\n"
                        "[主机2]\n名称=wall\n节点号=2\n地址=127.0.0.2\n角色=MMI,BIGSCREEN\n"
                        "[主机3]\n名称=rtu-host\n节点号=3\n地址=127.0.0.3\n角色=RTU\n"
                        "[服务端口]\nRTU=" + std::to_string(servicePort_) + "\n";
    root_.WriteFile("cfg/nethost.ini", table);
    const char* old = std::getenv("KVHOSTNAME");
    oldHost_ = old ? old : "";
    hadHost_ = old != nullptr;
  }
  void TearDown() override {
    if (hadHost_) setenv("KVHOSTNAME", oldHost_.c_str(), 1);
    else unsetenv("KVHOSTNAME");
  }

  // A receiver of host requests on the host "wall" (127.0.0.2), listening.
  void StartWall(CPipeOpt& wall) {
    setenv("KVHOSTNAME", "wall", 1);
    PIPE_LABLE s{}, t{};
    char* block = nullptr;
    int length = 0;
    EXPECT_EQ(0, wall.SRequestHost(&s, &t, block, length, 0));
  }

  TempRoot root_;
  int requestPort_ = -1, servicePort_ = -1;
  std::string oldHost_;
  bool hadHost_ = false;
};

TEST_F(PipeTest, BigScreenMessageArrivesWholeWithTheSourceOfThePeerAddress) {
  CPipeOpt wall;
  StartWall(wall);
  std::string message(2048, '\0');
  for (size_t i = 0; i + 1 < message.size(); ++i) message[i] = static_cast<char>('A' + i % 26);
  CPipeOpt sender;
  sender.SetSrvType("wall");
  ASSERT_EQ(1, sender.CRequestHost("op-1", message.data(), 2048, "wall", 2000));

  PIPE_LABLE source{}, target{};
  char* block = nullptr;
  int length = 0;
  ASSERT_EQ(1, wall.SRequestHost(&source, &target, block, length, 5000));
  ASSERT_EQ(2048, length);
  EXPECT_EQ(0, std::memcmp(block, message.data(), 2048));
  EXPECT_STREQ("op-1", source.HostName);
  EXPECT_EQ(1, source.NodeNo);
  EXPECT_STREQ("wall", target.HostName);
  EXPECT_EQ(2, target.NodeNo);

  // A peer that claims another host's name is labelled by its address.
  std::string lie = Frame(1, "rtu-host", "wall", 3) + "hi";
  lie.push_back('\0');
  ASSERT_EQ(1, RawSend("127.0.0.1", "127.0.0.2", requestPort_, lie));
  ASSERT_EQ(1, wall.SRequestHost(&source, &target, block, length, 5000));
  EXPECT_STREQ("op-1", source.HostName);
  EXPECT_STREQ("hi", block);
}

TEST_F(PipeTest, UnlistedPeersAndOverlongFramesAreRefused) {
  CPipeOpt wall;
  StartWall(wall);
  PIPE_LABLE source{}, target{};
  char* block = nullptr;
  int length = 0;

  EXPECT_EQ(-1, RawSend("127.0.0.9", "127.0.0.2", requestPort_, Frame(1, "op-1", "wall", 2) + "x"));
  ASSERT_TRUE(WaitUntil([&] { return wall.RefusedPeers() == 1; }, 10000));

  EXPECT_EQ(0, RawSend("127.0.0.1", "127.0.0.2", requestPort_, Frame(1, "op-1", "wall", 9000)));
  EXPECT_EQ(0, RawSend("127.0.0.1", "127.0.0.2", requestPort_, Frame(2, "op-1", "wall", 2) + "x"));  // wrong kind
  EXPECT_EQ(2u, wall.RefusedMessages());
  EXPECT_EQ(0, wall.SRequestHost(&source, &target, block, length, 0));
  EXPECT_EQ(nullptr, block);

  // The sender refuses an overlong message, unknown hosts and hosts where nothing listens.
  CPipeOpt sender;
  std::string big(pallow::kMaxHostRequest + 1, 'x');
  EXPECT_EQ(0, sender.CRequestHost("op-1", big.data(), static_cast<int>(big.size()), "wall", 2000));
  EXPECT_EQ(0, sender.CRequestHost("op-1", "x", 2, "nohost", 2000));
  EXPECT_EQ(0, sender.CRequestHost("nohost", "x", 2, "wall", 2000));
  EXPECT_EQ(0, sender.CRequestHost("op-1", "x", 2, "rtu-host", 2000));
  EXPECT_EQ(0, wall.SRequestHost(&source, &target, block, length, 0));
}

TEST_F(PipeTest, WaitingRequestsAreBoundedAndTheOverflowCounted) {
  CPipeOpt wall;
  StartWall(wall);
  CPipeOpt sender;
  const int extra = 3;
  int taken = 0;
  for (size_t i = 0; i < pallow::kMaxWaitingRequests + extra; ++i) {
    std::string text = std::to_string(i);
    taken += sender.CRequestHost("op-1", text.c_str(), static_cast<int>(text.size() + 1), "wall", 2000);
  }
  EXPECT_EQ(static_cast<int>(pallow::kMaxWaitingRequests), taken);
  EXPECT_EQ(static_cast<std::uint64_t>(extra), wall.DroppedRequests());
  PIPE_LABLE source{}, target{};
  char* block = nullptr;
  int length = 0;
  for (size_t i = 0; i < pallow::kMaxWaitingRequests; ++i) {
    ASSERT_EQ(1, wall.SRequestHost(&source, &target, block, length, 1000));
    EXPECT_EQ(std::to_string(i), block);  // in order, none twice
  }
  EXPECT_EQ(0, wall.SRequestHost(&source, &target, block, length, 0));
}

// The camera request of the display scripts: 570 bytes, function 29.
std::string CameraRequest() {
  std::string r(570, '\0');
  auto put16 = [&](size_t at, std::uint16_t v) { std::memcpy(&r[at], &v, 2); };
  r[0] = 0x32;
  put16(2, 29);
  put16(4, 7);
  r[6] = 1;
  put16(8, 16);
  r[10] = 3;
  put16(12, 0x1234);
  r[17] = 2;
  for (int i = 0; i < 6; ++i) r[18 + i] = static_cast<char>(0xF0 + i);
  std::memcpy(&r[522], "CAM-01", 6);
  std::memcpy(&r[546], "\xC9\xE3\xCF\xF1\xBB\xFA\n\r\x7F", 9);  // GBK text and control bytes pass unchanged
  return r;
}

TEST_F(PipeTest, KvpipeServeReceivesTheExactCameraRequest) {
  setenv("KVHOSTNAME", "rtu-host", 1);
  TestProcess serve({PALLOW_PROGRAM_DIR "/kvpipe", "serve", "RTU", "--count", "1", "--raw"});
  ASSERT_TRUE(serve.Started());
  setenv("KVHOSTNAME", "op-1", 1);
  const std::string record = CameraRequest();
  CPipeOpt pipe;
  pipe.SetSrvType("RTU");
  // The receiver starts listening on its own time; each refused attempt queues nothing.
  ASSERT_TRUE(WaitUntil([&] { return pipe.CRequest("张三", record.data(), 570, 1, 0) == 1; }, 20000));
  std::string received = serve.ReadRest();
  EXPECT_EQ(0, serve.WaitExit());
  ASSERT_EQ(570u, received.size());
  EXPECT_EQ(record, received);

  // No host serves a service that the table does not name.
  pipe.SetSrvType("PA");
  EXPECT_EQ(0, pipe.CRequest("张三", record.data(), 570, 1, 0));
}

}  // namespace
