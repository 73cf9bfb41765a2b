// Host and service requests between the hosts of a host table, each host on its own loopback
// address: whole messages labelled with their sender checked against its address, refused peers
// and frames, bounded waiting, and the kvpipe service receiver as a second process.
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "Cadwin.h"
#include "Pallow.h"
#include "Pallow/PipeOpt.h"
#include "Pallow/Wire.h"
#include "PipeFixture.h"
#include "TestProcess.h"

namespace {

using pipe_test::Ask;
using pipe_test::Connect;
using pipe_test::Frame;
using pipe_test::FrameOptions;
using pipe_test::Peer;
using pipe_test::PipeTest;
namespace wire = pallow::wire;

TEST_F(PipeTest, BigScreenMessageArrivesWholeLabelledWithItsSenderAtItsAddress) {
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

  // A frame is taken only from the address of the host it names as its sender.
  auto fromRtuHost = [](const wire::Nonce& n) { return Frame(1, "rtu-host", "wall", std::string("hi", 3), n); };
  EXPECT_EQ(0, Ask("127.0.0.1", requestPort_, fromRtuHost));
  EXPECT_EQ(0, wall.SRequestHost(&source, &target, block, length, 0));
  EXPECT_EQ(1u, wall.RefusedPeers());
  ASSERT_EQ(1, Ask("127.0.0.3", requestPort_, fromRtuHost));
  ASSERT_EQ(1, wall.SRequestHost(&source, &target, block, length, 5000));
  EXPECT_STREQ("rtu-host", source.HostName);
  EXPECT_EQ(3, source.NodeNo);
  EXPECT_STREQ("hi", block);
}

TEST_F(PipeTest, UnlistedPeersAndOverlongFramesAreRefused) {
  CPipeOpt wall;
  StartWall(wall);
  PIPE_LABLE source{}, target{};
  char* block = nullptr;
  int length = 0;

  Peer unlisted("127.0.0.9", requestPort_);
  EXPECT_FALSE(unlisted.Greeted());
  EXPECT_EQ(-1, unlisted.Send(Frame(1, "op-1", "wall", std::string("x", 2), unlisted.Nonce())));
  ASSERT_TRUE(WaitUntil([&] { return wall.RefusedPeers() == 1; }));

  auto overlong = [](const wire::Nonce& n) {
    std::string frame = Frame(1, "op-1", "wall", "", n);
    const std::uint32_t overlongLength = 9000;
    std::memcpy(&frame[offsetof(wire::Header, length)], &overlongLength, sizeof overlongLength);
    return frame;
  };
  EXPECT_EQ(0, Ask("127.0.0.1", requestPort_, overlong));
  EXPECT_EQ(0, Ask("127.0.0.1", requestPort_,
                   [](const wire::Nonce& n) { return Frame(2, "op-1", "wall", std::string("x", 2), n); }));  // wrong kind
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
  ASSERT_TRUE(WaitUntil([&] { return pipe.CRequest("张三", record.data(), 570, 1, 0) == 1; }));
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
  for (int i = 0; i < 4; ++i) held.push_back(Connect("127.0.0.1", requestPort_));
  held.push_back(Connect("127.0.0.9", requestPort_));
  const std::string partial = Frame(1, "op-1", "wall", "x", wire::Nonce{}).substr(0, 50);
  held.push_back(Connect("127.0.0.1", requestPort_));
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
  ASSERT_TRUE(WaitUntil([&] { return wall.RefusedMessages() == 5; }));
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
    const char* data;
    FrameOptions options;
    int answer;
    bool delivered;
  } cases[] = {
      {"a request", "A", fixed, 1, true},
      {"its retry", "A", fixed, 1, false},
      {"a request whole only after its sender stopped waiting", "B", late, 0, false},
  };
  PIPE_LABLE source{}, target{};
  char* block = nullptr;
  int length = 0;
  for (const auto& c : cases) {
    EXPECT_EQ(c.answer, Ask("127.0.0.1", requestPort_,
                            [&](const wire::Nonce& n) { return Frame(1, "op-1", "wall", c.data, n, c.options); }))
        << c.what;
    // The receiver queues before it answers: what it took is there now.
    EXPECT_EQ(c.delivered ? 1 : 0, wall.SRequestHost(&source, &target, block, length, 0)) << c.what;
  }

  // A sender that stalls in the middle of its message past its wait: dropped, and the rest
  // sent afterwards delivers nothing.
  Peer stalling("127.0.0.1", requestPort_);
  ASSERT_TRUE(stalling.Greeted());
  const std::string frame = Frame(1, "op-1", "wall", std::string(100, 'C'), stalling.Nonce(), FrameOptions{0, 100, nullptr});
  ASSERT_TRUE(stalling.Write(frame.substr(0, 150)));
  const std::uint64_t refused = wall.RefusedMessages();
  ASSERT_TRUE(WaitUntil([&] { return wall.RefusedMessages() == refused + 1; }));
  EXPECT_NE(1, stalling.Send(frame.substr(150)));
  EXPECT_EQ(0, wall.SRequestHost(&source, &target, block, length, 0));
}

// Runs a raw send in a child process of another user; its answer byte, -1 without one, -2 when
// the child could not become that user.
int AskAsOtherUser(int port) {
  pid_t child = fork();
  if (child == 0) {
    if (setgid(65534) != 0 || setuid(65534) != 0) _exit(254);
    int answer = Ask("127.0.0.1", port, [](const wire::Nonce& n) { return Frame(1, "op-1", "wall", "x", n); });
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
      EXPECT_EQ(-1, AskAsOtherUser(requestPort_));
      EXPECT_EQ(1u, wall.RefusedPeers());
      EXPECT_NE(std::string::npos, root_.ReadFile("log/pallow_tests.log").find("not of this receiver's user"));
      EXPECT_EQ(0, wall.SRequestHost(&source, &target, block, length, 0));
    }
  }

  // With a shared key, every frame must carry its MACs.
  const wire::Key key = pipe_test::TestKey(1), wrong = pipe_test::TestKey(2);
  ShareKey(key);
  const std::string keyFile = root_.Join("cfg/pallow_key.ini");
  CPipeOpt wall;
  StartWall(wall);
  FrameOptions signedWrong;
  signedWrong.key = &wrong;
  FrameOptions signedRight;
  signedRight.key = &key;
  const struct {
    const char* what;
    std::function<std::string(const wire::Nonce&)> frame;
    int answer;
  } cases[] = {
      {"no MAC", [&](const wire::Nonce& n) { return Frame(1, "op-1", "wall", "x", n); }, 0},
      {"MAC of another key", [&](const wire::Nonce& n) { return Frame(1, "op-1", "wall", "x", n, signedWrong); }, 0},
      {"data changed after signing",
       [&](const wire::Nonce& n) {
         std::string tampered = Frame(1, "op-1", "wall", "y", n, signedRight);
         tampered[sizeof(wire::Header) + wire::kMacSize] = 'z';
         return tampered;
       },
       0},
      {"MAC of the shared key", [&](const wire::Nonce& n) { return Frame(1, "op-1", "wall", "ok", n, signedRight); }, 1},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.answer, Ask("127.0.0.1", requestPort_, c.frame)) << c.what;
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
