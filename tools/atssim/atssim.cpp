// atssim: plays the train-supervision side of the train-position link. It connects to the front
// end (or waits for it to connect), sends frames of a few trains moving along track edges, and
// reads and checks the 11-byte replies.
//
//   atssim (--connect HOST:PORT | --listen PORT) [--frames K] [--trains N] [--interval-ms M]
//          [--edges E1,E2,...] [--step-cm C] [--wait-ms W] [--quiet]
//
// --listen 0 picks a free port and prints "listening on port N" first. --frames 0 sends until
// the process is ended. The exit code is 0 when every frame got its reply within --wait-ms.
#include <arpa/inet.h>
#include <netdb.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "SimulatedLine.h"
#include "compat/whole_number.h"

namespace {

// The defaults hold for options left out. An empty connectHost means that no --connect was given.
struct Options {
  std::string connectHost;
  int connectPort = 0;
  bool listen = false;
  int listenPort = 0;
  long long frames = 10;
  long long intervalMs = 500;
  long long waitMs = 10000;
  bool quiet = false;
  atssim::LineSettings line;
};

void Usage() {
  std::fprintf(stderr,
               "usage: atssim (--connect HOST:PORT | --listen PORT) [--frames K] [--trains N] [--interval-ms M]\n"
               "              [--edges E1,E2,...] [--step-cm C] [--wait-ms W] [--quiet]\n");
}

// Walks the arguments as option and value pairs, with --quiet as the one option that takes no
// value. On false, *o may already be partly filled, so the caller must not use it. A repeated
// option overwrites its earlier value.
bool ParseOptions(int argc, char** argv, Options* o) {
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    const char* value = i + 1 < argc ? argv[i + 1] : nullptr;
    long long n = 0;
    if (arg == "--quiet") {
      o->quiet = true;
      continue;
    }
    if (value == nullptr) return false;
    ++i;
    if (arg == "--connect") {
      std::string target = value;
      // The last colon splits host from port, so a host with colons of its own survives:
      // "::1:4000" gives "::1" and 4000.
      size_t colon = target.rfind(':');
      if (colon == std::string::npos || !compat::ParseWholeNumber(target.c_str() + colon + 1, n, 1, 65535)) {
        return false;
      }
      o->connectHost = target.substr(0, colon);
      o->connectPort = static_cast<int>(n);
    } else if (arg == "--listen") {
      // Unlike --connect, port 0 is accepted here, because bind then picks a free port.
      if (!compat::ParseWholeNumber(value, n, 0, 65535)) return false;
      o->listen = true;
      o->listenPort = static_cast<int>(n);
    } else if (arg == "--frames") {
      if (!compat::ParseWholeNumber(value, o->frames, 0, 100000000)) return false;
    } else if (arg == "--trains") {
      if (!compat::ParseWholeNumber(value, n, 1, 21)) return false;
      o->line.trains = static_cast<int>(n);
    } else if (arg == "--interval-ms") {
      if (!compat::ParseWholeNumber(value, o->intervalMs, 0, 3600000)) return false;
    } else if (arg == "--wait-ms") {
      if (!compat::ParseWholeNumber(value, o->waitMs, 0, 3600000)) return false;
    } else if (arg == "--step-cm") {
      if (!compat::ParseWholeNumber(value, n, 0, 1000000)) return false;
      o->line.stepCm = static_cast<DWORD>(n);
    } else if (arg == "--edges") {
      // The given edges replace the default ones instead of adding to them; an empty value leaves
      // the list empty and is refused below.
      o->line.edges.clear();
      std::stringstream list(value);
      std::string item;
      while (std::getline(list, item, ',')) {
        if (!compat::ParseWholeNumber(item.c_str(), n, 0, 65535)) return false;
        o->line.edges.push_back(static_cast<int>(n));
      }
      if (o->line.edges.empty()) return false;
    } else {
      return false;
    }
  }
  // True when exactly one of the two modes was chosen: neither, both, or a --connect with an empty
  // host all fail.
  return o->listen != !o->connectHost.empty();
}

// The steady clock never jumps when the system time is set, so intervals and deadlines stay right.
// Its values mean something only as differences.
long long NowMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

// Tries the addresses the host resolves to, in order, and returns the first socket that connects,
// or -1. The caller closes it.
int Connect(const std::string& host, int port) {
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* found = nullptr;
  if (getaddrinfo(host.c_str(), std::to_string(port).c_str(), &hints, &found) != 0) return -1;
  int fd = -1;
  for (addrinfo* a = found; a != nullptr && fd < 0; a = a->ai_next) {
    fd = socket(a->ai_family, a->ai_socktype | SOCK_CLOEXEC, a->ai_protocol);
    if (fd >= 0 && connect(fd, a->ai_addr, a->ai_addrlen) != 0) {
      close(fd);
      // Back to -1, so the loop goes on to the next address and a closed descriptor is never
      // returned.
      fd = -1;
    }
  }
  freeaddrinfo(found);
  return fd;
}

// Listens on 127.0.0.1:port, says which port, and waits up to waitMs for the front end.
int AcceptOne(int port, long waitMs) {
  int listener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (listener < 0) return -1;
  int on = 1;
  setsockopt(listener, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = htons(static_cast<uint16_t>(port));
  socklen_t length = sizeof address;
  // getsockname writes the bound address back, so the line printed below shows the real port even
  // when 0 was asked for.
  if (bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || listen(listener, 1) != 0 ||
      getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    close(listener);
    return -1;
  }
  std::printf("listening on port %d\n", ntohs(address.sin_port));
  // Output to a pipe is buffered, so without the flush a script waiting for the port would not see
  // it during the poll.
  std::fflush(stdout);
  pollfd p{listener, POLLIN, 0};
  int fd = -1;
  if (poll(&p, 1, static_cast<int>(waitMs)) == 1) fd = accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
  // One peer is enough. The accepted socket stays open on its own; after a timeout fd is still -1.
  close(listener);
  return fd;
}

// Reads the replies that have come, checking each one's fixed bytes and its counter.
class ReplyReader {
 public:
  explicit ReplyReader(bool quiet) : quiet_(quiet) {}

  // False when the peer has gone.
  bool ReadFrom(int fd) {
    BYTE chunk[1024];
    ssize_t n = recv(fd, chunk, sizeof chunk, MSG_DONTWAIT);
    if (n == 0) return false;
    // Nothing to read yet, or an interrupting signal, leaves the link up; other errors count as a
    // lost peer.
    if (n < 0) return errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR;
    // TCP keeps no reply boundaries, so a partial reply waits here for its rest: 25 bytes give two
    // checks and leave 3 pending.
    pending_.insert(pending_.end(), chunk, chunk + n);
    while (pending_.size() >= 11) {
      Check(pending_.data());
      pending_.erase(pending_.begin(), pending_.begin() + 11);
    }
    return true;
  }
  long Replies() const { return replies_; }
  long Malformed() const { return malformed_; }

 private:
  // Needs 11 readable bytes at r. The counter is big-endian, so 0x01 0x02 reads as 258, and the
  // last two bytes must repeat it. Byte 6 is printed but not judged. A malformed reply still
  // counts as a reply.
  void Check(const BYTE* r) {
    unsigned counter = (r[0] << 8) | r[1];
    bool wellFormed = r[2] == 0 && r[3] == 0 && r[4] == 0 && r[5] == 1 && r[7] == 0 && r[8] == 2 && r[9] == r[0] &&
                      r[10] == r[1];
    ++replies_;
    if (!wellFormed) ++malformed_;
    if (!quiet_) std::printf("reply counter=%u unit=%u%s\n", counter, r[6], wellFormed ? "" : " MALFORMED");
  }
  bool quiet_;
  std::vector<BYTE> pending_;
  long replies_ = 0;
  long malformed_ = 0;
};

// send may take only part of the bytes, so the loop carries on from done. MSG_NOSIGNAL turns a
// closed peer into an error return instead of a SIGPIPE that would end the process.
bool SendAll(int fd, const std::vector<BYTE>& bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = send(fd, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

}  // namespace

// Exits with 2 for bad arguments, and with 1 when there is no link or the replies fall short.
int main(int argc, char** argv) {
  Options o;
  if (!ParseOptions(argc, argv, &o)) {
    Usage();
    return 2;
  }
  int fd = o.listen ? AcceptOne(o.listenPort, o.waitMs) : Connect(o.connectHost, o.connectPort);
  if (fd < 0) {
    std::fprintf(stderr, "atssim: no link to the front end\n");
    return 1;
  }

  atssim::SimulatedLine line(o.line);
  ReplyReader replies(o.quiet);
  long sent = 0;
  // Due at once, so the first frame goes out without waiting an interval.
  long long nextSend = NowMs();
  bool peerGone = false;
  while (!peerGone && (o.frames == 0 || sent < o.frames)) {
    long long now = NowMs();
    if (now >= nextSend) {
      // The sequence has 16 bits: after 65535 it starts again at 0, while sent keeps counting.
      std::vector<BYTE> frame = atssim::SimulatedLine::Frame(static_cast<unsigned>(sent & 0xFFFF), line.Advance());
      if (!SendAll(fd, frame)) break;
      ++sent;
      // Counted from the actual send, so a delay causes no burst to catch up: with a 500 ms
      // interval, a frame due at 1000 but sent at 1200 puts the next at 1700.
      nextSend = now + o.intervalMs;
      continue;
    }
    pollfd p{fd, POLLIN, 0};
    // Sleeps until the next frame is due, but wakes early for replies; the loop then works out the
    // remaining time afresh.
    if (poll(&p, 1, static_cast<int>(nextSend - now)) > 0) peerGone = !replies.ReadFrom(fd);
  }

  // Every frame should be answered: wait a bounded time for the replies still due.
  long long deadline = NowMs() + o.waitMs;
  while (!peerGone && replies.Replies() < sent && NowMs() < deadline) {
    pollfd p{fd, POLLIN, 0};
    long long left = deadline - NowMs();
    // The deadline can pass between the loop test and this call, and poll takes a negative timeout
    // as waiting without end, hence the floor of 0.
    if (poll(&p, 1, static_cast<int>(left > 0 ? left : 0)) > 0) peerGone = !replies.ReadFrom(fd);
  }
  close(fd);
  std::printf("sent %ld frames, got %ld replies, %ld malformed\n", sent, replies.Replies(), replies.Malformed());
  return replies.Replies() == sent && replies.Malformed() == 0 ? 0 : 1;
}
