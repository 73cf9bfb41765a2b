// The camera server link over a TCP socket; every wait is bounded by poll.
#include "CameraLink.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>

#include "Camlet/Protocol.h"

namespace camlet {
namespace {

// Keeps a non-blocking TCP connection on which text lines are exchanged with the camera server.
// Open connects and greets, Request sends a line and waits for the answer, and Close says BYE
// first. These three take lock_, so requests from several threads go one after another; SendLine
// and ReadLine expect it to be held already. Both turn timeoutMs_ into a deadline and ask here for
// the time left, cut at 0 because poll takes a negative timeout as endless.
int RemainingMs(std::chrono::steady_clock::time_point deadline) {
  auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
  return left.count() > 0 ? static_cast<int>(left.count()) : 0;
}

}  // namespace

CameraLink::~CameraLink() { Close(); }

bool CameraLink::Open(const std::string& ip, int port, int timeoutMs) {
  std::lock_guard<std::mutex> hold(lock_);
  timeoutMs_ = timeoutMs;
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<uint16_t>(port));
  if (port <= 0 || port > 65535 || inet_pton(AF_INET, ip.c_str(), &address.sin_addr) != 1) return false;
  fd_ = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (fd_ < 0) return false;
  int rc = connect(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address);
  // A non-blocking connect normally reports EINPROGRESS; any other error is final.
  if (rc != 0 && errno != EINPROGRESS) {
    ::close(fd_);
    fd_ = -1;
    return false;
  }
  pollfd p{fd_, POLLOUT, 0};
  int error = 0;
  socklen_t length = sizeof error;
  // Writable only means that the attempt has ended, so SO_ERROR must tell whether it succeeded.
  if (rc != 0 && (poll(&p, 1, timeoutMs) != 1 || getsockopt(fd_, SOL_SOCKET, SO_ERROR, &error, &length) != 0 ||
                  error != 0)) {
    ::close(fd_);
    fd_ = -1;
    return false;
  }
  int one = 1;
  // Requests are short single lines; without this the kernel could hold one back to merge it with
  // later data.
  setsockopt(fd_, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
  std::string reply;
  if (!SendLine("HELLO " + std::to_string(kProtocolVersion)) || !ReadLine(&reply) || reply.rfind("OK camsim", 0) != 0) {
    ::close(fd_);
    fd_ = -1;
    return false;
  }
  return true;
}

bool CameraLink::Request(const std::string& line, std::string* reply) {
  std::lock_guard<std::mutex> hold(lock_);
  std::string answer;
  if (fd_ < 0 || !SendLine(line) || !ReadLine(&answer)) return false;
  // The reply is handed over even when it is not an OK, so a caller can read the reason after a
  // false result.
  if (reply != nullptr) *reply = answer;
  return answer.rfind("OK", 0) == 0;
}

void CameraLink::Close() {
  std::lock_guard<std::mutex> hold(lock_);
  if (fd_ < 0) return;
  SendLine("BYE");
  ::close(fd_);
  fd_ = -1;
}

bool CameraLink::SendLine(const std::string& line) {
  std::string data = line + "\n";
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs_);
  size_t sent = 0;
  while (sent < data.size()) {
    ssize_t n = send(fd_, data.data() + sent, data.size() - sent, MSG_NOSIGNAL);
    if (n > 0) {
      sent += static_cast<size_t>(n);
      continue;
    }
    // A full send buffer or an interrupted call is no failure: the loop waits for room and goes on
    // from the bytes already sent.
    if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) return false;
    pollfd p{fd_, POLLOUT, 0};
    if (poll(&p, 1, RemainingMs(deadline)) != 1) return false;
  }
  return true;
}

bool CameraLink::ReadLine(std::string* line) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs_);
  for (;;) {
    size_t newline = pending_.find('\n');
    if (newline != std::string::npos) {
      *line = pending_.substr(0, newline);
      // Bytes after the newline stay for the next call: "OK 1\nOK" returns "OK 1" and keeps "OK".
      pending_.erase(0, newline + 1);
      return true;
    }
    // More than 128 bytes without a newline ends the read, so pending_ cannot grow without limit.
    if (pending_.size() > static_cast<size_t>(kMaxLine)) return false;
    pollfd p{fd_, POLLIN, 0};
    if (poll(&p, 1, RemainingMs(deadline)) != 1) return false;
    char chunk[256];
    ssize_t n = recv(fd_, chunk, sizeof chunk, 0);
    if (n == 0) return false;
    if (n < 0) {
      if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR) continue;
      return false;
    }
    pending_.append(chunk, static_cast<size_t>(n));
  }
}

}  // namespace camlet
