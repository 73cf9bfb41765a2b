// The folder of this installation's named objects, and the checks that keep other users out.
#include "compat/sys/object_folder.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <map>
#include <mutex>

#include "compat/diag.h"
#include "compat/gbk.h"
#include "compat/paths.h"
#include "compat/sys/lasterror.h"
#include "compat/sys/os_user.h"
#include "compat/trusted_folders.h"

namespace compat {
namespace {

// A refusal is traced again only after this long: a reader that polls for an object (once per
// pass) must not fill the log with the same line.
constexpr auto kRepeatTraceAfter = std::chrono::minutes(1);

void TraceObjectRefusal(const std::string& utf8Text) {
  static std::mutex mutex;
  static auto* lastTraced = new std::map<std::string, std::chrono::steady_clock::time_point>;
  const auto now = std::chrono::steady_clock::now();
  {
    std::lock_guard<std::mutex> lock(mutex);
    auto found = lastTraced->find(utf8Text);
    if (found != lastTraced->end() && now - found->second < kRepeatTraceAfter) return;
    (*lastTraced)[utf8Text] = now;
  }
  std::string text;
  if (!gbk::FromUtf8(utf8Text, text)) text = utf8Text;
  TRACE("%s\n", text.c_str());
}

std::string ModeText(mode_t mode) {
  char text[16];
  std::snprintf(text, sizeof text, "%04o", static_cast<unsigned>(mode & 07777));
  return text;
}

// Why a folder or file found under one of our names cannot be trusted; empty when it can.
std::string DistrustOf(const struct stat& info, bool folder) {
  if (folder ? !S_ISDIR(info.st_mode) : !S_ISREG(info.st_mode))
    return std::string("it is not a ") + (folder ? "folder" : "regular file") + " (it belongs to " +
           DescribeOsUser(info.st_uid) + ")";
  if (info.st_uid != geteuid())
    return "it belongs to " + DescribeOsUser(info.st_uid) + ", not to " + DescribeOsUser(geteuid());
  if (folder ? (info.st_mode & 077) != 0 : (info.st_mode & 07777) != 0600)
    return "its mode " + ModeText(info.st_mode) + " is not " + (folder ? "0700" : "0600");
  return std::string();
}

std::string ObjectFolderPath() {
  if (KvRoot().empty()) return "/dev/shm/kvsys-" + std::to_string(static_cast<unsigned long>(geteuid()));
  return ResolvePath(KvPath("data\\shm"));
}

// The folder through the installation's door; its own rule (DistrustOf) is held by the caller.
int OpenObjectFolder(const std::string& path, FolderRefusal* refusal) {
  return OpenTrustedFolder(path, refusal, false);
}

bool IsObjectName(const std::string& name) {
  return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
         name.find('\0') == std::string::npos;
}

std::shared_ptr<const ObjectFolder> RefuseObjectFolder(int error, const std::string& reason, std::string* why) {
  TraceObjectRefusal(reason);
  if (why != nullptr) *why = reason;
  errno = error;
  return nullptr;
}

}  // namespace

std::shared_ptr<const ObjectFolder> ObjectFolder::Open(std::string* why) {
  const std::string path = ObjectFolderPath();
  const std::string named = "named objects: the folder " + path;
  // Made only when missing: a reader polls for its objects, and the folder is there nearly always.
  FolderRefusal refusal;
  int fd = OpenObjectFolder(path, &refusal);
  if (fd < 0 && errno == ENOENT) {
    if (!KvRoot().empty()) MakeDirectories(KvPath("data"));
    if (mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) {
      int error = errno;
      return RefuseObjectFolder(error, named + " cannot be made: " + std::strerror(error), why);
    }
    fd = OpenObjectFolder(path, &refusal);
  }
  struct stat info {};
  if (fd < 0) {
    int error = errno;
    // A folder on the way is told by the door's rule; what stands in this folder's place by its own.
    if (refusal.folder != path) {
      return RefuseObjectFolder(error == ENOTDIR ? EACCES : error, "named objects: " + refusal.Text(), why);
    }
    const std::string distrust = refusal.refused && lstat(path.c_str(), &info) == 0 ? DistrustOf(info, true) : "";
    if (!distrust.empty()) return RefuseObjectFolder(EACCES, named + " is refused: " + distrust, why);
    return RefuseObjectFolder(error, named + " cannot be opened: " + refusal.reason, why);
  }
  std::string distrust = fstat(fd, &info) == 0 ? DistrustOf(info, true) : std::strerror(errno);
  if (!distrust.empty()) {
    close(fd);
    return RefuseObjectFolder(EACCES, named + " is refused: " + distrust, why);
  }
  return std::shared_ptr<const ObjectFolder>(new ObjectFolder(path, fd));
}

ObjectFolder::~ObjectFolder() { close(fd_); }

int ObjectFolder::OpenObject(const std::string& name, int flags) const {
  if (!IsObjectName(name)) {
    errno = EINVAL;
    return -1;
  }
  const int access = flags & ~(O_CREAT | O_EXCL);
  int fd = -1;
  bool made = false;
  if (flags & O_CREAT) {
    // Made exclusively, so that a file made here is known to be ours from the start.
    fd = openat(fd_, name.c_str(), access | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    made = fd >= 0;
    if (fd < 0 && (errno != EEXIST || (flags & O_EXCL))) return -1;
  }
  if (fd < 0) fd = openat(fd_, name.c_str(), access | O_NOFOLLOW | O_CLOEXEC);
  struct stat info {};
  if (fd < 0) {
    int error = errno;
    if (error != ELOOP || fstatat(fd_, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) {
      errno = error;
      return -1;
    }
  } else if (made) {
    // The creation mode passed the umask; ours must be exactly 0600 whatever the umask.
    if (fchmod(fd, 0600) == 0) return fd;
    int error = errno;
    close(fd);
    errno = error;
    return -1;
  } else if (fstat(fd, &info) != 0) {
    int error = errno;
    close(fd);
    errno = error;
    return -1;
  }
  std::string distrust = DistrustOf(info, false);
  if (distrust.empty()) return fd;
  if (fd >= 0) close(fd);
  TraceObjectRefusal("named objects: " + path_ + "/" + name + " is refused: " + distrust);
  errno = EACCES;
  return -1;
}

bool ObjectFolder::RemoveObject(const std::string& name) const {
  if (!IsObjectName(name)) {
    errno = EINVAL;
    return false;
  }
  return unlinkat(fd_, name.c_str(), 0) == 0;
}

bool ObjectFolder::StillNames(const std::string& name, int fd) const {
  struct stat named {}, open {};
  return IsObjectName(name) && fstatat(fd_, name.c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0 &&
         fstat(fd, &open) == 0 && named.st_dev == open.st_dev && named.st_ino == open.st_ino;
}

bool ObjectFolder::SocketAddress(const std::string& name, sockaddr_un* address, socklen_t* length) const {
  const std::string path = "/proc/self/fd/" + std::to_string(fd_) + "/" + name;
  if (!IsObjectName(name) || path.size() >= sizeof address->sun_path) {
    errno = EINVAL;
    return false;
  }
  *address = sockaddr_un{};
  address->sun_family = AF_UNIX;
  std::memcpy(address->sun_path, path.c_str(), path.size() + 1);
  *length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + path.size() + 1);
  return true;
}

std::string NamedObjectFailureText(DWORD error) {
  const std::string folder = "the folder of named objects " + ObjectFolderPath();
  switch (error) {
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL: return "the disk of " + folder + " is full";
    case ERROR_ACCESS_DENIED: return folder + ", or the object in it, is refused (the log says why)";
    case ERROR_TIMEOUT: return "another process keeps the name in " + folder + " past the wait";
    default: return "it cannot be made in " + folder + " (error " + std::to_string(error) + ")";
  }
}

}  // namespace compat
