// Reads of the model database. Codes and numbers from callers are bound values, never statement
// text; each read opens the model for itself, so a lookup works before and after any other.
#include "Cadwin.h"
#include "Internal.h"
#include "Sorbin.h"
#include "Yarrick/AreaCheck.h"
#include "compat/gbk.h"

namespace ostrum {

namespace {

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

int AojKindOf(PointKind kind) {
  switch (kind) {
    case PointKind::Analog: return yarrick::kAojAnalog;
    case PointKind::AnalogOutput: return yarrick::kAojAnalogOutput;
    case PointKind::Digital: return yarrick::kAojDigital;
    case PointKind::DigitalOutput: return yarrick::kAojDigitalOutput;
    case PointKind::Device: return yarrick::kAojDevice;
    case PointKind::Station: return yarrick::kAojStation;
    case PointKind::None: break;
  }
  return -1;
}

bool InModel(PointKind kind, const std::string& code, bool* unreachable) {
  if (unreachable != nullptr) *unreachable = false;
  const yarrick::AojColumns* columns = yarrick::ColumnsOf(AojKindOf(kind));
  if (code.empty() || columns == nullptr) return !code.empty();
  std::string sql = std::string("select ") + columns->codeColumn + " from KVMODEL." + columns->table + " where " +
                    columns->codeColumn + " = ?";
  std::vector<std::vector<std::string>> rows;
  if (!Select(sql.c_str(), {code}, rows)) {
    if (unreachable != nullptr) *unreachable = true;
    return false;
  }
  return !rows.empty();
}

yarrick::AreaCheck CheckModelArea(int aojKind, const std::string& code, char right) {
  CKV_DBSession session;
  return yarrick::CheckObjectArea(aojKind, code, right);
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
