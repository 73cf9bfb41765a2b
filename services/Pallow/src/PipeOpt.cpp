// Host and service requests over TCP. A frame is a fixed header (magic, kind, the names the
// sender gives, the length) and the data; the receiver answers one byte, 1 taken or 0 refused.
// What the sender claims about itself is only logged: the source label comes from the host
// table entry of the peer's address.
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <mutex>
#include <thread>

#include "Cadwin.h"
#include "Pallow.h"
#include "Pallow/PipeOpt.h"
#include "compat/gbk.h"
#include "compat/paths.h"
#include "compat/profile.h"

namespace {

constexpr std::uint32_t kFrameMagic = 0x4D50564B;  // "KVPM"
constexpr std::uint16_t kKindHost = 1;
constexpr std::uint16_t kKindService = 2;
constexpr int kReadTimeoutMs = 2000;

#pragma pack(push, 1)
struct FrameHeader {
  std::uint32_t magic;
  std::uint16_t version;
  std::uint16_t kind;
  char source[24];  // claimed by the sender: logged, never trusted
  char target[24];  // host name or service
  char user[24];
  std::uint32_t length;
};
#pragma pack(pop)
static_assert(sizeof(FrameHeader) == 84, "frame header is 84 bytes");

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

bool ReadAll(int fd, void* data, size_t size, std::chrono::steady_clock::time_point deadline) {
  char* p = static_cast<char*>(data);
  while (size > 0) {
    if (!WaitReady(fd, POLLIN, deadline)) return false;
    ssize_t n = recv(fd, p, size, 0);
    if (n < 0 && (errno == EAGAIN || errno == EINTR)) continue;
    if (n <= 0) return false;
    p += n;
    size -= static_cast<size_t>(n);
  }
  return true;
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

  bool service = false;
  std::string name;  // the local host, or the service
  std::string localHost;
  int listenFd = -1;
  int wake[2] = {-1, -1};
  std::thread thread;
  std::mutex mutex;
  std::condition_variable ready;
  std::deque<Request> queue;
  std::atomic<std::uint64_t> refusedPeers{0}, refusedMessages{0}, dropped{0};

  ~Receiver() {
    if (wake[1] >= 0) {
      char c = 1;
      ssize_t ignored = write(wake[1], &c, 1);
      (void)ignored;
    }
    if (thread.joinable()) thread.join();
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
    int port = isService ? ServicePort(serviceName) : RequestPort();
    sockaddr_in addr{};
    if (self == nullptr || port <= 0 || !MakeAddress(self->address, port, addr)) {
      kprintf(0, 0, 0, "Pallow: cannot receive %s requests: host %s or its port is not in the host table",
              isService ? serviceName.c_str() : "host", localHost.c_str());
      return false;
    }
    listenFd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    int one = 1;
    setsockopt(listenFd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    if (listenFd < 0 || bind(listenFd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
        listen(listenFd, 16) != 0 || pipe2(wake, O_CLOEXEC) != 0) {
      kprintf(0, 0, 0, "Pallow: cannot listen on %s:%d: %s", self->address.c_str(), port, std::strerror(errno));
      return false;
    }
    thread = std::thread([this] { Run(); });
    return true;
  }

  void Run() {
    for (;;) {
      pollfd fds[2] = {{listenFd, POLLIN, 0}, {wake[0], POLLIN, 0}};
      if (poll(fds, 2, -1) < 0) {
        if (errno == EINTR) continue;
        return;
      }
      if (fds[1].revents != 0) return;
      if ((fds[0].revents & POLLIN) == 0) continue;
      sockaddr_in peer{};
      socklen_t size = sizeof peer;
      int fd = accept4(listenFd, reinterpret_cast<sockaddr*>(&peer), &size, SOCK_CLOEXEC | SOCK_NONBLOCK);
      if (fd < 0) continue;
      Serve(fd, peer);
      close(fd);
    }
  }

  void Serve(int fd, const sockaddr_in& peer) {
    char ip[INET_ADDRSTRLEN] = {};
    inet_ntop(AF_INET, &peer.sin_addr, ip, sizeof ip);
    CNetCtrl table;
    const NetHostInfo* from = FindByAddress(table, ip);
    if (from == nullptr) {
      ++refusedPeers;
      kprintf(0, 0, 0, "Pallow: refused a connection from %s: no host of the host table has that address", ip);
      return;
    }
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kReadTimeoutMs);
    FrameHeader h{};
    std::uint8_t answer = 0;
    size_t bound = service ? pallow::kMaxServiceRequest : pallow::kMaxHostRequest;
    if (!ReadAll(fd, &h, sizeof h, deadline) || h.magic != kFrameMagic || h.version != 1 ||
        h.kind != (service ? kKindService : kKindHost) || h.length > bound) {
      ++refusedMessages;
      kprintf(0, 0, 0, "Pallow: refused a message from %s (%s): bad frame, wrong kind or longer than %zu bytes",
              from->name.c_str(), ip, bound);
      SendAll(fd, &answer, 1, deadline);
      return;
    }
    Request r;
    r.data.resize(h.length);
    if (!ReadAll(fd, r.data.data(), h.length, deadline)) {
      ++refusedMessages;
      kprintf(0, 0, 0, "Pallow: the message from %s (%s) was cut short", from->name.c_str(), ip);
      return;
    }
    std::string target = FieldText(h.target, sizeof h.target);
    if (target != name) {
      ++refusedMessages;
      kprintf(0, 0, 0, "Pallow: refused a message from %s for %s: this receiver serves %s", from->name.c_str(),
              target.c_str(), name.c_str());
      SendAll(fd, &answer, 1, deadline);
      return;
    }
    gbk::CopyToField(r.source.HostName, sizeof r.source.HostName, from->name);
    r.source.NodeNo = from->nodeNo;
    gbk::CopyToField(r.source.User, sizeof r.source.User, FieldText(h.user, sizeof h.user));
    gbk::CopyToField(r.target.HostName, sizeof r.target.HostName, localHost);
    r.target.NodeNo = table.GetHostNo(localHost.c_str());
    if (service) gbk::CopyToField(r.target.Service, sizeof r.target.Service, name);
    {
      std::lock_guard<std::mutex> hold(mutex);
      if (queue.size() >= pallow::kMaxWaitingRequests) {
        std::uint64_t n = ++dropped;
        kprintf(0, 0, 0, "Pallow: dropped a request from %s: %zu requests wait already (%llu dropped so far)",
                from->name.c_str(), queue.size(), static_cast<unsigned long long>(n));
      } else {
        queue.push_back(std::move(r));
        answer = 1;
      }
    }
    ready.notify_all();
    SendAll(fd, &answer, 1, deadline);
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
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs > 0 ? timeoutMs : 1);
  int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (fd < 0) return 0;
  bool ok = bind(fd, reinterpret_cast<sockaddr*>(&from), sizeof from) == 0;
  if (ok && connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
    ok = errno == EINPROGRESS && WaitReady(fd, POLLOUT, deadline);
    int error = 0;
    socklen_t size = sizeof error;
    if (ok) ok = getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &size) == 0 && error == 0;
  }
  FrameHeader h{};
  h.magic = kFrameMagic;
  h.version = 1;
  h.kind = static_cast<std::uint16_t>(kind);
  gbk::CopyToField(h.source, sizeof h.source, self->name);
  gbk::CopyToField(h.target, sizeof h.target, targetName ? targetName : "");
  gbk::CopyToField(h.user, sizeof h.user, user ? user : "");
  h.length = static_cast<std::uint32_t>(length);
  std::uint8_t answer = awaitAnswer ? 0 : 1;
  ok = ok && SendAll(fd, &h, sizeof h, deadline) && SendAll(fd, data, static_cast<size_t>(length), deadline) &&
       (!awaitAnswer || ReadAll(fd, &answer, 1, deadline));
  close(fd);
  if (!ok || answer != 1) {
    kprintf(0, 0, 0, "Pallow: request of %d bytes from %s to %s (%s:%d) failed: %s", length, self->name.c_str(),
            to->name.c_str(), to->address.c_str(), port, ok ? "refused by the receiver" : "no connection or time-out");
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
  return Send(kKindHost, localHost, "", message, length, serverHost, serverHost, RequestPort(),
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
  return Send(kKindService, local, user, record, size, server->name.c_str(), service_.c_str(), ServicePort(service_),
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
