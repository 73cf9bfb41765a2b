// Host and service requests between the hosts of a host table, each host on its own loopback
// address: whole messages with the source label taken from the peer's address, refused peers and
// frames, bounded waiting, and the kvpipe service receiver as a second process.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "Cadwin.h"
#include "Pallow.h"
#include "Pallow/PipeOpt.h"
#include "Pallow/Wire.h"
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

// A frame as a sender writes it (Pallow/Wire.h); with a key it carries the MAC.
struct FrameOptions {
  std::uint64_t id = 0;  // 0: a fresh one
  std::uint32_t waitMs = 5000;
  const pallow::wire::Key* key = nullptr;
};
std::string Frame(std::uint16_t kind, const std::string& source, const std::string& target, const std::string& data,
                  FrameOptions options = FrameOptions()) {
  pallow::wire::Header h{};
  h.magic = pallow::wire::kMagic;
  h.version = pallow::wire::kVersion;
  h.kind = kind;
  std::memcpy(h.source, source.data(), source.size());
  std::memcpy(h.target, target.data(), target.size());
  h.length = static_cast<std::uint32_t>(data.size());
  h.requestId = options.id != 0 ? options.id : pallow::wire::NewRequestId();
  h.sentAtMs = pallow::wire::WallMs();
  h.waitMs = options.waitMs;
  return pallow::wire::Build(h, data.data(), data.size(), options.key);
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

// A connection from fromIp that the test holds open; -1 when it cannot be made.
int Connect(const char* fromIp, const char* toIp, int port) {
  int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in from{}, to{};
  from.sin_family = to.sin_family = AF_INET;
  inet_pton(AF_INET, fromIp, &from.sin_addr);
  inet_pton(AF_INET, toIp, &to.sin_addr);
  to.sin_port = htons(static_cast<std::uint16_t>(port));
  if (bind(fd, reinterpret_cast<sockaddr*>(&from), sizeof from) != 0 ||
      connect(fd, reinterpret_cast<sockaddr*>(&to), sizeof to) != 0) {
    close(fd);
    return -1;
  }
  return fd;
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
  ASSERT_EQ(1, RawSend("127.0.0.1", "127.0.0.2", requestPort_, Frame(1, "rtu-host", "wall", std::string("hi", 3))));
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

  EXPECT_EQ(-1, RawSend("127.0.0.9", "127.0.0.2", requestPort_, Frame(1, "op-1", "wall", std::string("x", 2))));
  ASSERT_TRUE(WaitUntil([&] { return wall.RefusedPeers() == 1; }, 10000));

  std::string overlong = Frame(1, "op-1", "wall", "");
  const std::uint32_t overlongLength = 9000;
  std::memcpy(&overlong[offsetof(pallow::wire::Header, length)], &overlongLength, sizeof overlongLength);
  EXPECT_EQ(0, RawSend("127.0.0.1", "127.0.0.2", requestPort_, overlong));
  EXPECT_EQ(0, RawSend("127.0.0.1", "127.0.0.2", requestPort_, Frame(2, "op-1", "wall", std::string("x", 2))));  // wrong kind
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

TEST_F(PipeTest, SilentAndSlowConnectionsDelayNoLegitimateSend) {
  CPipeOpt wall;
  StartWall(wall);
  // Connections that send nothing (from a listed and from an unlisted address) and one that
  // sends half a header, all made before the real request.
  std::vector<int> held;
  for (int i = 0; i < 4; ++i) held.push_back(Connect("127.0.0.1", "127.0.0.2", requestPort_));
  held.push_back(Connect("127.0.0.9", "127.0.0.2", requestPort_));
  const std::string partial = Frame(1, "op-1", "wall", "x").substr(0, 50);
  held.push_back(Connect("127.0.0.1", "127.0.0.2", requestPort_));
  ASSERT_EQ(static_cast<ssize_t>(partial.size()), send(held.back(), partial.data(), partial.size(), MSG_NOSIGNAL));
  for (int fd : held) ASSERT_GE(fd, 0);

  CPipeOpt sender;
  ASSERT_EQ(1, sender.CRequestHost("op-1", "SVM=X;", 7, "wall", 1000));
  PIPE_LABLE source{}, target{};
  char* block = nullptr;
  int length = 0;
  ASSERT_EQ(1, wall.SRequestHost(&source, &target, block, length, 5000));
  EXPECT_STREQ("SVM=X;", block);

  // The held connections are dropped at their deadline; none of them brings anything.
  ASSERT_TRUE(WaitUntil([&] { return wall.RefusedMessages() == 5; }, 10000));
  EXPECT_EQ(0, wall.SRequestHost(&source, &target, block, length, 0));
  for (int fd : held) close(fd);
}

TEST_F(PipeTest, ARequestIsTakenOnceOrRefusedNeverBoth) {
  CPipeOpt wall;
  StartWall(wall);
  FrameOptions late;
  late.waitMs = 0;
  FrameOptions fixed;
  fixed.id = 0x5EED;
  const struct {
    const char* what;
    std::string frame;
    int answer;
    bool delivered;
  } cases[] = {
      {"a request", Frame(1, "op-1", "wall", "A", fixed), 1, true},
      {"its retry", Frame(1, "op-1", "wall", "A", fixed), 1, false},
      {"a request whole only after its sender stopped waiting", Frame(1, "op-1", "wall", "B", late), 0, false},
  };
  PIPE_LABLE source{}, target{};
  char* block = nullptr;
  int length = 0;
  for (const auto& c : cases) {
    EXPECT_EQ(c.answer, RawSend("127.0.0.1", "127.0.0.2", requestPort_, c.frame)) << c.what;
    // The receiver queues before it answers: what it took is there now.
    EXPECT_EQ(c.delivered ? 1 : 0, wall.SRequestHost(&source, &target, block, length, 0)) << c.what;
  }

  // A sender that stalls in the middle of its message past its wait: dropped, and the rest
  // sent afterwards delivers nothing.
  const std::string frame = Frame(1, "op-1", "wall", std::string(100, 'C'), FrameOptions{0, 100, nullptr});
  int fd = Connect("127.0.0.1", "127.0.0.2", requestPort_);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(150, send(fd, frame.data(), 150, MSG_NOSIGNAL));
  const std::uint64_t refused = wall.RefusedMessages();
  ASSERT_TRUE(WaitUntil([&] { return wall.RefusedMessages() == refused + 1; }, 10000));
  ssize_t ignored = send(fd, frame.data() + 150, frame.size() - 150, MSG_NOSIGNAL);
  (void)ignored;
  unsigned char answer = 7;
  EXPECT_NE(1, recv(fd, &answer, 1, 0));
  close(fd);
  EXPECT_EQ(0, wall.SRequestHost(&source, &target, block, length, 0));
}

// Runs a raw send in a child process of another user; its answer byte, -1 without one, -2 when
// the child could not become that user.
int RawSendAsOtherUser(int port, const std::string& frame) {
  pid_t child = fork();
  if (child == 0) {
    if (setgid(65534) != 0 || setuid(65534) != 0) _exit(254);
    int answer = RawSend("127.0.0.1", "127.0.0.2", port, frame);
    _exit(answer < 0 ? 255 : answer);
  }
  int status = 0;
  if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -3;
  int code = WEXITSTATUS(status);
  return code == 255 ? -1 : code == 254 ? -2 : code;
}

TEST_F(PipeTest, PeersOfAnotherUserOrWithoutTheKeyAreRefusedAndLogged) {
  InitLog("pallow_tests");
  PIPE_LABLE source{}, target{};
  char* block = nullptr;
  int length = 0;
  {
    CPipeOpt wall;
    StartWall(wall);
    if (geteuid() == 0) {
      EXPECT_EQ(-1, RawSendAsOtherUser(requestPort_, Frame(1, "op-1", "wall", "x")));
      EXPECT_EQ(1u, wall.RefusedPeers());
      EXPECT_NE(std::string::npos, root_.ReadFile("log/pallow_tests.log").find("not of this receiver's user"));
      EXPECT_EQ(0, wall.SRequestHost(&source, &target, block, length, 0));
    }
  }

  // With a shared key, every frame must carry its MAC.
  pallow::wire::Key key{}, wrong{};
  for (size_t i = 0; i < key.size(); ++i) {
    key[i] = static_cast<std::uint8_t>(i * 7 + 1);
    wrong[i] = static_cast<std::uint8_t>(i * 7 + 2);
  }
  std::string hex;
  for (std::uint8_t b : key) {
    char two[3];
    std::snprintf(two, sizeof two, "%02x", b);
    hex += two;
  }
  const std::string keyFile = root_.Join("cfg/pallow_key.ini");
  root_.WriteFile("cfg/pallow_key.ini", "[Pallow]\nSharedKey=" + hex + "\n");
  ASSERT_EQ(0, chmod(keyFile.c_str(), 0600));
  CPipeOpt wall;
  StartWall(wall);
  FrameOptions signedWrong;
  signedWrong.key = &wrong;
  FrameOptions signedRight;
  signedRight.key = &key;
  std::string tampered = Frame(1, "op-1", "wall", "y", signedRight);
  tampered[sizeof(pallow::wire::Header)] = 'z';
  const struct {
    const char* what;
    std::string frame;
    int answer;
  } cases[] = {
      {"no MAC", Frame(1, "op-1", "wall", "x"), 0},
      {"MAC of another key", Frame(1, "op-1", "wall", "x", signedWrong), 0},
      {"data changed after signing", tampered, 0},
      {"MAC of the shared key", Frame(1, "op-1", "wall", "ok", signedRight), 1},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.answer, RawSend("127.0.0.1", "127.0.0.2", requestPort_, c.frame)) << c.what;
    EXPECT_EQ(c.answer, wall.SRequestHost(&source, &target, block, length, 0)) << c.what;
  }
  EXPECT_EQ(3u, wall.RefusedPeers());
  EXPECT_NE(std::string::npos, root_.ReadFile("log/pallow_tests.log").find("does not carry a valid MAC"));

  // A sender of the same root signs with the key; one whose key file others can read does not
  // use it, and is refused.
  CPipeOpt sender;
  EXPECT_EQ(1, sender.CRequestHost("op-1", "signed", 7, "wall", 2000));
  EXPECT_EQ(1, wall.SRequestHost(&source, &target, block, length, 0));
  ASSERT_EQ(0, chmod(keyFile.c_str(), 0644));
  EXPECT_EQ(0, sender.CRequestHost("op-1", "unsigned", 9, "wall", 2000));
  EXPECT_EQ(0, wall.SRequestHost(&source, &target, block, length, 0));
  ExitLog();
}

}  // namespace
