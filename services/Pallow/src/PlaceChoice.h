// Which connection gives up its place when one more comes to a full room of the receiver's
// connections (those that have proved nothing yet, or those whose header proved good).
//
// Places go by address: the address holding the most of them, the newcomer's counted, gives one
// up, so that a flood from some addresses costs only their own places. Among addresses tied for
// the most, one whose connections lately left without bringing their frame gives way before one
// whose connections did not, and among those alike the newest gives way: the newcomer's own
// address when it is one of them (the newcomer itself when its address holds nothing else), so
// that places already given, a sender's among them, are not taken by an equal newcomer. The
// address that gives way gives up its oldest connection. An address that holds its whole share
// makes room for its newcomer itself, or keeps its own, as the room is told.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace pallow {

// A connection holding a place of the room.
struct PlaceHolder {
  const std::string* ip;
  std::uint64_t since;  // when it took its place, in the order places were given
};

struct PlaceLimits {
  std::size_t perAddress;
  std::size_t inAll;
  // When the newcomer's address holds its whole share already: true, the newcomer gives way;
  // false, that address's oldest connection does.
  bool fullAddressKeepsItsOwn;
};

struct PlaceChoice {
  enum class Who { kNobody, kNewcomer, kHolder };
  Who who = Who::kNobody;  // kNobody: a place is free
  std::size_t holder = 0;  // for kHolder: the index in holders of the one that gives way
};

// holders: the room's connections; newcomerIp: the newcomer's address; latelyIdle: whether an
// address's connections lately left without bringing their frame.
PlaceChoice ChoosePlace(const std::vector<PlaceHolder>& holders, const std::string& newcomerIp, PlaceLimits limits,
                        const std::function<bool(const std::string&)>& latelyIdle);

}  // namespace pallow
