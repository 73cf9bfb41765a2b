// Whom a sender sends to: a process of another OS user listening on the request port before the
// receiver, a listener on the wire between two hosts, and a go-between that answers for the
// receiver. None of them reads a request, and none makes a send that failed look sent.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "Pallow/PipeOpt.h"
#include "Pallow/Wire.h"
#include "OtherUser.h"
#include "PipeFixture.h"
#include "TestProcess.h"

namespace {

namespace wire = pallow::wire;

// What a listener made of what came to it.
enum Heard { kHeardNothing = 0, kHeardBytesOnly = 1, kHeardTheRequest = 2 };

constexpr char kSecretRequest[] = "SVM=TRIP-FEEDER-7Q.SVM;";

// A listening socket on ip:port, or -1.
int ListenOn(const char* ip, int port) {
  int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  int one = 1;
  setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_port = htons(static_cast<std::uint16_t>(port));
  inet_pton(AF_INET, ip, &addr.sin_addr);
  if (fd < 0 || bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || listen(fd, 8) != 0) {
    if (fd >= 0) close(fd);
    return -1;
  }
  return fd;
}

// The next connection to fd within timeoutMs, or -1.
int AcceptWithin(int fd, int timeoutMs) {
  pollfd p{fd, POLLIN, 0};
  return poll(&p, 1, timeoutMs) == 1 ? accept4(fd, nullptr, nullptr, SOCK_CLOEXEC) : -1;
}

// Everything fd brings until it closes or has brought as much as a frame of the request, clear or
// sealed, holds at least (within the patient bound): a sender that refuses closes, and one that
// sent is answered at once, while it waits for the answer.
std::string ReadUntilClosedOrFrame(int fd) {
  std::string all;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kPatientWaitMs);
  while (all.size() < sizeof(wire::Header) + sizeof kSecretRequest) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count();
    pollfd p{fd, POLLIN, 0};
    if (left <= 0 || poll(&p, 1, static_cast<int>(left)) != 1) return all;
    char chunk[4096];
    ssize_t n = recv(fd, chunk, sizeof chunk, 0);
    if (n <= 0) return all;
    all.append(chunk, static_cast<size_t>(n));
  }
  return all;
}

Heard WhatWasHeard(const std::string& bytes) {
  if (bytes.empty()) return kHeardNothing;
  return bytes.find(kSecretRequest) == std::string::npos ? kHeardBytesOnly : kHeardTheRequest;
}

// The answer a receiver with the key gives, "taken", with a MAC made without the key.
std::string ForgedTaken() { return std::string(1, '\1') + std::string(wire::kMacSize, '\0'); }

class PipeTrustTest : public pipe_test::PipeTest {
 protected:
  // A challenge that the real receiver with the key sent, as anyone on the network could record.
  std::string RecordedChallenge() {
    ShareKey(key_);
    CPipeOpt wall;
    StartWall(wall);
    int fd = pipe_test::Connect("127.0.0.1", requestPort_);
    std::string challenge(sizeof(wire::Challenge), '\0');
    EXPECT_EQ(static_cast<ssize_t>(challenge.size()), recv(fd, &challenge[0], challenge.size(), MSG_WAITALL));
    close(fd);
    return challenge;
  }

  const wire::Key key_ = pipe_test::TestKey(3);
};

TEST_F(PipeTrustTest, AStrangersListenerOnTheRequestPortGetsNothingAndTheSendReportsFailure) {
  OtherUser stranger;
  SKIP_WITHOUT_OTHER_USER(stranger);
  const std::string recorded = RecordedChallenge();
  const wire::Challenge keyless = wire::NewChallenge(nullptr);
  // The operator's send as kvpipe makes it, or as the runtime does in its own process.
  const struct {
    const char* what;
    bool keyShared;
    std::string greeting;
    bool viaKvpipe;
  } cases[] = {
      {"no key anywhere; it greets as a receiver without one", false,
       std::string(reinterpret_cast<const char*>(&keyless), sizeof keyless), false},
      {"a shared key; it greets as a receiver without one", true,
       std::string(reinterpret_cast<const char*>(&keyless), sizeof keyless), false},
      {"a shared key; it plays a challenge the real receiver sent", true, recorded, true},
  };
  setenv("KVHOSTNAME", "op-1", 1);
  for (const auto& c : cases) {
    if (c.keyShared) {
      ShareKey(key_);
    } else {
      std::remove(root_.Join("cfg/pallow_key.ini").c_str());
    }
    // Listening on the wall's request port before the wall does, it answers "taken" to whatever
    // comes, and tells what came.
    int listenFd = -1;
    const std::string greeting = c.greeting;
    const int port = requestPort_;
    OtherUserProcess listener(stranger, {[&listenFd, port] {
                                           listenFd = ListenOn("127.0.0.2", port);
                                           return listenFd >= 0 ? 0 : 1;
                                         },
                                         [&listenFd, greeting] {
                                           int fd = AcceptWithin(listenFd, kPatientWaitMs);
                                           if (fd < 0) return 3;
                                           (void)!send(fd, greeting.data(), greeting.size(), MSG_NOSIGNAL);
                                           const Heard heard = WhatWasHeard(ReadUntilClosedOrFrame(fd));
                                           const std::string taken = ForgedTaken();
                                           (void)!send(fd, taken.data(), taken.size(), MSG_NOSIGNAL);
                                           close(fd);
                                           return static_cast<int>(heard);
                                         }});
    ASSERT_EQ(0, listener.Run(0)) << c.what;
    if (c.viaKvpipe) {
      TestProcess send({PALLOW_PROGRAM_DIR "/kvpipe", "send", "wall", kSecretRequest});
      ASSERT_TRUE(send.Started());
      EXPECT_EQ(kHeardNothing, listener.Run(1)) << c.what;
      EXPECT_EQ("failed\n", send.ReadRest()) << c.what;
      EXPECT_EQ(1, send.WaitExit()) << c.what;
      EXPECT_NE(std::string::npos, root_.ReadFile("log/kvpipe.log").find("not of this sender's user")) << c.what;
    } else {
      int heard = -1;
      std::thread listening([&] { heard = listener.Run(1); });
      CPipeOpt sender;
      EXPECT_EQ(0, sender.CRequestHost("op-1", kSecretRequest, sizeof kSecretRequest, "wall", 2000)) << c.what;
      listening.join();
      EXPECT_EQ(kHeardNothing, heard) << c.what;
    }
  }

  // Control: with the stranger gone, the wall's own receiver takes the same send.
  CPipeOpt wall;
  StartWall(wall);
  CPipeOpt sender;
  EXPECT_EQ(1, sender.CRequestHost("op-1", kSecretRequest, sizeof kSecretRequest, "wall", 2000));
  EXPECT_EQ(std::string(kSecretRequest, sizeof kSecretRequest), Take(wall));
}

// Exactly size bytes from fd, or what came of them within timeoutMs.
std::string ReadExactly(int fd, size_t size, int timeoutMs) {
  std::string all;
  while (all.size() < size) {
    pollfd p{fd, POLLIN, 0};
    if (poll(&p, 1, timeoutMs) != 1) break;
    char chunk[4096];
    ssize_t n = recv(fd, chunk, std::min(sizeof chunk, size - all.size()), 0);
    if (n <= 0) break;
    all.append(chunk, static_cast<size_t>(n));
  }
  return all;
}

// A go-between on the network path from op-1 to the wall: it takes the sender's connection at the
// wall's address and request port in the host table and makes its own, from op-1's address, to
// the real receiver, which listens on another port. It passes the challenge on, keeps the frame
// the sender sends, and then passes that on and the answer back, or answers the sender itself.
class PipeWireTest : public PipeTrustTest {
 protected:
  enum class Relay { kPassOn, kAnswerTaken, kAnswerRecorded };

  void SetUp() override {
    PipeTrustTest::SetUp();
    farPort_ = FreeLoopbackPort();
    ASSERT_GT(farPort_, 0);
  }

  // The wall's receiver, started while the host table gives the port behind the go-between; the
  // senders then read the table as it was.
  void StartWallBehind(CPipeOpt& wall) {
    const std::string table = root_.ReadFile("cfg/nethost.ini");
    const std::string port = "请求端口=" + std::to_string(requestPort_);
    std::string behind = table;
    behind.replace(behind.find(port), port.size(), "请求端口=" + std::to_string(farPort_));
    root_.WriteFile("cfg/nethost.ini", behind);
    StartWall(wall);
    root_.WriteFile("cfg/nethost.ini", table);
    setenv("KVHOSTNAME", "op-1", 1);
  }

  // The key of both hosts, or none.
  void KeyBothHosts(bool shared) {
    if (shared) {
      ShareKey(key_);
    } else {
      std::remove(root_.Join("cfg/pallow_key.ini").c_str());
    }
  }

  // Sends the request from op-1 through the go-between; the send's result, with what the
  // go-between kept of the frame in *kept and of the answer in *answer.
  int SendThrough(Relay relay, std::string* kept, std::string* answer, const std::string& recordedAnswer = "") {
    int listenFd = ListenOn("127.0.0.2", requestPort_);
    EXPECT_GE(listenFd, 0);
    std::thread between([&] {
      int from = AcceptWithin(listenFd, kPatientWaitMs);
      int to = pipe_test::Connect("127.0.0.1", farPort_);
      wire::Challenge challenge{};
      if (from >= 0 && to >= 0 &&
          recv(to, &challenge, sizeof challenge, MSG_WAITALL) == static_cast<ssize_t>(sizeof challenge)) {
        (void)!send(from, &challenge, sizeof challenge, MSG_NOSIGNAL);
        const bool keyed = (challenge.flags & wire::kFlagKeyed) != 0;
        const size_t frameSize = keyed ? wire::kSealedHeaderSize + sizeof kSecretRequest + wire::kSealedDataExtra
                                       : sizeof(wire::Header) + sizeof kSecretRequest;
        *kept = ReadExactly(from, frameSize, 2000);
        if (relay == Relay::kPassOn) {
          (void)!send(to, kept->data(), kept->size(), MSG_NOSIGNAL);
          *answer = ReadExactly(to, keyed ? wire::kKeyedAnswerSize : 1, 2000);
        } else {
          *answer = relay == Relay::kAnswerTaken ? ForgedTaken() : recordedAnswer;
        }
        (void)!send(from, answer->data(), answer->size(), MSG_NOSIGNAL);
      }
      for (int fd : {from, to})
        if (fd >= 0) close(fd);
    });
    CPipeOpt sender;
    const int sent = sender.CRequestHost("op-1", kSecretRequest, sizeof kSecretRequest, "wall", 3000);
    between.join();
    close(listenFd);
    return sent;
  }

  int farPort_ = -1;
};

TEST_F(PipeWireTest, AListenerOnTheWireReadsNoRequestSealedWithTheKey) {
  // Control first: without the key the frame goes in clear, and what the listener kept shows it.
  const struct {
    const char* what;
    bool keyShared;
    Heard heard;
  } cases[] = {
      {"no key: the frame goes in clear", false, kHeardTheRequest},
      {"the shared key: the frame is sealed", true, kHeardBytesOnly},
  };
  for (const auto& c : cases) {
    KeyBothHosts(c.keyShared);
    CPipeOpt wall;
    StartWallBehind(wall);
    std::string kept, answer;
    EXPECT_EQ(1, SendThrough(Relay::kPassOn, &kept, &answer)) << c.what;
    EXPECT_EQ(c.heard, WhatWasHeard(kept)) << c.what;
    if (c.keyShared) {
      EXPECT_EQ(std::string::npos, kept.find("TRIP-FEEDER")) << c.what;
      EXPECT_EQ(std::string::npos, kept.find("op-1")) << c.what;  // nor whose it is
    }
    // The wall took it, from op-1.
    PIPE_LABLE source{};
    EXPECT_EQ(std::string(kSecretRequest, sizeof kSecretRequest), Take(wall, &source)) << c.what;
    EXPECT_STREQ("op-1", source.HostName) << c.what;
  }
}

TEST_F(PipeWireTest, AnAnswerThatDoesNotProveTheKeyIsNotBelieved) {
  KeyBothHosts(true);
  CPipeOpt wall;
  StartWallBehind(wall);
  // An answer of the real receiver, taken on the network from a send that went through.
  std::string kept, recordedAnswer;
  ASSERT_EQ(1, SendThrough(Relay::kPassOn, &kept, &recordedAnswer));
  ASSERT_EQ(wire::kKeyedAnswerSize, recordedAnswer.size());
  ASSERT_EQ('\1', recordedAnswer[0]);
  EXPECT_EQ(std::string(kSecretRequest, sizeof kSecretRequest), Take(wall));

  const struct {
    const char* what;
    Relay relay;
  } cases[] = {
      {"it answers \"taken\" itself", Relay::kAnswerTaken},
      {"it plays the real receiver's earlier answer", Relay::kAnswerRecorded},
  };
  for (const auto& c : cases) {
    std::string answer;
    EXPECT_EQ(0, SendThrough(c.relay, &kept, &answer, recordedAnswer)) << c.what;
    EXPECT_EQ('\1', answer[0]) << c.what;
    EXPECT_EQ(kHeardBytesOnly, WhatWasHeard(kept)) << c.what;
    EXPECT_EQ("", Take(wall)) << c.what;  // the receiver never had the frame
  }
}

}  // namespace
