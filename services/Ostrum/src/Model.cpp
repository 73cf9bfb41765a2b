// Reads of the model database. Codes and numbers from callers are bound values, never statement
// text; each read opens the model for itself, so a lookup works before and after any other.
#include "Cadwin.h"
#include "Internal.h"
#include "Sorbin.h"
#include "compat/gbk.h"

namespace ostrum {

namespace {

struct KindRow {
  const char* areaColumn;
  const char* table;
  const char* codeColumn;
};

// The area column, table and code column of each kind, as the runtime's area check names them.
KindRow RowOf(PointKind kind) {
  switch (kind) {
    case PointKind::Analog:
      return {"F4007_AOJ", "TB4007_ANAPOINT", "F4007_POINTCODE"};
    case PointKind::AnalogOutput:
      return {"F4008_AOJ", "TB4008_AO", "F4007_POINTCODE"};
    case PointKind::Digital:
      return {"F4009_AOJ", "TB4009_DIGPOINT", "F4009_POINTCODE"};
    case PointKind::DigitalOutput:
      return {"F4011_AOJ", "TB4011_DO", "F4011_POINTCODE"};
    case PointKind::Device:
    case PointKind::None:
      break;
  }
  return {"F1000_AOJ", "TB1004_DEVICE", "F1004_DEVCODE"};
}

}  // namespace

void Fill(char* field, size_t size, const std::string& text) {
  if (field != nullptr && size > 0) gbk::CopyToField(field, size, text);
}

bool Select(const char* sql, const std::vector<std::string>& params, std::vector<std::vector<std::string>>& rows) {
  CKV_DBParams bound;
  for (const std::string& p : params) bound.AddText(p);
  return Select(sql, bound, rows);
}

bool Select(const char* sql, const CKV_DBParams& bound, std::vector<std::vector<std::string>>& rows) {
  rows.clear();
  CKV_DBSession session;
  if (!session.IsOpen()) return false;
  CKV_DBOption db;
  if (db.BeginSelectRcdSet(sql, KVDB_MODEL_SELECTOR, bound) != 1) return false;
  for (int r = 0; r < db.GetRcdCount(); ++r) {
    std::vector<std::string> row;
    for (int c = 0; c < db.GetColCount(); ++c) row.push_back(db.GetStringVal(r, c, ""));
    rows.push_back(std::move(row));
  }
  db.EndSelectRcdSet();
  return true;
}

bool InModel(PointKind kind, const std::string& code, bool* unreachable) {
  if (unreachable != nullptr) *unreachable = false;
  if (code.empty() || kind == PointKind::None) return !code.empty();
  KindRow row = RowOf(kind);
  std::string sql =
      std::string("select ") + row.codeColumn + " from KVMODEL." + row.table + " where " + row.codeColumn + " = ?";
  std::vector<std::vector<std::string>> rows;
  if (!Select(sql.c_str(), {code}, rows)) {
    if (unreachable != nullptr) *unreachable = true;
    return false;
  }
  return !rows.empty();
}

bool ModelArea(PointKind kind, const std::string& code, int& area, std::string& why) {
  KindRow row = RowOf(kind);
  const char* label = kind == PointKind::Device ? "设备" : "点";
  std::string sql =
      std::string("select ") + row.areaColumn + " from KVMODEL." + row.table + " where " + row.codeColumn + " = ?";
  std::vector<std::vector<std::string>> rows;
  if (!Select(sql.c_str(), {code}, rows)) {
    // Not a matter of rights: the operator must learn that the database is out of reach.
    why = std::string(kModelUnreachable) + "不能核对" + label + "：" + code + " 的权限区域，控制不执行！";
    return false;
  }
  if (rows.empty()) {
    why = std::string("取") + row.table + "表中的" + label + "：" + code + " 的权限区域失败！";
    return false;
  }
  area = std::atoi(rows[0][0].c_str());
  return true;
}

bool DigitalOutputRow(const std::string& code, ControlRow& out) {
  std::vector<std::vector<std::string>> rows;
  if (!Select("select F4011_SUPERVISE, F4011_CTRLACTION, F4009_POINTDESC from KVMODEL.TB4011_DO, "
              "KVMODEL.TB4009_DIGPOINT where F4011_POINTCODE = ? and F4009_POINTCODE = F4011_POINTCODE",
              {code}, rows) ||
      rows.empty())
    return false;
  out.supervise = std::atoi(rows[0][0].c_str());
  out.action = std::atoi(rows[0][1].c_str());
  out.description = rows[0][2];
  return true;
}

bool AnalogOutputRow(const std::string& code, ControlRow& out) {
  std::vector<std::vector<std::string>> rows;
  if (!Select("select F4008_SUPERVISE, F4008_CTRLACTION, F4007_POINTDESC from KVMODEL.TB4008_AO a, "
              "KVMODEL.TB4007_ANAPOINT b where a.F4007_POINTCODE = ? and b.F4007_POINTCODE = a.F4007_POINTCODE",
              {code}, rows) ||
      rows.empty())
    return false;
  out.supervise = std::atoi(rows[0][0].c_str());
  out.action = std::atoi(rows[0][1].c_str());
  out.description = rows[0][2];
  return true;
}

std::vector<std::string> ProtectionDevices() {
  std::vector<std::vector<std::string>> rows;
  std::vector<std::string> devices;
  if (Select("select distinct F1004_DEVCODE from KVMODEL.TB4009_DIGPOINT where F4004_MEASTYPEID = 610 and "
             "F1004_DEVCODE is not null order by F1004_DEVCODE",
             CKV_DBParams(), rows))
    for (const auto& r : rows)
      if (!r[0].empty()) devices.push_back(r[0]);
  return devices;
}

std::string DeviceOfPoint(const std::string& code) {
  std::vector<std::vector<std::string>> rows;
  if (!Select("select F1004_DEVCODE from KVMODEL.TB4009_DIGPOINT where F4009_POINTCODE = ?", {code}, rows) ||
      rows.empty())
    return std::string();
  return rows[0][0];
}

std::vector<std::string> AnalogPointsOfDevice(const std::string& device) {
  std::vector<std::vector<std::string>> rows;
  std::vector<std::string> codes;
  if (Select("select F4007_POINTCODE from KVMODEL.TB4007_ANAPOINT where F1004_DEVCODE = ? order by F4007_POINTCODE",
             {device}, rows))
    for (const auto& r : rows) codes.push_back(r[0]);
  return codes;
}

}  // namespace ostrum
