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

struct Table {
  std::uint32_t magic;
  std::uint32_t version;
  std::uint64_t lastTicket;
  std::uint8_t reserved[48];
  Place places[kPlaces];
};
static_assert(sizeof(Table) == 64 + 64 * kPlaces, "the order's table");

// The table, held under its guard while this object lives.
class LockedOrder {
 public:
  // Waits at most waitMs for the guard; Locked() says whether it was had, Why() why not (GBK).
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
  // Frees the room of a place whose process has ended.
  void Drop(Place& place) { place = Place{}; }
  Table& table() { return *table_; }

 private:
  HANDLE guard_ = nullptr;
  Table* table_ = nullptr;
  std::string why_;
};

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
