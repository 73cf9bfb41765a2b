// Cross-process locks of the database file. A record is guarded by a sequence lock in its slot
// header: readers copy without blocking writers and retry when the sequence moved; a writer makes
// the sequence odd while it is inside. Writers exclude each other with an open-file-description
// lock on the slot's first byte of the file, which the kernel drops when the holder dies (also on
// a power cut: the lock was never on disk), so a dead writer never freezes a record: an odd
// sequence whose lock nobody holds is a write that never finished, and the next writer takes it
// over. Threads of one process share the file description, so they first exclude each other with
// a mutex of their own. No wait is without bound: a lock not had in time gives false.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <mutex>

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

  // offset: where the slot header (or table state) lies in the file.
  bool LockSlot(SlotHeader& slot, std::uint64_t offset);
  void UnlockSlot(SlotHeader& slot, std::uint64_t offset);
  // Copies size bytes at offset of the record behind slot into out, never a half-written state.
  // False when a live writer kept the record longer than the bound.
  bool ReadSlot(const SlotHeader& slot, std::uint64_t offset, const std::uint8_t* record, size_t from, size_t size,
                void* out) const;
  bool LockTable(TableState& state, std::uint64_t offset);
  void UnlockTable(TableState& state, std::uint64_t offset);

  // True when a writer (of this or another process) is inside the slot or table at offset now.
  bool WriterInside(std::uint64_t offset, bool table) const;
  // Marks this process as attached to the file (a shared lock the kernel drops with it).
  bool Attach();

 private:
  static constexpr size_t kStripes = 64;
  std::timed_mutex& Stripe(std::uint64_t offset, bool table) const;
  bool TakeFileLock(std::uint64_t offset, std::chrono::steady_clock::time_point deadline) const;
  void DropFileLock(std::uint64_t offset) const;

  int fd_;
  mutable std::timed_mutex slotStripes_[kStripes];
  mutable std::timed_mutex tableStripes_[kStripes];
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
