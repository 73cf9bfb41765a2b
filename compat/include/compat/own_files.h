// Files the system's programs trust as their own: a folder only its owner can write (owned by this
// process's user or by root; a group may write it only when it is the owner's private group, and
// no access list lets anyone else write: other_writers.h), and in it a regular file of this
// process's user that nobody else may write (by the same rule), opened without following a link.
// A file another user could put in place or write would let that user feed every program that
// reads it. Each refusal says why and whose the folder or file is. The folder is opened through
// the installation's door (trusted_folders.h), which holds every folder from "/" down to it too;
// the log folders (log_files.h) are checked there by the same rule.
#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <cstddef>
#include <string>
#include <string_view>

namespace compat {

// Why other users could write into the folder open on fd (info its fstat); empty when they cannot.
std::string OthersCanWriteFolder(int fd, const struct stat& info);
// Why the file open on fd (info its fstat) is not this user's own that nobody else may write;
// empty when it is.
std::string NotOwnFile(int fd, const struct stat& info);

// Opens the file at osPath (a path on disk, UTF-8), flags as for open (O_CREAT, with O_EXCL, makes
// it with mode; O_NOFOLLOW and O_CLOEXEC are always added), only when its folder and the file pass
// the checks above. -1 with errno and, in *why, what was refused and why ("the folder ... is
// refused: ...", "the file ... is refused: ...") or what failed.
int OpenOwnFile(const std::string& osPath, int flags, mode_t mode, std::string* why);

// Reads the whole file at osPath, opened as OpenOwnFile opens it, when it holds at most `most`
// bytes. False with errno (ENOENT when it is missing) and the reason in *why.
bool ReadOwnFile(const std::string& osPath, std::string* bytes, size_t most, std::string* why);
// Replaces the file at osPath with bytes as this user's own file of mode 0600: a new file made
// exclusively in the same folder, opened through the door, is written and synced, then renamed
// over the old one within that folder, so a reader sees the old file or the new one whole and a
// folder put in the place of this one meanwhile receives nothing. False with the reason in *why;
// the old file is then kept.
bool ReplaceOwnFile(const std::string& osPath, std::string_view bytes, std::string* why);

}  // namespace compat
