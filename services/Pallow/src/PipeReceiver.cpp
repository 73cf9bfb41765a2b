// Host and service requests as the receiver takes them (frames in Pallow/Wire.h).
#include "PipeReceiver.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>
#include <unordered_map>
#include <utility>

#include "Cadwin.h"
#include "PipeNet.h"
#include "compat/gbk.h"
#include "compat/paths.h"
#include "compat/sys/tcp_peer.h"

namespace {

namespace wire = pallow::wire;
using pallow::pipe::NowMs;

// A connection must bring its whole header, and with a key the header's MAC, this soon after its
// challenge went out.
constexpr std::int64_t kHeaderDeadlineMs = 1000;
// However long a sender says it waits, a frame must be in within this.
constexpr std::int64_t kMaxFrameMs = 10000;
// Connections whose header proved good, served at once, in all and from one address.
constexpr std::size_t kMaxProven = 64;
constexpr std::size_t kMaxProvenPerAddress = 16;
// Places of the connections whose header has not come or proved good yet, in all and from one
// address, apart from the proven ones: a peer without the key holds only these. When they are
// full, a connection of the address holding the most of them gives its place to a new one (see
// MakeUnprovenRoom).
constexpr std::size_t kMaxUnproven = 32;
constexpr std::size_t kMaxUnprovenPerAddress = 8;
// Connections the kernel holds for this receiver until it takes them; each turn takes all there
// are when it starts.
constexpr int kListenBacklog = 64;

std::size_t IdRoomPerHost() {
  const std::size_t room = pallow::pipe::Hooks().idRoomPerHost.load();
  return room > 0 ? room : pallow::pipe::kIdRoomPerHost;
}

// How many lines of a kind were not logged, said after a line that was.
std::string HeldBackText(long heldBack) {
  return heldBack > 0 ? " (" + std::to_string(heldBack) + " more like it not logged)" : std::string();
}

}  // namespace

CPipeOpt::Receiver::Receiver() : takenIds(IdRoomPerHost(), pallow::pipe::kRequestIdWindowMs) {}

CPipeOpt::Receiver::~Receiver() {
  if (wake[1] >= 0) {
    char c = 1;
    ssize_t ignored = write(wake[1], &c, 1);
    (void)ignored;
  }
  if (thread.joinable()) thread.join();
  for (Connection& c : connections) close(c.fd);
  for (int fd : {listenFd, wake[0], wake[1]})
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
  if (listenFd < 0 || bind(listenFd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
      listen(listenFd, kListenBacklog) != 0 || pipe2(wake, O_CLOEXEC) != 0) {
    kprintf(0, 0, 0, "Pallow: cannot listen on %s:%d: %s", self->address.c_str(), port, std::strerror(errno));
    return false;
  }
  thread = std::thread([this] { Run(); });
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
    std::vector<pollfd> fds{{wake[0], POLLIN, 0}, {listenFd, POLLIN, 0}};
    int timeout = -1;
    const std::int64_t now = NowMs();
    for (const Connection& c : connections) {
      fds.push_back({c.fd, POLLIN, 0});
      std::int64_t left = std::max<std::int64_t>(0, c.deadlineMs - now);
      if (timeout < 0 || left < timeout) timeout = static_cast<int>(left);
    }
    if (poll(fds.data(), fds.size(), timeout) < 0 && errno != EINTR) return;
    if (fds[0].revents != 0) return;
    // Connections first (their indexes match fds from 2 on), then new ones.
    std::vector<bool> finished(connections.size(), false);
    for (size_t i = 0; i < connections.size(); ++i) {
      if (fds[i + 2].revents != 0) finished[i] = ReadMore(connections[i]);
      if (!finished[i] && NowMs() >= connections[i].deadlineMs) {
        Expire(connections[i]);
        finished[i] = true;
      }
    }
    size_t kept = 0;
    for (size_t i = 0; i < connections.size(); ++i) {
      if (finished[i]) {
        close(connections[i].fd);
      } else {
        if (kept != i) connections[kept] = std::move(connections[i]);
        ++kept;
      }
    }
    connections.resize(kept);
    if ((fds[1].revents & POLLIN) != 0) AcceptWaiting();
  }
}

// Every connection waiting when the turn began, after what the connections held already have
// sent was read, so that a peer's connections that are done with no longer count against it; those
// coming meanwhile wait for the next turn, so that a peer cannot keep a turn taking connections
// while frames already sent stay unread. All of them, not one a turn: connections coming faster
// than the turns would fill the kernel's queue, and the kernel then refuses any sender's connection
// before this receiver sees it.
void CPipeOpt::Receiver::AcceptWaiting() {
  // For a listening socket the kernel tells in tcpi_unacked how many connections wait for accept.
  tcp_info queue{};
  socklen_t queueSize = sizeof queue;
  const int waiting = getsockopt(listenFd, IPPROTO_TCP, TCP_INFO, &queue, &queueSize) == 0
                          ? static_cast<int>(std::min<std::uint32_t>(queue.tcpi_unacked, kListenBacklog))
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
    if (!Admit(c, peer)) {
      close(fd);
      continue;
    }
    connections.push_back(std::move(c));
  }
}

const CNetCtrl& CPipeOpt::Receiver::Table() {
  struct stat info {};
  const bool present = stat(compat::ResolvePath(pallow::pipe::HostFile()).c_str(), &info) == 0;
  if (!table || !present || info.st_mtim.tv_sec != tableTime.tv_sec || info.st_mtim.tv_nsec != tableTime.tv_nsec) {
    table = std::make_unique<CNetCtrl>();
    tableTime = present ? info.st_mtim : timespec{};
  }
  return *table;
}

size_t CPipeOpt::Receiver::ProvenFrom(const std::string& ip) const {
  return static_cast<size_t>(std::count_if(connections.begin(), connections.end(),
                                           [&](const Connection& c) { return c.proven && c.ip == ip; }));
}

// A place for one more connection that has proved nothing yet, from ip: a free one, or that of
// the oldest such connection of ip when ip's own places are full, or else, when all places are
// full, that of the oldest such connection of the address that holds the most of them (ip counted
// with its new one). A flood of connections from some addresses thus costs only their own places,
// never the place of an address with fewer connections waiting, such as a sender's, whose
// connection, just greeted, proves itself at once.
void CPipeOpt::Receiver::MakeUnprovenRoom(const std::string& ip) {
  std::unordered_map<std::string, size_t> waiting;  // unproven connections by address
  size_t all = 0;
  for (const Connection& c : connections) {
    if (c.proven) continue;
    ++waiting[c.ip];
    ++all;
  }
  const bool ipFull = waiting[ip] >= kMaxUnprovenPerAddress;
  if (!ipFull && all < kMaxUnproven) return;
  ++waiting[ip];
  auto givesWay = connections.end();
  for (auto it = connections.begin(); it != connections.end(); ++it) {
    if (it->proven || (ipFull && it->ip != ip)) continue;
    if (givesWay == connections.end() || waiting[it->ip] > waiting[givesWay->ip] ||
        (waiting[it->ip] == waiting[givesWay->ip] && it->greetedMs < givesWay->greetedMs))
      givesWay = it;
  }
  if (givesWay == connections.end()) return;
  Log(Refusal::kNoRoom, "Pallow: dropped the connection from %s (%s): its header did not come before a newer "
      "connection needed its place, and its address held the most connections that had proved nothing yet",
      givesWay->host.c_str(), givesWay->ip.c_str());
  ++refusedMessages;
  close(givesWay->fd);
  connections.erase(givesWay);
}

// A peer is heard only when the host table lists its address and, on this machine, when it
// runs as this receiver's user. It is then sent its challenge.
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
  // A peer whose socket this machine cannot tell the user of counts as one on another host: it
  // needs the key.
  const compat::TcpPeer found = compat::FindTcpPeer(c.fd);
  c.local = found.place == compat::TcpPeerPlace::kThisMachine;
  const uid_t owner = found.owner;
  if (c.local && owner != geteuid()) {
    Log(Refusal::kOtherUser,
        "Pallow: refused a connection from %s (%s): a process of user %u, not of this receiver's user %u",
        from->name.c_str(), ip, static_cast<unsigned>(owner), static_cast<unsigned>(geteuid()));
    ++refusedPeers;
    return false;
  }
  if (!c.local && !hasKey) {
    Log(Refusal::kNoKey, "Pallow: refused a connection from %s (%s): a peer on another host needs the shared key, "
        "and none is set", from->name.c_str(), ip);
    ++refusedPeers;
    return false;
  }
  MakeUnprovenRoom(c.ip);
  const wire::Challenge challenge = wire::NewChallenge(hasKey ? &key : nullptr);
  if (send(c.fd, &challenge, sizeof challenge, MSG_NOSIGNAL | MSG_DONTWAIT) != static_cast<ssize_t>(sizeof challenge))
    return false;  // gone already
  std::memcpy(c.nonce.data(), challenge.nonce, c.nonce.size());
  c.host = from->name;
  c.nodeNo = from->nodeNo;
  c.greetedMs = NowMs();
  c.deadlineMs = c.greetedMs + kHeaderDeadlineMs;
  c.bytes.reserve(wire::kSealedHeaderSize);
  return true;
}

// Reads what has come; true when the connection is done with (answered or dropped).
bool CPipeOpt::Receiver::ReadMore(Connection& c) {
  for (;;) {
    while (c.bytes.size() < c.want) {
      char chunk[4096];
      size_t room = std::min(sizeof chunk, c.want - c.bytes.size());
      ssize_t n = recv(c.fd, chunk, room, 0);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0 && errno == EAGAIN) return false;
      if (n <= 0) {
        Log(Refusal::kCutShort, "Pallow: the message from %s (%s) was cut short", c.host.c_str(), c.ip.c_str());
        ++refusedMessages;
        return true;
      }
      c.bytes.append(chunk, static_cast<size_t>(n));
    }
    switch (c.stage) {
      case Connection::Stage::kLead:
        if (!TakeLead(c)) return true;
        break;
      case Connection::Stage::kHeader:
        if (!TakeShape(c) || !TakeHeader(c)) return true;
        break;
      case Connection::Stage::kData:
        Finish(c);
        return true;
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
  if (from == nullptr || from->address != c.ip) {
    Log(Refusal::kWrongSender, "Pallow: refused a message from %s (%s): it names \"%s\" as its sender, a host of %s",
        c.host.c_str(), c.ip.c_str(), sender.c_str(),
        from == nullptr ? "no address in the host table" : from->address.c_str());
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
  size_t proven = 0;
  for (const Connection& other : connections) proven += other.proven ? 1 : 0;
  const size_t provenFromIp = ProvenFrom(c.ip);
  if (provenFromIp >= kMaxProvenPerAddress || proven >= kMaxProven) {
    Log(Refusal::kNoRoom, "Pallow: refused a message from %s (%s): %zu connections of its address, or %zu in all, "
        "are served already", c.host.c_str(), c.ip.c_str(), kMaxProvenPerAddress, kMaxProven);
    ++refusedPeers;
    Answer(c, 0);
    return false;
  }
  c.proven = true;
  c.host = from->name;
  c.nodeNo = from->nodeNo;
  c.stage = Connection::Stage::kData;
  c.want = c.bytes.size() + h.length + (c.sealed ? wire::kSealedDataExtra : 0);
  // The frame must be whole while its sender still surely waits for the answer: it counted its
  // wait once the challenge had come, after the challenge went out.
  const std::int64_t wait = std::min<std::int64_t>(h.waitMs, kMaxFrameMs);
  c.latestTakeMs = c.greetedMs + wait - std::max<std::int64_t>(wait / 10, 50);
  c.deadlineMs = std::max(c.deadlineMs, c.latestTakeMs);
  return true;
}

void CPipeOpt::Receiver::Expire(Connection& c) {
  Log(Refusal::kLate, "Pallow: dropped the connection from %s (%s): %s did not come in time", c.host.c_str(),
      c.ip.c_str(), c.stage == Connection::Stage::kData ? "the message" : "the header");
  ++refusedMessages;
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
