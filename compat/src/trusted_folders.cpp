// The one door to the installation's folders.
#include "compat/trusted_folders.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <deque>
#include <vector>

#include "compat/own_files.h"
#include "compat/paths.h"
#include "compat/sys/os_user.h"

namespace compat {
namespace {

// Links followed on the way above KVROOT, at most (the kernel's own bound).
constexpr int kMostLinksAbove = 40;

std::deque<std::string> DiskPathParts(const std::string& path) {
  std::deque<std::string> parts;
  size_t start = 0;
  while (start <= path.size()) {
    size_t end = path.find('/', start);
    if (end == std::string::npos) end = path.size();
    std::string part = path.substr(start, end - start);
    if (!part.empty() && part != ".") parts.push_back(std::move(part));
    start = end + 1;
  }
  return parts;
}

std::string AbsoluteDiskPath(const std::string& path) {
  std::string absolute = path;
  if (absolute.empty() || absolute[0] != '/') {
    std::vector<char> buffer(4096);
    const std::string here = getcwd(buffer.data(), buffer.size()) != nullptr ? buffer.data() : "/";
    absolute = here + "/" + absolute;
  }
  while (absolute.size() > 1 && absolute.back() == '/') absolute.pop_back();
  return absolute;
}

// The top of the checked way for target: KVROOT on disk when target is it or lies below it,
// else target itself.
std::string TopFolderOf(const std::string& target) {
  if (KvRoot().empty()) return target;
  const std::string root = AbsoluteDiskPath(ResolvePath(KvRoot()));
  if (target == root || (target.compare(0, root.size(), root) == 0 && target.size() > root.size() &&
                         (root == "/" || target[root.size()] == '/'))) {
    return root;
  }
  return target;
}

// The path shown for folder name below shown.
std::string ShownBelow(const std::string& shown, const std::string& name) {
  if (name == "..") {
    const size_t slash = shown.rfind('/');
    return slash == 0 || slash == std::string::npos ? "/" : shown.substr(0, slash);
  }
  return shown == "/" ? "/" + name : shown + "/" + name;
}

int RefuseFolder(FolderRefusal* refusal, int error, const std::string& folder, const std::string& reason,
                 bool refused) {
  if (refusal != nullptr) {
    refusal->folder = folder;
    refusal->reason = reason;
    refusal->refused = refused;
  }
  errno = error;
  return -1;
}

}  // namespace

std::string FolderRefusal::Text() const {
  return "the folder " + folder + (refused ? " is refused: " : " cannot be opened: ") + reason;
}

std::string OthersCanChangeAbove(int fd, const struct stat& info) {
  // Like /tmp: others may make names in it, but only root and each name's owner rename or remove one.
  if (S_ISDIR(info.st_mode) && info.st_uid == 0 && (info.st_mode & S_ISVTX) != 0) return std::string();
  return OthersCanWriteFolder(fd, info);
}

int OpenTrustedFolder(const std::string& osPath, FolderRefusal* refusal, bool checkLast) {
  const std::string target = AbsoluteDiskPath(osPath);
  const std::string top = TopFolderOf(target);
  // From "/" to the top, then from the top down to the target; each part is a folder name. Each
  // folder is held only as the base of the next lookup (O_PATH): a user may pass through a folder
  // it may not list.
  std::deque<std::string> above = DiskPathParts(top);
  std::deque<std::string> below = DiskPathParts(target.substr(top.size()));
  constexpr int kFolderFlags = O_PATH | O_DIRECTORY | O_CLOEXEC;
  // Why others could change the folder just opened (fd), by where it stands on the way: above the
  // top (a root-owned sticky folder passes), the top and every folder below it, the target (held
  // to its caller's own rule when checkLast is false).
  auto distrustOf = [&](int fd, const struct stat& info, bool fromBelow) {
    const bool atTarget = above.empty() && below.empty();
    if (atTarget) return checkLast ? OthersCanWriteFolder(fd, info) : std::string();
    return fromBelow || above.empty() ? OthersCanWriteFolder(fd, info) : OthersCanChangeAbove(fd, info);
  };
  auto refuseAt = [&](int fd, int error, const std::string& folder, const std::string& reason, bool refused) {
    if (fd >= 0) close(fd);
    return RefuseFolder(refusal, error, folder, reason, refused);
  };

  int fd = open("/", kFolderFlags);
  struct stat folder {};
  if (fd < 0 || fstat(fd, &folder) != 0) return refuseAt(fd, errno, "/", std::strerror(errno), false);
  std::string shown = "/";
  std::string distrust = distrustOf(fd, folder, false);
  if (!distrust.empty()) return refuseAt(fd, EACCES, shown, distrust, true);
  int links = 0;
  while (!above.empty() || !below.empty()) {
    const bool fromBelow = above.empty();
    std::deque<std::string>& way = fromBelow ? below : above;
    const std::string name = way.front();
    way.pop_front();
    const std::string next = !fromBelow && above.empty() ? top : ShownBelow(shown, name);
    const int child = openat(fd, name.c_str(), kFolderFlags | O_NOFOLLOW);
    if (child < 0) {
      const int error = errno;
      struct stat found {};
      if (fstatat(fd, name.c_str(), &found, AT_SYMLINK_NOFOLLOW) != 0) {
        return refuseAt(fd, error, next, std::strerror(error), false);
      }
      const std::string whose = " (it belongs to " + DescribeOsUser(found.st_uid) + ")";
      if (!S_ISLNK(found.st_mode)) {
        if (!S_ISDIR(found.st_mode)) return refuseAt(fd, ENOTDIR, next, "it is not a folder" + whose, true);
        return refuseAt(fd, error, next, std::strerror(error), false);
      }
      // From the top down nothing is followed; above it, only a link nobody else could have put.
      const bool linkTrusted =
          OthersCanWriteFolder(fd, folder).empty() || found.st_uid == 0 || found.st_uid == geteuid();
      if (fromBelow || !linkTrusted || ++links > kMostLinksAbove) {
        return refuseAt(fd, EACCES, next, "it is a link" + whose, true);
      }
      std::vector<char> text(4096);
      const ssize_t length = readlinkat(fd, name.c_str(), text.data(), text.size());
      if (length <= 0 || static_cast<size_t>(length) >= text.size()) {
        return refuseAt(fd, EACCES, next, "it is a link that cannot be read" + whose, true);
      }
      const std::string linked(text.data(), static_cast<size_t>(length));
      // The way goes on along the link, and the top is still where the way above ends.
      std::deque<std::string> parts = DiskPathParts(linked);
      if (parts.empty() && linked[0] != '/') parts.push_back(".");
      above.insert(above.begin(), parts.begin(), parts.end());
      if (linked[0] == '/') {
        close(fd);
        fd = open("/", kFolderFlags);
        if (fd < 0 || fstat(fd, &folder) != 0) return refuseAt(fd, errno, "/", std::strerror(errno), false);
        shown = "/";
        // The link's way starts again at "/", held as every folder above the top.
        if (above.empty()) above.push_back(".");
      }
      continue;
    }
    close(fd);
    fd = child;
    shown = next;
    if (fstat(fd, &folder) != 0) return refuseAt(fd, errno, shown, std::strerror(errno), false);
    distrust = distrustOf(fd, folder, fromBelow);
    if (!distrust.empty()) return refuseAt(fd, EACCES, shown, distrust, true);
  }
  return fd;
}

bool IsFolderOfFileTrusted(const std::string& osPath, std::string* why) {
  const size_t slash = osPath.rfind('/');
  const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : osPath.substr(0, slash);
  FolderRefusal refusal;
  const int fd = OpenTrustedFolder(folder, &refusal);
  if (fd < 0) {
    if (why != nullptr) *why = refusal.Text();
    return false;
  }
  close(fd);
  return true;
}

}  // namespace compat
