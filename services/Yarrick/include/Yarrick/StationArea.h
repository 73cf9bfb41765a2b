// Yarrick: the objects a station command acts on, and whether a user's areas cover them. A station
// is a group of the model (TB1001_GROUP); its objects are the digital points of that group and of
// every group below it, "SYSSTATION" names every digital point of the model. This is the one
// station check: the runtime's gate (the view's station menu and the station hot link), the control
// dialogs and the command service all reach it, through CheckObjectArea with kAojStation or, where
// the points are wanted as well, through the two calls below. The caller holds the model open.
#pragma once

#include <string>
#include <vector>

#include "Yarrick/AreaCheck.h"

namespace yarrick {

inline constexpr char kEveryStation[] = "SYSSTATION";

// The one right letter a station is checked for. A station command stops the flashing of the
// station's digital points, or inhibits or releases their alarms: each is a point command that is
// checked for "S" when it is given to one point, so the whole station is checked for "S" as well.
inline constexpr char kStationRight = 'S';

struct StationPoint {
  std::string code;
  int area = 0;
};

enum class StationRead { kFound, kUnknownStation, kUnreadable };
// The station's digital points in the order of their codes. The group tree is walked once, from
// the station down (a loop in the tree ends where it closes); a code that is no group is unknown.
StationRead ReadStationPoints(const std::string& station, std::vector<StationPoint>& points);

// The points of a station against the areas: kCovered when each lies in them (a station without
// points has none outside), kNoAreas, or kOutsideAreas naming the first point outside.
AreaCheck CheckStationPoints(const std::vector<StationPoint>& points, const UserAreas& areas);

}  // namespace yarrick
