// Who is at the other end of an accepted TCP connection, each case in network namespaces of the
// test's own: a live process of this machine by its user, a peer whose socket this machine no
// longer holds as one whose user is unknown, never as another host, and a peer behind a virtual
// link (another host) as another host's.
#include "compat/sys/tcp_peer.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sched.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>

#include "sys_test_support.h"

namespace {

constexpr int kPort = 5000;

// What a case reports from its child process: the place found, or a step that failed.
enum Outcome { kThisMachine = 0, kOtherHost = 1, kUnknown = 2, kSetUpFailed = 10, kWrongOwner = 11 };

int PlaceCode(const compat::TcpPeer& peer) {
  switch (peer.place) {
    case compat::TcpPeerPlace::kThisMachine:
      return peer.owner == geteuid() ? kThisMachine : kWrongOwner;
    case compat::TcpPeerPlace::kOtherHost:
      return kOtherHost;
    case compat::TcpPeerPlace::kUnknown:
      break;
  }
  return kUnknown;
}

bool Run(const std::string& command) { return std::system(command.c_str()) == 0; }

// Runs body in a child process in a network namespace of its own, loopback up; what it returned.
int InOwnNetwork(const std::function<int()>& body) {
  const pid_t child = fork();
  if (child == 0) {
    if (unshare(CLONE_NEWNET) != 0 || !Run("ip link set lo up")) _exit(kSetUpFailed);
    _exit(body());
  }
  int status = 0;
  if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

sockaddr_in At(const char* ip) {
  sockaddr_in at{};
  at.sin_family = AF_INET;
  at.sin_port = htons(kPort);
  inet_pton(AF_INET, ip, &at.sin_addr);
  return at;
}

int Listen(const char* ip) {
  int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  const sockaddr_in at = At(ip);
  if (bind(fd, reinterpret_cast<const sockaddr*>(&at), sizeof at) != 0 || listen(fd, 4) != 0) return -1;
  return fd;
}

int Connect(const char* ip) {
  int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  const sockaddr_in to = At(ip);
  if (connect(fd, reinterpret_cast<const sockaddr*>(&to), sizeof to) != 0) {
    close(fd);
    return -1;
  }
  return fd;
}

// Whether this namespace's TCP table still has a socket on local port.
bool HasLocalPort(int port) {
  std::ifstream table("/proc/net/tcp");
  std::string line;
  char wanted[8];
  std::snprintf(wanted, sizeof wanted, ":%04X ", static_cast<unsigned>(port));
  std::getline(table, line);  // the heading
  while (std::getline(table, line)) {
    // "  sl  local_address rem_address ...": the local port closes the second field.
    const size_t local = line.find(':');
    if (local != std::string::npos && line.compare(line.find(':', local + 1), 6, wanted) == 0) return true;
  }
  return false;
}

int LocalPort(int fd) {
  sockaddr_in self{};
  socklen_t size = sizeof self;
  getsockname(fd, reinterpret_cast<sockaddr*>(&self), &size);
  return ntohs(self.sin_port);
}

int LivePeerOfThisMachine() {
  const int listener = Listen("127.0.0.1");
  const int client = Connect("127.0.0.1");
  if (listener < 0 || client < 0) return kSetUpFailed;
  return PlaceCode(compat::FindTcpPeer(accept4(listener, nullptr, nullptr, SOCK_CLOEXEC)));
}

// The peer closes its socket before the connection is taken, and the kernel, allowed no remains of
// closed sockets, forgets it at once: the lookup finds no socket at the peer's end.
int PeerGoneFromThisMachine() {
  std::ofstream("/proc/sys/net/ipv4/tcp_max_tw_buckets") << 0;
  const int listener = Listen("127.0.0.1");
  const int client = Connect("127.0.0.1");
  if (listener < 0 || client < 0) return kSetUpFailed;
  const int port = LocalPort(client);
  close(client);
  if (!sys_test::WaitUntil([&] { return !HasLocalPort(port); }, std::chrono::seconds(5))) return kSetUpFailed;
  return PlaceCode(compat::FindTcpPeer(accept4(listener, nullptr, nullptr, SOCK_CLOEXEC)));
}

// A peer in a namespace of its own behind a virtual link: 10.77.0.2 connects to 10.77.0.1.
int PeerOnAnotherHost() {
  int ready[2], linked[2], done[2];
  if (pipe(ready) != 0 || pipe(linked) != 0 || pipe(done) != 0) return kSetUpFailed;
  const pid_t other = fork();
  if (other == 0) {
    char c = 0;
    if (unshare(CLONE_NEWNET) != 0 || write(ready[1], "r", 1) != 1 || read(linked[0], &c, 1) != 1 ||
        !Run("ip addr add 10.77.0.2/24 dev vb && ip link set vb up"))
      _exit(kSetUpFailed);
    int fd = -1;
    sys_test::WaitUntil([&] { return (fd = Connect("10.77.0.1")) >= 0; }, std::chrono::seconds(5));
    (void)!read(done[0], &c, 1);  // holds the connection until the lookup is made
    _exit(fd >= 0 ? 0 : kSetUpFailed);
  }
  char c = 0;
  const int listener = Listen("0.0.0.0");
  const bool linkUp = read(ready[0], &c, 1) == 1 &&
                      Run("ip link add va type veth peer name vb netns " + std::to_string(other) +
                          " && ip addr add 10.77.0.1/24 dev va && ip link set va up") &&
                      write(linked[1], "l", 1) == 1;
  int result = kSetUpFailed;
  if (linkUp && listener >= 0) result = PlaceCode(compat::FindTcpPeer(accept4(listener, nullptr, nullptr, SOCK_CLOEXEC)));
  (void)!write(done[1], "d", 1);
  int status = 0;
  waitpid(other, &status, 0);
  return result;
}

TEST(TcpPeerTest, APeerIsOfThisMachineWithItsUserOfAnotherHostOrUnknownNeverTakenForTheWrongOne) {
  ASSERT_EQ(0u, geteuid()) << "network namespaces of the test's own need root";
  const struct {
    const char* what;
    int (*body)();
    int expected;
  } cases[] = {
      {"a live process of this machine", LivePeerOfThisMachine, kThisMachine},
      {"a socket of this machine gone before the lookup", PeerGoneFromThisMachine, kUnknown},
      {"a peer on another host", PeerOnAnotherHost, kOtherHost},
  };
  for (const auto& c : cases) EXPECT_EQ(c.expected, InOwnNetwork(c.body)) << c.what;
}

}  // namespace
