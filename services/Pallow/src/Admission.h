// Who may hold a place of the receiver's connections, and who gives way when a room is full. The
// whole policy, apart from time: the caller says what time it is, and how long a connection may
// keep its place is DataPace.h's matter.
//
// Three rooms, each with its places per address and in all:
//   - kLocalSocket: this host's own processes on its local socket;
//   - kUnproven: TCP connections whose header has not come or proved good yet: a peer without the
//     key holds only these;
//   - kProven: TCP connections whose header proved good, each until its data comes.
// A connection holds at most one place; one whose header proves good moves from kUnproven to
// kProven.
//
// When a newcomer asks and its room is full, places go by address: the address holding the most of
// the room, the newcomer counted with its own, gives one up, so that a flood from some addresses
// costs only their own places. Among addresses tied for the most, one whose connections lately
// left without bringing their frame gives way before one whose connections did not, and among those
// alike the newest gives way: the newcomer's own address when it is one of them (the newcomer
// itself when its address holds nothing else), so that places already given, a sender's among
// them, are not taken by an equal newcomer. The address that gives way gives up its oldest
// connection. An address that holds its whole share of a room makes room for its newcomer itself
// (its oldest gives way) or keeps its own (the newcomer gives way), as the room's limits say: the
// receiver keeps proven places so, and a holder of the key cannot push out a proven sender of its
// own address.
//
// An address is "lately idle" for a while after one of its TCP connections left without its frame
// (cut short, late, dropped for a newer one, a bad frame); a connection that brought its frame, or
// whose good header was refused for what it says, does not mark it. Past a bound of addresses
// remembered, those whose while is over are forgotten.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

namespace pallow {

enum class Room { kLocalSocket, kUnproven, kProven };

struct PlaceLimits {
  std::size_t perAddress;
  std::size_t inAll;
  // When the newcomer's address holds its whole share already: true, the newcomer gives way;
  // false, that address's oldest connection does.
  bool fullAddressKeepsItsOwn;
};

struct AdmissionRules {
  PlaceLimits localSocket;
  PlaceLimits unproven;
  PlaceLimits proven;
  std::int64_t idleMemoryMs;        // how long an address stays lately idle
  std::size_t idleAddressesKept;    // past this many, those whose while is over are forgotten
};

class Admission {
 public:
  using Id = std::uint64_t;  // the caller's name for a connection

  struct Choice {
    enum class Who { kFree, kNewcomer, kHolder };
    Who who = Who::kFree;  // kFree: a place is free; kNewcomer: it gives way itself
    Id holder = 0;         // for kHolder: the connection that gives way
  };

  // How a connection left its place.
  enum class Departure {
    kBroughtItsPart,  // its whole frame came, or its good header was refused for what it says
    kWithoutFrame,    // anything else: it marks its address lately idle (over TCP)
  };

  explicit Admission(const AdmissionRules& rules);

  const PlaceLimits& Limits(Room room) const;

  // Who gives way when a connection from ip asks for a place of room at nowMs. Nothing changes:
  // the caller then lets the holder named leave, or refuses the newcomer, and gives the place.
  Choice Ask(Room room, const std::string& ip, std::int64_t nowMs) const;
  // The connection takes a place of room, giving up the one it held; the caller asked first.
  void Take(Id id, Room room, const std::string& ip);
  // The connection leaves its place, if it holds one.
  void Leave(Id id, Departure how, std::int64_t nowMs);

  bool Holds(Id id, Room room) const;
  std::size_t Held(Room room) const;
  bool LatelyIdle(const std::string& ip, std::int64_t nowMs) const;

 private:
  struct Place {
    Id id;
    Room room;
    std::string ip;
    std::uint64_t since;  // when it was given, in the order places were given
  };

  AdmissionRules rules_;
  std::vector<Place> places_;
  std::uint64_t placesGiven_ = 0;
  // When a connection from an address last left without bringing its frame.
  std::unordered_map<std::string, std::int64_t> idleLeftAt_;
};

}  // namespace pallow
