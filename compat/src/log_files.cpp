// Log folders and files that nobody else can redirect.
#include "compat/log_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "compat/own_files.h"
#include "compat/paths.h"
#include "compat/sys/os_user.h"
#include "compat/trusted_folders.h"

namespace compat {

// The descriptor from OpenTrustedFolder passes to the new LogFolder, whose destructor closes it.
// Both forms of the path are kept: the resolved one for messages, the system one so that DiskName
// can resolve names later. On failure *why is written without a null check, so callers must pass a
// string.
std::unique_ptr<LogFolder> LogFolder::Open(std::string_view systemPath, std::string* why) {
  const std::string path = ResolvePath(systemPath);
  const std::string named = "the log folder " + path;
  if (!MakeDirectories(systemPath)) {
    *why = named + " cannot be made or opened: " + std::strerror(errno);
    return nullptr;
  }
  FolderRefusal refusal;
  const int fd = OpenTrustedFolder(path, &refusal);
  if (fd < 0) {
    // A folder above it is named with its own reason.
    const std::string reason = refusal.folder == path ? refusal.reason : refusal.Text();
    *why = named + (refusal.refused ? " is refused: " : " cannot be made or opened: ") + reason;
    return nullptr;
  }
  return std::unique_ptr<LogFolder>(new LogFolder(std::string(systemPath), path, fd));
}

LogFolder::~LogFolder() { close(fd_); }

// Resolves the name as part of the full path, then keeps only what follows the last slash, because
// the callers work relative to fd_. An empty result means the name was not a bare one, and each
// caller treats that as failure.
std::string LogFolder::DiskName(std::string_view name) const {
  if (!IsBareName(name)) return std::string();
  const std::string resolved = ResolvePath(JoinBareName(systemPath_, name));
  return resolved.substr(resolved.rfind('/') + 1);
}

int LogFolder::OpenForAppend(std::string_view name, mode_t mode, std::string* why) const {
  const std::string disk = DiskName(name);
  const std::string named = "the log " + path_ + "/" + disk;
  if (disk.empty()) {
    *why = "a log name must be a bare file name";
    return -1;
  }
  // Without following a link, and without waiting on a pipe that stands in the log's place.
  int fd = openat(fd_, disk.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, mode);
  if (fd < 0) {
    *why = named + (errno == ELOOP ? " is refused: it is a link, and nothing is written through it"
                                   : " cannot be opened: " + std::string(std::strerror(errno)));
    return -1;
  }
  // The checks read the open descriptor, not the name, so they describe the very file that will be
  // written even if the name is changed meanwhile.
  struct stat info {};
  std::string distrust;
  if (fstat(fd, &info) != 0) {
    distrust = std::strerror(errno);
  } else if (!S_ISREG(info.st_mode)) {
    distrust = "it is not a regular file";
  } else if (info.st_uid != geteuid()) {
    distrust = "it belongs to " + DescribeOsUser(info.st_uid) + ", not to " + DescribeOsUser(geteuid());
  }
  // The caller now owns the descriptor and must close it.
  if (distrust.empty()) return fd;
  close(fd);
  *why = named + " is refused: " + distrust;
  return -1;
}

// Both names resolve inside the same open folder, so a log cannot be moved out of it; an existing
// file called to is replaced.
bool LogFolder::Rename(std::string_view from, std::string_view to) const {
  const std::string source = DiskName(from), target = DiskName(to);
  return !source.empty() && !target.empty() && renameat(fd_, source.c_str(), fd_, target.c_str()) == 0;
}

bool LogFolder::Remove(std::string_view name) const {
  const std::string disk = DiskName(name);
  return !disk.empty() && unlinkat(fd_, disk.c_str(), 0) == 0;
}

}  // namespace compat
