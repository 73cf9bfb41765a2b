// Cross-process locks of the database file. A record is guarded by a sequence lock in its slot
// header: readers copy without blocking writers and retry when the sequence moved; a writer makes
// the sequence odd while it is inside. Writers exclude each other by swapping their writer token
// into the slot's holder word (0 when free): no system call on the way in or out.
//
// A writer token is a number handed out once per writable opening of the file, and the opening
// holds an open-file-description lock on a byte far past the file's end named by its token. The
// kernel drops that lock when the holder dies (also on a power cut: the lock was never on disk),
// so a dead writer never freezes a record: a holder word naming a token whose lock nobody holds
// belongs to a write that never finished, and the next writer takes it over; readers read such a
// record as it was left. No wait is without bound: a lock not had in time gives false.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>

#include "FileLayout.h"

namespace kestane {

// How long a reader or writer waits for a record or table that another writer holds.
constexpr std::chrono::milliseconds kLockWait{2000};

class FileLocks {
 public:
  // fd: the database file, opened for writing when records are to be written. Taken over.
  explicit FileLocks(int fd);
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
  bool HolderAlive(std::uint32_t holder) const;
  // Marks this process as attached to the file (a shared lock the kernel drops with it).
  bool Attach();

 private:
  bool Take(std::uint32_t& holder);

  int fd_;
  std::int32_t pid_;  // noted in records and tables held, for `rtdb check`
  std::uint32_t token_ = 0;
};

// Takes the exclusive attach lock on a fresh descriptor of the file: true when no process has the
// database open. The descriptor keeps the lock until it is closed.
bool NoProcessAttached(int fd);

std::uint32_t LoadAcquire(const std::uint32_t& word);
void StoreRelease(std::uint32_t& word, std::uint32_t value);

// For tests: called while a writer holds a record, after it marked the record and before it
// writes; lets a test kill a writer at exactly that point.
void SetInsideWriteHook(void (*hook)());

}  // namespace kestane
