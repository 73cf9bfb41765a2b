// The operating system's users as this layer's checks name them in their messages.
#pragma once

#include <sys/types.h>

#include <string>

namespace compat {

// "name (uid N)" for a user's account, "uid N" when the number has no account here.
std::string DescribeOsUser(uid_t uid);
// "name (gid N)" for a group, "gid N" when the number has no group here.
std::string DescribeOsGroup(gid_t gid);

}  // namespace compat
