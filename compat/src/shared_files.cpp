// The files the station shares between its processes, kept to their owner (see shared_files.h).
#include "compat/shared_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <sstream>

#include "compat/own_files.h"
#include "compat/paths.h"
#include "compat/trusted_folders.h"

namespace compat {
namespace {

constexpr mode_t kPrivateMode = 0600;

std::string SharedFileModeText(mode_t mode) {
  char text[16];
  std::snprintf(text, sizeof text, "%04o", static_cast<unsigned>(mode & 07777));
  return text;
}

bool OpenToOthers(const struct stat& info) { return S_ISREG(info.st_mode) && (info.st_mode & 077) != 0; }

// The processes that hold a lock of any kind (flock, POSIX, open file description) on the file,
// as /proc/locks lists them: "1: POSIX  ADVISORY  READ 1234 08:01:5678 0 EOF", the holder's
// process id, then the file as device and inode. A waiter's line has "->" before the kind.
std::vector<pid_t> LockHolders(const struct stat& info) {
  std::vector<pid_t> holders;
  std::string locks;
  if (!ReadResolvedFile("/proc/locks", locks)) return holders;
  char device[80];
  std::snprintf(device, sizeof device, "%02x:%02x:%llu", major(info.st_dev), minor(info.st_dev),
                static_cast<unsigned long long>(info.st_ino));
  std::istringstream lines(locks);
  std::string line;
  while (std::getline(lines, line)) {
    std::istringstream words(line);
    std::string number, kind, advisory, mode, pid, file;
    if (!(words >> number >> kind) || (kind != "FLOCK" && kind != "POSIX" && kind != "OFDLCK")) continue;
    if (!(words >> advisory >> mode >> pid >> file) || file != device) continue;
    const long id = std::strtol(pid.c_str(), nullptr, 10);
    if (id > 0) holders.push_back(static_cast<pid_t>(id));
  }
  return holders;
}

// The effective user of a running process, from /proc/PID/status ("Uid: real effective ...").
bool EffectiveUserOf(pid_t pid, uid_t* uid) {
  std::string status;
  if (!ReadResolvedFile("/proc/" + std::to_string(pid) + "/status", status)) return false;
  const size_t at = status.find("\nUid:");
  if (at == std::string::npos) return false;
  std::istringstream words(status.substr(at + 5));
  unsigned long real = 0, effective = 0;
  if (!(words >> real >> effective)) return false;
  *uid = static_cast<uid_t>(effective);
  return true;
}

std::string ProcessText(pid_t pid) {
  std::string name;
  ReadResolvedFile("/proc/" + std::to_string(pid) + "/comm", name);
  while (!name.empty() && (name.back() == '\n' || name.back() == ' ')) name.pop_back();
  return "process " + std::to_string(pid) + (name.empty() ? std::string() : " (" + name + ")");
}

// A process of this user holding a lock on the file, or 0. A process whose user cannot be told
// counts as this user's: the replacement is then refused rather than made under it.
pid_t ThisUsersLockHolder(const struct stat& info) {
  for (pid_t pid : LockHolders(info)) {
    uid_t uid = 0;
    if (!EffectiveUserOf(pid, &uid) || uid == geteuid()) return pid;
  }
  return 0;
}

bool CopyAll(int from, int to) {
  char buffer[64 * 1024];
  off_t at = 0;
  for (;;) {
    const ssize_t got = pread(from, buffer, sizeof buffer, at);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return false;
    if (got == 0) return true;
    for (ssize_t put = 0; put < got;) {
      const ssize_t n = pwrite(to, buffer + put, static_cast<size_t>(got - put), at + put);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) return false;
      put += n;
    }
    at += got;
  }
}

// Copies the file open on fd into a new private file of the folder and renames that over name.
// Empty, or why not (the old file is then kept).
std::string ReplaceWithPrivateCopy(int folderFd, int fd, const std::string& name, const std::string& osPath) {
  static std::atomic<unsigned> made{0};
  std::string temp;
  int copy = -1;
  for (int attempt = 0; copy < 0 && attempt < 100; ++attempt) {
    temp = name + ".private-" + std::to_string(getpid()) + "-" + std::to_string(made++);
    copy = openat(folderFd, temp.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, kPrivateMode);
    if (copy < 0 && errno != EEXIST) break;
  }
  if (copy < 0) return "a private copy of " + osPath + " cannot be made: " + std::strerror(errno);
  const bool copied = fchmod(copy, kPrivateMode) == 0 && CopyAll(fd, copy) && fsync(copy) == 0;
  const int error = errno;
  const bool closed = close(copy) == 0;
  if (!copied || !closed || renameat(folderFd, temp.c_str(), folderFd, name.c_str()) != 0) {
    const int failure = !copied ? error : errno;
    unlinkat(folderFd, temp.c_str(), 0);
    return "a private copy of " + osPath + " cannot be made: " + std::strerror(failure);
  }
  fsync(folderFd);  // the new name lasts a power cut
  return std::string();
}

// One file: empty when it is missing or passes (replaced when others may open it), else why not.
std::string KeepOneFilePrivate(int folderFd, const std::string& name, const std::string& osPath, SharedFileUsers users,
                               const std::vector<std::string>& all, const std::string& folderPath) {
  // Looked at through an O_PATH descriptor: closing an ordinary one would let go of every POSIX
  // lock this process holds on the file (its SQLite connections' locks).
  const int fd = openat(folderFd, name.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) {
    if (errno == ENOENT) return std::string();
    if (errno == ELOOP) return "the file " + osPath + " is refused: it is a link";
    return "the file " + osPath + " cannot be opened: " + std::strerror(errno);
  }
  struct stat info {};
  // A link opens as itself here.
  std::string why = fstat(fd, &info) != 0 ? std::string(std::strerror(errno))
                    : S_ISLNK(info.st_mode) ? "it is a link"
                                            : NotOwnFile(fd, info);
  if (!why.empty()) {
    close(fd);
    errno = EACCES;
    return "the file " + osPath + " is refused: " + why;
  }
  if (!OpenToOthers(info)) {
    close(fd);
    return std::string();
  }
  if (users == SharedFileUsers::kKnownByTheirLocks) {
    for (const std::string& each : all) {
      struct stat eachInfo {};
      if (fstatat(folderFd, each.c_str(), &eachInfo, AT_SYMLINK_NOFOLLOW) != 0) continue;
      if (const pid_t user = ThisUsersLockHolder(eachInfo)) {
        close(fd);
        errno = EBUSY;
        return "the file " + osPath + " is open to other users (mode " + SharedFileModeText(info.st_mode) +
               ") and cannot be made private while " + ProcessText(user) + " uses " + folderPath + "/" + each +
               ": end the programs that use it, then start again";
      }
    }
  }
  // Opened to be read only now, through the descriptor's name in /proc: the very file looked at.
  const int readable = open(("/proc/self/fd/" + std::to_string(fd)).c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  close(fd);
  if (readable < 0) return "the file " + osPath + " cannot be read: " + std::strerror(errno);
  why = ReplaceWithPrivateCopy(folderFd, readable, name, osPath);
  close(readable);
  return why.empty() ? why
                     : "the file " + osPath + " is open to other users (mode " + SharedFileModeText(info.st_mode) + ") and " +
                           why + ": free room for the copy, then start again";
}

}  // namespace

bool AnySharedFileOpenToOthers(int folderFd, const std::vector<std::string>& names) {
  for (const std::string& name : names) {
    struct stat info {};
    if (fstatat(folderFd, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0 && info.st_uid == geteuid() &&
        OpenToOthers(info)) {
      return true;
    }
  }
  return false;
}

std::string KeepSharedFilesPrivate(int folderFd, const std::string& folderPath, const std::vector<std::string>& names,
                                   SharedFileUsers users) {
  for (const std::string& name : names) {
    const std::string why = KeepOneFilePrivate(folderFd, name, folderPath + "/" + name, users, names, folderPath);
    if (!why.empty()) return why;
  }
  return std::string();
}

int TakeSharedLockFile(const std::string& osPath, int waitMs, std::string* why, LockFileMode mode) {
  std::string ignored;
  if (why == nullptr) why = &ignored;
  const size_t slash = osPath.rfind('/');
  const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : osPath.substr(0, slash);
  const std::string name = slash == std::string::npos ? osPath : osPath.substr(slash + 1);
  FolderRefusal refusal;
  const int folderFd = OpenTrustedFolder(folder, &refusal);
  if (folderFd < 0) {
    const int error = errno;
    *why = refusal.Text();
    errno = error;
    return -1;
  }
  const auto give = [folderFd](int result, int error) {
    close(folderFd);
    errno = error;
    return result;
  };
  // Each turn loses only to another process that replaced the file meanwhile, which happens once.
  for (int turn = 0; turn < 8; ++turn) {
    if (AnySharedFileOpenToOthers(folderFd, {name})) {
      *why = KeepSharedFilesPrivate(folderFd, folder, {name}, SharedFileUsers::kKnownByTheirLocks);
      if (!why->empty()) return give(-1, errno == EBUSY ? ETIMEDOUT : EACCES);
    }
    const int fd = TakeLockFile(osPath, waitMs, LockFileCheck::kOwnFile, why, mode);
    if (fd < 0) return give(-1, errno);
    struct stat held {}, atPath {};
    if (fstat(fd, &held) == 0 && fstatat(folderFd, name.c_str(), &atPath, AT_SYMLINK_NOFOLLOW) == 0 &&
        held.st_dev == atPath.st_dev && held.st_ino == atPath.st_ino) {
      return give(fd, 0);
    }
    close(fd);
  }
  *why = "the lock file " + osPath + " is replaced again and again";
  return give(-1, EAGAIN);
}

}  // namespace compat
