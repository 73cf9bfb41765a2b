// Who is at the other end of an accepted TCP connection. The kernel's socket table knows the user of
// every socket of this machine, so a peer that is a process here is known by its user, never by
// what it sends or by the address it comes from (any user of the machine can use 127.0.0.1).
#pragma once

#include <sys/types.h>

namespace compat {

enum class TcpPeerPlace {
  kThisMachine,  // a process of this machine holds the peer's socket: its user is known
  kOtherHost,    // no socket of this machine is the peer's end, and its address is not one of this machine's
  kUnknown,      // the kernel could not be asked, or the peer's socket has no user any more (its
                 // process closed it, or it is gone from an address of this machine): callers treat the
                 // peer as they would one they refuse
};

struct TcpPeer {
  TcpPeerPlace place = TcpPeerPlace::kUnknown;
  uid_t owner = 0;  // the user of the peer's socket, for kThisMachine
};

// Looks the peer's end of a connected TCP socket (IPv4, or IPv6 with IPv4 peers as mapped
// addresses) up in this machine's socket table.
TcpPeer FindTcpPeer(int fd);

}  // namespace compat
