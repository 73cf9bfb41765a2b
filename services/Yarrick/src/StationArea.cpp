// The points of a station from the model's group tree, and their check against a user's areas.
#include "Yarrick/StationArea.h"

#include <map>
#include <set>

#include "Sorbin/DBOption.h"

namespace yarrick {

namespace {

// The station's group and every group below it; false when the table cannot be read. known is
// false when the station is no group.
bool GroupsBelow(const std::string& station, std::set<std::string>& groups, bool& known) {
  CKV_DBOption db;
  if (db.BeginSelectRcdSet("select F1001_GROUPCODE, F1001_PARENTGROUPCODE from KVMODEL.TB1001_GROUP",
                           KVDB_MODEL_SELECTOR) != 1) {
    db.EndSelectRcdSet();
    return false;
  }
  std::multimap<std::string, std::string> children;
  known = false;
  for (int i = 0; i < db.GetRcdCount(); ++i) {
    std::string code = db.GetStringVal(i, 0, "");
    if (code == station) known = true;
    children.emplace(db.GetStringVal(i, 1, ""), std::move(code));
  }
  db.EndSelectRcdSet();
  if (!known) return true;
  std::vector<std::string> open{station};
  while (!open.empty()) {
    std::string group = std::move(open.back());
    open.pop_back();
    if (!groups.insert(group).second) continue;  // a loop in the tree ends here
    auto range = children.equal_range(group);
    for (auto it = range.first; it != range.second; ++it) open.push_back(it->second);
  }
  return true;
}

}  // namespace

StationRead ReadStationPoints(const std::string& station, std::vector<StationPoint>& points) {
  points.clear();
  const bool every = station == kEveryStation;
  std::set<std::string> groups;
  if (!every) {
    bool known = false;
    if (!GroupsBelow(station, groups, known)) return StationRead::kUnreadable;
    if (!known) return StationRead::kUnknownStation;
  }
  CKV_DBOption db;
  if (db.BeginSelectRcdSet("select F4009_POINTCODE, F1001_GROUPCODE, F4009_AOJ from KVMODEL.TB4009_DIGPOINT "
                           "order by F4009_POINTCODE",
                           KVDB_MODEL_SELECTOR) != 1) {
    db.EndSelectRcdSet();
    return StationRead::kUnreadable;
  }
  for (int i = 0; i < db.GetRcdCount(); ++i) {
    if (every || groups.count(db.GetStringVal(i, 1, "")) != 0) {
      points.push_back({db.GetStringVal(i, 0, ""), db.GetIntVal(i, 2)});
    }
  }
  db.EndSelectRcdSet();
  return StationRead::kFound;
}

AreaCheck CheckStationPoints(const std::vector<StationPoint>& points, const UserAreas& areas) {
  AreaCheck check;
  if (!areas.known) {
    check.verdict = AreaVerdict::kNoAreas;
    return check;
  }
  for (const StationPoint& point : points) {
    if (!Covers(areas, point.area)) {
      check.verdict = AreaVerdict::kOutsideAreas;
      check.area = point.area;
      check.outside = point.code;
      return check;
    }
  }
  check.verdict = AreaVerdict::kCovered;
  return check;
}

}  // namespace yarrick
