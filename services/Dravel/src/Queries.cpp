// What the property window lists for a point, a device or a list of points, read from the model
// with the values bound, and the live units that keep its value rows current.
#include <string>
#include <vector>

#include "Dravel/PropertyDlg.h"
#include "Kestane.h"
#include "Kestane/RdbAdmin.h"
#include "Sorbin.h"
#include "compat/diag.h"
#include "compat/gbk.h"

namespace {

using Rows = std::vector<std::vector<std::string>>;

// Every row of one select, cells as text; empty when it fails (Sorbin logs why).
Rows Select(const char* sql, const std::string& key) {
  Rows rows;
  CKV_DBOption db;
  CKV_DBParams params;
  // The key is bound as the one text parameter, so each statement passed here needs exactly one
  // "?", even where the column looks like an id.
  params.AddText(key);
  if (!db.BeginSelectRcdSet(sql, KVDB_MODEL_SELECTOR, params)) return rows;
  for (int r = 0; r < db.GetRcdCount(); ++r) {
    std::vector<std::string> row;
    for (int c = 0; c < db.GetColCount(); ++c) {
      const char* text = db.GetStringVal(r, c, "");
      // A null cell becomes empty text, because building a std::string from a null pointer is
      // undefined behaviour.
      row.push_back(text ? text : "");
    }
    rows.push_back(std::move(row));
  }
  db.EndSelectRcdSet();
  return rows;
}

// No row, a failed select and an empty first cell all come back as the same empty string. Callers
// that test for existence therefore select the key column itself, which is non-empty when the row
// is there.
std::string First(const char* sql, const std::string& key) {
  Rows rows = Select(sql, key);
  return rows.empty() || rows[0].empty() ? std::string() : rows[0][0];
}

struct PointTable {
  int kind;  // the window's query kind
  const char* name;
  const char* table;  // real-time table
  const char* valueField;
  const char* sql;
};

// ShowPoint reads the five columns by position: 0 code, 1 description, 2 device code, 3
// measurement type id, 4 group code. Each statement must keep that order. The order of the entries
// matters too: a code present in more than one table is taken from the first one searched.
const PointTable kPointTables[] = {
    {CQMPropertyDlg::kAnalog, "遥测", "analog", "Value",
     "select F4007_POINTCODE,F4007_POINTDESC,F1004_DEVCODE,F4004_MEASTYPEID,F1001_GROUPCODE "
     "from KVMODEL.dbo.TB4007_ANAPOINT where F4007_POINTCODE=?"},
    {CQMPropertyDlg::kStatus, "遥信", "digital", "Value",
     "select F4009_POINTCODE,F4009_POINTDESC,F1004_DEVCODE,F4004_MEASTYPEID,F1001_GROUPCODE "
     "from KVMODEL.dbo.TB4009_DIGPOINT where F4009_POINTCODE=?"},
    {CQMPropertyDlg::kEnergy, "电度", "acc", "ValSave",
     "select F4014_POINTCODE,F4014_POINTDESC,F1004_DEVCODE,F4004_MEASTYPEID,F1001_GROUPCODE "
     "from KVMODEL.dbo.TB4014_ACCPOINT where F4014_POINTCODE=?"},
};

struct FoundPoint {
  // Null means not found. Otherwise it points into the static kPointTables, so it stays valid
  // after FindPoint returns, and row holds the matching record.
  const PointTable* table = nullptr;
  std::vector<std::string> row;
};

// The point in the tables a query kind allows: one of them, or any for kinds 0 and control.
FoundPoint FindPoint(const std::string& code, int kind) {
  FoundPoint found;
  for (const PointTable& t : kPointTables) {
    // A control query searches the analog and status tables but skips energy, so ShowPoint can
    // treat a control point that is not kStatus as analog.
    bool allowed = kind == t.kind || kind == CQMPropertyDlg::kAnyPoint ||
                   (kind == CQMPropertyDlg::kControl && t.kind != CQMPropertyDlg::kEnergy);
    if (!allowed) continue;
    Rows rows = Select(t.sql, code);
    if (rows.empty()) continue;
    found.table = &t;
    found.row = rows[0];
    return found;
  }
  return found;
}

bool IsDevice(const std::string& code) {
  return !First("select F1004_DEVCODE from KVMODEL.dbo.TB1004_DEVICE where F1004_DEVCODE=?", code).empty();
}

std::string GroupText(const std::string& group) {
  std::string desc = First("select F1001_GROUPDESC from KVMODEL.dbo.TB1001_GROUP where F1001_GROUPCODE=?", group);
  // A group without a description is shown by its bare code, otherwise as "description (code)".
  return desc.empty() ? group : desc + " (" + group + ")";
}

// Whether the session of one query has the model open; the trace says when it has not.
bool ModelOpen(const CKV_DBSession& session) {
  if (!session.IsOpen()) TRACE("property window: the model database cannot be opened\n");
  return session.IsOpen();
}

}  // namespace

void CQMPropertyDlg::ShowPoint(const std::string& code, int kind) {
  // The session lives until the function returns, so it spans the lookups made further down as
  // well as the first one.
  CKV_DBSession session;
  const bool modelOpen = ModelOpen(session);
  FoundPoint point = modelOpen ? FindPoint(code, kind) : FoundPoint();
  if (point.table == nullptr) {
    // A device asked as "any point" is shown as the device it is.
    if (modelOpen && kind == kAnyPoint && IsDevice(code)) {
      // ShowPoint and ShowDevice hand over to each other, but only after their own lookup missed
      // and the other's lookup hit. That check keeps a code unknown to both from bouncing between
      // them.
      ShowDevice(code);
      return;
    }
    Show("", {}, {}, "对象不存在: " + code);
    return;
  }
  const std::vector<std::string>& r = point.row;
  std::vector<Row> rows;
  std::vector<Unit> units;
  bool control = kind == kControl;
  rows.push_back({"代码", r[0]});
  rows.push_back({"描述", r[1]});
  // A control keeps the kind of its underlying point in brackets: on a "digital" point the text is
  // "遥控 (遥信)".
  rows.push_back({"类型", control ? std::string("遥控 (") + point.table->name + ")" : point.table->name});
  std::string device = r[2];
  if (!device.empty()) {
    device += " " + First("select F1004_DEVDESC from KVMODEL.dbo.TB1004_DEVICE where F1004_DEVCODE=?", r[2]);
  }
  rows.push_back({"设备", device});
  rows.push_back({"厂站", GroupText(r[4])});
  rows.push_back(
      {"量测类型", First("select F4004_MEASTYPEDESC from KVMODEL.dbo.TB4004_MEASTYPE where F4004_MEASTYPEID=?", r[3])});
  if (control) {
    if (point.table->kind == kStatus) {
      Rows values = Select("select F4011_CTRLVALUE,F4025_DESCVALUE from KVMODEL.dbo.TB4011_DO "
                           "where F4011_POINTCODE=? order by F4011_CTRLVALUE",
                           r[0]);
      if (values.empty()) rows.push_back({"控制值", "无"});
      // One row per control value, each with its own lookup of the state text; a value whose state
      // is not described gets an empty cell.
      for (const auto& v : values) {
        rows.push_back({"控制值 " + v[0],
                        First("select F4025_STATEDESC from KVMODEL.dbo.TB4025_STATEDESC where F4025_DESCVALUE=?", v[1])});
      }
    } else {
      bool setPoint = !First("select F4007_POINTCODE from KVMODEL.dbo.TB4008_AO where F4007_POINTCODE=?", r[0]).empty();
      rows.push_back({"设定值输出", setPoint ? "有" : "无"});
    }
  }
  // The unit numbers 0 and 1 in the rows below are positions in units. They hold only because
  // units is still empty here and the value is pushed before the status word.
  units.push_back({point.table->table, r[0], point.table->valueField});
  rows.push_back({"实时值", "-", 0});
  units.push_back({point.table->table, r[0], "Status"});
  rows.push_back({"状态字", "-", 1});
  Show(r[0] + " " + r[1], std::move(rows), std::move(units), "");
}

namespace {

// The device a protection relay protects, as the real-time table "protdev" names it; empty when the
// relay is not there or the table cannot be read.
std::string ProtectedDevice(const std::string& relay) {
  std::string user, password;
  if (!rdb::GetReaderAccount(user, password)) return std::string();
  CRdbCltAccess access;
  access.SetUserPwd(user.c_str(), password.c_str());
  // Zeroed first, so whatever the three copies below do not fill is zero in the request.
  SRDB_PARAINFO unit{};
  gbk::CopyToField(unit.TableName, sizeof unit.TableName, "protdev");
  gbk::CopyToField(unit.PointCode, sizeof unit.PointCode, relay);
  gbk::CopyToField(unit.FieldName, sizeof unit.FieldName, "DeviceCode");
  SREALDB_VAR value{};
  // The value is fetched only after the request succeeded; index 0 is the single unit asked for.
  if (access.SendGetDataPara(1, &unit, 0) <= 0 || access.GetVal(0, &value) != RDB_OK) return std::string();
  char text[RDB_VALUE_TEXT_LEN + 8] = {};
  if (CDTOperE::Vt_OutValByChar(value, text, sizeof text, 0) != RDB_OK) return std::string();
  return text;
}

}  // namespace

void CQMPropertyDlg::ShowProtection(const std::string& code) {
  CKV_DBSession session;
  // A code that is itself a model device is shown directly. Only otherwise is it taken for a relay
  // and resolved through "protdev".
  if (ModelOpen(session) && IsDevice(code)) {
    ShowDevice(code);
    return;
  }
  const std::string device = ProtectedDevice(code);
  if (device.empty()) {
    Show("", {}, {}, "对象不存在: " + code);
    return;
  }
  // Units here are counted from 0 within the extra list: the status row refers to the relay's
  // "Value", while -1 marks the relay's code as fixed text.
  ShowDevice(device, {{"保护装置", code, -1}, {"保护状态", "-", 0}}, {{"protdev", code, "Value"}});
}

void CQMPropertyDlg::ShowDevice(const std::string& code, std::vector<Row> extra, std::vector<Unit> extraUnits) {
  CKV_DBSession session;
  const bool modelOpen = ModelOpen(session);
  Rows found = modelOpen ? Select("select F1004_DEVCODE,F1004_DEVDESC,F1001_GROUPCODE,F1060_VGID "
                                  "from KVMODEL.dbo.TB1004_DEVICE where F1004_DEVCODE=?",
                                  code)
                         : Rows();
  if (found.empty()) {
    // A point asked by its device type is shown as the point it is.
    if (modelOpen && FindPoint(code, kAnyPoint).table != nullptr) {
      ShowPoint(code, kAnyPoint);
      return;
    }
    Show("", {}, {}, "对象不存在: " + code);
    return;
  }
  const std::vector<std::string>& d = found[0];
  std::vector<Row> rows;
  std::vector<Unit> units;
  rows.push_back({"代码", d[0]});
  rows.push_back({"描述", d[1]});
  rows.push_back({"厂站", GroupText(d[2])});
  rows.push_back({"电压等级", First("select F1060_DESC from KVMODEL.dbo.TB1060_VOLTGRADE where F1060_VGID=?", d[3])});
  units.push_back({"dacdevice", d[0], "Status"});
  rows.push_back({"运行状态", "-", 0});
  // The caller's rows count their units from 0: they follow the device's own.
  const int firstExtraUnit = static_cast<int>(units.size());
  for (Row& row : extra) {
    // With the one device unit already in place, the relay's status row moves from 0 to 1; a row
    // with -1 keeps it and stays without a unit.
    if (row.unit >= 0) row.unit += firstExtraUnit;
    rows.push_back(std::move(row));
  }
  // These must be appended before any point's unit, or the shifted numbers above would refer to
  // the wrong entries.
  for (Unit& unit : extraUnits) units.push_back(std::move(unit));
  const struct {
    const char* sql;
    const char* table;
    const char* field;
  } lists[] = {
      {"select F4007_POINTCODE,F4007_POINTDESC from KVMODEL.dbo.TB4007_ANAPOINT where F1004_DEVCODE=? "
       "order by F4007_POINTCODE",
       "analog", "Value"},
      {"select F4009_POINTCODE,F4009_POINTDESC from KVMODEL.dbo.TB4009_DIGPOINT where F1004_DEVCODE=? "
       "order by F4009_POINTCODE",
       "digital", "Value"},
      {"select F4014_POINTCODE,F4014_POINTDESC from KVMODEL.dbo.TB4014_ACCPOINT where F1004_DEVCODE=? "
       "order by F4014_POINTCODE",
       "acc", "ValSave"},
  };
  for (const auto& l : lists) {
    // The temporary result of Select lives for the whole loop, so p stays valid.
    for (const auto& p : Select(l.sql, d[0])) {
      units.push_back({l.table, p[0], l.field});
      // The unit is pushed first, so its index is size minus one: the first point gets 1 for a
      // plain device, or 2 when a relay's unit precedes it.
      rows.push_back({p[0] + " " + p[1], "-", static_cast<int>(units.size()) - 1});
    }
  }
  Show(d[0] + " " + d[1], std::move(rows), std::move(units), "");
}

void CQMPropertyDlg::ShowList(const std::vector<tagPOINTITEM>& items) {
  std::vector<Row> rows;
  std::vector<Unit> units;
  for (const tagPOINTITEM& item : items) {
    // Built from an explicit length bounded by the field's size, so the string does not depend on
    // finding a terminator.
    std::string code(item.szCode, gbk::FieldLength(item.szCode, sizeof item.szCode));
    std::string desc(item.szDesc, gbk::FieldLength(item.szDesc, sizeof item.szDesc));
    Row row{code + " " + desc, "", -1};
    // Only analog and status items get a live unit. Other kinds, and items with an empty code, are
    // still listed, with a blank value and unit -1.
    const char* table = item.nKind == kAnalog ? "analog" : item.nKind == kStatus ? "digital" : nullptr;
    if (table != nullptr && !code.empty()) {
      units.push_back({table, code, "Value"});
      row.value = "-";
      // Items without a unit leave gaps, so the index comes from units and not from the item's
      // position: if the second of three items has none, the third gets 1.
      row.unit = static_cast<int>(units.size()) - 1;
    }
    rows.push_back(std::move(row));
  }
  Show("测点列表", std::move(rows), std::move(units), items.empty() ? "没有测点" : "");
}
