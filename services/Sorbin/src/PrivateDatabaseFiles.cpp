// The model and history databases' files kept to their owner (see PrivateDatabaseFiles.h).
#include "PrivateDatabaseFiles.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "compat/own_files.h"
#include "compat/trusted_folders.h"

namespace sorbin {
namespace {

constexpr mode_t kDatabaseFileMode = 0600;

// The companions SQLite keeps beside a database in WAL mode, and the database itself ("").
const char* const kWalCompanions[] = {"", "-wal", "-shm"};

std::string ModeText(mode_t mode) {
  char text[16];
  std::snprintf(text, sizeof text, "%04o", static_cast<unsigned>(mode & 07777));
  return text;
}

// The file name in the folder open on folderFd: empty when it is missing or passes (made private
// when others may only read it), else why it is refused.
std::string KeepFilePrivate(int folderFd, const std::string& name, const std::string& osPath) {
  const int fd = openat(folderFd, name.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) {
    if (errno == ENOENT) return std::string();
    return "the file " + osPath + " cannot be opened: " + std::strerror(errno);
  }
  struct stat info {};
  // A link opens as itself here, and is refused as no regular file.
  std::string why = fstat(fd, &info) == 0 ? compat::NotOwnFile(fd, info) : std::string(std::strerror(errno));
  if (why.empty() && (info.st_mode & 077) != 0) {
    // Through the descriptor's name in /proc: the very file just looked at.
    const std::string self = "/proc/self/fd/" + std::to_string(fd);
    if (chmod(self.c_str(), kDatabaseFileMode) != 0)
      why = "others may read it (mode " + ModeText(info.st_mode) + ") and it cannot be made private: " +
            std::strerror(errno);
  }
  close(fd);
  return why.empty() ? why : "the file " + osPath + " is refused: " + why;
}

}  // namespace

std::string KeepDatabaseFilesPrivate(const std::string& osPath, bool create) {
  const size_t slash = osPath.rfind('/');
  const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : osPath.substr(0, slash);
  const std::string name = slash == std::string::npos ? osPath : osPath.substr(slash + 1);
  compat::FolderRefusal refusal;
  const int folderFd = compat::OpenTrustedFolder(folder, &refusal);
  if (folderFd < 0) return refusal.Text();
  std::string why;
  if (create) {
    const int fd = openat(folderFd, name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, kDatabaseFileMode);
    if (fd >= 0) {
      close(fd);  // new and empty: no connection holds a lock on it yet
    } else if (errno != EEXIST) {
      why = "the file " + osPath + " cannot be made: " + std::strerror(errno);
    }
  }
  for (const char* companion : kWalCompanions) {
    if (!why.empty()) break;
    why = KeepFilePrivate(folderFd, name + companion, osPath + companion);
  }
  close(folderFd);
  return why;
}

}  // namespace sorbin
