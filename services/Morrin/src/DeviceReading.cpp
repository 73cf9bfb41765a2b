// Reading a device: its points from the model (bound values only), their values and state words
// from the real-time database under the workstation's "sa" account.
#include "DeviceReading.h"

#include "Kestane.h"
#include "Kestane/RdbAdmin.h"
#include "Sorbin.h"
#include "compat/gbk.h"
#include "compat/secret_memory.h"

namespace morrin {
namespace {

constexpr const char* kAccount = "sa";
constexpr size_t kMaxPoints = 512;

SRDB_PARAINFO Unit(const char* table, const std::string& code, const char* column) {
  SRDB_PARAINFO unit{};
  gbk::CopyToField(unit.TableName, sizeof unit.TableName, table);
  gbk::CopyToField(unit.PointCode, sizeof unit.PointCode, code);
  gbk::CopyToField(unit.FieldName, sizeof unit.FieldName, column);
  return unit;
}

// The type tag decides which union member may be read; a type not listed gives 0, which callers
// cannot tell from a real zero.
double NumberOf(const SREALDB_VAR& v) {
  switch (v.type) {
    case RDB_TYPE_STATE: return v.value.cVal;
    case RDB_TYPE_LONG:
    case RDB_TYPE_INT: return v.value.lVal;
    case RDB_TYPE_FLOAT: return v.value.fVal;
    case RDB_TYPE_DOUBLE: return v.value.dVal;
    default: return 0;
  }
}

// The device's points from the model database; empty when it cannot be reached.
void ReadModelPoints(const std::string& device, std::vector<PointReading>& points) {
  if (KVDB_StartDB() != 1) return;
  // The order of the queries puts status points ahead of analog ones, and kMaxPoints is shared by
  // both: 500 status points leave room for 12 analog ones.
  struct Source {
    const char* sql;
    bool analog;
  } sources[] = {
      {"select F4009_POINTCODE, F4009_POINTDESC from KVMODEL.dbo.TB4009_DIGPOINT where F1004_DEVCODE=? "
       "order by F4009_POINTCODE",
       false},
      {"select F4007_POINTCODE, F4007_POINTDESC from KVMODEL.dbo.TB4007_ANAPOINT where F1004_DEVCODE=? "
       "order by F4007_POINTCODE",
       true},
  };
  for (const Source& source : sources) {
    CKV_DBOption select;
    CKV_DBParams params;
    params.AddText(device);
    // A query that fails skips only its own kind of point, and the loop still goes on to the
    // other.
    if (select.BeginSelectRcdSet(source.sql, KVDB_MODEL_SELECTOR, params) != 1) continue;
    for (int row = 0; row < select.GetRcdCount() && points.size() < kMaxPoints; ++row) {
      PointReading point;
      point.code = select.GetStringVal(row, 0, "");
      point.description = select.GetStringVal(row, 1, "");
      point.analog = source.analog;
      if (!point.code.empty()) points.push_back(point);
    }
    select.EndSelectRcdSet();
  }
  KVDB_EndDB();
}

// Values and state words of the points not yet found, from "analog" and "digital", or from
// "digital_vp" for the status points when virtual is set.
void ReadValues(CRdbCltAccess& access, std::vector<PointReading>& points, bool virtualPoints) {
  std::vector<SRDB_PARAINFO> units;
  // These pointers lead into points, so that vector must not grow or shrink before the replies are
  // stored.
  std::vector<PointReading*> asked;
  for (PointReading& p : points) {
    if (p.present || (virtualPoints && p.analog)) continue;
    const char* table = p.analog ? "analog" : (virtualPoints ? "digital_vp" : "digital");
    // Each asked point adds two neighbouring units, value then state word, so asked[i] is answered
    // at 2i and 2i+1; the third point (i = 2) has replies 4 and 5. Nothing may be added to units
    // without keeping this pairing.
    units.push_back(Unit(table, p.code, "Value"));
    units.push_back(Unit(table, p.code, "Status"));
    asked.push_back(&p);
  }
  if (asked.empty() || access.SendGetDataPara(static_cast<int>(units.size()), units.data(), 0) < 0) return;
  for (size_t i = 0; i < asked.size(); ++i) {
    SREALDB_VAR value{}, word{};
    PointReading& p = *asked[i];
    // A point counts as present only when both replies are good; otherwise value and status keep
    // their defaults and a later pass may ask for it again.
    p.present = access.GetVal(static_cast<int>(2 * i), &value) == RDB_OK &&
                access.GetVal(static_cast<int>(2 * i + 1), &word) == RDB_OK;
    if (p.present) {
      p.value = NumberOf(value);
      p.status = static_cast<unsigned>(NumberOf(word));
    }
  }
}

}  // namespace

// The device itself decides the result, while its points are optional. The reading is reset first,
// so after a failure it holds the code and nothing else, never data from an earlier read.
bool ReadDevice(const std::string& code, DeviceReading& reading) {
  reading = DeviceReading();
  reading.code = code;
  compat::SecretText password;
  if (code.empty() || !rdb::GetClientPassword(kAccount, password)) return false;
  CRdbCltAccess access;
  access.SetUserPwd(kAccount, password.c_str());
  // The positions in this array are the indexes GetVal uses below: 0 for the description, 1 for
  // the state word.
  SRDB_PARAINFO device[] = {Unit("dacdevice", code, "DeviceDesc"), Unit("dacdevice", code, "Status")};
  SREALDB_VAR desc{}, status{};
  if (access.SendGetDataPara(2, device, 0) < 1 || access.GetVal(0, &desc) != RDB_OK ||
      access.GetVal(1, &status) != RDB_OK) {
    return false;
  }
  reading.description = gbk::FieldText(desc.value.strVal, sizeof desc.value.strVal);
  reading.status = static_cast<unsigned>(NumberOf(status));

  ReadModelPoints(code, reading.points);
  if (reading.points.empty()) return true;
  // This pass must come first: it marks the points it finds as present, and the virtual pass then
  // asks only for the status points still missing.
  ReadValues(access, reading.points, false);
  // Virtual status points live in a table of their own.
  ReadValues(access, reading.points, true);
  return true;
}

}  // namespace morrin
