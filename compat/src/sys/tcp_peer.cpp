// The peer's end of a TCP connection looked up in this machine's socket table (sock_diag).
#include "compat/sys/tcp_peer.h"

#include <ifaddrs.h>
#include <linux/inet_diag.h>
#include <linux/netlink.h>
#include <linux/sock_diag.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>

namespace compat {
namespace {

// The two ends of a connection as the socket table keys them.
struct ConnectionEnds {
  std::uint8_t family = 0;
  std::uint32_t peerAddress[4] = {};
  std::uint32_t selfAddress[4] = {};
  std::uint16_t peerPort = 0;  // network byte order
  std::uint16_t selfPort = 0;
};

// An IPv4 address mapped into an IPv6 one stands for the IPv4 peer it is.
bool ReadEnd(const sockaddr_storage& address, std::uint8_t* family, std::uint32_t* words, std::uint16_t* port) {
  if (address.ss_family == AF_INET) {
    const auto& v4 = reinterpret_cast<const sockaddr_in&>(address);
    *family = AF_INET;
    words[0] = v4.sin_addr.s_addr;
    *port = v4.sin_port;
    return true;
  }
  if (address.ss_family != AF_INET6) return false;
  const auto& v6 = reinterpret_cast<const sockaddr_in6&>(address);
  *port = v6.sin6_port;
  if (IN6_IS_ADDR_V4MAPPED(&v6.sin6_addr)) {
    *family = AF_INET;
    std::memcpy(&words[0], &v6.sin6_addr.s6_addr[12], 4);
  } else {
    *family = AF_INET6;
    std::memcpy(words, v6.sin6_addr.s6_addr, 16);
  }
  return true;
}

bool FindEnds(int fd, ConnectionEnds* ends) {
  sockaddr_storage self{}, peer{};
  socklen_t selfLength = sizeof self, peerLength = sizeof peer;
  std::uint8_t selfFamily = 0;
  return getsockname(fd, reinterpret_cast<sockaddr*>(&self), &selfLength) == 0 &&
         getpeername(fd, reinterpret_cast<sockaddr*>(&peer), &peerLength) == 0 &&
         ReadEnd(self, &selfFamily, ends->selfAddress, &ends->selfPort) &&
         ReadEnd(peer, &ends->family, ends->peerAddress, &ends->peerPort) && selfFamily == ends->family;
}

// Whether an address is one of this machine's: the whole loopback block, or an address of one of its
// interfaces.
bool IsAddressOfThisMachine(std::uint8_t family, const std::uint32_t* words) {
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(words);
  if (family == AF_INET && bytes[0] == 127) return true;
  if (family == AF_INET6 && IN6_IS_ADDR_LOOPBACK(reinterpret_cast<const in6_addr*>(words))) return true;
  ifaddrs* interfaces = nullptr;
  if (getifaddrs(&interfaces) != 0) return true;  // unknown: not taken for another host's
  bool found = false;
  for (const ifaddrs* i = interfaces; i != nullptr && !found; i = i->ifa_next) {
    if (i->ifa_addr == nullptr || i->ifa_addr->sa_family != family) continue;
    if (family == AF_INET) {
      found = std::memcmp(&reinterpret_cast<const sockaddr_in*>(i->ifa_addr)->sin_addr, words, 4) == 0;
    } else {
      found = std::memcmp(&reinterpret_cast<const sockaddr_in6*>(i->ifa_addr)->sin6_addr, words, 16) == 0;
    }
  }
  freeifaddrs(interfaces);
  return found;
}

}  // namespace

TcpPeer FindTcpPeer(int fd) {
  TcpPeer found;
  ConnectionEnds ends;
  if (!FindEnds(fd, &ends)) return found;
  int nl = socket(AF_NETLINK, SOCK_DGRAM | SOCK_CLOEXEC, NETLINK_SOCK_DIAG);
  if (nl < 0) return found;
  timeval limit{1, 0};
  setsockopt(nl, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
  struct {
    nlmsghdr header;
    inet_diag_req_v2 request;
  } query{};
  query.header.nlmsg_len = sizeof query;
  query.header.nlmsg_type = SOCK_DIAG_BY_FAMILY;
  query.header.nlmsg_flags = NLM_F_REQUEST;
  query.request.sdiag_family = ends.family;
  query.request.sdiag_protocol = IPPROTO_TCP;
  query.request.idiag_states = ~0u;
  // The peer's socket: its source is our peer, its destination is us.
  query.request.id.idiag_sport = ends.peerPort;
  query.request.id.idiag_dport = ends.selfPort;
  std::memcpy(query.request.id.idiag_src, ends.peerAddress, sizeof ends.peerAddress);
  std::memcpy(query.request.id.idiag_dst, ends.selfAddress, sizeof ends.selfAddress);
  query.request.id.idiag_cookie[0] = INET_DIAG_NOCOOKIE;
  query.request.id.idiag_cookie[1] = INET_DIAG_NOCOOKIE;
  sockaddr_nl kernel{};
  kernel.nl_family = AF_NETLINK;
  if (sendto(nl, &query, sizeof query, 0, reinterpret_cast<sockaddr*>(&kernel), sizeof kernel) ==
      static_cast<ssize_t>(sizeof query)) {
    alignas(nlmsghdr) char reply[8192];
    ssize_t n = recv(nl, reply, sizeof reply, 0);
    auto* h = reinterpret_cast<nlmsghdr*>(reply);
    if (n > 0 && NLMSG_OK(h, static_cast<unsigned>(n))) {
      if (h->nlmsg_type == NLMSG_ERROR && h->nlmsg_len >= NLMSG_LENGTH(sizeof(nlmsgerr))) {
        // The exact lookup found no socket of this machine with those ends. From an address of this
        // machine, the peer's socket was one here that is gone already (the kernel drops a closed
        // socket's remains when it holds too many): its user is not known.
        if (static_cast<const nlmsgerr*>(NLMSG_DATA(h))->error == -ENOENT &&
            !IsAddressOfThisMachine(ends.family, ends.peerAddress))
          found.place = TcpPeerPlace::kOtherHost;
      } else if (h->nlmsg_type == SOCK_DIAG_BY_FAMILY && h->nlmsg_len >= NLMSG_LENGTH(sizeof(inet_diag_msg))) {
        const auto* msg = static_cast<const inet_diag_msg*>(NLMSG_DATA(h));
        // A socket without an inode has no process behind it any more, and the table then gives
        // root as its user: that says nothing of who sent.
        if (msg->id.idiag_sport == ends.peerPort && msg->id.idiag_dport == ends.selfPort && msg->idiag_inode != 0) {
          found.place = TcpPeerPlace::kThisMachine;
          found.owner = msg->idiag_uid;
        }
      }
    }
  }
  close(nl);
  return found;
}

}  // namespace compat
