#include "LinkIo.h"

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>

#include "Link.h"

namespace gastrel {

namespace {
constexpr int kWriteWaitMs = 2000;
}

ReadResult ReadSome(int fd, BYTE* buffer, size_t max) {
  ReadResult result;
  if (max == 0) return result;
  for (;;) {
    ssize_t n = read(fd, buffer, max);
    if (n > 0) {
      result.bytes = static_cast<size_t>(n);
    } else if (n == 0) {
      result.closed = true;
    } else if (errno == EINTR) {
      continue;
    } else if (errno != EAGAIN && errno != EWOULDBLOCK) {
      result.closed = true;
    }
    return result;
  }
}

bool WriteAll(int fd, const BYTE* bytes, size_t length) {
  size_t done = 0;
  while (done < length) {
    // Sockets are written without SIGPIPE, so a vanished peer is an error here, not a signal.
    ssize_t n = send(fd, bytes + done, length - done, MSG_NOSIGNAL);
    if (n < 0 && errno == ENOTSOCK) n = write(fd, bytes + done, length - done);
    if (n > 0) {
      done += static_cast<size_t>(n);
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      // The peer reads slowly: wait a bounded time for room, then give the write up.
      pollfd p{fd, POLLOUT, 0};
      if (poll(&p, 1, kWriteWaitMs) <= 0) return false;
    } else {
      return false;
    }
  }
  return true;
}

}  // namespace gastrel
