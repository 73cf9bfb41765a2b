// The carry order as the processes of the installation share it: a table of places in a named
// mapping, read and changed only under the named mutex that guards it, and whether the process
// of a place is still there. The rules of the turn are CarryTurn.cpp's; this file keeps the table.
#pragma once

#include <cstdint>
#include <string>

#include "compat/wintypes.h"

namespace fennick::carry {

constexpr std::uint32_t kPlaces = 128;

// One place; ticket 0 marks a free room. Times are steady-clock (CLOCK_MONOTONIC) nanoseconds,
// which every process of the machine reads alike.
struct Place {
  std::uint64_t ticket;
  std::int64_t dueNs;        // the order: earlier first, then the lower ticket
  std::int64_t signNs;       // when its process last showed it comes for it
  std::int64_t heldSinceNs;  // when it took the turn; 0 while it waits
  std::int64_t boundNs;      // how long it may hold the turn
  std::uint64_t startTime;   // its process's start, so that a reused process id is not taken for it
  std::int32_t pid;
  std::uint32_t reserved;
  std::int64_t checkedNs;    // when another process last found its process alive
};
static_assert(sizeof(Place) == 64, "a place is 64 bytes");

// The fields of the header after lastTicket were reserved (zero) in earlier builds, which read
// them as nobody recorded, never moved.
struct Table {
  std::uint32_t magic;
  std::uint32_t version;
  std::uint64_t lastTicket;
  std::uint32_t moves;         // bumped whenever a place goes; the word waiters sleep on (futex)
  std::int32_t guardPid;       // the process that holds the guard, 0 while none is recorded
  std::uint64_t guardStart;    // its start time (ProcessRuns)
  std::int64_t guardSinceNs;   // since when
  std::uint8_t reserved[24];
  Place places[kPlaces];
};
static_assert(sizeof(Table) == 64 + 64 * kPlaces, "the order's table");

// How long one process may keep the guard before it is taken as stopped inside a look (a look
// takes microseconds): a wait for the guard ends then, naming that process.
constexpr DWORD kGuardStuckMs = 2000;

// The table, held under its guard while this object lives. Whoever holds the guard is recorded in
// the table, so that a process that waits for it in vain can say who is in the way.
class LockedOrder {
 public:
  // Waits for the guard while its holders change, and gives up once one holder has kept it waitMs
  // (kGuardStuckMs at most counts as a look). A holder that has been found keeping it past
  // kGuardStuckMs is not waited for again by this process while it keeps it. Locked() says
  // whether it was had, Why() why not (GBK, naming the holder).
  explicit LockedOrder(DWORD waitMs);
  ~LockedOrder();
  LockedOrder(const LockedOrder&) = delete;
  LockedOrder& operator=(const LockedOrder&) = delete;

  bool Locked() const { return table_ != nullptr; }
  const std::string& Why() const { return why_; }

  // A new place of this process, due at dueNs; 0 when every room is taken by a live process.
  std::uint64_t Add(std::int64_t dueNs, std::int64_t nowNs);
  // The place of that ticket; null when it is gone.
  Place* Find(std::uint64_t ticket);
  void Remove(std::uint64_t ticket);
  // Frees the room of a place (its process has ended, or it is done with it).
  void Drop(Place& place);
  Table& table() { return *table_; }
  // The value of the moves word when the guard was taken or last changed under it.
  std::uint32_t Moves() const;

 private:
  HANDLE guard_ = nullptr;
  Table* table_ = nullptr;   // the table, when its format is this version's
  Table* shared_ = nullptr;  // the mapping, while the guard is held
  bool outermost_ = false;  // this object took the guard (a nested one of the thread did not)
  bool moved_ = false;      // a place went: waiters are woken when the guard is given back
  std::string why_;
};

// Sleeps until the order moves (the moves word differs from seen) or timeoutNs has passed.
void WaitForMove(std::uint32_t seen, std::int64_t timeoutNs);

// The program a process runs (its name as the system keeps it), "?" when it cannot be read.
std::string ProgramOf(int pid);
// "进程PID，程序NAME": a process as the refusals name it.
std::string ProcessText(int pid);

// Whether the place's process still runs: not ended, not a zombie, not another process that was
// given its id since.
bool ProcessAlive(const Place& place);
// Whether the process pid started at startTime (/proc's start time; 0: any) still runs, by the
// same rule.
bool ProcessRuns(int pid, std::uint64_t startTime);
// This process's start time as ProcessRuns takes it.
std::uint64_t OwnStartTime();
// Whether a comes before b in the order.
inline bool Before(const Place& a, const Place& b) {
  return a.dueNs != b.dueNs ? a.dueNs < b.dueNs : a.ticket < b.ticket;
}
int OwnPid();

// Why a named object of the order cannot be made or used, from its Win32 error (GBK).
std::string CauseOf(DWORD error);

}  // namespace fennick::carry
