// The receiver's places apart from time and sockets: who gets a place, who gives way when a room is
// full, and which departures make an address give way first; and how long a proven connection's
// data may take.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Admission.h"
#include "DataPace.h"

namespace {

using pallow::Admission;
using pallow::Room;
using Who = Admission::Choice::Who;
using Departure = Admission::Departure;

// Two places an address, four in all, in every room; an address stays lately idle for 1000 ms.
constexpr pallow::AdmissionRules kRules{{2, 2, false}, {2, 4, false}, {2, 4, true}, 1000, 16};

struct Held {
  Admission::Id id;
  Room room;
  const char* ip;
};
// A connection of ip that took an unproven place and left it at atMs, as departure says.
struct Left {
  const char* ip;
  Departure how;
  std::int64_t atMs;
  Room room = Room::kUnproven;
};

TEST(AdmissionTest, WhoGivesWay) {
  const Room U = Room::kUnproven, P = Room::kProven, L = Room::kLocalSocket;
  const std::vector<Held> fourAddresses{{1, U, "A"}, {2, U, "B"}, {3, U, "C"}, {4, U, "D"}};
  const std::vector<Held> twoTied{{1, U, "A"}, {2, U, "B"}, {3, U, "A"}, {4, U, "B"}};
  const struct {
    const char* what;
    std::vector<Held> held;  // in the order their places were given
    std::vector<Left> left;
    Room room;
    const char* newcomer;
    std::int64_t nowMs;
    Who who;
    Admission::Id holder;  // for kHolder
  } cases[] = {
      {"a free place", {{1, U, "A"}}, {}, U, "B", 0, Who::kFree, 0},
      {"an address holding its share of unproven places gives up its oldest",
       {{1, U, "A"}, {2, U, "A"}}, {}, U, "A", 0, Who::kHolder, 1},
      {"an address holding its share of proven places keeps them", {{1, P, "A"}, {2, P, "A"}}, {}, P, "A", 0,
       Who::kNewcomer, 0},
      {"this host's own processes: the oldest gives way to a newcomer", {{1, L, "local"}, {2, L, "local"}}, {}, L,
       "local", 0, Who::kHolder, 1},
      {"the rooms are apart: unproven places full, a proven one free", twoTied, {}, P, "C", 0, Who::kFree, 0},
      {"a full room: the address holding the most gives up its oldest",
       {{1, U, "B"}, {2, U, "A"}, {3, U, "A"}, {4, U, "C"}}, {}, U, "D", 0, Who::kHolder, 2},
      {"tied for the most: the address with the newest place gives way", twoTied, {}, U, "C", 0, Who::kHolder, 2},
      {"tied with the newcomer's address: that address's oldest gives way", fourAddresses, {}, U, "A", 0,
       Who::kHolder, 1},
      {"every address holds one and the newcomer's none: the newcomer gives way", fourAddresses, {}, U, "E", 0,
       Who::kNewcomer, 0},
      {"a lately idle address gives way before a newer one", twoTied, {{"A", Departure::kWithoutFrame, 100}}, U, "C",
       500, Who::kHolder, 1},
      {"an address's idleness is forgotten after its while", twoTied, {{"A", Departure::kWithoutFrame, 100}}, U, "C",
       1100, Who::kHolder, 2},
      {"a connection that brought its part does not make its address idle", twoTied,
       {{"A", Departure::kBroughtItsPart, 100}}, U, "C", 500, Who::kHolder, 2},
      {"a connection of this host's own socket does not make an address idle", twoTied,
       {{"A", Departure::kWithoutFrame, 100, L}}, U, "C", 500, Who::kHolder, 2},
      {"among ties a lately idle address gives way before the newcomer", fourAddresses,
       {{"B", Departure::kWithoutFrame, 100}}, U, "E", 500, Who::kHolder, 2},
      {"a lately idle newcomer's address gives way first: the newcomer itself", fourAddresses,
       {{"E", Departure::kWithoutFrame, 100}}, U, "E", 500, Who::kNewcomer, 0},
  };
  for (const auto& c : cases) {
    Admission admission(kRules);
    Admission::Id gone = 100;
    for (const Left& l : c.left) {
      admission.Take(++gone, l.room, l.ip);
      admission.Leave(gone, l.how, l.atMs);
    }
    for (const Held& h : c.held) admission.Take(h.id, h.room, h.ip);
    const Admission::Choice choice = admission.Ask(c.room, c.newcomer, c.nowMs);
    EXPECT_EQ(c.who, choice.who) << c.what;
    if (c.who == Who::kHolder) {
      EXPECT_EQ(c.holder, choice.holder) << c.what;
    }
  }
}

TEST(AdmissionTest, AConnectionHoldsOnePlaceAndLeavesIt) {
  Admission admission(kRules);
  admission.Take(1, Room::kUnproven, "A");
  admission.Take(1, Room::kProven, "A");  // its header proved good
  EXPECT_EQ(0u, admission.Held(Room::kUnproven));
  EXPECT_TRUE(admission.Holds(1, Room::kProven));
  admission.Leave(1, Departure::kWithoutFrame, 10);
  EXPECT_EQ(0u, admission.Held(Room::kProven));
  EXPECT_TRUE(admission.LatelyIdle("A", 10));
  admission.Leave(1, Departure::kWithoutFrame, 20);  // twice: nothing more
  EXPECT_EQ(0u, admission.Held(Room::kProven));
}

// A header at 1000 ms, its sender waiting until 11000 ms; two seconds of grace and a second a KiB.
TEST(DataPaceTest, DataIsDueAsItKeepsComingAndNeverPastTheSendersWait) {
  constexpr pallow::DataPace kPace{2000, 1024};
  const struct {
    const char* what;
    std::size_t dataCome;
    std::int64_t latestTakeMs;
    std::int64_t due;
  } cases[] = {
      {"nothing came: the grace", 0, 11000, 3000},
      {"a dribbler's eight bytes buy eight milliseconds", 8, 11000, 3007},
      {"a KiB buys a second", 1024, 11000, 4000},
      {"the longest request at the least rate is within the wait", 8192 + 16, 11000, 11000},
      {"more never buys time past the sender's wait", 1 << 20, 11000, 11000},
      {"a sender waiting less bounds the grace", 0, 2500, 2500},
  };
  for (const auto& c : cases) EXPECT_EQ(c.due, pallow::DataDueMs(1000, c.dataCome, c.latestTakeMs, kPace)) << c.what;
}

// The grace for a stall as the line's time-outs make it, capped at 8 s.
TEST(DataPaceTest, AStallOfTwoOfTheLinesTimeOutsIsGraced) {
  const struct {
    const char* what;
    pallow::LineTimes line;
    std::int64_t grace;
  } cases[] = {
      {"no TCP connection: the grace", {0, 0}, 2000},
      {"loopback: TCP's least time-out is far within the grace", {200, 0}, 2000},
      {"300 ms each way: three round trips, then six, then the way", {1500, 600}, 1800 * 3 + 600},
      {"a time-out longer than three round trips counts whole", {1000, 200}, 1000 * 3 + 200},
      {"this end timed out twice in a row: its doubled time-out counts, up to the cap", {3600, 600}, 8000},
      {"a line of a minute's round trip is waited for no longer than the cap", {120000, 60000}, 8000},
  };
  for (const auto& c : cases) EXPECT_EQ(c.grace, pallow::StallGraceMs(2000, c.line, 8000)) << c.what;
}

}  // namespace
