// The model and history databases' files kept to their owner (see PrivateDatabaseFiles.h).
#include "PrivateDatabaseFiles.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <optional>
#include <vector>

#include "compat/shared_files.h"
#include "compat/sys/lock_file.h"
#include "compat/trusted_folders.h"

namespace sorbin {
namespace {

constexpr mode_t kDatabaseFileMode = 0600;

// How long a program waits for another that is making the same files private: a copy of a large
// history database takes a few seconds, and happens once.
constexpr int kReplaceWaitMs = 10000;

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
  // The companions first: a program that finds the database private finds them private too.
  const std::vector<std::string> files = {name + "-shm", name + "-wal", name};
  if (why.empty()) {
    // Two programs that find them open to others at once make them private one after the other.
    std::optional<compat::HeldLockFile> lock;
    if (compat::AnySharedFileOpenToOthers(folderFd, files)) {
      lock.emplace(folder + "/" + name + ".lock", kReplaceWaitMs, compat::LockFileCheck::kOwnFile);
      if (!lock->Held()) why = "the file " + osPath + " is open to other users and cannot be made private now: " + lock->Why();
    }
    if (why.empty()) why = compat::KeepSharedFilesPrivate(folderFd, folder, files, compat::SharedFileUsers::kKnownByTheirLocks);
  }
  close(folderFd);
  return why;
}

}  // namespace sorbin
