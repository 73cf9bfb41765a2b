// The receiver's places (see Admission.h). A choice is made for nearly every connection of a flood,
// so it allocates little.
#include "Admission.h"

#include <algorithm>
#include <functional>

namespace pallow {
namespace {

// A connection holding a place of the room asked for.
struct PlaceHolder {
  const std::string* ip;
  std::uint64_t since;  // when it took its place, in the order places were given
};

struct PlaceChoice {
  enum class Who { kNobody, kNewcomer, kHolder };
  Who who = Who::kNobody;  // kNobody: a place is free
  std::size_t holder = 0;  // for kHolder: the index in holders of the one that gives way
};

// What an address holds of the room.
struct Holdings {
  const std::string* ip = nullptr;
  std::size_t count = 0;
  std::size_t oldest = 0;         // index of its oldest holder
  std::uint64_t newestSince = 0;  // when its newest holder took its place
};

// The holders grouped by address, in addresses (kept from call to call, so that a flood's choices
// allocate nothing).
void ByAddress(const std::vector<PlaceHolder>& holders, std::vector<Holdings>& addresses) {
  thread_local std::vector<std::size_t> order;
  order.resize(holders.size());
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return *holders[a].ip < *holders[b].ip; });
  addresses.clear();
  for (std::size_t i : order) {
    const PlaceHolder& h = holders[i];
    if (addresses.empty() || *addresses.back().ip != *h.ip) addresses.push_back({h.ip, 0, i, h.since});
    Holdings& a = addresses.back();
    if (h.since < holders[a.oldest].since) a.oldest = i;
    a.newestSince = std::max(a.newestSince, h.since);
    ++a.count;
  }
}

// holders: the room's connections; newcomerIp: the newcomer's address; latelyIdle: whether an
// address's connections lately left without bringing their frame.
PlaceChoice ChoosePlace(const std::vector<PlaceHolder>& holders, const std::string& newcomerIp, PlaceLimits limits,
                        const std::function<bool(const std::string&)>& latelyIdle) {
  thread_local std::vector<Holdings> addresses;
  ByAddress(holders, addresses);
  const auto own = std::find_if(addresses.begin(), addresses.end(), [&](const Holdings& a) { return *a.ip == newcomerIp; });
  const std::size_t ownCount = own == addresses.end() ? 0 : own->count;
  PlaceChoice choice;
  if (ownCount >= limits.perAddress) {
    if (limits.fullAddressKeepsItsOwn) {
      choice.who = PlaceChoice::Who::kNewcomer;
    } else {
      choice.who = PlaceChoice::Who::kHolder;
      choice.holder = own->oldest;
    }
    return choice;
  }
  if (holders.size() < limits.inAll) return choice;

  // The addresses tied for the most, the newcomer counted with its own; then those of them whose
  // connections lately left without their frame, when there are any.
  const Holdings* ownHoldings = own == addresses.end() ? nullptr : &*own;
  std::size_t most = ownCount + 1;
  for (const Holdings& a : addresses) most = std::max(most, a.count);
  bool anyIdle = ownCount + 1 == most && latelyIdle(newcomerIp);
  for (const Holdings& a : addresses)
    if (!anyIdle && &a != ownHoldings && a.count == most) anyIdle = latelyIdle(*a.ip);
  const auto candidate = [&](const std::string& ip, std::size_t count) {
    return count == most && (!anyIdle || latelyIdle(ip));
  };
  // The newest of them gives way: the newcomer's own address, or the one holding the newest
  // connection.
  if (candidate(newcomerIp, ownCount + 1)) {
    if (ownCount == 0) {
      choice.who = PlaceChoice::Who::kNewcomer;
    } else {
      choice.who = PlaceChoice::Who::kHolder;
      choice.holder = own->oldest;
    }
    return choice;
  }
  const Holdings* givesWay = nullptr;
  for (const Holdings& a : addresses) {
    if (&a == ownHoldings || !candidate(*a.ip, a.count)) continue;
    if (givesWay == nullptr || a.newestSince > givesWay->newestSince) givesWay = &a;
  }
  choice.who = PlaceChoice::Who::kHolder;
  choice.holder = givesWay->oldest;
  return choice;
}

}  // namespace

Admission::Admission(const AdmissionRules& rules) : rules_(rules) {}

const PlaceLimits& Admission::Limits(Room room) const {
  switch (room) {
    case Room::kLocalSocket:
      return rules_.localSocket;
    case Room::kUnproven:
      return rules_.unproven;
    case Room::kProven:
      break;
  }
  return rules_.proven;
}

Admission::Choice Admission::Ask(Room room, const std::string& ip, std::int64_t nowMs) const {
  thread_local std::vector<PlaceHolder> holders;
  thread_local std::vector<Id> ids;
  holders.clear();
  ids.clear();
  for (const Place& p : places_) {
    if (p.room != room) continue;
    holders.push_back({&p.ip, p.since});
    ids.push_back(p.id);
  }
  const PlaceChoice choice = ChoosePlace(holders, ip, Limits(room),
                                         [&](const std::string& address) { return LatelyIdle(address, nowMs); });
  Choice result;
  switch (choice.who) {
    case PlaceChoice::Who::kNobody:
      break;
    case PlaceChoice::Who::kNewcomer:
      result.who = Choice::Who::kNewcomer;
      break;
    case PlaceChoice::Who::kHolder:
      result.who = Choice::Who::kHolder;
      result.holder = ids[choice.holder];
      break;
  }
  return result;
}

void Admission::Take(Id id, Room room, const std::string& ip) {
  const auto held = std::find_if(places_.begin(), places_.end(), [&](const Place& p) { return p.id == id; });
  if (held != places_.end()) places_.erase(held);
  places_.push_back({id, room, ip, ++placesGiven_});
}

void Admission::Leave(Id id, Departure how, std::int64_t nowMs) {
  const auto held = std::find_if(places_.begin(), places_.end(), [&](const Place& p) { return p.id == id; });
  if (held == places_.end()) return;
  const bool marksAddress = how == Departure::kWithoutFrame && held->room != Room::kLocalSocket;
  const std::string ip = marksAddress ? held->ip : std::string();
  places_.erase(held);
  if (!marksAddress) return;
  if (idleLeftAt_.size() >= rules_.idleAddressesKept) {
    for (auto it = idleLeftAt_.begin(); it != idleLeftAt_.end();)
      it = nowMs - it->second >= rules_.idleMemoryMs ? idleLeftAt_.erase(it) : std::next(it);
  }
  idleLeftAt_[ip] = nowMs;
}

bool Admission::Holds(Id id, Room room) const {
  return std::any_of(places_.begin(), places_.end(), [&](const Place& p) { return p.id == id && p.room == room; });
}

std::size_t Admission::Held(Room room) const {
  return static_cast<std::size_t>(
      std::count_if(places_.begin(), places_.end(), [&](const Place& p) { return p.room == room; }));
}

bool Admission::LatelyIdle(const std::string& ip, std::int64_t nowMs) const {
  const auto found = idleLeftAt_.find(ip);
  return found != idleLeftAt_.end() && nowMs - found->second < rules_.idleMemoryMs;
}

}  // namespace pallow
