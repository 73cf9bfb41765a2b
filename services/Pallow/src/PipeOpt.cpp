// Host and service requests over TCP (frames in Pallow/Wire.h). The receiver serves every
// connection at once from one thread: a peer that sends nothing or sends slowly only holds its
// own connection, until its deadline. Peers are authenticated before their frames are read:
// the source label comes from the host table entry of the peer's address, never from what the
// sender claims.
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <memory>
#include <mutex>
#include <set>
#include <thread>
#include <utility>
#include <vector>

#include "Cadwin.h"
#include "Pallow.h"
#include "Pallow/PipeOpt.h"
#include "Pallow/Wire.h"
#include "compat/gbk.h"
#include "compat/paths.h"
#include "compat/profile.h"
#include "compat/sys/tcp_peer.h"

namespace {

namespace wire = pallow::wire;

// A connection must bring its whole header this soon after it was accepted.
constexpr std::int64_t kHeaderDeadlineMs = 1000;
// However long a sender says it waits, a frame must be in within this.
constexpr std::int64_t kMaxFrameMs = 10000;
// Connections served at once; more wait in the listen queue.
constexpr std::size_t kMaxConnections = 64;
// Request ids remembered per receiver, so that a retry of a taken request is not taken again.
constexpr std::size_t kRememberedIds = 4096;
// A sender whose answer did not come because the connection broke tries again this often.
constexpr int kSendAttempts = 3;

std::int64_t NowMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

std::string HostFile() { return compat::KvPath("cfg\\nethost.ini"); }

int RequestPort() {
  return static_cast<int>(
      GetPrivateProfileInt("全局定义", "请求端口", pallow::kDefaultRequestPort, HostFile().c_str()));
}

int ServicePort(const std::string& service) {
  return static_cast<int>(GetPrivateProfileInt("服务端口", service.c_str(), 0, HostFile().c_str()));
}

const NetHostInfo* FindByName(const CNetCtrl& table, const std::string& name) {
  for (const NetHostInfo& h : table.Hosts())
    if (h.name == name) return &h;
  return nullptr;
}

const NetHostInfo* FindByAddress(const CNetCtrl& table, const std::string& address) {
  for (const NetHostInfo& h : table.Hosts())
    if (h.address == address) return &h;
  return nullptr;
}

const NetHostInfo* FindByRole(const CNetCtrl& table, const std::string& role) {
  for (const NetHostInfo& h : table.Hosts())
    for (const std::string& r : h.roles)
      if (r == role) return &h;
  return nullptr;
}

bool MakeAddress(const std::string& ip, int port, sockaddr_in& out) {
  std::memset(&out, 0, sizeof out);
  out.sin_family = AF_INET;
  out.sin_port = htons(static_cast<std::uint16_t>(port));
  return port >= 0 && port <= 65535 && inet_pton(AF_INET, ip.c_str(), &out.sin_addr) == 1;
}

// Waits for fd to become ready for events within the time left until deadline.
bool WaitReady(int fd, short events, std::chrono::steady_clock::time_point deadline) {
  for (;;) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return false;
    pollfd p{fd, events, 0};
    int n = poll(&p, 1, static_cast<int>(left.count()));
    if (n > 0) return true;
    if (n < 0 && errno != EINTR) return false;
  }
}

bool SendAll(int fd, const void* data, size_t size, std::chrono::steady_clock::time_point deadline) {
  const char* p = static_cast<const char*>(data);
  while (size > 0) {
    if (!WaitReady(fd, POLLOUT, deadline)) return false;
    ssize_t n = send(fd, p, size, MSG_NOSIGNAL);
    if (n < 0 && (errno == EAGAIN || errno == EINTR)) continue;
    if (n <= 0) return false;
    p += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

enum class Answer { kTaken, kRefused, kBroken, kTimedOut };

// The receiver's answer byte. An answer already waiting when the deadline passes still counts.
Answer ReadAnswer(int fd, std::chrono::steady_clock::time_point deadline) {
  for (;;) {
    bool ready = WaitReady(fd, POLLIN, deadline);
    std::uint8_t answer = 0;
    ssize_t n = recv(fd, &answer, 1, MSG_DONTWAIT);
    if (n == 1) return answer == 1 ? Answer::kTaken : Answer::kRefused;
    if (n == 0) return Answer::kBroken;
    if (errno != EAGAIN && errno != EINTR) return Answer::kBroken;
    if (!ready) return Answer::kTimedOut;
  }
}

std::string FieldText(const char* field, size_t size) {
  const void* end = std::memchr(field, 0, size);
  return std::string(field, end ? static_cast<const char*>(end) - field : size);
}

}  // namespace

struct CPipeOpt::Receiver {
  struct Request {
    PIPE_LABLE source{};
    PIPE_LABLE target{};
    std::string data;
  };

  // One peer's connection while its frame comes in.
  struct Connection {
    int fd = -1;
    std::string ip;
    std::string host;
    int nodeNo = -1;
    bool local = false;
    std::int64_t acceptedMs = 0;
    std::int64_t deadlineMs = 0;
    std::int64_t latestTakeMs = 0;  // taken only when whole before this
    bool haveHeader = false;
    wire::Header header{};
    std::string bytes;  // header, then data and MAC
    size_t want = sizeof(wire::Header);
  };

  bool service = false;
  std::string name;  // the local host, or the service
  std::string localHost;
  int localNodeNo = -1;
  int listenFd = -1;
  int wake[2] = {-1, -1};
  bool hasKey = false;
  wire::Key key{};
  std::thread thread;
  std::mutex mutex;
  std::condition_variable ready;
  std::deque<Request> queue;
  std::vector<Connection> connections;  // the receiver thread's own
  // The host table, read again when its file changes.
  std::unique_ptr<CNetCtrl> table;
  struct timespec tableTime {};
  std::deque<std::pair<std::string, std::uint64_t>> takenOrder;
  std::set<std::pair<std::string, std::uint64_t>> taken;
  std::atomic<std::uint64_t> refusedPeers{0}, refusedMessages{0}, dropped{0};

  ~Receiver() {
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

  bool Start(bool isService, const std::string& serviceName) {
    service = isService;
    char host[24] = {};
    get_host_name(host);
    localHost = host;
    name = isService ? serviceName : localHost;
    CNetCtrl table;
    const NetHostInfo* self = FindByName(table, localHost);
    localNodeNo = self != nullptr ? self->nodeNo : -1;
    int port = isService ? ServicePort(serviceName) : RequestPort();
    sockaddr_in addr{};
    if (self == nullptr || port <= 0 || !MakeAddress(self->address, port, addr)) {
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
        listen(listenFd, 64) != 0 || pipe2(wake, O_CLOEXEC) != 0) {
      kprintf(0, 0, 0, "Pallow: cannot listen on %s:%d: %s", self->address.c_str(), port, std::strerror(errno));
      return false;
    }
    thread = std::thread([this] { Run(); });
    return true;
  }

  void Run() {
    for (;;) {
      std::vector<pollfd> fds{{wake[0], POLLIN, 0}, {listenFd, POLLIN, 0}};
      if (connections.size() >= kMaxConnections) fds[1].events = 0;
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
      if ((fds[1].revents & POLLIN) != 0) AcceptAll();
    }
  }

  void AcceptAll() {
    while (connections.size() < kMaxConnections) {
      sockaddr_in peer{};
      socklen_t size = sizeof peer;
      int fd = accept4(listenFd, reinterpret_cast<sockaddr*>(&peer), &size, SOCK_CLOEXEC | SOCK_NONBLOCK);
      if (fd < 0) return;
      Connection c;
      c.fd = fd;
      if (!Admit(c, peer)) {
        close(fd);
        continue;
      }
      connections.push_back(std::move(c));
    }
  }

  const CNetCtrl& Table() {
    struct stat info {};
    const bool present = stat(compat::ResolvePath(HostFile()).c_str(), &info) == 0;
    if (!table || !present || info.st_mtim.tv_sec != tableTime.tv_sec || info.st_mtim.tv_nsec != tableTime.tv_nsec) {
      table = std::make_unique<CNetCtrl>();
      tableTime = present ? info.st_mtim : timespec{};
    }
    return *table;
  }

  // A peer is heard only when the host table lists its address and, on this machine, when it
  // runs as this receiver's user.
  bool Admit(Connection& c, const sockaddr_in& peer) {
    char ip[INET_ADDRSTRLEN] = {};
    inet_ntop(AF_INET, &peer.sin_addr, ip, sizeof ip);
    c.ip = ip;
    const NetHostInfo* from = FindByAddress(Table(), ip);
    if (from == nullptr) {
      kprintf(0, 0, 0, "Pallow: refused a connection from %s: no host of the host table has that address", ip);
      ++refusedPeers;
      return false;
    }
    // A peer whose socket this machine cannot tell the user of counts as one on another host: it
    // needs the key.
    const compat::TcpPeer found = compat::FindTcpPeer(c.fd);
    c.local = found.place == compat::TcpPeerPlace::kThisMachine;
    const uid_t owner = found.owner;
    if (c.local && owner != geteuid()) {
      kprintf(0, 0, 0, "Pallow: refused a connection from %s (%s): a process of user %u, not of this receiver's user %u",
              from->name.c_str(), ip, static_cast<unsigned>(owner), static_cast<unsigned>(geteuid()));
      ++refusedPeers;
      return false;
    }
    if (!c.local && !hasKey) {
      kprintf(0, 0, 0, "Pallow: refused a connection from %s (%s): a peer on another host needs the shared key, "
              "and none is set", from->name.c_str(), ip);
      ++refusedPeers;
      return false;
    }
    c.host = from->name;
    c.nodeNo = from->nodeNo;
    c.acceptedMs = NowMs();
    c.deadlineMs = c.acceptedMs + kHeaderDeadlineMs;
    c.bytes.reserve(sizeof(wire::Header));
    return true;
  }

  // Reads what has come; true when the connection is done with (answered or dropped).
  bool ReadMore(Connection& c) {
    while (c.bytes.size() < c.want) {
      char chunk[4096];
      size_t room = std::min(sizeof chunk, c.want - c.bytes.size());
      ssize_t n = recv(c.fd, chunk, room, 0);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0 && errno == EAGAIN) return false;
      if (n <= 0) {
        kprintf(0, 0, 0, "Pallow: the message from %s (%s) was cut short", c.host.c_str(), c.ip.c_str());
        ++refusedMessages;
        return true;
      }
      c.bytes.append(chunk, static_cast<size_t>(n));
      if (!c.haveHeader && c.bytes.size() == sizeof(wire::Header) && !TakeHeader(c)) return true;
    }
    Finish(c);
    return true;
  }

  bool TakeHeader(Connection& c) {
    std::memcpy(&c.header, c.bytes.data(), sizeof c.header);
    c.haveHeader = true;
    const wire::Header& h = c.header;
    size_t bound = service ? pallow::kMaxServiceRequest : pallow::kMaxHostRequest;
    if (h.magic != wire::kMagic || h.version != wire::kVersion ||
        h.kind != (service ? wire::kKindService : wire::kKindHost) || h.length > bound) {
      Refuse(c, "bad frame, wrong kind or longer than the bound");
      return false;
    }
    c.want = sizeof h + h.length + ((h.flags & wire::kFlagMac) != 0 ? wire::kMacSize : 0);
    // The frame must be whole while its sender still surely waits for the answer.
    const std::int64_t wait = std::min<std::int64_t>(h.waitMs, kMaxFrameMs);
    c.latestTakeMs = c.acceptedMs + wait - std::max<std::int64_t>(wait / 10, 50);
    c.deadlineMs = std::max(c.deadlineMs, c.latestTakeMs);
    return true;
  }

  void Expire(Connection& c) {
    kprintf(0, 0, 0, "Pallow: dropped the connection from %s (%s): %s did not come in time", c.host.c_str(),
            c.ip.c_str(), c.haveHeader ? "the message" : "the header");
    ++refusedMessages;
  }

  void Answer(Connection& c, std::uint8_t answer) {
    ssize_t ignored = send(c.fd, &answer, 1, MSG_NOSIGNAL | MSG_DONTWAIT);
    (void)ignored;
  }

  void Refuse(Connection& c, const char* why) {
    kprintf(0, 0, 0, "Pallow: refused a message from %s (%s): %s", c.host.c_str(), c.ip.c_str(), why);
    ++refusedMessages;
    Answer(c, 0);
  }

  void Finish(Connection& c) {
    const wire::Header& h = c.header;
    const char* data = c.bytes.data() + sizeof h;
    if (hasKey && ((h.flags & wire::kFlagMac) == 0 ||
                   !wire::CheckMac(key, h, data, h.length, reinterpret_cast<const std::uint8_t*>(data + h.length)))) {
      kprintf(0, 0, 0, "Pallow: refused a message from %s (%s): it does not carry a valid MAC of the shared key",
              c.host.c_str(), c.ip.c_str());
      ++refusedPeers;
      Answer(c, 0);
      return;
    }
    const std::int64_t skew = wire::WallMs() - h.sentAtMs;
    if (skew > wire::kMaxClockSkewMs || skew < -wire::kMaxClockSkewMs) {
      Refuse(c, "its sending time is too far from this host's clock");
      return;
    }
    if (NowMs() >= c.latestTakeMs) {
      Refuse(c, "it came whole only after its sender stopped waiting");
      return;
    }
    std::string target = FieldText(h.target, sizeof h.target);
    if (target != name) {
      kprintf(0, 0, 0, "Pallow: refused a message from %s for %s: this receiver serves %s", c.host.c_str(),
              target.c_str(), name.c_str());
      ++refusedMessages;
      Answer(c, 0);
      return;
    }
    const std::uint64_t requestId = h.requestId;  // out of the packed header
    const std::pair<std::string, std::uint64_t> id(c.host, requestId);
    if (taken.count(id) != 0) {
      kprintf(0, 0, 0, "Pallow: request %016llx from %s came again; it was taken before and is not taken twice",
              static_cast<unsigned long long>(requestId), c.host.c_str());
      Answer(c, 1);
      return;
    }
    Request r;
    r.data.assign(data, h.length);
    gbk::CopyToField(r.source.HostName, sizeof r.source.HostName, c.host);
    r.source.NodeNo = c.nodeNo;
    gbk::CopyToField(r.source.User, sizeof r.source.User, FieldText(h.user, sizeof h.user));
    gbk::CopyToField(r.target.HostName, sizeof r.target.HostName, localHost);
    r.target.NodeNo = localNodeNo;
    if (service) gbk::CopyToField(r.target.Service, sizeof r.target.Service, name);
    std::uint8_t answer = 0;
    {
      std::lock_guard<std::mutex> hold(mutex);
      if (queue.size() >= pallow::kMaxWaitingRequests) {
        std::uint64_t n = ++dropped;
        kprintf(0, 0, 0, "Pallow: dropped a request from %s: %zu requests wait already (%llu dropped so far)",
                c.host.c_str(), queue.size(), static_cast<unsigned long long>(n));
      } else {
        queue.push_back(std::move(r));
        answer = 1;
      }
    }
    if (answer == 1) {
      taken.insert(id);
      takenOrder.push_back(id);
      if (takenOrder.size() > kRememberedIds) {
        taken.erase(takenOrder.front());
        takenOrder.pop_front();
      }
      ready.notify_all();
    }
    Answer(c, answer);
  }
};

CPipeOpt::CPipeOpt() = default;
CPipeOpt::~CPipeOpt() = default;

void CPipeOpt::SetSrvType(const char* name) { service_ = name ? name : ""; }

int CPipeOpt::Send(int kind, const char* localHost, const char* user, const void* data, int length,
                   const char* targetHost, const char* targetName, int port, int timeoutMs, bool awaitAnswer) {
  CNetCtrl table;
  const NetHostInfo* self = FindByName(table, localHost ? localHost : "");
  const NetHostInfo* to = FindByName(table, targetHost ? targetHost : "");
  if (self == nullptr || to == nullptr) {
    kprintf(0, 0, 0, "Pallow: request from %s to %s not sent: host not in the host table",
            localHost ? localHost : "", targetHost ? targetHost : "");
    return 0;
  }
  sockaddr_in from{}, addr{};
  if (port <= 0 || !MakeAddress(self->address, 0, from) || !MakeAddress(to->address, port, addr)) {
    kprintf(0, 0, 0, "Pallow: request to %s not sent: no usable address or port", to->name.c_str());
    return 0;
  }
  wire::Key key{};
  const wire::KeyState keyState = wire::LoadKey(&key);
  if (keyState == wire::KeyState::kReadableByOthers || keyState == wire::KeyState::kMalformed) {
    kprintf(0, 0, 0, "Pallow: %s", wire::KeyStateText(keyState));
  }
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs > 0 ? timeoutMs : 1);
  wire::Header h{};
  h.magic = wire::kMagic;
  h.version = wire::kVersion;
  h.kind = static_cast<std::uint16_t>(kind);
  gbk::CopyToField(h.source, sizeof h.source, self->name);
  gbk::CopyToField(h.target, sizeof h.target, targetName ? targetName : "");
  gbk::CopyToField(h.user, sizeof h.user, user ? user : "");
  h.length = static_cast<std::uint32_t>(length);
  // One id for every attempt: a receiver takes the request once, however often it comes.
  h.requestId = wire::NewRequestId();

  const char* failure = "no connection";
  bool taken = false;
  for (int attempt = 0; attempt < kSendAttempts && !taken; ++attempt) {
    int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0) break;
    bool ok = bind(fd, reinterpret_cast<sockaddr*>(&from), sizeof from) == 0;
    if (ok && connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
      ok = errno == EINPROGRESS && WaitReady(fd, POLLOUT, deadline);
      int error = 0;
      socklen_t size = sizeof error;
      if (ok) ok = getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &size) == 0 && error == 0;
    }
    if (!ok) {
      // Nothing was sent: no point in trying again.
      close(fd);
      break;
    }
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    h.waitMs = static_cast<std::uint32_t>(std::max<std::int64_t>(0, left.count()));
    h.sentAtMs = wire::WallMs();
    const std::string frame = wire::Build(h, data, static_cast<size_t>(length),
                                          keyState == wire::KeyState::kUsable ? &key : nullptr);
    if (!SendAll(fd, frame.data(), frame.size(), deadline)) {
      close(fd);
      failure = "time-out or broken connection while sending";
      continue;
    }
    if (!awaitAnswer) {
      // Sent is enough here; the connection is still held until the receiver is done with it,
      // so that the receiver finds this process as its peer's owner.
      ReadAnswer(fd, deadline);
      close(fd);
      taken = true;
      break;
    }
    const Answer answer = ReadAnswer(fd, deadline);
    close(fd);
    if (answer == Answer::kTaken) {
      taken = true;
    } else if (answer == Answer::kRefused) {
      failure = "refused by the receiver";
      break;
    } else if (answer == Answer::kTimedOut) {
      failure = "no answer in time";
      break;
    } else {
      failure = "the connection broke before the answer";
    }
  }
  if (!taken) {
    kprintf(0, 0, 0, "Pallow: request of %d bytes from %s to %s (%s:%d) failed: %s", length, self->name.c_str(),
            to->name.c_str(), to->address.c_str(), port, failure);
    return 0;
  }
  return 1;
}

int CPipeOpt::CRequestHost(const char* localHost, const char* message, int length, const char* serverHost,
                           int timeoutMs) {
  if (message == nullptr || length < 0 || static_cast<size_t>(length) > pallow::kMaxHostRequest) {
    kprintf(0, 0, 0, "Pallow: host request of %d bytes not sent: at most %zu bytes", length, pallow::kMaxHostRequest);
    return 0;
  }
  return Send(wire::kKindHost, localHost, "", message, length, serverHost, serverHost, RequestPort(),
              timeoutMs < 1000 ? 1000 : timeoutMs, true);
}

int CPipeOpt::CRequest(const char* user, const void* record, int size, int wait, int flags) {
  (void)flags;
  if (record == nullptr || size < 0 || static_cast<size_t>(size) > pallow::kMaxServiceRequest) {
    kprintf(0, 0, 0, "Pallow: service request of %d bytes not sent: at most %zu bytes", size,
            pallow::kMaxServiceRequest);
    return 0;
  }
  CNetCtrl table;
  const NetHostInfo* server = FindByRole(table, service_);
  if (service_.empty() || server == nullptr) {
    kprintf(0, 0, 0, "Pallow: service request not sent: no host of the host table serves \"%s\"", service_.c_str());
    return 0;
  }
  char local[24] = {};
  get_host_name(local);
  return Send(wire::kKindService, local, user, record, size, server->name.c_str(), service_.c_str(), ServicePort(service_),
              2000, wait != 0);
}

int CPipeOpt::Receive(bool service, PIPE_LABLE* source, PIPE_LABLE* target, char*& block, int& length,
                      int timeoutMs) {
  block = nullptr;
  length = 0;
  current_.clear();
  if (!receiver_) {
    // The receiver is asked every tick; a host that cannot listen is told so once per try.
    std::int64_t now = std::chrono::duration_cast<std::chrono::milliseconds>(
                           std::chrono::steady_clock::now().time_since_epoch())
                           .count();
    if (now < retryAtMs_) return 0;
    auto r = std::make_unique<Receiver>();
    if (!r->Start(service, service_)) {
      retryAtMs_ = now + 30000;
      return 0;
    }
    receiver_ = std::move(r);
  }
  Receiver::Request request;
  {
    std::unique_lock<std::mutex> hold(receiver_->mutex);
    if (!receiver_->ready.wait_for(hold, std::chrono::milliseconds(timeoutMs > 0 ? timeoutMs : 0),
                                   [&] { return !receiver_->queue.empty(); }))
      return 0;
    request = std::move(receiver_->queue.front());
    receiver_->queue.pop_front();
  }
  if (source) *source = request.source;
  if (target) *target = request.target;
  current_ = std::move(request.data);
  current_.push_back('\0');  // a text message can be read as a C string; length stays as sent
  block = current_.data();
  length = static_cast<int>(current_.size() - 1);
  return 1;
}

int CPipeOpt::SRequestHost(PIPE_LABLE* source, PIPE_LABLE* target, char*& block, int& length, int timeoutMs) {
  if (receiver_ && receiver_->service) return 0;
  return Receive(false, source, target, block, length, timeoutMs);
}

int CPipeOpt::SRequest(PIPE_LABLE* source, char*& block, int& length, int timeoutMs) {
  if (receiver_ && !receiver_->service) return 0;
  return Receive(true, source, nullptr, block, length, timeoutMs);
}

std::uint64_t CPipeOpt::RefusedPeers() const { return receiver_ ? receiver_->refusedPeers.load() : 0; }
std::uint64_t CPipeOpt::RefusedMessages() const { return receiver_ ? receiver_->refusedMessages.load() : 0; }
std::uint64_t CPipeOpt::DroppedRequests() const { return receiver_ ? receiver_->dropped.load() : 0; }
