// Exclusive lock files: opened without following a link, waited for within the caller's bound.
#include "compat/sys/lock_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <memory>
#include <mutex>
#include <sstream>
#include <thread>

#include "compat/own_files.h"
#include "compat/paths.h"

namespace compat {
namespace {

int OpenLockFile(const std::string& osPath, LockFileCheck check, std::string* why) {
  // Non-blocking, so that whatever sits at the path cannot hold the open itself.
  const int flags = O_RDWR | O_CREAT | O_NONBLOCK;
  if (check == LockFileCheck::kOwnFile) return OpenOwnFile(osPath, flags, 0600, why);
  int fd = open(osPath.c_str(), flags | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) {
    const int error = errno;
    *why = error == ELOOP ? "the lock file " + osPath + " is refused: it is a link"
                          : "the lock file " + osPath + " cannot be opened";
    errno = error;
  }
  return fd;
}

// A hard link planted at the path names another file as surely as a symbolic one.
bool IsPlainLockFile(int fd, const std::string& osPath, std::string* why) {
  struct stat info {};
  if (fstat(fd, &info) != 0) {
    *why = "the lock file " + osPath + " cannot be examined";
    return false;
  }
  if (!S_ISREG(info.st_mode)) {
    *why = "the lock file " + osPath + " is refused: it is not a regular file";
    errno = EINVAL;
    return false;
  }
  if (info.st_nlink != 1) {
    *why = "the lock file " + osPath + " is refused: it has another name (a link)";
    errno = ELOOP;
    return false;
  }
  return true;
}

// One bounded wait: a helper thread waits in flock on a second descriptor of the same open file
// (the lock belongs to the open file, so the caller's descriptor holds it too). flock has no timed
// form, and waiting in it, rather than polling, keeps the waiters queued in the kernel. A wait that
// ran out leaves the helper to let the lock go as soon as it gets it: by then its descriptor is the
// open file's last.
struct LockWait {
  std::mutex mutex;
  std::condition_variable done;
  bool finished = false;
  int result = -1;
  int fd = -1;
};

bool WaitForLock(int fd, int waitMs, int operation) {
  auto wait = std::make_shared<LockWait>();
  wait->fd = fcntl(fd, F_DUPFD_CLOEXEC, 0);
  if (wait->fd < 0) return false;
  std::thread([wait, operation] {
    int rc;
    do {
      rc = flock(wait->fd, operation);
    } while (rc != 0 && errno == EINTR);
    std::lock_guard<std::mutex> lock(wait->mutex);
    close(wait->fd);  // the lock stays with the caller's descriptor, or, abandoned, goes
    wait->result = rc;
    wait->finished = true;
    wait->done.notify_all();
  }).detach();
  std::unique_lock<std::mutex> lock(wait->mutex);
  wait->done.wait_for(lock, std::chrono::milliseconds(waitMs), [&] { return wait->finished; });
  if (wait->finished) return wait->result == 0;
  errno = ETIMEDOUT;
  return false;
}

}  // namespace

int TakeLockFile(const std::string& osPath, int waitMs, LockFileCheck check, std::string* why, LockFileMode mode) {
  std::string ignored;
  if (why == nullptr) why = &ignored;
  why->clear();
  const int fd = OpenLockFile(osPath, check, why);
  if (fd < 0) return -1;
  if (!IsPlainLockFile(fd, osPath, why)) {
    const int error = errno;
    close(fd);
    errno = error;
    return -1;
  }
  const int operation = mode == LockFileMode::kShared ? LOCK_SH : LOCK_EX;
  int rc;
  do {
    rc = flock(fd, waitMs == kLockWaitWithoutBound ? operation : operation | LOCK_NB);
  } while (rc != 0 && errno == EINTR);
  if (rc != 0 && errno == EWOULDBLOCK && waitMs > 0 && WaitForLock(fd, waitMs, operation)) rc = 0;
  if (rc != 0) {
    const int error = errno == EWOULDBLOCK ? ETIMEDOUT : errno;
    *why = error == ETIMEDOUT ? "the lock file " + osPath + " is held by " + LockFileHolder(fd)
                              : "the lock file " + osPath + " cannot be locked";
    close(fd);
    errno = error;
    return -1;
  }
  return fd;
}

std::string LockFileHolder(int fd) {
  struct stat info {};
  std::string locks;
  if (fstat(fd, &info) != 0 || !ReadResolvedFile("/proc/locks", locks)) return "another process";
  // "1: FLOCK  ADVISORY  WRITE 1234 08:01:5678 0 EOF": the holder's process id, then the file as
  // device and inode; a waiter's line has "->" before "FLOCK".
  char device[80];
  std::snprintf(device, sizeof device, "%02x:%02x:%llu", major(info.st_dev), minor(info.st_dev),
                static_cast<unsigned long long>(info.st_ino));
  const std::string inode = ":" + std::to_string(static_cast<unsigned long long>(info.st_ino));
  std::string holder, sameInode;
  size_t pos = 0;
  while (pos < locks.size() && holder.empty()) {
    size_t end = locks.find('\n', pos);
    if (end == std::string::npos) end = locks.size();
    std::istringstream line(locks.substr(pos, end - pos));
    pos = end + 1;
    std::string number, kind, advisory, mode, pid, file;
    if (!(line >> number >> kind) || kind != "FLOCK" || !(line >> advisory >> mode >> pid >> file)) continue;
    if (file == device) {
      holder = pid;
    } else if (sameInode.empty() && file.size() > inode.size() &&
               file.compare(file.size() - inode.size(), inode.size(), inode) == 0) {
      sameInode = pid;  // a layered file system may show another device
    }
  }
  if (holder.empty()) holder = sameInode;
  if (holder.empty() || holder.find_first_not_of("0123456789") != std::string::npos || holder == "0") {
    return "another process";
  }
  std::string name;
  ReadResolvedFile("/proc/" + holder + "/comm", name);
  while (!name.empty() && (name.back() == '\n' || name.back() == ' ')) name.pop_back();
  return "process " + holder + (name.empty() ? std::string() : " (" + name + ")");
}

HeldLockFile::HeldLockFile(const std::string& osPath, int waitMs, LockFileCheck check) {
  fd_ = TakeLockFile(osPath, waitMs, check, &why_);
  timedOut_ = fd_ < 0 && errno == ETIMEDOUT;
}

HeldLockFile::~HeldLockFile() {
  if (fd_ >= 0) close(fd_);  // closing lets the lock go
}

}  // namespace compat
