// The carry turn's rules (Fennick/CarryTurn.h) on the shared order: who comes next, who holds the
// others up, and when a wait is given up as stuck.
#include "Fennick/CarryTurn.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <thread>

#include "AcceptedJournal.h"
#include "CarryOrder.h"
#include "Fennick/ControlChecks.h"

namespace fennick {

namespace {

// A place whose process has not come for it this long after it fell due (nor shown since that it
// comes: a waiting process shows it at every look) stops holding up the places behind it.
constexpr std::int64_t kComeWithinNs = 2'000'000'000;
// A place silent this long has its process looked for (an ended one gives its place up).
constexpr std::int64_t kSilentNs = 100'000'000;
// A waiting process sleeps until the order moves (a place goes), and looks again at least this
// often for what time alone changes: a place falling due, a process that ended or stopped coming.
constexpr std::int64_t kLookAtLeastEveryNs = kSilentNs;
// Taking a place when a command is accepted waits no longer than this: it is taken later then.
constexpr DWORD kPlaceWaitMs = 200;
// The guard is held for a look at the table; held this long, its holder stopped inside.
constexpr DWORD kGuardWaitMs = carry::kGuardStuckMs;
// A write that finds no room in the order, while no place goes this long, is refused: the places
// are held by processes that neither come for them nor end.
constexpr std::int64_t kNoRoomBoundNs = kComeWithinNs;

thread_local bool t_holdsTurn = false;

std::int64_t Ns(CarryClock::time_point t) {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(t.time_since_epoch()).count();
}

enum class Look { kTaken, kWait, kStuck };

// What a look saw besides its verdict.
struct Seen {
  std::uint32_t moves = 0;     // the order's moves word
  std::int64_t wakeNs = 0;     // when time alone may change the verdict (0: no sooner than usual)
  int mostPlacesPid = 0;       // with no room for the place: the process holding the most places
  std::uint32_t mostPlaces = 0;
};

std::string StuckText(const carry::Place& holder, std::int64_t nowNs) {
  char text[200];
  std::snprintf(text, sizeof text, "另一控制的执行未在时限内结束，本控制未执行（进程%d已占用%.1f秒，程序%s）",
                holder.pid, static_cast<double>(nowNs - holder.heldSinceNs) / 1e9,
                carry::ProgramOf(holder.pid).c_str());
  return text;
}

// One look at the order for the place: takes the turn when it is the place's, drops the places of
// processes that have ended, says when the turn is stuck.
Look LookAtOrder(carry::LockedOrder& order, std::uint64_t& ticket, std::int64_t dueNs, std::int64_t boundNs,
                 std::string& why, Seen& seen) {
  const std::int64_t now = Ns(CarryClock::now());
  carry::Place* mine = order.Find(ticket);
  if (mine == nullptr) {
    ticket = order.Add(dueNs, now);
    mine = order.Find(ticket);
  }
  seen = Seen{};
  if (mine == nullptr) {
    // No room: who holds the most places is the one in the way, should none go.
    std::map<int, std::uint32_t> held;
    for (const carry::Place& place : order.table().places)
      if (place.ticket != 0 && ++held[place.pid] > seen.mostPlaces) {
        seen.mostPlaces = held[place.pid];
        seen.mostPlacesPid = place.pid;
      }
  } else if (mine->dueNs > now) {
    seen.wakeNs = mine->dueNs;
  }
  if (mine != nullptr) mine->signNs = now;
  // Whether the process of a place that has been silent a while is still there; one that ended
  // gives its place (and the turn, when it held it) up.
  auto gone = [&](carry::Place& place) {
    if (now - std::max(place.signNs, place.checkedNs) <= kSilentNs) return false;
    if (carry::ProcessAlive(place)) {
      place.checkedNs = now;
      return false;
    }
    order.Drop(place);
    return true;
  };
  bool heldUp = mine == nullptr || mine->dueNs > now;
  for (carry::Place& other : order.table().places) {
    if (other.ticket == 0 || &other == mine) continue;
    if (other.heldSinceNs != 0) {
      if (gone(other)) continue;
      if (now - other.heldSinceNs > other.boundNs) {
        why = StuckText(other, now);
        return Look::kStuck;
      }
      heldUp = true;
      continue;
    }
    if (mine == nullptr || !carry::Before(other, *mine) || gone(other)) continue;
    // Due before this one: it goes first while its process comes for it.
    if (now - std::max(other.signNs, other.dueNs) < kComeWithinNs) heldUp = true;
  }
  seen.moves = order.Moves();
  if (heldUp) return Look::kWait;
  mine->heldSinceNs = now;
  mine->boundNs = boundNs;
  return Look::kTaken;
}

// Gives the turn and the place up; the process's other places due by now are shown as coming, so
// that its next command, taken up at once, keeps its place before later ones of other processes.
void GiveUp(std::uint64_t ticket, DWORD waitMs) {
  if (ticket == 0) return;
  carry::LockedOrder order(waitMs);
  if (!order.Locked()) return;
  order.Remove(ticket);
  const std::int64_t now = Ns(CarryClock::now());
  for (carry::Place& place : order.table().places)
    if (place.ticket != 0 && place.pid == carry::OwnPid() && place.dueNs <= now) place.signNs = now;
}

}  // namespace

std::chrono::milliseconds CarryHoldBound(std::size_t interlockScripts) {
  return kCarryWriteBound +
         std::chrono::duration_cast<std::chrono::milliseconds>(kInterlockRunBound) * static_cast<int>(interlockScripts);
}

CarryPlace::CarryPlace(CarryClock::time_point due) : due_(due) {
  carry::LockedOrder order(kPlaceWaitMs);
  if (order.Locked()) ticket_ = order.Add(Ns(due_), Ns(CarryClock::now()));
}

CarryPlace::~CarryPlace() {
  if (ticket_ == 0) return;
  carry::LockedOrder order(kPlaceWaitMs);
  if (order.Locked()) order.Remove(ticket_);
}

bool RunInCarryTurn(CarryPlace& place, std::chrono::milliseconds holdBound, const std::function<void()>& write,
                    std::string* refusal) {
  if (t_holdsTurn) {
    write();
    return true;
  }
  // Whoever takes the turn logs what a process that died left not carried out.
  journal::LogCommandsOfEndedProcessesNowAndThen();
  const std::int64_t boundNs = std::chrono::duration_cast<std::chrono::nanoseconds>(holdBound).count();
  std::string why;
  std::int64_t noRoomSinceNs = 0;  // since when no room was found while the order stood still
  std::uint32_t noRoomMoves = 0;
  for (;;) {
    Look look;
    Seen seen;
    {
      carry::LockedOrder order(kGuardWaitMs);
      if (!order.Locked()) {
        why = order.Why() + "，本控制未执行";
        look = Look::kStuck;
      } else {
        look = LookAtOrder(order, place.ticket_, Ns(place.due_), boundNs, why, seen);
      }
    }
    const std::int64_t now = Ns(CarryClock::now());
    if (look == Look::kWait && seen.mostPlacesPid != 0) {
      if (noRoomSinceNs == 0 || seen.moves != noRoomMoves) {
        noRoomSinceNs = now;
        noRoomMoves = seen.moves;
      } else if (now - noRoomSinceNs > kNoRoomBoundNs) {
        why = "控制执行的次序表已满，未在时限内腾出位置，本控制未执行（" + carry::ProcessText(seen.mostPlacesPid) +
              "占用" + std::to_string(seen.mostPlaces) + "个位置）";
        look = Look::kStuck;
      }
    } else {
      noRoomSinceNs = 0;
    }
    if (look == Look::kTaken) break;
    if (look == Look::kStuck) {
      if (refusal != nullptr) *refusal = why;
      GiveUp(place.ticket_, kPlaceWaitMs);
      place.ticket_ = 0;
      return false;
    }
    std::int64_t sleepNs = kLookAtLeastEveryNs;
    if (seen.wakeNs != 0) sleepNs = std::min(sleepNs, seen.wakeNs - now);
    carry::WaitForMove(seen.moves, sleepNs);
  }
  struct Holding {
    CarryPlace& place;
    explicit Holding(CarryPlace& p) : place(p) { t_holdsTurn = true; }
    ~Holding() {
      t_holdsTurn = false;
      GiveUp(place.ticket_, kGuardWaitMs);
      place.ticket_ = 0;
    }
  } holding(place);
  write();
  return true;
}

bool ReadCarryOrder(std::vector<CarryOrderEntry>& entries, std::string* why) {
  entries.clear();
  std::vector<carry::Place> places;
  {
    carry::LockedOrder order(kPlaceWaitMs);
    if (!order.Locked()) {
      if (why != nullptr) *why = order.Why();
      return false;
    }
    for (const carry::Place& place : order.table().places)
      if (place.ticket != 0) places.push_back(place);
  }
  std::sort(places.begin(), places.end(), [](const carry::Place& a, const carry::Place& b) {
    if ((a.heldSinceNs != 0) != (b.heldSinceNs != 0)) return a.heldSinceNs != 0;
    return carry::Before(a, b);
  });
  const std::int64_t now = Ns(CarryClock::now());
  for (const carry::Place& place : places) {
    CarryOrderEntry entry;
    entry.pid = place.pid;
    entry.due = CarryClock::time_point(std::chrono::nanoseconds(place.dueNs));
    entry.holding = place.heldSinceNs != 0;
    if (entry.holding) {
      entry.held = std::chrono::milliseconds((now - place.heldSinceNs) / 1'000'000);
      entry.bound = std::chrono::milliseconds(place.boundNs / 1'000'000);
    }
    entries.push_back(entry);
  }
  return true;
}

}  // namespace fennick
