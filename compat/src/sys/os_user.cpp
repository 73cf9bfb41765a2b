// The operating system's users as this layer's checks name them in their messages.
#include "compat/sys/os_user.h"

#include <pwd.h>

#include <vector>

namespace compat {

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

}  // namespace compat
