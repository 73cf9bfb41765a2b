// The SQLite files of the model and history databases are the system's user's alone: the database
// file and, while a program has it open, its write-ahead log (-wal) and the log's index (-shm),
// which SQLite makes with the database file's mode. Every reader locks bytes of -shm, so whoever
// may open it, even only to read, can hold the lock a writer needs and stop every writer after the
// busy time-out; and whoever may read the files reads the model and the history. So, unlike the
// real-time database file, no group is let in either: the files are of mode 0600.
//
// Files of this user found open to others (as an older installation made them, 0644) are replaced
// by private copies, as every file the station shares between its processes is
// (compat/shared_files.h): a stranger who opened one before keeps only a file nobody uses. The
// copies are made under the databases' own lock file (KVMODEL.db.lock beside the file), and only
// while no program of this user has the database open (SQLite's connections hold locks on it for
// as long as they are open); one that does is named in the refusal. A file that others may write,
// or of another user, or a link, is refused by name, as every file of the installation is
// (compat/own_files.h).
#pragma once

#include <string>

namespace sorbin {

// Holds the database file at osPath (a path on disk, UTF-8) and its -wal and -shm to the rule above,
// each where it exists; with create, first makes the database file, empty and private, when it is
// missing. Empty when all pass, else what was refused and why.
//
// The files are looked at through O_PATH descriptors: closing an ordinary descriptor of a file on
// which this process's SQLite connections hold locks would let go of their locks.
std::string KeepDatabaseFilesPrivate(const std::string& osPath, bool create);

}  // namespace sorbin
