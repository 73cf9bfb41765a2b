// The sending side of CPipeOpt and its public calls; the receiver is in PipeReceiver.cpp.
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <utility>

#include "Cadwin.h"
#include "Pallow.h"
#include "Pallow/PipeOpt.h"
#include "Pallow/Wire.h"
#include "PipeNet.h"
#include "PipeReceiver.h"
#include "compat/sys/object_folder.h"
#include "compat/sys/tcp_peer.h"

namespace {

namespace wire = pallow::wire;
using pallow::pipe::FindByName;
using pallow::pipe::FindByRole;
using pallow::pipe::MakeAddress;
using pallow::pipe::ReadAll;
using pallow::pipe::RequestPort;
using pallow::pipe::SendAll;
using pallow::pipe::ServicePort;
using pallow::pipe::WaitReady;

// A sender whose answer did not come because the connection broke after its frame went out tries
// again this often.
constexpr int kSendAttempts = 3;
// A receiver that closes a connection before its challenge (one restarting, or one whose places
// were all taken just then), or before its answer (one that needed the connection's place before
// its header was read), is asked again after a pause that grows from the first to the last,
// within the sender's bound: at once, the receiver would most likely still be as busy.
constexpr int kFirstPauseMs = 20;
constexpr int kLongestPauseMs = 200;

enum class Answer { kTaken, kRefused, kBroken, kTimedOut };

// The receiver's answer: its byte, and from a receiver with the key the MAC after it (in *mac).
// An answer already waiting when the deadline passes still counts.
Answer ReadAnswer(int fd, std::chrono::steady_clock::time_point deadline, bool keyed, wire::Mac* mac) {
  std::uint8_t bytes[wire::kKeyedAnswerSize] = {};
  const size_t want = keyed ? sizeof bytes : 1;
  size_t got = 0;
  while (got < want) {
    bool ready = WaitReady(fd, POLLIN, deadline);
    ssize_t n = recv(fd, bytes + got, want - got, MSG_DONTWAIT);
    if (n > 0) {
      got += static_cast<size_t>(n);
      continue;
    }
    if (n == 0) return Answer::kBroken;
    if (errno != EAGAIN && errno != EINTR) return Answer::kBroken;
    if (!ready) return Answer::kTimedOut;
  }
  if (keyed) std::memcpy(mac->data(), bytes + 1, mac->size());
  return bytes[0] == 1 ? Answer::kTaken : Answer::kRefused;
}

// Where a request goes: to this host's own receiver by its local socket, which no other user's
// connections reach, or to another host's over TCP from this host's address.
struct Route {
  bool localSocket = false;
  std::string socketName;
  sockaddr_in from{}, to{};
};

// A connection to the receiver; -1 when none could be made by the deadline, with why.
int Connect(const Route& route, std::chrono::steady_clock::time_point deadline, const char** failure) {
  if (route.localSocket) {
    const std::shared_ptr<const compat::ObjectFolder> folder = compat::ObjectFolder::Open();
    sockaddr_un address{};
    socklen_t length = 0;
    if (folder == nullptr || !folder->SocketAddress(route.socketName, &address, &length)) {
      *failure = "the folder of named objects, where this host's local socket lies, cannot be used";
      return -1;
    }
    int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return -1;
    // A connect waits while the receiver's queue is full, until the send's bound.
    const auto left = std::chrono::duration_cast<std::chrono::microseconds>(deadline - std::chrono::steady_clock::now());
    const timeval limit{static_cast<time_t>(std::max<std::int64_t>(left.count(), 1) / 1000000),
                        static_cast<suseconds_t>(std::max<std::int64_t>(left.count(), 1) % 1000000)};
    setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit);
    if (connect(fd, reinterpret_cast<const sockaddr*>(&address), length) != 0 ||
        fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK) != 0) {
      *failure = errno == EAGAIN ? "the receiver did not take the connection in time"
                                 : "no receiver listens on this host's local socket";
      close(fd);
      return -1;
    }
    return fd;
  }
  int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (fd < 0) return -1;
  bool ok = bind(fd, reinterpret_cast<const sockaddr*>(&route.from), sizeof route.from) == 0;
  if (ok && connect(fd, reinterpret_cast<const sockaddr*>(&route.to), sizeof route.to) != 0) {
    ok = errno == EINPROGRESS && WaitReady(fd, POLLOUT, deadline);
    int error = 0;
    socklen_t size = sizeof error;
    if (ok) ok = getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &size) == 0 && error == 0;
  }
  if (!ok) {
    *failure = "no connection";
    close(fd);
    return -1;
  }
  return fd;
}

// Why a receiver that sent its challenge is not one to send to, or null when it is: on this
// machine it must run as this process's user; elsewhere it must prove the key, and so must any
// receiver that says it holds one.
const char* ReceiverDoubt(int fd, bool localSocket, const wire::Challenge& challenge, const wire::Key* key,
                          std::string* why) {
  compat::TcpPeer found;
  if (localSocket) {
    ucred peer{};
    socklen_t size = sizeof peer;
    found.place = getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0 ? compat::TcpPeerPlace::kThisMachine
                                                                                : compat::TcpPeerPlace::kUnknown;
    found.owner = peer.uid;
    if (found.place != compat::TcpPeerPlace::kThisMachine) return "the receiver on the local socket cannot be named";
  } else {
    found = compat::FindTcpPeer(fd);
  }
  const bool local = found.place == compat::TcpPeerPlace::kThisMachine;
  if (local && found.owner != geteuid()) {
    *why = "the receiver on this machine is a process of user " + std::to_string(found.owner) +
           ", not of this sender's user " + std::to_string(geteuid());
    return why->c_str();
  }
  if ((challenge.flags & wire::kFlagKeyed) != 0) {
    if (key == nullptr) return "the receiver holds the shared key, and this host has no usable one";
    if (!wire::ChallengeProvesKey(*key, challenge)) return "the receiver does not prove that it holds the shared key";
    return nullptr;
  }
  if (!local) return "the receiver is not on this machine and does not prove that it holds the shared key";
  return nullptr;
}

}  // namespace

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
  Route route;
  route.localSocket = to == self;
  route.socketName = pallow::pipe::LocalSocketName(to->nodeNo, port);
  if (port <= 0 || !MakeAddress(self->address, 0, route.from) || !MakeAddress(to->address, port, route.to)) {
    kprintf(0, 0, 0, "Pallow: request to %s not sent: no usable address or port", to->name.c_str());
    return 0;
  }
  wire::Key key{};
  const wire::KeyState keyState = wire::LoadKey(&key);
  if (keyState == wire::KeyState::kReadableByOthers || keyState == wire::KeyState::kMalformed) {
    kprintf(0, 0, 0, "Pallow: %s", wire::KeyStateText(keyState));
  }
  const wire::Key* usableKey = keyState == wire::KeyState::kUsable ? &key : nullptr;
  const std::int64_t bound = std::min<std::int64_t>(timeoutMs > 0 ? timeoutMs : 1, pallow::pipe::kMaxSendMs);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(bound);
  // One id for every attempt: a receiver takes the request once, however often it comes.
  wire::Header h = wire::NewHeader(static_cast<std::uint16_t>(kind), self->name, targetName ? targetName : "",
                                   user ? user : "", static_cast<std::uint32_t>(length));

  const char* failure = "no connection";
  std::string why;
  bool taken = false;
  int pauseMs = kFirstPauseMs;
  const auto pauseBeforeRetry = [&] {
    const auto left = deadline - std::chrono::steady_clock::now();
    if (left <= std::chrono::steady_clock::duration::zero()) return;
    const std::chrono::steady_clock::duration pause = std::chrono::milliseconds(pauseMs);
    std::this_thread::sleep_for(std::min(left, pause));
    pauseMs = std::min(pauseMs * 2, kLongestPauseMs);
  };
  for (int attempt = 0; attempt < kSendAttempts && !taken;) {
    const int fd = Connect(route, deadline, &failure);
    if (fd < 0) break;
    // Nothing is sent before the receiver's challenge: a receiver too busy to greet this
    // connection in time never sees the request.
    wire::Challenge challenge{};
    if (!ReadAll(fd, &challenge, sizeof challenge, deadline)) {
      close(fd);
      const auto now = std::chrono::steady_clock::now();
      if (now >= deadline) {
        failure = "the receiver did not take the connection in time";
        break;
      }
      // Closed before its challenge: nothing was sent, so asking again is safe; a receiver
      // whose places were all held a moment ago may have one now.
      failure = "the receiver closed the connection before its challenge";
      pauseBeforeRetry();
      continue;
    }
    if (challenge.magic != wire::kChallengeMagic || challenge.version != wire::kVersion) {
      close(fd);
      failure = "the receiver speaks another version of the frames";
      break;
    }
    // The receiver is believed before anything is sent to it.
    if (const char* doubt = ReceiverDoubt(fd, route.localSocket, challenge, usableKey, &why)) {
      close(fd);
      failure = doubt;
      break;
    }
    const bool keyed = (challenge.flags & wire::kFlagKeyed) != 0;
    ++attempt;
    wire::Nonce nonce{};
    std::memcpy(nonce.data(), challenge.nonce, nonce.size());
    wire::RandomBytes(h.senderNonce, sizeof h.senderNonce);
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    h.waitMs = static_cast<std::uint32_t>(std::max<std::int64_t>(0, left.count()));
    const std::string frame =
        wire::Build(h, nonce, data, static_cast<size_t>(length), keyed ? usableKey : nullptr);
    if (!SendAll(fd, frame.data(), frame.size(), deadline)) {
      close(fd);
      failure = "time-out or broken connection while sending";
      if (attempt < kSendAttempts) pauseBeforeRetry();
      continue;
    }
    wire::Mac mac{};
    Answer answer = ReadAnswer(fd, deadline, keyed, &mac);
    close(fd);
    // An answer is believed only when it proves the key for this connection and this frame.
    if (keyed && (answer == Answer::kTaken || answer == Answer::kRefused) &&
        !wire::SameMac(wire::AnswerMac(key, nonce.data(), h.senderNonce, answer == Answer::kTaken ? 1 : 0),
                       mac.data())) {
      failure = "the receiver's answer does not prove that it holds the shared key";
      break;
    }
    if (answer == Answer::kTaken || (!awaitAnswer && answer == Answer::kRefused)) {
      // Without waiting, sent is enough: a receiver that proved itself had the whole frame.
      taken = true;
    } else if (answer == Answer::kRefused) {
      failure = "refused by the receiver";
      break;
    } else if (answer == Answer::kTimedOut) {
      failure = "no answer in time";
      break;
    } else {
      failure = "the connection broke before the answer";
      if (attempt < kSendAttempts) pauseBeforeRetry();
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
    const std::int64_t now = pallow::pipe::NowMs();
    if (now < retryAtMs_) return 0;
    auto r = std::make_unique<Receiver>();
    if (!r->Start(service, service_)) {
      retryAtMs_ = now + 30000;
      return 0;
    }
    receiver_ = std::move(r);
  }
  Receiver::Request request;
  if (!receiver_->Next(&request, timeoutMs)) return 0;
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
