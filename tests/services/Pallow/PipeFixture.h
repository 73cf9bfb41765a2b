// Host requests between the hosts of a host table, each host on its own loopback address: the
// table, a receiver on the host "wall" (127.0.0.2), the shared key, and peers that speak the
// frames of Pallow/Wire.h by hand (made for the challenge of their own connection, or played
// again as recorded).
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "Pallow/PipeOpt.h"
#include "Pallow/Wire.h"
#include "FreePort.h"
#include "TempRoot.h"

namespace pipe_test {

// A connection from fromIp that the test holds open; -1 when it cannot be made.
inline int Connect(const char* fromIp, int port, const char* toIp = "127.0.0.2") {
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
  timeval limit{5, 0};
  setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
  return fd;
}

// A peer's connection to the receiver, with the challenge the receiver sent on it.
class Peer {
 public:
  Peer(const char* fromIp, int port, const char* toIp = "127.0.0.2") : fd_(Connect(fromIp, port, toIp)) {
    pallow::wire::Challenge challenge{};
    greeted_ = fd_ >= 0 && recv(fd_, &challenge, sizeof challenge, MSG_WAITALL) == sizeof challenge &&
               challenge.magic == pallow::wire::kChallengeMagic;
    std::memcpy(nonce_.data(), challenge.nonce, nonce_.size());
  }
  ~Peer() {
    if (fd_ >= 0) close(fd_);
  }
  Peer(const Peer&) = delete;
  Peer& operator=(const Peer&) = delete;

  bool Greeted() const { return greeted_; }
  int Fd() const { return fd_; }
  // True while the receiver keeps the connection open (it has sent nothing more and not closed).
  bool StillOpen() const {
    if (fd_ < 0) return false;
    pollfd p{fd_, POLLIN, 0};
    return poll(&p, 1, 0) == 0;
  }
  const pallow::wire::Nonce& Nonce() const { return nonce_; }
  // Sends bytes and keeps the connection open.
  bool Write(const std::string& bytes) {
    return fd_ >= 0 && send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(bytes.size());
  }
  // Sends bytes; the receiver's answer byte, or -1 when it closed without one.
  int Send(const std::string& bytes) {
    if (!Write(bytes)) return -1;
    unsigned char c = 0;
    return recv(fd_, &c, 1, 0) == 1 ? c : -1;
  }

 private:
  int fd_;
  bool greeted_ = false;
  pallow::wire::Nonce nonce_{};
};

// A frame as a sender writes it (Pallow/Wire.h) for a challenge's nonce; with a key it carries
// the MACs.
struct FrameOptions {
  std::uint64_t id = 0;  // 0: a fresh one
  std::uint32_t waitMs = 5000;
  const pallow::wire::Key* key = nullptr;
};
inline std::string Frame(std::uint16_t kind, const std::string& source, const std::string& target,
                         const std::string& data, const pallow::wire::Nonce& nonce,
                         FrameOptions options = FrameOptions()) {
  pallow::wire::Header h = pallow::wire::NewHeader(kind, source, target, "", static_cast<std::uint32_t>(data.size()));
  if (options.id != 0) h.requestId = options.id;
  h.waitMs = options.waitMs;
  return pallow::wire::Build(h, nonce, data.data(), data.size(), options.key);
}

// Sends a frame made by make(nonce) on a new connection from fromIp; the answer byte, -1 without
// one.
template <typename Make>
int Ask(const char* fromIp, int port, Make make) {
  Peer peer(fromIp, port);
  return peer.Send(make(peer.Nonce()));
}

// A key of the test, different for each seed.
inline pallow::wire::Key TestKey(int seed) {
  pallow::wire::Key key{};
  for (size_t i = 0; i < key.size(); ++i) key[i] = static_cast<std::uint8_t>(i * 7 + seed);
  return key;
}

class PipeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    requestPort_ = FreeLoopbackPort();
    servicePort_ = FreeLoopbackPort();
    ASSERT_GT(requestPort_, 0);
    std::string table = "[全局定义]\n主机个数=4\n请求端口=" + std::to_string(requestPort_) +
                        "\n[主机1]\n名称=op-1\n节点号=1\n地址=127.0.0.1\n角色=MMI\n"
                        "[主机2]\n名称=wall\n节点号=2\n地址=127.0.0.2\n角色=MMI,BIGSCREEN\n"
                        "[主机3]\n名称=rtu-host\n节点号=3\n地址=127.0.0.3\n角色=RTU\n"
                        "[主机4]\n名称=op-2\n节点号=4\n地址=127.0.0.4\n角色=MMI\n"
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

  // The shared key of every host of the root, in its file of mode 0600.
  void ShareKey(const pallow::wire::Key& key) {
    std::string hex;
    for (std::uint8_t b : key) {
      char two[3];
      std::snprintf(two, sizeof two, "%02x", b);
      hex += two;
    }
    root_.WriteFile("cfg/pallow_key.ini", "[Pallow]\nSharedKey=" + hex + "\n");
    ASSERT_EQ(0, chmod(root_.Join("cfg/pallow_key.ini").c_str(), 0600));
  }

  // The next request the receiver holds, as text; empty when none is waiting.
  std::string Take(CPipeOpt& wall, PIPE_LABLE* source = nullptr) {
    PIPE_LABLE s{}, t{};
    char* block = nullptr;
    int length = 0;
    if (!wall.SRequestHost(&s, &t, block, length, 0)) return "";
    if (source != nullptr) *source = s;
    return std::string(block, static_cast<size_t>(length));
  }

  TempRoot root_;
  int requestPort_ = -1, servicePort_ = -1;
  std::string oldHost_;
  bool hadHost_ = false;
};

}  // namespace pipe_test
