// The operating system's users as this layer's checks name them in their messages.
#include "compat/sys/os_user.h"

#include <grp.h>
#include <pwd.h>

#include <vector>

namespace compat {

// Turns user and group ids into message text such as "name (uid 1000)", or the number alone when
// no name can be found, so a failed lookup still gives usable text.
std::string DescribeOsUser(uid_t uid) {
  const std::string number = "uid " + std::to_string(static_cast<unsigned long>(uid));
  std::vector<char> buffer(4096);
  passwd entry{};
  passwd* found = nullptr;
  if (getpwuid_r(uid, &entry, buffer.data(), buffer.size(), &found) != 0 || found == nullptr ||
      found->pw_name == nullptr)
    return number;
  return std::string(found->pw_name) + " (" + number + ")";
}

std::string DescribeOsGroup(gid_t gid) {
  const std::string number = "gid " + std::to_string(static_cast<unsigned long>(gid));
  std::vector<char> buffer(16384);
  group entry{};
  group* found = nullptr;
  // An unknown id can return 0 with found left null, so both are tested.
  if (getgrgid_r(gid, &entry, buffer.data(), buffer.size(), &found) != 0 || found == nullptr ||
      found->gr_name == nullptr)
    return number;
  return std::string(found->gr_name) + " (" + number + ")";
}

}  // namespace compat
