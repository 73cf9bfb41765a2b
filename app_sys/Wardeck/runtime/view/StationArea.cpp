/*
 * Compares the area number of each digital point of a station with the current user's assignment
 * and stops at the first one outside it. The points come from the station's group and all groups
 * below it, gathered from the model's group table; "SYSSTATION" bypasses that tree and selects
 * every point. A failed read of the assignment or the model refuses as well, with its own text.
 */
#include "view/StationArea.h"

#include <cstdio>
#include <map>
#include <set>
#include <vector>

#include "Sorbin/DBOption.h"
#include "Yarrick/Aoj.h"

namespace wardeck {

namespace {

std::string Refusal(const std::string& message) { return "调度员对该点无控制权限！\n" + message; }

// The station's group and every group below it (a cycle in the tree ends where it closes).
bool StationGroups(const std::string& station, std::vector<std::string>& groups) {
  CKV_DBOption db;
  if (db.BeginSelectRcdSet("select F1001_GROUPCODE, F1001_PARENTGROUPCODE from KVMODEL.TB1001_GROUP",
                           KVDB_MODEL_SELECTOR) != 1)
    return false;
  std::multimap<std::string, std::string> children;
  // Keyed by parent, so that equal_range yields a group's direct children.
  for (int i = 0; i < db.GetRcdCount(); ++i) children.emplace(db.GetStringVal(i, 1, ""), db.GetStringVal(i, 0, ""));
  db.EndSelectRcdSet();
  std::set<std::string> seen;
  std::vector<std::string> open{station};
  while (!open.empty()) {
    std::string g = open.back();
    open.pop_back();
    // A group already visited is not expanded again: if A holds B and B names A as its child, the
    // result is A, B and the loop ends.
    if (!seen.insert(g).second) continue;
    groups.push_back(g);
    auto range = children.equal_range(g);
    for (auto it = range.first; it != range.second; ++it) open.push_back(it->second);
  }
  return true;
}

}  // namespace

bool StationInUserArea(const char* stationCode, std::string& refusal) {
  const std::string station = stationCode != nullptr ? stationCode : "";
  unsigned char assignment[AOJ_BLOCK_SIZE] = {};
  if (AOJ_GetAssignment(0, assignment, "S") <= 0) {
    refusal = Refusal("取当前用户的权限区域失败！");
    return false;
  }
  CKV_DBOption db;
  int opened = 0;
  if (station == "SYSSTATION") {
    opened = db.BeginSelectRcdSet("select F4009_POINTCODE, F4009_AOJ from KVMODEL.TB4009_DIGPOINT order by "
                                  "F4009_POINTCODE",
                                  KVDB_MODEL_SELECTOR);
  } else {
    std::vector<std::string> groups;
    if (StationGroups(station, groups)) {
      CKV_DBParams params;
      params.AddTextList(groups);
      opened = db.BeginSelectRcdSet("select F4009_POINTCODE, F4009_AOJ from KVMODEL.TB4009_DIGPOINT where "
                                    "F1001_GROUPCODE in (?) order by F4009_POINTCODE",
                                    KVDB_MODEL_SELECTOR, params);
    }
  }
  // Still 0 when the group tree could not be read, so that case is refused here too.
  if (opened != 1) {
    // Both selects fail only when the model cannot be read: say so, not that a right is missing.
    refusal = "模型数据库无法访问：不能核对厂站：" + station + " 的权限区域，控制不执行！";
    return false;
  }
  for (int i = 0; i < db.GetRcdCount(); ++i) {
    if (AOJ_Validate(db.GetIntVal(i, 1), assignment) == 0) {
      // Rows are ordered by point code, so the refusal names the lowest code outside the area. The
      // text is built before the record set is closed.
      refusal = Refusal(std::string("当前用户不在点：") + db.GetStringVal(i, 0, "") + " 的权限区域中！");
      db.EndSelectRcdSet();
      return false;
    }
  }
  db.EndSelectRcdSet();
  return true;
}

}  // namespace wardeck
