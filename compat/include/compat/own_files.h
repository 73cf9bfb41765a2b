// Files the system's programs trust as their own: a folder only its owner can write (owned by this
// process's user or by root; a group may write it only when it is the owner's private group), and
// in it a regular file of this process's user that nobody else may write (again but for the
// owner's private group), opened without following a link. A file another user could put in place
// or write would let that user feed every program that reads it. Each refusal says why and whose
// the folder or file is. The folder is opened through the installation's door (trusted_folders.h),
// which holds KVROOT and the folders above it too; the log folders (log_files.h) are checked there
// by the same rule.
#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <string>

namespace compat {

// Why other users could write into the folder described by info; empty when they cannot.
std::string OthersCanWriteFolder(const struct stat& info);
// Why the file described by info is not this user's own that nobody else may write; empty when it is.
std::string NotOwnFile(const struct stat& info);

// Opens the file at osPath (a path on disk, UTF-8), flags as for open (O_CREAT, with O_EXCL, makes
// it with mode; O_NOFOLLOW and O_CLOEXEC are always added), only when its folder and the file pass
// the checks above. -1 with errno and, in *why, what was refused and why ("the folder ... is
// refused: ...", "the file ... is refused: ...") or what failed.
int OpenOwnFile(const std::string& osPath, int flags, mode_t mode, std::string* why);

}  // namespace compat
