// The exclusive lock files that serialise one kind of change between processes (a settings file's
// read, change and write; the creation of a database file). A lock file holds nothing: its flock is
// the lock, and closing the descriptor lets it go, also when the holder dies. A file that holds
// data under its own lock (the bulletin board) is taken the same way, shared by its readers.
//
// The file is opened without following a link, and refused unless it is a regular file with no
// second name: a link planted at its path could otherwise make the programs lock, or create, a
// file of the planter's choosing. The caller says how long to wait for another holder: a log-in
// must not hang behind a tool that was stopped while it held the lock, and is better off refusing
// with the holder named.
#pragma once

#include <string>

namespace compat {

// A wait without a bound, for tools that may wait for another change to end.
constexpr int kLockWaitWithoutBound = -1;

enum class LockFileCheck {
  kNoLink,   // opened without following a link; a regular file with one name
  kOwnFile,  // also the checks of own_files.h: a file of this user in a folder nobody else may write
};

enum class LockFileMode {
  kExclusive,  // one holder
  kShared,     // any number of holders, none while an exclusive one holds it
};

// Takes the exclusive lock of the file at osPath (a path on disk, UTF-8), making the file with mode
// 0600 when missing, waiting at most waitMs for another holder (kLockWaitWithoutBound: as long as
// it holds it). The descriptor that holds the lock, or -1 with errno (ETIMEDOUT when the wait ran
// out, ELOOP for a link) and, in *why, what was refused or who holds the lock. The descriptor is
// open for reading and writing.
int TakeLockFile(const std::string& osPath, int waitMs, LockFileCheck check, std::string* why,
                 LockFileMode mode = LockFileMode::kExclusive);

// Who holds the flock of the open file fd: "process 1234 (kvuser)", or "another process" when the
// system does not tell.
std::string LockFileHolder(int fd);

// The lock of one file, held while this object lives.
class HeldLockFile {
 public:
  HeldLockFile(const std::string& osPath, int waitMs, LockFileCheck check = LockFileCheck::kNoLink);
  ~HeldLockFile();
  HeldLockFile(const HeldLockFile&) = delete;
  HeldLockFile& operator=(const HeldLockFile&) = delete;

  bool Held() const { return fd_ >= 0; }
  bool TimedOut() const { return timedOut_; }
  // Why it is not held: what was refused, or "... is held by process 1234 (kvuser)".
  const std::string& Why() const { return why_; }

 private:
  int fd_ = -1;
  bool timedOut_ = false;
  std::string why_;
};

}  // namespace compat
