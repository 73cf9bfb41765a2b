// Host and service requests as the receiver takes them (frames in Pallow/Wire.h).
#include "PipeReceiver.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>
#include <utility>

#include "Cadwin.h"
#include "DataPace.h"
#include "PipeNet.h"
#include "compat/gbk.h"
#include "compat/paths.h"
#include "compat/sys/tcp_peer.h"

namespace {

namespace wire = pallow::wire;
using pallow::Admission;
using pallow::Room;
using pallow::pipe::NowMs;

// A connection must bring its whole header, and with a key the header's MAC, this soon after its
// challenge went out; on a line whose round trip makes TCP wait longer to send a lost challenge or
// header again, as long as two of its time-outs (DataPace.h's StallGraceMs).
constexpr std::int64_t kHeaderDeadlineMs = 1000;
// And once its header proved good, its data as long as its sender waits, while it keeps coming: two
// seconds (or two of the line's time-outs) for a lost segment to be sent again, then a second for
// each KiB that came (a line of 8 kbit/s), so that a peer dribbling bytes holds a proven
// connection's place only a little longer than one that sends nothing.
constexpr pallow::DataPace kDataPace{2000, 1024};
// However long a sender says it waits, a frame must be in within this.
constexpr std::int64_t kMaxFrameMs = 10000;
// However slow its line, a stall of a connection's bytes is never waited for longer than this.
constexpr std::int64_t kMaxStallGraceMs = 8000;
// Connections whose header proved good, served at once, in all and from one address. One more
// from an address holding as many is refused; when all are held, one from an address holding
// fewer takes the place of one of the address holding the most (Admission.h).
constexpr pallow::PlaceLimits kProvenPlaces{16, 64, true};
// Places of the connections whose header has not come or proved good yet, from one address and
// in all, apart from the proven ones: a peer without the key holds only these. A newcomer of an
// address holding its share takes the place of that address's oldest.
constexpr pallow::PlaceLimits kUnprovenPlaces{8, 32, false};
// This host's own processes on the local socket.
constexpr pallow::PlaceLimits kLocalSocketPlaces{16, 16, false};
// How long an address whose connection left without bringing its frame gives way first among
// addresses holding as many places.
constexpr std::int64_t kIdleMemoryMs = 10000;
// Past this many such addresses, those whose time is over are forgotten.
constexpr std::size_t kIdleAddressesKept = 1024;
constexpr pallow::AdmissionRules kAdmissionRules{kLocalSocketPlaces, kUnprovenPlaces, kProvenPlaces, kIdleMemoryMs,
                                                 kIdleAddressesKept};
// New TCP connections taken in one turn at most: a turn is short, so the frames that have come
// and this host's own connections wait little, and the kernel's deep queue holds the rest.
constexpr int kMaxTakenPerTurn = 128;

// The deepest listen queue the system allows, so that connections coming faster than a turn takes
// them wait in the kernel rather than being refused before this receiver sees them.
int DeepestBacklog() {
  int deepest = SOMAXCONN;
  if (std::FILE* f = std::fopen("/proc/sys/net/core/somaxconn", "r")) {
    int found = 0;
    if (std::fscanf(f, "%d", &found) == 1 && found > deepest) deepest = found;
    std::fclose(f);
  }
  return deepest;
}

// Whether fd has something to read, or its peer closed it.
bool HasWaiting(int fd) {
  pollfd p{fd, POLLIN, 0};
  return poll(&p, 1, 0) == 1;
}

// Whether what a peer sent already, unasked, begins a clear frame.
bool SentClearFrame(int fd) {
  wire::Lead lead{};
  return recv(fd, &lead, sizeof lead, MSG_PEEK | MSG_DONTWAIT) == static_cast<ssize_t>(sizeof lead) &&
         lead.magic == wire::kMagic;
}

std::size_t IdRoomPerHost() {
  const std::size_t room = pallow::pipe::Hooks().idRoomPerHost.load();
  return room > 0 ? room : pallow::pipe::kIdRoomPerHost;
}

// How many lines of a kind were not logged, said after a line that was.
std::string HeldBackText(long heldBack) {
  return heldBack > 0 ? " (" + std::to_string(heldBack) + " more like it not logged)" : std::string();
}

}  // namespace

CPipeOpt::Receiver::Receiver()
    : admission(kAdmissionRules), takenIds(IdRoomPerHost(), pallow::pipe::kRequestIdWindowMs) {}

CPipeOpt::Receiver::~Receiver() {
  if (wake[1] >= 0) {
    char c = 1;
    ssize_t ignored = write(wake[1], &c, 1);
    (void)ignored;
  }
  if (thread.joinable()) thread.join();
  for (Connection& c : connections)
    if (!c.done) close(c.fd);
  if (localFd >= 0) objectFolder->RemoveObject(localSocketName);
  for (int fd : {listenFd, localFd, wake[0], wake[1]})
    if (fd >= 0) close(fd);
}

bool CPipeOpt::Receiver::Start(bool isService, const std::string& serviceName) {
  service = isService;
  char host[24] = {};
  get_host_name(host);
  localHost = host;
  name = isService ? serviceName : localHost;
  CNetCtrl hosts;
  const NetHostInfo* self = pallow::pipe::FindByName(hosts, localHost);
  localNodeNo = self != nullptr ? self->nodeNo : -1;
  int port = isService ? pallow::pipe::ServicePort(serviceName) : pallow::pipe::RequestPort();
  sockaddr_in addr{};
  if (self == nullptr || port <= 0 || !pallow::pipe::MakeAddress(self->address, port, addr)) {
    kprintf(0, 0, 0, "Pallow: cannot receive %s requests: host %s or its port is not in the host table",
            isService ? serviceName.c_str() : "host", localHost.c_str());
    return false;
  }
  const wire::KeyState keyState = wire::LoadKey(&key);
  hasKey = keyState == wire::KeyState::kUsable;
  if (!hasKey) {
    kprintf(0, 0, 0, "Pallow: %s; only processes of this user on this machine are heard",
            wire::KeyStateText(keyState));
  }
  listenFd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  int one = 1;
  setsockopt(listenFd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
  backlog = DeepestBacklog();
  if (listenFd < 0 || bind(listenFd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
      listen(listenFd, backlog) != 0 || pipe2(wake, O_CLOEXEC) != 0) {
    kprintf(0, 0, 0, "Pallow: cannot listen on %s:%d: %s", self->address.c_str(), port, std::strerror(errno));
    return false;
  }
  if (!ListenLocally(port)) return false;
  thread = std::thread([this] { Run(); });
  return true;
}

// The local socket of this host's own processes, named for this host and port in the folder of
// named objects. This receiver holds the TCP port, so a socket of that name is one an ended
// receiver left.
bool CPipeOpt::Receiver::ListenLocally(int port) {
  std::string why;
  objectFolder = compat::ObjectFolder::Open(&why);
  localSocketName = pallow::pipe::LocalSocketName(localNodeNo, port);
  sockaddr_un address{};
  socklen_t length = 0;
  if (objectFolder == nullptr || !objectFolder->SocketAddress(localSocketName, &address, &length)) {
    kprintf(0, 0, 0, "Pallow: cannot receive this host's own requests on a local socket: %s",
            objectFolder == nullptr ? why.c_str() : std::strerror(errno));
    return false;
  }
  objectFolder->RemoveObject(localSocketName);
  int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (fd < 0 || bind(fd, reinterpret_cast<sockaddr*>(&address), length) != 0 || listen(fd, backlog) != 0) {
    kprintf(0, 0, 0, "Pallow: cannot listen on the local socket %s/%s: %s", objectFolder->Path().c_str(),
            localSocketName.c_str(), std::strerror(errno));
    if (fd >= 0) close(fd);
    return false;
  }
  localFd = fd;
  return true;
}

bool CPipeOpt::Receiver::Next(Request* request, int timeoutMs) {
  std::unique_lock<std::mutex> hold(mutex);
  if (!ready.wait_for(hold, std::chrono::milliseconds(timeoutMs > 0 ? timeoutMs : 0),
                      [&] { return !queue.empty(); }))
    return false;
  *request = std::move(queue.front());
  queue.pop_front();
  return true;
}

void CPipeOpt::Receiver::Run() {
  for (;;) {
    connections.erase(std::remove_if(connections.begin(), connections.end(), [](const Connection& c) { return c.done; }),
                      connections.end());
    std::vector<pollfd> fds{{wake[0], POLLIN, 0}, {listenFd, POLLIN, 0}, {localFd, POLLIN, 0}};
    constexpr size_t kFirstConnection = 3;
    int timeout = -1;
    const std::int64_t now = NowMs();
    for (const Connection& c : connections) {
      fds.push_back({c.fd, POLLIN, 0});
      std::int64_t left = std::max<std::int64_t>(0, c.deadlineMs - now);
      if (timeout < 0 || left < timeout) timeout = static_cast<int>(left);
    }
    if (poll(fds.data(), fds.size(), timeout) < 0 && errno != EINTR) return;
    if (fds[0].revents != 0) return;
    tableCheckedThisTurn = false;
    // Connections first, then new ones: this host's own, then those over TCP. Nothing is added to
    // connections meanwhile, so their indexes match fds.
    const size_t held = connections.size();
    for (size_t i = 0; i < held; ++i) {
      Connection& c = connections[i];
      if (!c.done && fds[i + kFirstConnection].revents != 0) ReadMore(c);
      // What came just now is read first: a frame whole by its deadline is answered.
      if (!c.done && NowMs() >= c.deadlineMs && HasWaiting(c.fd)) ReadMore(c);
      // The line may have slowed since: TCP waits longer after each time-out in a row.
      if (!c.done && NowMs() >= c.deadlineMs) Pace(c);
      if (!c.done && NowMs() >= c.deadlineMs) Expire(c);
    }
    if ((fds[2].revents & POLLIN) != 0) AcceptLocal();
    if ((fds[1].revents & POLLIN) != 0) AcceptWaiting();
  }
}

// This host's own processes: the kernel names the user of each, and only this receiver's user
// can reach the socket's folder.
void CPipeOpt::Receiver::AcceptLocal() {
  for (int taken = 0; taken < backlog; ++taken) {
    int fd = accept4(localFd, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
    if (fd < 0) {
      if (errno == EINTR || errno == ECONNABORTED) continue;
      return;
    }
    Connection c;
    c.fd = fd;
    c.id = ++connectionsTaken;
    c.viaLocalSocket = true;
    c.ip = "the local socket";
    c.host = localHost;
    c.nodeNo = localNodeNo;
    ucred peer{};
    socklen_t size = sizeof peer;
    if (getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &size) != 0 || peer.uid != geteuid()) {
      Log(Refusal::kOtherUser, "Pallow: refused a connection on the local socket: a process of user %u, not of this "
          "receiver's user %u", static_cast<unsigned>(peer.uid), static_cast<unsigned>(geteuid()));
      ++refusedPeers;
      close(fd);
      continue;
    }
    if (!MakeRoom(Room::kLocalSocket, c) || !Greet(c)) {
      close(fd);
      continue;
    }
    admission.Take(c.id, Room::kLocalSocket, c.ip);
    connections.push_back(std::move(c));
  }
}

// The connections waiting when the turn began, up to kMaxTakenPerTurn, after what the connections
// held already have sent was read, so that a peer's connections that are done with no longer count
// against it; those coming meanwhile wait for the next turn, so that a peer cannot keep a turn
// taking connections while frames already sent stay unread. Many, not one a turn: connections
// coming faster than the turns would fill the kernel's queue, and the kernel then refuses any
// sender's connection before this receiver sees it.
void CPipeOpt::Receiver::AcceptWaiting() {
  // For a listening socket the kernel tells in tcpi_unacked how many connections wait for accept.
  tcp_info queue{};
  socklen_t queueSize = sizeof queue;
  const int waiting = getsockopt(listenFd, IPPROTO_TCP, TCP_INFO, &queue, &queueSize) == 0
                          ? static_cast<int>(std::min<std::uint32_t>(queue.tcpi_unacked, kMaxTakenPerTurn))
                          : 1;
  for (int taken = 0; taken < std::max(waiting, 1); ++taken) {
    sockaddr_in peer{};
    socklen_t size = sizeof peer;
    int fd = accept4(listenFd, reinterpret_cast<sockaddr*>(&peer), &size, SOCK_CLOEXEC | SOCK_NONBLOCK);
    if (fd < 0) {
      if (errno == EINTR || errno == ECONNABORTED) continue;  // that one is gone; others may wait
      return;
    }
    Connection c;
    c.fd = fd;
    c.id = ++connectionsTaken;
    if (!Admit(c, peer)) {
      close(fd);
      continue;
    }
    connections.push_back(std::move(c));
  }
}

// The host table, looked at again once a turn: the connections of a turn all come after any change
// made before it began.
const CNetCtrl& CPipeOpt::Receiver::Table() {
  if (table && tableCheckedThisTurn) return *table;
  tableCheckedThisTurn = true;
  struct stat info {};
  const bool present = stat(compat::ResolvePath(pallow::pipe::HostFile()).c_str(), &info) == 0;
  if (!table || !present || info.st_mtim.tv_sec != tableTime.tv_sec || info.st_mtim.tv_nsec != tableTime.tv_nsec) {
    table = std::make_unique<CNetCtrl>();
    tableTime = present ? info.st_mtim : timespec{};
  }
  return *table;
}

CPipeOpt::Receiver::Connection* CPipeOpt::Receiver::Find(Admission::Id id) {
  for (Connection& c : connections)
    if (c.id == id && !c.done) return &c;
  return nullptr;
}

// A place of the room for newcomer: a free one, or the place of the connection that gives way
// (Admission.h); false when the newcomer gives way itself. What the connection giving way has sent
// is read first: one that sent its whole frame is answered and leaves the room so, and the choice
// is made again.
bool CPipeOpt::Receiver::MakeRoom(Room room, const Connection& newcomer) {
  for (;;) {
    const Admission::Choice choice = admission.Ask(room, newcomer.ip, NowMs());
    if (choice.who == Admission::Choice::Who::kFree) return true;
    if (choice.who == Admission::Choice::Who::kNewcomer) return false;
    Connection* givesWay = Find(choice.holder);
    if (givesWay == nullptr) {  // not the receiver's any more: its place is free
      admission.Leave(choice.holder, Admission::Departure::kBroughtItsPart, NowMs());
      continue;
    }
    if (HasWaiting(givesWay->fd)) {
      ReadMore(*givesWay);
      if (!admission.Holds(givesWay->id, room)) continue;
    }
    Log(Refusal::kNoRoom, "Pallow: dropped the connection from %s (%s): its %s did not come before a newer "
        "connection needed its place, and its address held the most of those places",
        givesWay->host.c_str(), givesWay->ip.c_str(), givesWay->proven ? "data" : "header");
    ++refusedMessages;
    Close(*givesWay);
    return true;
  }
}

// A peer is heard only when the host table lists its address, a place is free for it or given
// up to it, and, on this machine, when it runs as this receiver's user. It is then sent its
// challenge. The refusals that cost least come first.
bool CPipeOpt::Receiver::Admit(Connection& c, const sockaddr_in& peer) {
  char ip[INET_ADDRSTRLEN] = {};
  inet_ntop(AF_INET, &peer.sin_addr, ip, sizeof ip);
  c.ip = ip;
  const NetHostInfo* from = pallow::pipe::FindByAddress(Table(), ip);
  if (from == nullptr) {
    Log(Refusal::kUnlisted, "Pallow: refused a connection from %s: no host of the host table has that address", ip);
    ++refusedPeers;
    return false;
  }
  c.host = from->name;
  c.nodeNo = from->nodeNo;
  if (admission.Ask(Room::kUnproven, c.ip, NowMs()).who == Admission::Choice::Who::kNewcomer) {
    Log(Refusal::kNoRoom, "Pallow: refused a connection from %s (%s): every place of connections that have proved "
        "nothing yet is held, and its address holds as many of them as any", c.host.c_str(), ip);
    ++refusedPeers;
    return false;
  }
  // Any user of this machine can connect from a listed address: such a peer is known by the
  // kernel's record of its socket. One whose record is gone (its process closed it at once) might
  // be anyone's.
  const compat::TcpPeer found = compat::FindTcpPeer(c.fd);
  if (found.place == compat::TcpPeerPlace::kUnknown) {
    // A frame sent before any challenge, without the key's MAC, is told for what it lacks.
    if (hasKey && SentClearFrame(c.fd)) {
      Log(Refusal::kBadMac, "Pallow: refused a message from %s (%s): it does not carry a valid MAC of the shared key, "
          "and the user of its process on this machine cannot be named", c.host.c_str(), ip);
    } else {
      Log(Refusal::kUnnamedUser, "Pallow: refused a connection from %s (%s): it comes from this machine and the user "
          "of its process cannot be named (its socket is closed already)", c.host.c_str(), ip);
    }
    ++refusedPeers;
    return false;
  }
  const bool local = found.place == compat::TcpPeerPlace::kThisMachine;
  if (local && found.owner != geteuid()) {
    Log(Refusal::kOtherUser,
        "Pallow: refused a connection from %s (%s): a process of user %u, not of this receiver's user %u",
        c.host.c_str(), ip, static_cast<unsigned>(found.owner), static_cast<unsigned>(geteuid()));
    ++refusedPeers;
    return false;
  }
  if (!local && !hasKey) {
    Log(Refusal::kNoKey, "Pallow: refused a connection from %s (%s): a peer on another host needs the shared key, "
        "and none is set", c.host.c_str(), ip);
    ++refusedPeers;
    return false;
  }
  if (!MakeRoom(Room::kUnproven, c) || !Greet(c)) return false;
  admission.Take(c.id, Room::kUnproven, c.ip);
  return true;
}

// Sends the connection its challenge; it then holds its place until its header is due.
bool CPipeOpt::Receiver::Greet(Connection& c) {
  const wire::Challenge challenge = wire::NewChallenge(hasKey ? &key : nullptr);
  if (send(c.fd, &challenge, sizeof challenge, MSG_NOSIGNAL | MSG_DONTWAIT) != static_cast<ssize_t>(sizeof challenge))
    return false;  // gone already
  std::memcpy(c.nonce.data(), challenge.nonce, c.nonce.size());
  c.greetedMs = NowMs();
  Pace(c);
  c.bytes.reserve(wire::kSealedHeaderSize);
  return true;
}

// A connection done with, and its place given up: one that leaves without having brought its
// whole frame marks its address (Admission.h), unless its good header was refused for what it
// says or for want of room.
void CPipeOpt::Receiver::Close(Connection& c) {
  if (c.done) return;
  close(c.fd);
  c.done = true;
  const bool broughtItsPart = c.wholeFrame || (c.authentic && !c.proven);
  admission.Leave(c.id, broughtItsPart ? Admission::Departure::kBroughtItsPart : Admission::Departure::kWithoutFrame,
                  NowMs());
}

// Reads what has come; the connection is closed once it is answered or dropped.
void CPipeOpt::Receiver::ReadMore(Connection& c) {
  for (;;) {
    while (c.bytes.size() < c.want) {
      char chunk[4096];
      size_t room = std::min(sizeof chunk, c.want - c.bytes.size());
      ssize_t n = recv(c.fd, chunk, room, 0);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0 && errno == EAGAIN) {
        if (c.stage == Connection::Stage::kData) Pace(c);
        return;
      }
      if (n <= 0) {
        Log(Refusal::kCutShort, "Pallow: the message from %s (%s) was cut short", c.host.c_str(), c.ip.c_str());
        ++refusedMessages;
        Close(c);
        return;
      }
      c.bytes.append(chunk, static_cast<size_t>(n));
    }
    switch (c.stage) {
      case Connection::Stage::kLead:
        if (!TakeLead(c)) return Close(c);
        break;
      case Connection::Stage::kHeader:
        if (!TakeShape(c) || !TakeHeader(c)) return Close(c);
        break;
      case Connection::Stage::kData:
        Finish(c);
        return Close(c);
    }
  }
}

// The frame's first bytes: sealed with the key when this receiver has one, clear when it has none.
bool CPipeOpt::Receiver::TakeLead(Connection& c) {
  wire::Lead lead{};
  std::memcpy(&lead, c.bytes.data(), sizeof lead);
  if ((lead.magic != wire::kMagic && lead.magic != wire::kSealedMagic) || lead.version != wire::kVersion) {
    Refuse(c, Refusal::kBadFrame, "bad frame or another version");
    return false;
  }
  c.sealed = lead.magic == wire::kSealedMagic;
  if (hasKey && !c.sealed) {
    RefusePeer(c, Refusal::kBadMac, "it does not carry a valid MAC of the shared key");
    return false;
  }
  if (!hasKey && c.sealed) {
    Refuse(c, Refusal::kBadFrame, "it is sealed with a key, and this receiver has none");
    return false;
  }
  c.want = c.sealed ? wire::kSealedHeaderSize : sizeof(wire::Header);
  c.stage = Connection::Stage::kHeader;
  return true;
}

// The header's fields as they stand, once a sealed header is known to come from a holder of the
// key, before anything in them is trusted.
bool CPipeOpt::Receiver::TakeShape(Connection& c) {
  if (c.sealed) {
    if (!wire::OpenHeader(key, c.bytes.data(), &c.header)) {
      RefusePeer(c, Refusal::kBadMac, "it does not carry a valid MAC of the shared key");
      return false;
    }
  } else {
    std::memcpy(&c.header, c.bytes.data(), sizeof c.header);
  }
  const wire::Header& h = c.header;
  size_t bound = service ? pallow::kMaxServiceRequest : pallow::kMaxHostRequest;
  if (h.magic != wire::kMagic || h.version != wire::kVersion ||
      h.kind != (service ? wire::kKindService : wire::kKindHost) || h.length > bound) {
    Refuse(c, Refusal::kBadFrame, "bad frame, another version, wrong kind or longer than the bound");
    return false;
  }
  return true;
}

// The header authenticated: the challenge it answers, its sender at its own address and this
// receiver as its target. Only then does the connection take a proven connection's place and
// wait for the time the sender gives.
bool CPipeOpt::Receiver::TakeHeader(Connection& c) {
  const wire::Header& h = c.header;
  if (std::memcmp(h.nonce, c.nonce.data(), c.nonce.size()) != 0) {
    Refuse(c, Refusal::kReplayed, "it answers another connection's challenge (a recorded frame played again)");
    return false;
  }
  c.authentic = true;
  const std::string sender = pallow::pipe::FieldText(h.source, sizeof h.source);
  const NetHostInfo* from = pallow::pipe::FindByName(Table(), sender);
  if (from == nullptr || (c.viaLocalSocket ? from->name != localHost : from->address != c.ip)) {
    Log(Refusal::kWrongSender, "Pallow: refused a message from %s (%s): it names \"%s\" as its sender, a host of %s",
        c.host.c_str(), c.ip.c_str(), sender.c_str(),
        from == nullptr ? "no address in the host table" : c.viaLocalSocket ? "another machine" : from->address.c_str());
    ++refusedPeers;
    Answer(c, 0);
    return false;
  }
  const std::string target = pallow::pipe::FieldText(h.target, sizeof h.target);
  if (target != name) {
    Log(Refusal::kWrongTarget, "Pallow: refused a message from %s for %s: this receiver serves %s", c.host.c_str(),
        target.c_str(), name.c_str());
    ++refusedMessages;
    Answer(c, 0);
    return false;
  }
  // This host's own connections keep the places of the local socket.
  if (!c.viaLocalSocket && !MakeRoom(Room::kProven, c)) {
    Log(Refusal::kNoRoom, "Pallow: refused a message from %s (%s): its address holds %zu connections whose header "
        "proved good, or as many as any while all %zu places are held", c.host.c_str(), c.ip.c_str(),
        kProvenPlaces.perAddress, kProvenPlaces.inAll);
    ++refusedPeers;
    Answer(c, 0);
    return false;
  }
  admission.Take(c.id, c.viaLocalSocket ? Room::kLocalSocket : Room::kProven, c.ip);
  c.proven = true;
  c.host = from->name;
  c.nodeNo = from->nodeNo;
  c.stage = Connection::Stage::kData;
  c.dataFrom = c.bytes.size();
  c.want = c.bytes.size() + h.length + (c.sealed ? wire::kSealedDataExtra : 0);
  // The frame must be whole while its sender still surely waits for the answer: it counted its
  // wait once the challenge had come, after the challenge went out.
  const std::int64_t wait = std::min<std::int64_t>(h.waitMs, kMaxFrameMs);
  c.latestTakeMs = c.greetedMs + wait - std::max<std::int64_t>(wait / 10, 50);
  c.headerAtMs = NowMs();
  Pace(c);
  return true;
}

// A connection's deadline: its header's after the challenge, and once the header proved good, as
// its data comes (DataPace.h); a frame that comes late is still answered within its header's time.
// Each allows for a stall of the length TCP makes on this connection's line when a segment is lost.
void CPipeOpt::Receiver::Pace(Connection& c) {
  const pallow::LineTimes line = pallow::ReadLineTimes(c.fd);
  const std::int64_t headerDue = c.greetedMs + pallow::StallGraceMs(kHeaderDeadlineMs, line, kMaxStallGraceMs);
  if (c.stage != Connection::Stage::kData) {
    c.deadlineMs = headerDue;
    return;
  }
  pallow::DataPace pace = kDataPace;
  pace.graceMs = pallow::StallGraceMs(kDataPace.graceMs, line, kMaxStallGraceMs);
  c.deadlineMs = std::max(headerDue, pallow::DataDueMs(c.headerAtMs, c.bytes.size() - c.dataFrom, c.latestTakeMs, pace));
}

void CPipeOpt::Receiver::Expire(Connection& c) {
  if (c.stage == Connection::Stage::kData) {
    Log(Refusal::kLate, "Pallow: dropped the connection from %s (%s): its data stopped coming or came slower than "
        "%lld bytes a second, or its sender no longer waits", c.host.c_str(), c.ip.c_str(),
        static_cast<long long>(kDataPace.leastBytesPerSecond));
  } else {
    Log(Refusal::kLate, "Pallow: dropped the connection from %s (%s): the header did not come in time",
        c.host.c_str(), c.ip.c_str());
  }
  ++refusedMessages;
  Close(c);
}

// The answer byte; with the key, its MAC for a sender whose header proved good (zeros for any
// other, which believes no answer then).
void CPipeOpt::Receiver::Answer(Connection& c, std::uint8_t answer) {
  std::uint8_t bytes[wire::kKeyedAnswerSize] = {answer};
  size_t size = 1;
  if (hasKey) {
    if (c.authentic) {
      const wire::Mac mac = wire::AnswerMac(key, c.nonce.data(), c.header.senderNonce, answer);
      std::memcpy(bytes + 1, mac.data(), mac.size());
    }
    size = sizeof bytes;
  }
  ssize_t ignored = send(c.fd, bytes, size, MSG_NOSIGNAL | MSG_DONTWAIT);
  (void)ignored;
}

void CPipeOpt::Receiver::Refuse(Connection& c, Refusal kind, const char* why) {
  Log(kind, "Pallow: refused a message from %s (%s): %s", c.host.c_str(), c.ip.c_str(), why);
  ++refusedMessages;
  Answer(c, 0);
}

void CPipeOpt::Receiver::RefusePeer(Connection& c, Refusal kind, const char* why) {
  Log(kind, "Pallow: refused a message from %s (%s): %s", c.host.c_str(), c.ip.c_str(), why);
  ++refusedPeers;
  Answer(c, 0);
}

void CPipeOpt::Receiver::Log(Refusal kind, const char* format, ...) {
  long heldBack = 0;
  if (!logLines[static_cast<int>(kind)].Pass(NowMs(), &heldBack)) return;
  char line[1024];
  va_list args;
  va_start(args, format);
  std::vsnprintf(line, sizeof line, format, args);
  va_end(args);
  kprintf(0, 0, 0, "%s%s", line, HeldBackText(heldBack).c_str());
}

void CPipeOpt::Receiver::Finish(Connection& c) {
  c.wholeFrame = true;
  const wire::Header& h = c.header;
  const size_t dataAt = c.sealed ? wire::kSealedHeaderSize : sizeof h;
  std::string data;
  if (c.sealed) {
    wire::SealedPrefix prefix{};
    std::memcpy(&prefix, c.bytes.data(), sizeof prefix);
    if (!wire::OpenData(key, prefix, c.bytes.data() + dataAt, h.length, &data)) {
      RefusePeer(c, Refusal::kBadMac, "it does not carry a valid MAC of the shared key");
      return;
    }
  } else {
    data.assign(c.bytes.data() + dataAt, h.length);
  }
  const std::int64_t now = NowMs();
  if (now >= c.latestTakeMs) {
    Refuse(c, Refusal::kLate, "it came whole only after its sender stopped waiting");
    return;
  }
  const std::uint64_t requestId = h.requestId;  // out of the packed header
  switch (takenIds.Find(c.host, requestId, now)) {
    case pallow::TakenIds::Seen::kTaken:
      Log(Refusal::kRepeated, "Pallow: request %016llx from %s came again; it was taken before and is not taken twice",
          static_cast<unsigned long long>(requestId), c.host.c_str());
      Answer(c, 1);
      return;
    case pallow::TakenIds::Seen::kRefused:
      Refuse(c, Refusal::kRepeated, "its request came again; it was refused before");
      return;
    case pallow::TakenIds::Seen::kNew:
      break;
  }
  if (!takenIds.HasRoom(c.host, now)) {
    Refuse(c, Refusal::kNoIdRoom,
           "too many of its host's requests of the last minutes are kept to tell their retries; its new ones wait "
           "for room");
    return;
  }
  Request r;
  r.data = std::move(data);
  gbk::CopyToField(r.source.HostName, sizeof r.source.HostName, c.host);
  r.source.NodeNo = c.nodeNo;
  gbk::CopyToField(r.source.User, sizeof r.source.User, pallow::pipe::FieldText(h.user, sizeof h.user));
  gbk::CopyToField(r.target.HostName, sizeof r.target.HostName, localHost);
  r.target.NodeNo = localNodeNo;
  if (service) gbk::CopyToField(r.target.Service, sizeof r.target.Service, name);
  std::uint8_t answer = 0;
  {
    std::lock_guard<std::mutex> hold(mutex);
    if (queue.size() >= pallow::kMaxWaitingRequests) {
      std::uint64_t n = ++dropped;
      Log(Refusal::kQueueFull, "Pallow: dropped a request from %s: %zu requests wait already (%llu dropped so far)",
          c.host.c_str(), queue.size(), static_cast<unsigned long long>(n));
    } else {
      queue.push_back(std::move(r));
      answer = 1;
    }
  }
  takenIds.Remember(c.host, requestId, answer == 1, now);
  if (answer == 1) ready.notify_all();
  Answer(c, answer);
}
