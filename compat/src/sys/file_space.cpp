// Reserving a new file's space (compat/sys/file_space.h).
#include "compat/sys/file_space.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <vector>

namespace compat {
namespace {

// Writes zeros from the file's end to length, then syncs, so that a file system that takes space
// only when data comes (or tells of a full disk only at the sync) has given it all. Only for the
// bytes past the end: a byte written here over one another process wrote through a mapping would
// lose it.
bool WriteOutZeros(int fd, std::uint64_t length) {
  struct stat info {};
  if (fstat(fd, &info) != 0) return false;
  std::uint64_t at = static_cast<std::uint64_t>(info.st_size);
  const std::vector<char> zeros(64 * 1024, 0);
  while (at < length) {
    const size_t chunk = static_cast<size_t>(std::min<std::uint64_t>(zeros.size(), length - at));
    const ssize_t n = pwrite(fd, zeros.data(), chunk, static_cast<off_t>(at));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      if (n == 0) errno = ENOSPC;
      return false;
    }
    at += static_cast<std::uint64_t>(n);
  }
  return fdatasync(fd) == 0;
}

}  // namespace

bool ReserveFileSpace(int fd, std::uint64_t length) {
  if (length == 0) return true;
  int rc;
  do {
    rc = fallocate(fd, 0, 0, static_cast<off_t>(length));
  } while (rc != 0 && errno == EINTR);
  if (rc == 0) return true;
  if (errno != EOPNOTSUPP && errno != ENOSYS) return false;
  return WriteOutZeros(fd, length);
}

}  // namespace compat
