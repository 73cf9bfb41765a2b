/*
 * Opens the file on the first step with room in the buffer, reads once per step until nothing more
 * comes, and then stays up without a descriptor.
 */
#include "ReplayFileLink.h"

#include <fcntl.h>
#include <unistd.h>

#include "LinkIo.h"

namespace gastrel {

LinkStep ReplayFileLink::Step(BYTE* buffer, size_t max) {
  LinkStep step;
  if (finished_ || max == 0) return step;
  if (fd_ < 0) {
    fd_ = open(path_.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd_ < 0) {
      finished_ = true;
      return step;
    }
    up_ = true;
    step.connected = true;
  }
  ReadResult r = ReadSome(fd_, buffer, max);
  step.received = r.bytes;
  // up_ is left true here, so Send goes on counting replies after the end.
  if (r.closed || r.bytes == 0) {
    close(fd_);
    fd_ = -1;
    finished_ = true;
  }
  return step;
}

int ReplayFileLink::Send(const BYTE* /*bytes*/, size_t length) {
  if (!up_) return -1;
  ++replies_;
  return static_cast<int>(length);
}

void ReplayFileLink::Close() {
  if (fd_ >= 0) close(fd_);
  fd_ = -1;
  up_ = false;
}

}  // namespace gastrel
