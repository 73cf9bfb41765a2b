// Cross-process locks of the database file. A record is guarded by a sequence lock in its slot
// header: readers copy without blocking writers and retry when the sequence moved; a writer makes
// the sequence odd while it is inside. Writers exclude each other by swapping their writer token
// into the slot's holder word (0 when free): no system call on the way in or out.
//
// A writer token is a number handed out once per writable opening of the file, and the opening
// holds an open-file-description lock on a byte of the writers' lock file (rtdb.lock beside the
// database, 0600: only the system's user can open it) named by its token. The tokens are kept out
// of the database file because every reader may open that one and lock its bytes too: a read lock
// over a token byte would keep writers from their tokens, and would make a dead writer look alive.
// The kernel drops a token's lock when the holder dies (also on a power cut: the lock was never on
// disk), so a dead writer never freezes a record: a holder word naming a token whose lock nobody
// holds belongs to a write that never finished, and the next writer takes it over; readers read
// such a record as it was left. A reader that cannot open the lock file (another user given read
// access to the database) takes a writer for dead when the process noted in the record is gone.
// No wait is without bound: a lock not had in time gives false.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>

#include "FileLayout.h"

namespace kestane {

// How long a reader or writer waits for a record or table that another writer holds.
constexpr std::chrono::milliseconds kLockWait{2000};

class FileLocks {
 public:
  // fd: the database file, opened for writing when records are to be written; writersFd: the
  // writers' lock file (-1 when it cannot be opened: a reader of another user), opened for writing
  // when records are to be written; fileId: the database file's inode, which keeps the tokens of
  // two database files (one being built beside the one in use) apart in the one lock file. Both
  // descriptors are taken over.
  FileLocks(int fd, int writersFd, std::uint64_t fileId);
  ~FileLocks();
  FileLocks(const FileLocks&) = delete;
  FileLocks& operator=(const FileLocks&) = delete;

  // Takes a writer token from lastToken (the first table's state) and locks its byte. Needed
  // before LockSlot or LockTable; false when no token could be had.
  bool TakeWriterToken(std::uint32_t& lastToken);

  bool LockSlot(SlotHeader& slot);
  void UnlockSlot(SlotHeader& slot);
  // Copies size bytes at offset of the record behind slot into out, never a half-written state.
  // False when a live writer kept the record longer than the bound.
  bool ReadSlot(const SlotHeader& slot, const std::uint8_t* record, size_t from, size_t size, void* out) const;
  bool LockTable(TableState& state);
  void UnlockTable(TableState& state);

  // True when the writer of token holder (of this or another process) is still alive; 0 is nobody.
  // Without the lock file, the process owner (noted by the writer inside) is looked at instead.
  bool HolderAlive(std::uint32_t holder, std::int32_t owner) const;
  // Marks this process as attached to the file (a shared lock the kernel drops with it).
  bool Attach();

 private:
  bool Take(std::uint32_t& holder, const std::int32_t& owner);
  off_t TokenByte(std::uint32_t token) const;

  int fd_;
  int writersFd_;
  off_t tokenBase_;
  std::int32_t pid_;  // noted in records and tables held, for `rtdb check`
  std::uint32_t token_ = 0;
};

// Takes the exclusive attach lock on a fresh descriptor of the file: true when no process has the
// database open. The descriptor keeps the lock until it is closed.
bool NoProcessAttached(int fd);

// The writers' lock file beside the database file at osPath (a path on disk).
std::string WritersLockPath(const std::string& osPath);
// Opens the writers' lock file of the database at osPath: for writing (made when missing) when
// records are to be written, else for looking at the writers' tokens only. A file that other users
// could open is made this user's alone first. -1 with why when it is refused or cannot be opened.
int OpenWritersLock(const std::string& osPath, bool writable, std::string* why);

std::uint32_t LoadAcquire(const std::uint32_t& word);
void StoreRelease(std::uint32_t& word, std::uint32_t value);

// For tests: called while a writer holds a record, after it marked the record and before it
// writes; lets a test kill a writer at exactly that point.
void SetInsideWriteHook(void (*hook)());

}  // namespace kestane
