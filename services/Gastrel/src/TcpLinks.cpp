/*
 * Runs both TCP links as state machines driven by their caller's loop: WaitFds and TimerMs say
 * what to wait for, and Step does the work that is due and reports it in a LinkStep. A server step
 * listens if it must, takes or refuses one incoming connection, drops a peer whose time has run
 * out and reads from the one it holds. A client step connects when an attempt is due and then
 * reads. A descriptor of -1 means closed. listening_ is atomic and listenFailure_ has its own
 * lock, so readiness can be asked from another thread.
 */
#include "TcpLinks.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>

#include "LinkIo.h"
#include "compat/sys/os_user.h"
#include "compat/sys/tcp_peer.h"

namespace gastrel {

namespace {
constexpr int kRetryDelayMs = 1000;
constexpr int kConnectTimeoutMs = 2000;

bool ResolveAddress(const std::string& host, int port, sockaddr_storage* address, socklen_t* length) {
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* found = nullptr;
  std::string service = std::to_string(port);
  if (getaddrinfo(host.c_str(), service.c_str(), &hints, &found) != 0 || found == nullptr) return false;
  // Only the first result is used, and the callers create their socket in that address's family.
  std::memcpy(address, found->ai_addr, found->ai_addrlen);
  *length = found->ai_addrlen;
  freeaddrinfo(found);
  return true;
}

int RemainingMs(long long dueMs) {
  long long left = dueMs - MonotonicMs();
  // A time already past gives 0, not a negative number, because TimerMs returns -1 for no timer.
  return left <= 0 ? 0 : static_cast<int>(left);
}

// The canonical text of a connected peer's address; an IPv4 peer on an IPv6 socket as IPv4.
std::string PeerAddressText(const sockaddr_storage& address) {
  char text[INET6_ADDRSTRLEN] = "";
  if (address.ss_family == AF_INET) {
    inet_ntop(AF_INET, &reinterpret_cast<const sockaddr_in*>(&address)->sin_addr, text, sizeof text);
  } else if (address.ss_family == AF_INET6) {
    const in6_addr& v6 = reinterpret_cast<const sockaddr_in6*>(&address)->sin6_addr;
    if (IN6_IS_ADDR_V4MAPPED(&v6)) {
      // The last four bytes of a mapped address are the IPv4 address, so the text compares equal
      // to a peer listed in IPv4 form.
      inet_ntop(AF_INET, &v6.s6_addr[12], text, sizeof text);
    } else {
      inet_ntop(AF_INET6, &v6, text, sizeof text);
    }
  }
  return text;
}

// A listed address proves nothing of a peer on this machine, where any user can connect from it:
// such a peer must run as the front end's user. A peer on another host is taken by its address.
// A refused peer's user, when one was found, goes to *user.
bool RunsAsOurUser(int fd, std::string* user) {
  // A peer whose place is neither of the two tested below is refused, with *user left empty.
  const compat::TcpPeer peer = compat::FindTcpPeer(fd);
  if (peer.place == compat::TcpPeerPlace::kOtherHost) return true;
  if (peer.place == compat::TcpPeerPlace::kThisMachine && peer.owner == geteuid()) return true;
  *user = peer.place == compat::TcpPeerPlace::kThisMachine ? compat::DescribeOsUser(peer.owner) : std::string();
  return false;
}

// Keep-alive probes let the kernel notice a host that has vanished; TCP_NODELAY sends small writes
// at once instead of gathering them.
void KeepAlive(int fd) {
  int on = 1;
  setsockopt(fd, SOL_SOCKET, SO_KEEPALIVE, &on, sizeof on);
  setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
}

}  // namespace

long long MonotonicMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

// ---- server ----

bool TcpServerLink::Listen() {
  if (listener_ >= 0) return true;
  const auto fail = [this](const std::string& why) {
    std::lock_guard<std::mutex> hold(failureLock_);
    listenFailure_ = why;
    listenFailed_ = true;
    return false;
  };
  sockaddr_storage address{};
  socklen_t length = 0;
  if (!ResolveAddress(host_, port_, &address, &length)) return fail("the address cannot be resolved");
  int fd = socket(address.ss_family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (fd < 0) return fail(std::strerror(errno));
  int on = 1;
  // Without this, a restart could fail to bind while old connections on the port are still in
  // TIME_WAIT.
  setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
  if (bind(fd, reinterpret_cast<sockaddr*>(&address), length) != 0 || listen(fd, 4) != 0) {
    // Saved first, because close may overwrite errno.
    const int error = errno;
    close(fd);
    return fail(error == EADDRINUSE ? "the port is taken by another program (Address already in use)"
                                    : std::strerror(error));
  }
  sockaddr_storage bound{};
  socklen_t boundLength = sizeof bound;
  // With port 0 the kernel picks the port, so the real one is read back for BoundPort and
  // Describe.
  getsockname(fd, reinterpret_cast<sockaddr*>(&bound), &boundLength);
  boundPort_ = ntohs(bound.ss_family == AF_INET6 ? reinterpret_cast<sockaddr_in6*>(&bound)->sin6_port
                                                 : reinterpret_cast<sockaddr_in*>(&bound)->sin_port);
  listener_ = fd;
  listening_.store(true);
  return true;
}

std::string TcpServerLink::Unready() const {
  // The text of an earlier failure is not erased by a later success, so listening_ has to be asked
  // first.
  if (listening_.load()) return std::string();
  std::lock_guard<std::mutex> hold(failureLock_);
  return listenFailure_;
}

std::vector<int> TcpServerLink::WaitFds() const {
  std::vector<int> fds;
  // The listener is watched even while a peer is held, so that another connection is answered with
  // a refusal instead of waiting in the backlog.
  if (listener_ >= 0) fds.push_back(listener_);
  if (peer_ >= 0) fds.push_back(peer_);
  return fds;
}

int TcpServerLink::TimerMs() const {
  if (listener_ < 0) return RemainingMs(nextListenAttemptMs_);
  // A peer is looked at again when its time for a valid frame runs out.
  return peer_ >= 0 ? RemainingMs(lastValidFrameMs_ + peerTimeoutMs_) : -1;
}

// With a time-out of 5000 and the last valid frame at 12000, the peer expires at 17000, the same
// moment at which TimerMs reaches 0.
bool TcpServerLink::PeerExpired() const { return peer_ >= 0 && MonotonicMs() - lastValidFrameMs_ >= peerTimeoutMs_; }

void TcpServerLink::NoteValidFrame() {
  if (peer_ >= 0) lastValidFrameMs_ = MonotonicMs();
}

LinkStep TcpServerLink::Step(BYTE* buffer, size_t max) {
  LinkStep step;
  if (listener_ < 0) {
    if (MonotonicMs() < nextListenAttemptMs_) return step;
    // Read before Listen, which sets the flag when it fails: a first attempt that succeeds is not
    // reported as listening.
    const bool failedBefore = listenFailed_;
    if (!Listen()) {
      nextListenAttemptMs_ = MonotonicMs() + kRetryDelayMs;
      return step;
    }
    step.listening = failedBefore;
  }
  // Done before the expiry check, so that a waiting peer can replace an expired one within this
  // step.
  TakeIncoming(step);
  if (peer_ >= 0 && !step.connected && PeerExpired()) {
    // No valid frame within the time-out: whatever it sends, the peer no longer holds the link.
    close(peer_);
    peer_ = -1;
    step.dropped = true;
    step.droppedSilent = true;
    step.droppedPeer = peerAddress_;
    return step;
  }
  if (peer_ >= 0) {
    ReadResult r = ReadSome(peer_, buffer, max);
    step.received = r.bytes;
    if (r.closed) {
      close(peer_);
      peer_ = -1;
      // A peer that came and went in the same step never counted as connected.
      if (step.connected) {
        // If the newcomer had replaced an expired peer, dropped is still set from TakeIncoming, so
        // that loss is reported all the same.
        step.connected = false;
      } else {
        step.dropped = true;
      }
    }
  }
  return step;
}

// Takes at most one connection per step; the listener is non-blocking, so accept4 returns at once
// when none waits. A connection counts as refused from the start: refusedPeer is filled first and
// cleared only when the address is listed, the user check passes and no unexpired peer holds the
// link. The tests run in that order, so kBusy is reported only for a peer that would otherwise be
// accepted.
void TcpServerLink::TakeIncoming(LinkStep& step) {
  sockaddr_storage address{};
  socklen_t length = sizeof address;
  int incoming = accept4(listener_, reinterpret_cast<sockaddr*>(&address), &length, SOCK_NONBLOCK | SOCK_CLOEXEC);
  if (incoming < 0) return;
  std::string from = PeerAddressText(address);
  step.refusedPeer = from;
  if (std::find(peers_.begin(), peers_.end(), from) == peers_.end()) {
    step.refusedFor = LinkStep::Refusal::kUnlisted;
  } else if (!RunsAsOurUser(incoming, &step.refusedUser)) {
    step.refusedFor = LinkStep::Refusal::kOtherUser;
  } else if (peer_ >= 0 && !PeerExpired()) {
    step.refusedFor = LinkStep::Refusal::kBusy;
  } else {
    step.refusedPeer.clear();
    step.refusedUser.clear();
  }
  if (!step.refusedPeer.empty()) {
    close(incoming);
    step.refused = true;
    return;
  }
  if (peer_ >= 0) {
    close(peer_);  // no valid frame for the whole time-out: the new peer takes over
    step.dropped = true;
    step.droppedSilent = true;
    // Copied here because peerAddress_ is overwritten with the new peer's address below.
    step.droppedPeer = peerAddress_;
  }
  KeepAlive(incoming);
  peer_ = incoming;
  peerAddress_ = from;
  // Gives the new peer a whole time-out in which to send its first valid frame.
  lastValidFrameMs_ = MonotonicMs();
  step.connected = true;
}

int TcpServerLink::Send(const BYTE* bytes, size_t length) {
  if (peer_ < 0) return -1;
  // A failed write does not close peer_; a later Step drops it, when the read reports it closed or
  // its time runs out.
  return WriteAll(peer_, bytes, length) ? static_cast<int>(length) : -1;
}

void TcpServerLink::Close() {
  if (peer_ >= 0) close(peer_);
  if (listener_ >= 0) close(listener_);
  peer_ = listener_ = -1;
  listening_.store(false);
}

std::string TcpServerLink::Describe() const {
  std::string text = "tcpserver " + host_ + ":" + std::to_string(boundPort_ ? boundPort_ : port_);
  if (peer_ >= 0) text += " <- " + peerAddress_;
  return text;
}

// ---- client ----

bool TcpClientLink::Connect() {
  sockaddr_storage address{};
  socklen_t length = 0;
  if (!ResolveAddress(host_, port_, &address, &length)) return false;
  int fd = socket(address.ss_family, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  // On Linux the send time-out also bounds connect.
  timeval limit{kConnectTimeoutMs / 1000, (kConnectTimeoutMs % 1000) * 1000};
  setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit);
  if (connect(fd, reinterpret_cast<sockaddr*>(&address), length) != 0) {
    close(fd);
    return false;
  }
  // The socket stays blocking through connect, so that the outcome is known on return; from here
  // on Step must not be held up by a read.
  fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
  KeepAlive(fd);
  socket_ = fd;
  return true;
}

std::vector<int> TcpClientLink::WaitFds() const {
  if (socket_ >= 0) return {socket_};
  return {};
}

int TcpClientLink::TimerMs() const { return socket_ >= 0 ? -1 : RemainingMs(nextAttemptMs_); }

LinkStep TcpClientLink::Step(BYTE* buffer, size_t max) {
  LinkStep step;
  if (socket_ < 0) {
    if (MonotonicMs() < nextAttemptMs_) return step;
    if (!Connect()) {
      // Counted from the end of the attempt: one that uses the full 2000 ms to connect is still
      // followed by a pause of 1000 ms.
      nextAttemptMs_ = MonotonicMs() + kRetryDelayMs;
      return step;
    }
    step.connected = true;
  }
  ReadResult r = ReadSome(socket_, buffer, max);
  step.received = r.bytes;
  if (r.closed) {
    close(socket_);
    socket_ = -1;
    // The same pause follows a drop, so a peer that accepts and closes at once is not called again
    // without rest.
    nextAttemptMs_ = MonotonicMs() + kRetryDelayMs;
    step.dropped = true;
  }
  return step;
}

int TcpClientLink::Send(const BYTE* bytes, size_t length) {
  if (socket_ < 0) return -1;
  return WriteAll(socket_, bytes, length) ? static_cast<int>(length) : -1;
}

void TcpClientLink::Close() {
  if (socket_ >= 0) close(socket_);
  socket_ = -1;
}

std::string TcpClientLink::Describe() const { return "tcpclient " + host_ + ":" + std::to_string(port_); }

}  // namespace gastrel
