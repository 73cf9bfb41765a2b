// Who besides its owner may write a file or folder. The mode's bits do not tell it all: a group
// whose member list names nobody may still be another account's primary group, whose processes
// all run in it, and an access list (POSIX ACL) may let a named user or group write whatever the
// mode shows. The owner's group counts as the owner's own only when it is the owner's primary
// group, no other account has it as its primary group and its member list names nobody else.
// Root and this process's user are never other writers.
#pragma once

#include <sys/stat.h>

#include <string>

namespace compat {

// Why users other than the owner of the file or folder open on fd (any descriptor, O_PATH too;
// info is its fstat) may write it; empty when none may. What it says stands in parentheses after
// "other users can write ...": "mode 0777", "mode 0775; group staff (gid 50) is also the primary
// group of sync (uid 4)", "mode 0755; its access list lets nobody (uid 65534) write", or that the
// access list cannot be read (then nobody can tell, and it counts as written by others).
std::string OtherWriters(int fd, const struct stat& info);

}  // namespace compat
