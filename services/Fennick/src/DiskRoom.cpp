// A database that cannot be opened on a full disk gives only its own words ("disk I/O error"), which
// do not tell an operator what to do. The disk is looked at after the failure: with next to no room
// left for this user, the words name the disk first.
#include "DiskRoom.h"

#include <sys/statvfs.h>

#include "compat/gbk.h"
#include "compat/paths.h"

namespace fennick {

namespace {

// Less room than this for this user, and a database cannot make its journal and shared files.
constexpr unsigned long long kLeastRoomBytes = 64 * 1024;

}  // namespace

std::string ModelUnavailableWords(const std::string& why) {
  std::string words = "模型库不可用";
  const std::string data = compat::ResolvePath(compat::KvPath("data"));
  struct statvfs space {};
  if (statvfs(data.c_str(), &space) == 0 &&
      static_cast<unsigned long long>(space.f_bavail) * space.f_frsize < kLeastRoomBytes) {
    std::string folder;
    words += "：磁盘已满（" + (gbk::FromUtf8(data, folder) ? folder : data) + "）";
  }
  return why.empty() ? words : words + "：" + why;
}

}  // namespace fennick
