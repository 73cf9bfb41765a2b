// Files the system's programs trust as their own, and the folders they are kept in.
#include "compat/own_files.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>

#include "compat/other_writers.h"
#include "compat/sys/os_user.h"
#include "compat/trusted_folders.h"

namespace compat {
namespace {

std::string OwnerText(const struct stat& info) {
  return "it belongs to " + DescribeOsUser(info.st_uid) + ", group " + DescribeOsGroup(info.st_gid);
}

// The folder and the bare name of osPath; false when it names no file.
bool SplitFilePath(const std::string& osPath, std::string* folder, std::string* name) {
  // "/a/b" gives "/a" and "b", "/b" gives "/" and "b", and a plain "b" gives "." and "b". A
  // trailing slash leaves the name empty, which is refused.
  const size_t slash = osPath.rfind('/');
  *folder = slash == std::string::npos ? "." : slash == 0 ? "/" : osPath.substr(0, slash);
  *name = slash == std::string::npos ? osPath : osPath.substr(slash + 1);
  return !name->empty() && *name != "." && *name != "..";
}

// Sets errno last, since building or assigning the text may change it. The -1 lets callers
// returning a descriptor refuse in one statement; why may be null.
int Refuse(std::string* why, int error, const std::string& text) {
  if (why != nullptr) *why = text;
  errno = error;
  return -1;
}

// The folder of osPath through the door, or -1 with the refusal in *why.
int OpenFolderOf(const std::string& osPath, std::string* name, std::string* why) {
  std::string folder;
  if (!SplitFilePath(osPath, &folder, name)) return Refuse(why, EINVAL, osPath + " does not name a file");
  FolderRefusal refusal;
  const int folderFd = OpenTrustedFolder(folder, &refusal);
  if (folderFd < 0) {
    const int error = errno;
    return Refuse(why, error, refusal.Text());
  }
  return folderFd;
}

// OpenOwnFile within the folder already opened through the door.
int OpenOwnFileIn(int folderFd, const std::string& name, const std::string& osPath, int flags, mode_t mode,
                  std::string* why) {
  struct stat info {};
  // Never waits on a pipe that stands in the file's place.
  int fd = openat(folderFd, name.c_str(), flags | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, mode);
  const int openError = errno;
  // The extra fstatat only finds the link's owner for the message. If it fails, the general
  // message below still reports the error saved from openat.
  if (fd < 0 && openError == ELOOP && fstatat(folderFd, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0) {
    return Refuse(why, EACCES, "the file " + osPath + " is refused: it is a link (it belongs to " +
                                   DescribeOsUser(info.st_uid) + ")");
  }
  if (fd < 0) return Refuse(why, openError, "the file " + osPath + " cannot be opened: " + std::strerror(openError));
  // Judged on the open descriptor, so the file checked is the file handed out, whatever happens to
  // its name.
  const std::string distrust = fstat(fd, &info) == 0 ? NotOwnFile(fd, info) : std::string(std::strerror(errno));
  if (!distrust.empty()) {
    close(fd);
    return Refuse(why, EACCES, "the file " + osPath + " is refused: " + distrust);
  }
  // O_NONBLOCK was needed only for the open; it is cleared so that the caller gets a descriptor
  // with ordinary blocking behaviour.
  const int fileFlags = fcntl(fd, F_GETFL);
  if (fileFlags < 0 || fcntl(fd, F_SETFL, fileFlags & ~O_NONBLOCK) != 0) {
    const int error = errno;
    close(fd);
    return Refuse(why, error, "the file " + osPath + " cannot be opened: " + std::strerror(error));
  }
  return fd;
}

// One write may take only part of the bytes, so the loop goes on from where the last one stopped
// and repeats a call that a signal interrupted.
bool WriteAll(int fd, std::string_view bytes) {
  size_t written = 0;
  while (written < bytes.size()) {
    const ssize_t n = write(fd, bytes.data() + written, bytes.size() - written);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    written += static_cast<size_t>(n);
  }
  return true;
}

}  // namespace

// An empty result means the folder is acceptable; otherwise the text is the reason. A folder owned
// by root passes, whereas NotOwnFile accepts only files of the effective user. OtherWriters is
// asked last, once type and owner are known to be right.
std::string OthersCanWriteFolder(int fd, const struct stat& info) {
  if (!S_ISDIR(info.st_mode)) return "it is not a folder (it belongs to " + DescribeOsUser(info.st_uid) + ")";
  if (info.st_uid != geteuid() && info.st_uid != 0)
    return "it belongs to " + DescribeOsUser(info.st_uid) + ", not to " + DescribeOsUser(geteuid()) + " or root";
  const std::string writers = OtherWriters(fd, info);
  if (!writers.empty()) return "other users can write into it (" + writers + "): " + OwnerText(info);
  return std::string();
}

std::string NotOwnFile(int fd, const struct stat& info) {
  if (!S_ISREG(info.st_mode)) return "it is not a regular file (it belongs to " + DescribeOsUser(info.st_uid) + ")";
  if (info.st_uid != geteuid())
    return "it belongs to " + DescribeOsUser(info.st_uid) + ", not to " + DescribeOsUser(geteuid());
  const std::string writers = OtherWriters(fd, info);
  if (!writers.empty()) return "other users can write it (" + writers + "): " + OwnerText(info);
  return std::string();
}

int OpenOwnFile(const std::string& osPath, int flags, mode_t mode, std::string* why) {
  std::string name;
  const int folderFd = OpenFolderOf(osPath, &name, why);
  if (folderFd < 0) return -1;
  const int fd = OpenOwnFileIn(folderFd, name, osPath, flags, mode, why);
  // Closing the folder may change errno, which callers read to learn why the open failed. The
  // file's descriptor does not depend on the folder's staying open.
  const int error = errno;
  close(folderFd);
  errno = error;
  return fd;
}

// Collects into a local string and swaps it in only at the end of the file, so *bytes is unchanged
// on failure. A file of exactly most bytes is accepted; one byte more fails with EFBIG.
bool ReadOwnFile(const std::string& osPath, std::string* bytes, size_t most, std::string* why) {
  const int fd = OpenOwnFile(osPath, O_RDONLY, 0, why);
  if (fd < 0) return false;
  std::string data;
  char chunk[65536];
  ssize_t n;
  while ((n = read(fd, chunk, sizeof chunk)) != 0) {
    if (n < 0 && errno == EINTR) continue;
    // The sign is tested first, so a negative n is never cast to a huge size.
    if (n < 0 || data.size() + static_cast<size_t>(n) > most) {
      const int error = n < 0 ? errno : EFBIG;
      close(fd);
      Refuse(why, error, "the file " + osPath + " cannot be read: " +
                             (n < 0 ? std::string(std::strerror(error)) : "it is larger than it may be"));
      return false;
    }
    data.append(chunk, static_cast<size_t>(n));
  }
  close(fd);
  bytes->swap(data);
  return true;
}

// Writes a temporary file in the same folder and renames it over the name, so a reader opening it
// finds either the old content or the new, never a part. The rename replaces a link standing there
// instead of following it, and the resulting file has mode 0600.
bool ReplaceOwnFile(const std::string& osPath, std::string_view bytes, std::string* why) {
  std::string name;
  const int folderFd = OpenFolderOf(osPath, &name, why);
  if (folderFd < 0) return false;
  // With the process id, this counter keeps the temporary names of threads and processes apart. A
  // name left over from an earlier run gives EEXIST, and the next number is tried, up to 100
  // times.
  static std::atomic<unsigned> made{0};
  std::string temp;
  int fd = -1;
  for (int attempt = 0; fd < 0 && attempt < 100; ++attempt) {
    temp = name + ".new-" + std::to_string(getpid()) + "-" + std::to_string(made++);
    fd = openat(folderFd, temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0 && errno != EEXIST) break;
  }
  // Takes the error by value before the cleanup can change errno, and removes the temporary file
  // while folderFd is still open, since unlinkat needs it.
  const auto fail = [&](int error) {
    if (fd >= 0) close(fd);
    if (!temp.empty()) unlinkat(folderFd, temp.c_str(), 0);
    close(folderFd);
    Refuse(why, error, "the file " + osPath + " cannot be written: " + std::strerror(error));
    return false;
  };
  if (fd < 0) {
    const int error = errno;
    temp.clear();  // nothing of ours to remove
    return fail(error);
  }
  // The umask may have taken bits from the mode given to openat, so it is set again. The fsync
  // comes before the rename so that after a crash the name does not lead to content that never
  // reached the disk.
  if (fchmod(fd, 0600) != 0 || !WriteAll(fd, bytes) || fsync(fd) != 0) return fail(errno);
  const int closed = close(fd);
  // Keeps fail from closing the descriptor a second time, when its number might already belong to
  // a file opened by another thread.
  fd = -1;
  if (closed != 0 || renameat(folderFd, temp.c_str(), folderFd, name.c_str()) != 0) return fail(errno);
  close(folderFd);
  return true;
}

}  // namespace compat
