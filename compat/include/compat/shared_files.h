// The files the station's processes share with each other (the model and history databases with
// their write-ahead logs, the alarm bulletin board) are this user's alone: whoever may open one may
// lock it too, and a lock held in a stranger's process stops every writer of the station.
//
// A file found open to others, as an earlier version left it (0644), is not merely made private in
// place: a stranger who opened it before keeps that descriptor, and the locks it takes through it,
// whatever the mode becomes. So the file is replaced: a new private file, made exclusively in the
// same folder, gets the old one's content and is renamed over it; the stranger's descriptor then
// names a file nobody uses. The copy is made while the caller holds the lock that keeps the
// station's own writers off the files. A file others may write, of another user, or a link is
// refused as every file of the installation is (own_files.h).
#pragma once

#include <string>
#include <vector>

#include "compat/sys/lock_file.h"

namespace compat {

// How the station's own processes are kept off the files while they are copied.
enum class SharedFileUsers {
  // Every user of the files takes the caller's lock for each use: holding it is enough.
  kKeptOffByCallersLock,
  // The files' users hold locks on them for as long as they have them open (SQLite's connections
  // do): a process of this user, this one too, holding a lock on any of them is using them and
  // would go on with the old file; the replacement is refused (errno EBUSY), naming it and what to
  // do.
  kKnownByTheirLocks,
};

// Keeps the files `names` of the folder open on folderFd (opened through the door,
// trusted_folders.h; folderPath names it in messages) to the rule above. They are looked at and
// replaced in the order given: a database's companions before the database, so that a process that
// finds the database private finds its companions private too. Missing files pass. Empty when all
// pass; else why one was refused, naming the file, and what to do.
std::string KeepSharedFilesPrivate(int folderFd, const std::string& folderPath, const std::vector<std::string>& names,
                                   SharedFileUsers users);

// Whether any of the files `names` in the folder is found open to others (of this user, a regular
// file with a mode that lets others in): a caller that takes its lock only for the replacement
// asks this first.
bool AnySharedFileOpenToOthers(int folderFd, const std::vector<std::string>& names);

// A lock file the station's processes share (a process registration's, the front end's single
// instance), kept to the rule above and then taken as TakeLockFile takes this user's own file
// (osPath a path on disk, UTF-8). A lock file found open to others while a process of this user
// holds its lock is not replaced: its lock is held, and the result says so as a wait that ran out
// does (ETIMEDOUT, the holder named). A lock taken on a file that another process replaced
// meanwhile is let go and the file now at the path taken instead, so the lock held is always the
// one every process finds there. The descriptor, or -1 with errno and the reason in *why.
int TakeSharedLockFile(const std::string& osPath, int waitMs, std::string* why,
                       LockFileMode mode = LockFileMode::kExclusive);

}  // namespace compat
