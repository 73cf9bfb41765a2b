// Reading the model lists, and the station tree with its guard against a cycle of parents.
#include "Model.h"

#include <functional>
#include <set>

#include "Sorbin.h"
#include "compat/diag.h"

namespace havrel {
namespace {

// Fills the selector's lists from the model database and answers lookups on them. Load reads
// groups, then devices, then points, because a point without a group takes its device's, and
// control points are copies of status and analog points read before them. The lists refer to each
// other by index or code, with maps from code to index kept in step, and BuildTree links the
// groups last. FindDevice, FindGroup and Subtree work on what Load left in memory and do not touch
// the database.
std::string Text(CKV_DBOption& db, int row, int col) {
  const char* text = db.GetStringVal(row, col, "");
  return text ? text : "";
}

// Runs a select; false (with the statement in the log through Sorbin) when it fails.
bool Select(CKV_DBOption& db, const char* sql) {
  if (db.BeginSelectRcdSet(sql, KVDB_MODEL_SELECTOR)) return true;
  TRACE("selector: the model list cannot be read: %s\n", sql);
  return false;
}

}  // namespace

// Starts from an empty model, so a repeated call does not add to old lists. A false return can
// leave some lists filled and no tree built; use the model only after true.
bool Model::Load() {
  *this = Model();
  // Declared before db, so it is destroyed after it on every return path.
  CKV_DBSession session;
  if (!session.IsOpen()) {
    TRACE("selector: the model database cannot be opened\n");
    return false;
  }
  CKV_DBOption db;

  if (!Select(db, "select F1001_GROUPCODE,F1001_GROUPDESC,F1001_PARENTGROUPCODE from KVMODEL.dbo.TB1001_GROUP "
                  "order by F1001_GROUPNO,F1001_GROUPCODE"))
    return false;
  for (int r = 0; r < db.GetRcdCount(); ++r) {
    Group g;
    g.code = Text(db, r, 0);
    g.desc = Text(db, r, 1);
    g.parent = Text(db, r, 2);
    // Rows without a code are dropped, and of two rows with one code the first in F1001_GROUPNO
    // order stays. Index and vector thus hold the same groups.
    if (g.code.empty() || groupIndex_.count(g.code)) continue;
    // Taken before the push_back, when size() is the position the group is about to get.
    groupIndex_[g.code] = groups.size();
    groups.push_back(std::move(g));
  }
  // The same db object runs every select, so each record set is ended before the next one begins.
  db.EndSelectRcdSet();

  // Every column, so that a model with device types is read and one without still is.
  if (!Select(db, "select * from KVMODEL.dbo.TB1004_DEVICE order by F1004_DEVCODE")) return false;
  // Looked for quietly: a model without device types is sound.
  int typeCol = db.FindColIndex("F1004_DEVTYPE");
  // Tells a model without the column from one whose devices simply have type 0.
  hasDeviceTypes = typeCol >= 0;
  for (int r = 0; r < db.GetRcdCount(); ++r) {
    Device d;
    d.code = Text(db, r, db.GetColIndex("F1004_DEVCODE"));
    d.desc = Text(db, r, db.GetColIndex("F1004_DEVDESC"));
    d.group = Text(db, r, db.GetColIndex("F1001_GROUPCODE"));
    d.voltage = db.GetIntVal(r, "F1060_VGID");
    d.type = typeCol >= 0 ? db.GetIntVal(r, typeCol) : 0;
    if (d.code.empty() || deviceIndex_.count(d.code)) continue;
    deviceIndex_[d.code] = devices.size();
    devices.push_back(std::move(d));
  }
  db.EndSelectRcdSet();

  std::map<int, std::string> measTypes, states;
  if (!Select(db, "select F4004_MEASTYPEID,F4004_MEASTYPEDESC from KVMODEL.dbo.TB4004_MEASTYPE")) return false;
  for (int r = 0; r < db.GetRcdCount(); ++r) measTypes[db.GetIntVal(r, 0)] = Text(db, r, 1);
  db.EndSelectRcdSet();
  if (!Select(db, "select F4025_DESCVALUE,F4025_STATEDESC from KVMODEL.dbo.TB4025_STATEDESC")) return false;
  for (int r = 0; r < db.GetRcdCount(); ++r) states[db.GetIntVal(r, 0)] = Text(db, r, 1);
  db.EndSelectRcdSet();

  struct PointTable {
    const char* sql;
    int kind;
    const char* table;
  };
  const PointTable tables[] = {
      {"select F4007_POINTCODE,F4007_POINTDESC,F1004_DEVCODE,F4004_MEASTYPEID,F1001_GROUPCODE "
       "from KVMODEL.dbo.TB4007_ANAPOINT order by F4007_POINTCODE",
       0, "analog"},
      {"select F4009_POINTCODE,F4009_POINTDESC,F1004_DEVCODE,F4004_MEASTYPEID,F1001_GROUPCODE "
       "from KVMODEL.dbo.TB4009_DIGPOINT order by F4009_POINTCODE",
       1, "digital"},
      {"select F4014_POINTCODE,F4014_POINTDESC,F1004_DEVCODE,F4004_MEASTYPEID,F1001_GROUPCODE "
       "from KVMODEL.dbo.TB4014_ACCPOINT order by F4014_POINTCODE",
       2, "acc"},
  };
  // Positions in points by code, one map per kind, for the control points below. A code that
  // occurs twice leads to its later row, while both rows stay in points.
  std::map<std::string, size_t> analogs, digitals;
  for (const PointTable& t : tables) {
    if (!Select(db, t.sql)) return false;
    for (int r = 0; r < db.GetRcdCount(); ++r) {
      Point p;
      p.code = Text(db, r, 0);
      if (p.code.empty()) continue;
      p.desc = Text(db, r, 1);
      p.device = Text(db, r, 2);
      p.measType = db.GetIntVal(r, 3);
      p.group = Text(db, r, 4);
      if (p.group.empty()) {
        // Needs the devices already loaded. If the device is unknown too, the group stays empty
        // and the point is found only from the tree's root or a device item.
        if (const Device* d = FindDevice(p.device)) p.group = d->group;
      }
      p.kind = t.kind;
      p.table = t.table;
      auto found = measTypes.find(p.measType);
      if (found != measTypes.end()) p.statusText = found->second;
      if (t.kind == 0) analogs[p.code] = points.size();
      if (t.kind == 1) digitals[p.code] = points.size();
      points.push_back(std::move(p));
    }
    db.EndSelectRcdSet();
  }

  // Control points: one entry per control value of a status point, and the analog set-points.
  if (!Select(db, "select F4011_POINTCODE,F4011_CTRLVALUE,F4025_DESCVALUE from KVMODEL.dbo.TB4011_DO "
                  "order by F4011_POINTCODE,F4011_CTRLVALUE"))
    return false;
  // Gathered apart and appended at the end, so control points follow the points of the other
  // kinds.
  std::vector<Point> controls;
  for (int r = 0; r < db.GetRcdCount(); ++r) {
    auto base = digitals.find(Text(db, r, 0));
    // A control row whose status point was not read is skipped, as there is nothing to take its
    // description or device from.
    if (base == digitals.end()) continue;
    // A copy, so the status point itself stays as kind 1. Control rows with values 0 and 1 for one
    // code add two entries with that code, which differ in statusValue and statusText.
    Point p = points[base->second];
    p.kind = 3;
    p.statusValue = db.GetIntVal(r, 1);
    auto state = states.find(db.GetIntVal(r, 2));
    // An unknown state clears the text; otherwise the copy would still show the measurement type.
    p.statusText = state != states.end() ? state->second : std::string();
    controls.push_back(std::move(p));
  }
  db.EndSelectRcdSet();
  if (!Select(db, "select F4007_POINTCODE from KVMODEL.dbo.TB4008_AO order by F4007_POINTCODE")) return false;
  for (int r = 0; r < db.GetRcdCount(); ++r) {
    auto base = analogs.find(Text(db, r, 0));
    if (base == analogs.end()) continue;
    Point p = points[base->second];
    p.kind = 3;
    p.statusValue = 0;
    p.statusText.clear();
    controls.push_back(std::move(p));
  }
  db.EndSelectRcdSet();
  for (Point& p : controls) points.push_back(std::move(p));

  BuildTree();
  return true;
}

// Appends to roots and children, so it must run once on freshly loaded groups.
void Model::BuildTree() {
  std::vector<bool> placed(groups.size(), false);
  std::function<void(size_t)> place = [&](size_t g) {
    // Marked before descending, so a chain of parents that leads back to this group ends instead
    // of recursing for ever.
    placed[g] = true;
    for (size_t c = 0; c < groups.size(); ++c) {
      // Scanning the groups in list order gives siblings the order of the select.
      if (!placed[c] && groups[c].parent == groups[g].code && c != g) {
        groups[g].children.push_back(c);
        place(c);
      }
    }
  };
  for (size_t g = 0; g < groups.size(); ++g) {
    const std::string& parent = groups[g].parent;
    // A group that names itself or an unknown code as parent also goes to the top, so it is not
    // lost from the tree.
    if (parent.empty() || parent == groups[g].code || !groupIndex_.count(parent)) {
      roots.push_back(g);
      place(g);
    }
  }
  // What no top group reaches hangs in a cycle of parents: its first group becomes a top group.
  for (size_t g = 0; g < groups.size(); ++g) {
    // Example: C has parent D and D has parent C, with C first in the list. C becomes a top group
    // and place(C) hangs D below it, so D is already placed when its turn comes.
    if (placed[g]) continue;
    TRACE("selector: group %s is in a cycle of parent groups, shown at the top\n", groups[g].code.c_str());
    roots.push_back(g);
    place(g);
  }
}

// Null for an unknown or empty code. The pointer leads into devices and is void after the next
// Load.
const Device* Model::FindDevice(const std::string& code) const {
  auto found = deviceIndex_.find(code);
  return found != deviceIndex_.end() ? &devices[found->second] : nullptr;
}

const Group* Model::FindGroup(const std::string& code) const {
  auto found = groupIndex_.find(code);
  return found != groupIndex_.end() ? &groups[found->second] : nullptr;
}

// An unknown code gives an empty list. The group itself comes first; the rest follow in stack
// order, not tree order.
std::vector<std::string> Model::Subtree(const std::string& code) const {
  std::vector<std::string> codes;
  auto found = groupIndex_.find(code);
  if (found == groupIndex_.end()) return codes;
  std::vector<size_t> stack{found->second};
  std::set<size_t> seen;
  while (!stack.empty()) {
    size_t g = stack.back();
    stack.pop_back();
    if (!seen.insert(g).second) continue;
    codes.push_back(groups[g].code);
    for (size_t c : groups[g].children) stack.push_back(c);
  }
  return codes;
}

}  // namespace havrel
