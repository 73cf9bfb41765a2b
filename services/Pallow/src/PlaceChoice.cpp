// The choice of the connection that gives its place to a newcomer (see PlaceChoice.h). It is made
// for nearly every connection of a flood, so it allocates little.
#include "PlaceChoice.h"

#include <algorithm>

namespace pallow {
namespace {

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

}  // namespace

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

}  // namespace pallow
