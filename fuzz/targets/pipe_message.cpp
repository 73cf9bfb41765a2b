// Host requests as they arrive over the network: the input is sent from a host of the host table
// to this process's receiver as the frame of its connection: when it is long enough to hold them,
// the receiver's challenge is written into its nonce and an id no earlier input had into its
// request id, so that what an input does does not hang on the inputs before it; nothing else is
// changed. What the receiver takes is read as the runtime reads it (a big-screen message).
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "Pallow/PipeOpt.h"
#include "Pallow/Wire.h"
#include "fuzz_support.h"
#include "shell/PeriodicDuties.h"

namespace {

// A port that was free a moment ago.
int FreePort() {
  int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t size = sizeof addr;
  int port = 0;
  if (fd >= 0 && ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0 &&
      ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &size) == 0)
    port = ntohs(addr.sin_port);
  if (fd >= 0) ::close(fd);
  return port;
}

// The receiver of this process, listening on a port of a host table naming this host.
struct Receiver {
  Receiver() {
    ::setenv("KVHOSTNAME", "fzhost", 1);
    port = FreePort();
    fuzz::TempRoot::Get().Write("cfg/nethost.ini", "[全局定义]\r\n主机个数=1\r\n请求端口=" + std::to_string(port) +
                                                       "\r\n[主机1]\r\n名称=fzhost\r\n节点号=1\r\n地址=127.0.0.1\r\n");
    PIPE_LABLE source, target;
    char* block = nullptr;
    int length = 0;
    pipe.SRequestHost(&source, &target, block, length, 0);  // starts listening
  }
  CPipeOpt pipe;
  int port = 0;
};

// The input made the frame of the connection fd, once the receiver's challenge has come.
std::string FrameOfConnection(int fd, const std::uint8_t* input, std::size_t size) {
  static std::uint64_t lastId = 0;
  pallow::wire::Challenge challenge{};
  for (std::size_t got = 0; got < sizeof challenge;) {
    pollfd p{fd, POLLIN, 0};
    if (::poll(&p, 1, 5000) <= 0) break;
    ssize_t n = ::recv(fd, reinterpret_cast<char*>(&challenge) + got, sizeof challenge - got, 0);
    if (n <= 0) break;
    got += static_cast<std::size_t>(n);
  }
  std::string frame = size > 0 ? std::string(reinterpret_cast<const char*>(input), size) : std::string();
  if (frame.size() >= sizeof(pallow::wire::Header)) {
    const std::uint64_t id = ++lastId;
    std::memcpy(&frame[offsetof(pallow::wire::Header, requestId)], &id, sizeof id);
    std::memcpy(&frame[offsetof(pallow::wire::Header, nonce)], challenge.nonce, pallow::wire::kNonceSize);
  }
  return frame;
}

// Sends bytes to the receiver once it has sent its challenge, and waits until it has answered or
// closed the connection.
void Send(int port, const std::uint8_t* input, std::size_t size) {
  int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  if (fd < 0) return;
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_port = htons(static_cast<std::uint16_t>(port));
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0) {
    const std::string frame = FrameOfConnection(fd, input, size);
    const char* data = frame.data();
    for (std::size_t sent = 0; sent < size;) {
      ssize_t n = ::send(fd, data + sent, size - sent, MSG_NOSIGNAL);
      if (n <= 0) break;
      sent += static_cast<std::size_t>(n);
    }
    ::shutdown(fd, SHUT_WR);
    char answer[16];
    pollfd p{fd, POLLIN, 0};
    while (::poll(&p, 1, 5000) > 0 && ::recv(fd, answer, sizeof answer, 0) > 0) {
    }
  }
  ::close(fd);
}

}  // namespace

// A receiver keeps the ids it took for minutes and takes no more once it holds its bound of them:
// a long run starts a new receiver now and then, so that valid frames are still taken.
constexpr int kInputsPerReceiver = 10000;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static Receiver* receiver = nullptr;
  static int inputs = 0;
  if (inputs++ % kInputsPerReceiver == 0) {
    delete receiver;
    receiver = new Receiver();
  }
  if (receiver->port <= 0) return 0;
  Send(receiver->port, data, size);
  PIPE_LABLE source, target;
  char* block = nullptr;
  int length = 0;
  while (receiver->pipe.SRequestHost(&source, &target, block, length, 0)) {
    wardeck::duties::FieldText(source.HostName, sizeof source.HostName);
    wardeck::duties::ParseBigScreenMessage(block, length);
  }
  return 0;
}
