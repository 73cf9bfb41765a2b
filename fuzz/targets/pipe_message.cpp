// Host requests as they arrive over the network: the input is sent as it stands, from a host of
// the host table, to this process's receiver; what the receiver takes is read as the runtime reads
// it (a big-screen message).
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "Pallow/PipeOpt.h"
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

// Sends bytes to the receiver and waits until it has answered or closed the connection.
void Send(int port, const std::uint8_t* data, std::size_t size) {
  int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  if (fd < 0) return;
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_port = htons(static_cast<std::uint16_t>(port));
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0) {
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

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static Receiver* receiver = new Receiver();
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
