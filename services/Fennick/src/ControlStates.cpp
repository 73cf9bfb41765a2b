// The plant states the control rule reads: the local/remote state of a device, the manual value of a
// point and the control flag of an output. Every value from a caller is a bound parameter.
#include <algorithm>

#include "ControlStates.h"
#include "Fennick/PointStatus.h"
#include "Internal.h"
#include "Sorbin.h"

namespace fennick {

namespace {

constexpr const char* kLocalMark = "就地";

// The first text column of the first row of a select with bound texts; false when it cannot run.
bool FirstModelText(const char* sql, const CKV_DBParams& params, std::string& value) {
  CKV_DBOption db;
  if (db.BeginSelectRcdSet(sql, KVDB_MODEL_SELECTOR, params) != 1) return false;
  value = db.GetRcdCount() > 0 ? db.GetStringVal(0, 0, "") : "";
  db.EndSelectRcdSet();
  return true;
}

}  // namespace

std::string DeviceOfPoint(const std::string& pointCode, ControlKind kind) {
  CKV_DBSession session;
  if (!session.IsOpen()) return std::string();
  CKV_DBParams params;
  params.AddText(pointCode);
  std::string device;
  FirstModelText(IsAnalogKind(kind) ? "select F1004_DEVCODE from KVMODEL.TB4007_ANAPOINT where F4007_POINTCODE = ?"
                               : "select F1004_DEVCODE from KVMODEL.TB4009_DIGPOINT where F4009_POINTCODE = ?",
            params, device);
  return device;
}

bool LocalRemoteState(const std::string& deviceCode, std::string& state) {
  state.clear();
  if (deviceCode.empty()) return true;
  CKV_DBSession session;
  if (!session.IsOpen()) return false;
  // The device's local/remote point is its digital point one of whose states is described as 就地.
  CKV_DBParams params;
  params.AddText(deviceCode).AddText(kLocalMark);
  std::string point;
  if (!FirstModelText("select a.F4009_POINTCODE from KVMODEL.TB4009_DIGPOINT a, KVMODEL.TB4005_MEASTYPESTATE b, "
                 "KVMODEL.TB4025_STATEDESC c where b.F4004_MEASTYPEID = a.F4004_MEASTYPEID "
                 "and b.F4025_DESCVALUE = c.F4025_DESCVALUE and a.F1004_DEVCODE = ? "
                 "and instr(c.F4025_STATEDESC, ?) > 0 order by a.F4009_POINTCODE",
                 params, point)) {
    return false;
  }
  if (point.empty()) return true;
  float value = 0;
  std::string reason;
  if (!ReadFloat("digital", point, "Value", value, reason)) return false;
  CKV_DBParams stateParams;
  stateParams.AddText(point).AddInt(static_cast<int>(value));
  return FirstModelText("select c.F4025_STATEDESC from KVMODEL.TB4009_DIGPOINT a, KVMODEL.TB4005_MEASTYPESTATE b, "
                   "KVMODEL.TB4025_STATEDESC c where b.F4004_MEASTYPEID = a.F4004_MEASTYPEID "
                   "and b.F4025_DESCVALUE = c.F4025_DESCVALUE and a.F4009_POINTCODE = ? and b.F4005_STATEVALUE = ?",
                   stateParams, state);
}

bool IsLocalState(const std::string& state) { return state.find(kLocalMark) != std::string::npos; }

bool ReadPointStatus(const std::string& pointCode, ControlKind kind, std::uint32_t& status, std::string& reason) {
  if (IsAnalogKind(kind)) return ReadStatus("analog", pointCode, status, reason);
  if (kind == ControlKind::VirtualPoint) return ReadStatus("digital_vp", pointCode, status, reason);
  // A discrete control acts on a digital point, or on a virtual one as its own table holds it.
  return ReadStatus("digital", pointCode, status, reason) || ReadStatus("digital_vp", pointCode, status, reason);
}

bool ReadControlFlag(const std::string& pointCode, ControlKind kind, int value, OutputFlag& flag) {
  flag = OutputFlag{};
  CKV_DBSession session;
  if (!session.IsOpen()) return false;
  CKV_DBOption db;
  CKV_DBParams params;
  params.AddText(pointCode);
  const bool analog = IsAnalogKind(kind);
  const char* sql = analog ? "select a.F4008_SUPERVISE, 0, b.F4007_POINTDESC from KVMODEL.TB4008_AO a, "
                             "KVMODEL.TB4007_ANAPOINT b where a.F4007_POINTCODE = ? "
                             "and b.F4007_POINTCODE = a.F4007_POINTCODE"
                           : "select a.F4011_SUPERVISE, a.F4011_CTRLVALUE, b.F4009_POINTDESC from KVMODEL.TB4011_DO a, "
                             "KVMODEL.TB4009_DIGPOINT b where a.F4011_POINTCODE = ? "
                             "and b.F4009_POINTCODE = a.F4011_POINTCODE order by a.F4011_CTRLVALUE";
  if (db.BeginSelectRcdSet(sql, KVDB_MODEL_SELECTOR, params) != 1) return false;
  // The row of the value sent counts; a point without one takes the strictest of its rows.
  int strictest = 0, ofValue = -1;
  for (int i = 0; i < db.GetRcdCount(); ++i) {
    // Flags are small numbers; the first byte of the column is what counts.
    const int supervise = db.GetIntVal(i, 0) & 0xFF;
    const int level = supervise == 2 ? 2 : (supervise == 1 ? 1 : 0);
    strictest = std::max(strictest, level);
    if (!analog && db.GetIntVal(i, 1) == value) ofValue = level;
    if (flag.description.empty()) flag.description = db.GetStringVal(i, 2, "");
    flag.found = true;
  }
  db.EndSelectRcdSet();
  const int level = analog || ofValue < 0 ? strictest : ofValue;
  flag.supervisor = level == 2;
  flag.confirmation = level == 1;
  return true;
}

}  // namespace fennick
