// Files the system's programs trust as their own, and the folders they are kept in.
#include "compat/own_files.h"

#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include "compat/sys/os_user.h"
#include "compat/trusted_folders.h"

namespace compat {
namespace {

// Whether gid is the owner's private group: the owner's primary group, with no other member.
bool IsPrivateGroupOf(gid_t gid, uid_t owner) {
  std::vector<char> userBuffer(16384), groupBuffer(16384);
  passwd user{};
  passwd* foundUser = nullptr;
  if (getpwuid_r(owner, &user, userBuffer.data(), userBuffer.size(), &foundUser) != 0 || foundUser == nullptr ||
      user.pw_gid != gid)
    return false;
  group entry{};
  group* foundGroup = nullptr;
  if (getgrgid_r(gid, &entry, groupBuffer.data(), groupBuffer.size(), &foundGroup) != 0 || foundGroup == nullptr)
    return false;
  for (char** member = entry.gr_mem; member != nullptr && *member != nullptr; ++member)
    if (std::strcmp(*member, user.pw_name) != 0) return false;
  return true;
}

std::string FileModeText(mode_t mode) {
  char text[16];
  std::snprintf(text, sizeof text, "%04o", static_cast<unsigned>(mode & 07777));
  return text;
}

bool OthersMayWrite(const struct stat& info) {
  return (info.st_mode & S_IWOTH) != 0 || ((info.st_mode & S_IWGRP) != 0 && !IsPrivateGroupOf(info.st_gid, info.st_uid));
}

std::string OwnerText(const struct stat& info) {
  return "it belongs to " + DescribeOsUser(info.st_uid) + ", group " + DescribeOsGroup(info.st_gid);
}

}  // namespace

std::string OthersCanWriteFolder(const struct stat& info) {
  if (!S_ISDIR(info.st_mode)) return "it is not a folder (it belongs to " + DescribeOsUser(info.st_uid) + ")";
  if (info.st_uid != geteuid() && info.st_uid != 0)
    return "it belongs to " + DescribeOsUser(info.st_uid) + ", not to " + DescribeOsUser(geteuid()) + " or root";
  if (OthersMayWrite(info))
    return "other users can write into it (mode " + FileModeText(info.st_mode) + "): " + OwnerText(info);
  return std::string();
}

std::string NotOwnFile(const struct stat& info) {
  if (!S_ISREG(info.st_mode)) return "it is not a regular file (it belongs to " + DescribeOsUser(info.st_uid) + ")";
  if (info.st_uid != geteuid())
    return "it belongs to " + DescribeOsUser(info.st_uid) + ", not to " + DescribeOsUser(geteuid());
  if (OthersMayWrite(info)) return "other users can write it (mode " + FileModeText(info.st_mode) + "): " + OwnerText(info);
  return std::string();
}

int OpenOwnFile(const std::string& osPath, int flags, mode_t mode, std::string* why) {
  const size_t slash = osPath.rfind('/');
  const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : osPath.substr(0, slash);
  const std::string name = slash == std::string::npos ? osPath : osPath.substr(slash + 1);
  auto refuse = [&](int error, const std::string& text) {
    if (why != nullptr) *why = text;
    errno = error;
    return -1;
  };
  if (name.empty() || name == "." || name == "..") return refuse(EINVAL, osPath + " does not name a file");
  FolderRefusal refusal;
  const int folderFd = OpenTrustedFolder(folder, &refusal);
  if (folderFd < 0) {
    const int error = errno;
    return refuse(error, refusal.Text());
  }
  struct stat info {};
  // Never waits on a pipe that stands in the file's place.
  int fd = openat(folderFd, name.c_str(), flags | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, mode);
  const int openError = errno;
  if (fd < 0 && openError == ELOOP && fstatat(folderFd, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0) {
    close(folderFd);
    return refuse(EACCES, "the file " + osPath + " is refused: it is a link (it belongs to " +
                              DescribeOsUser(info.st_uid) + ")");
  }
  close(folderFd);
  if (fd < 0) return refuse(openError, "the file " + osPath + " cannot be opened: " + std::strerror(openError));
  const std::string distrust = fstat(fd, &info) == 0 ? NotOwnFile(info) : std::string(std::strerror(errno));
  if (!distrust.empty()) {
    close(fd);
    return refuse(EACCES, "the file " + osPath + " is refused: " + distrust);
  }
  const int fileFlags = fcntl(fd, F_GETFL);
  if (fileFlags < 0 || fcntl(fd, F_SETFL, fileFlags & ~O_NONBLOCK) != 0) {
    const int error = errno;
    close(fd);
    return refuse(error, "the file " + osPath + " cannot be opened: " + std::strerror(error));
  }
  return fd;
}

}  // namespace compat
