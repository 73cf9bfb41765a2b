// Who besides its owner may write a file or folder: the mode, the owner's group and the access list.
#include "compat/other_writers.h"

#include <endian.h>
#include <grp.h>
#include <linux/posix_acl.h>
#include <linux/posix_acl_xattr.h>
#include <pwd.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <vector>

#include "compat/sys/os_user.h"

namespace compat {
namespace {

constexpr char kAccessListName[] = "system.posix_acl_access";

std::string OctalModeText(mode_t mode) {
  char text[16];
  std::snprintf(text, sizeof text, "%04o", static_cast<unsigned>(mode & 07777));
  return text;
}

bool IsTrustedUser(uid_t uid, uid_t owner) { return uid == 0 || uid == geteuid() || uid == owner; }

// Another account (not root, this user or the owner) whose primary group is gid; -1 when none.
// The account database is walked whole: a group's member list never names those who have it as
// their primary group.
long long OtherAccountWithPrimaryGroup(gid_t gid, uid_t owner) {
  static std::mutex walking;  // the walk's position is the process's
  std::lock_guard<std::mutex> lock(walking);
  std::vector<char> buffer(16384);
  long long other = -1;
  setpwent();
  for (;;) {
    passwd entry{};
    passwd* found = nullptr;
    const int error = getpwent_r(&entry, buffer.data(), buffer.size(), &found);
    if (error == ERANGE && buffer.size() < (size_t{1} << 20)) {
      buffer.resize(buffer.size() * 2);
      continue;
    }
    if (error != 0 || found == nullptr) break;
    if (found->pw_gid == gid && !IsTrustedUser(found->pw_uid, owner)) {
      other = found->pw_uid;
      break;
    }
  }
  endpwent();
  return other;
}

// Whether group gid, when it may write, lets others than owner write: true unless it is the owner's
// own group (its primary group, nobody else's primary group, no other member named). *detail says
// what the group's name alone does not: the other account whose primary group it is.
bool IsSharedBeyondOwner(gid_t gid, uid_t owner, std::string* detail) {
  detail->clear();
  std::vector<char> userBuffer(16384), groupBuffer(16384);
  passwd user{};
  passwd* foundUser = nullptr;
  if (getpwuid_r(owner, &user, userBuffer.data(), userBuffer.size(), &foundUser) != 0 || foundUser == nullptr ||
      user.pw_gid != gid)
    return true;
  group entry{};
  group* foundGroup = nullptr;
  if (getgrgid_r(gid, &entry, groupBuffer.data(), groupBuffer.size(), &foundGroup) != 0 || foundGroup == nullptr)
    return true;
  for (char** member = entry.gr_mem; member != nullptr && *member != nullptr; ++member)
    if (std::strcmp(*member, user.pw_name) != 0) return true;
  const long long other = OtherAccountWithPrimaryGroup(gid, owner);
  if (other < 0) return false;
  *detail = "group " + DescribeOsGroup(gid) + " is also the primary group of " +
            DescribeOsUser(static_cast<uid_t>(other));
  return true;
}

struct AccessEntry {
  std::uint16_t tag;
  std::uint16_t perm;
  std::uint32_t id;
};

// The access list of the file open on fd: true with no entries when it has none; false when it
// cannot be read or is not one the kernel writes.
bool ReadAccessList(int fd, std::vector<AccessEntry>* entries) {
  entries->clear();
  std::vector<char> bytes(4096);
  ssize_t size = fgetxattr(fd, kAccessListName, bytes.data(), bytes.size());
  if (size < 0 && errno == EBADF) {
    // An O_PATH descriptor is read through its name in /proc, which leads to the very file.
    const std::string self = "/proc/self/fd/" + std::to_string(fd);
    size = getxattr(self.c_str(), kAccessListName, bytes.data(), bytes.size());
  }
  if (size < 0) return errno == ENODATA || errno == ENOTSUP || errno == EOPNOTSUPP;
  const size_t length = static_cast<size_t>(size);
  constexpr size_t kHeader = sizeof(posix_acl_xattr_header), kEntry = sizeof(posix_acl_xattr_entry);
  if (length < kHeader || (length - kHeader) % kEntry != 0) return false;
  posix_acl_xattr_header header{};
  std::memcpy(&header, bytes.data(), kHeader);
  if (le32toh(header.a_version) != POSIX_ACL_XATTR_VERSION) return false;
  for (size_t at = kHeader; at < length; at += kEntry) {
    posix_acl_xattr_entry raw{};
    std::memcpy(&raw, bytes.data() + at, kEntry);
    entries->push_back({le16toh(raw.e_tag), le16toh(raw.e_perm), le32toh(raw.e_id)});
  }
  return true;
}

}  // namespace

std::string OtherWriters(int fd, const struct stat& info) {
  const std::string mode = "mode " + OctalModeText(info.st_mode);
  if ((info.st_mode & S_IWOTH) != 0) return mode;
  std::vector<AccessEntry> entries;
  if (!ReadAccessList(fd, &entries)) return mode + "; its access list cannot be read";
  // Without an access list the group's bits are the mode's; with one, the owning group's entry and
  // every named entry write only as far as the mask lets them.
  bool groupWrites = entries.empty() && (info.st_mode & S_IWGRP) != 0;
  std::uint16_t mask = ACL_READ | ACL_WRITE | ACL_EXECUTE;
  for (const AccessEntry& e : entries)
    if (e.tag == ACL_MASK) mask = e.perm;
  for (const AccessEntry& e : entries) {
    if ((e.perm & mask & ACL_WRITE) == 0) continue;
    if (e.tag == ACL_GROUP_OBJ) groupWrites = true;
    if (e.tag == ACL_USER && !IsTrustedUser(e.id, info.st_uid)) {
      return mode + "; its access list lets " + DescribeOsUser(e.id) + " write";
    }
    std::string detail;
    if (e.tag == ACL_GROUP && IsSharedBeyondOwner(e.id, info.st_uid, &detail)) {
      return mode + "; its access list lets group " + DescribeOsGroup(e.id) + " write";
    }
  }
  std::string detail;
  if (!groupWrites || !IsSharedBeyondOwner(info.st_gid, info.st_uid, &detail)) return std::string();
  // The owner's text names the group; what its name does not tell is said here.
  return detail.empty() ? mode : mode + "; " + detail;
}

}  // namespace compat
