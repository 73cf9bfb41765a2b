// Host table lookups and bounded socket calls of CPipeOpt's sender and receiver.
#include "PipeNet.h"

#include <arpa/inet.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "Pallow/PipeOpt.h"
#include "compat/paths.h"
#include "compat/profile.h"

namespace pallow {
namespace pipe {

TestHooks& Hooks() {
  static TestHooks hooks;
  return hooks;
}

// Built on the steady clock, so setting the system time moves no deadline. The tests' advance
// shifts only this value: WaitReady reads the clock directly.
std::int64_t NowMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
             .count() +
         Hooks().clockAheadMs.load();
}

std::string HostFile() { return compat::KvPath("cfg\\nethost.ini"); }

int RequestPort() {
  return static_cast<int>(
      GetPrivateProfileInt("全局定义", "请求端口", pallow::kDefaultRequestPort, HostFile().c_str()));
}

// Gives 0 for a service without an entry, which callers reject as no usable port.
int ServicePort(const std::string& service) {
  return static_cast<int>(GetPrivateProfileInt("服务端口", service.c_str(), 0, HostFile().c_str()));
}

// The result points at the table's own entry, so the table must outlive it.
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

// When several hosts have the role, the first in table order is chosen.
const NetHostInfo* FindByRole(const CNetCtrl& table, const std::string& role) {
  for (const NetHostInfo& h : table.Hosts())
    for (const std::string& r : h.roles)
      if (r == role) return &h;
  return nullptr;
}

// Port 0 is accepted, as a sender binds its own address with it and lets the system pick the port.
// The range check matters because the cast wraps: 65536 would become 0. On false, out is already
// overwritten.
bool MakeAddress(const std::string& ip, int port, sockaddr_in& out) {
  std::memset(&out, 0, sizeof out);
  out.sin_family = AF_INET;
  out.sin_port = htons(static_cast<std::uint16_t>(port));
  return port >= 0 && port <= 65535 && inet_pton(AF_INET, ip.c_str(), &out.sin_addr) == 1;
}

std::string LocalSocketName(int nodeNo, int port) {
  return "pallow-" + std::to_string(nodeNo) + "-" + std::to_string(port);
}

// The time left is worked out anew on each pass, so interrupted polls cannot stretch the wait. It
// is cut to whole milliseconds: with 0.9 ms left it returns false without polling. True may also
// mean an error or hang-up, which the caller's next send or recv then reports.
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
    // MSG_NOSIGNAL turns a broken connection into an error return instead of a SIGPIPE that could
    // end the process. A send may take only part: of 1000 bytes, 600 taken leaves p 600 further on
    // and 400 to go.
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
    // MSG_DONTWAIT keeps a false readiness from blocking past the deadline; the loop waits again
    // instead.
    ssize_t n = recv(fd, p, size, MSG_DONTWAIT);
    if (n < 0 && (errno == EAGAIN || errno == EINTR)) continue;
    if (n <= 0) return false;
    p += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

// The search is bounded by size, so a field filled to its last byte, with no NUL, is returned
// whole.
std::string FieldText(const char* field, size_t size) {
  const void* end = std::memchr(field, 0, size);
  return std::string(field, end ? static_cast<const char*>(end) - field : size);
}

}  // namespace pipe
}  // namespace pallow
