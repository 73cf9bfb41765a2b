// The one door to the installation's folders: the data folder, the log folders, the named objects'
// folder and the settings folders of the accounts (and the files in them, own_files.h) are all
// opened here. Checking only the last folder is not enough: whoever may rename a folder above it
// can put another tree in its place (another installation's, or the operator's own older copy,
// whose files pass every check). So the folders from KVROOT down are opened one by one from
// KVROOT's own descriptor, never following a link, and every folder from "/" to the folder asked
// for must be writable by nobody but its owner, this process's user or root (a group may write one
// only when it is the owner's private group, and no access list may let anyone else write; the rule
// of own_files.h), as a careful login daemon holds a user's home; above KVROOT a root-owned folder
// with the sticky bit (such as /tmp) passes too: others may make names there, not rename ours. The
// folder asked for may instead be held to its caller's own rule. Above KVROOT a link is followed
// only where nobody else could have put it (in a folder only root and this user can write, or a
// link of root or this user). A folder outside KVROOT (or without KVROOT) is itself the top. Each
// refusal names the folder, and its owner and mode.
#pragma once

#include <sys/stat.h>

#include <string>

namespace compat {

// What stopped a folder from opening: which folder of the way, and why.
struct FolderRefusal {
  std::string folder;   // the folder on the way that was refused or could not be opened
  std::string reason;   // why ("other users can write into it (mode 0775): it belongs to ...")
  bool refused = false;  // false when it could not be opened (missing, no access)

  // "the folder F is refused: why" or "the folder F cannot be opened: why".
  std::string Text() const;
};

// Why others could rename or replace what is in the folder open on fd (info its fstat) above
// KVROOT; empty when they cannot.
std::string OthersCanChangeAbove(int fd, const struct stat& info);

// Opens the folder at osPath (a path on disk, UTF-8) through the door: a descriptor of it for the
// *at calls and fstat (O_PATH | O_DIRECTORY | O_CLOEXEC), or -1 with errno (EACCES when a folder
// on the way is refused, ENOENT when one is missing, ENOTDIR, ...) and, in *refusal, which folder
// and why. Every folder on the way is held to its rule, and osPath itself to the rule of
// own_files.h unless checkLast is false: then the caller holds it to a rule of its own.
int OpenTrustedFolder(const std::string& osPath, FolderRefusal* refusal, bool checkLast = true);

// Whether the folder holding the file at osPath (a path on disk) passes the door, for files read
// and written by path (settings): false with the refusal's text in *why when it does not.
bool IsFolderOfFileTrusted(const std::string& osPath, std::string* why);

}  // namespace compat
