// The check of one object's area against a user's areas, its model read and its refusal texts.
#include "Yarrick/AreaCheck.h"

#include "Jonquel/Login.h"
#include "Jonquel/Settings.h"
#include "Sorbin/DBOption.h"
#include "Yarrick/StationArea.h"

namespace yarrick {

namespace {

// The device row's area column is F1000_AOJ although the table's other columns begin with F1004;
// analog outputs are keyed by the analog point they drive.
constexpr AojColumns kKinds[] = {
    {"TB4007_ANAPOINT", "F4007_POINTCODE", "F4007_AOJ"}, {"TB4008_AO", "F4007_POINTCODE", "F4008_AOJ"},
    {"TB4009_DIGPOINT", "F4009_POINTCODE", "F4009_AOJ"}, {"TB4011_DO", "F4011_POINTCODE", "F4011_AOJ"},
    {"TB1004_DEVICE", "F1004_DEVCODE", "F1000_AOJ"},
};

}  // namespace

const AojColumns* ColumnsOf(int kind) {
  return kind >= kAojAnalog && kind <= kAojDevice ? &kKinds[kind] : nullptr;
}

const char* KindLabel(int kind) { return kind == kAojDevice ? "设备" : kind == kAojStation ? "厂站" : "点"; }

UserAreas LoggedInUserAreas(char right) {
  UserAreas areas;
  jonquel::ActiveUser active;
  if (jonquel::IsRightLetter(right) && jonquel::GetActiveUser(active)) {
    areas.known = true;
    areas.mask = active.Areas(right);
  }
  return areas;
}

bool Covers(const UserAreas& areas, int objectArea) {
  return areas.known && (static_cast<std::uint32_t>(objectArea) & areas.mask) != 0;
}

bool HoldsSomeArea(const UserAreas& areas) { return areas.known && areas.mask != 0; }

AreaRead ReadObjectArea(int kind, const std::string& code, int& area) {
  const AojColumns* columns = ColumnsOf(kind);
  if (columns == nullptr) return AreaRead::kNotInModel;
  // The code is bound: a quote in it is part of the code, never of the statement.
  const std::string sql = std::string("select ") + columns->areaColumn + " from KVMODEL." + columns->table +
                          " where " + columns->codeColumn + " = ?";
  CKV_DBParams params;
  params.AddText(code);
  CKV_DBOption db;
  if (db.BeginSelectRcdSet(sql.c_str(), KVDB_MODEL_SELECTOR, params) != 1) return AreaRead::kUnreadable;
  const bool found = db.GetRcdCount() > 0;
  if (found) area = db.GetIntVal(0, 0);
  db.EndSelectRcdSet();
  return found ? AreaRead::kFound : AreaRead::kNotInModel;
}

AreaCheck CheckObjectArea(int kind, const std::string& code, const UserAreas& areas) {
  AreaCheck check;
  if (code.empty()) {
    check.verdict = AreaVerdict::kNoCode;
    return check;
  }
  if (kind == kAojStation) {
    if (!areas.known) return CheckStationPoints({}, areas);
    std::vector<StationPoint> points;
    switch (ReadStationPoints(code, points)) {
      case StationRead::kUnreadable:
        check.verdict = AreaVerdict::kUnreadable;
        return check;
      case StationRead::kUnknownStation:
        check.verdict = AreaVerdict::kNotInModel;
        return check;
      case StationRead::kFound:
        break;
    }
    return CheckStationPoints(points, areas);
  }
  if (ColumnsOf(kind) == nullptr || !areas.known) {
    check.verdict = AreaVerdict::kNoAreas;
    return check;
  }
  switch (ReadObjectArea(kind, code, check.area)) {
    case AreaRead::kUnreadable:
      check.verdict = AreaVerdict::kUnreadable;
      break;
    case AreaRead::kNotInModel:
      check.verdict = AreaVerdict::kNotInModel;
      break;
    case AreaRead::kFound:
      check.verdict = Covers(areas, check.area) ? AreaVerdict::kCovered : AreaVerdict::kOutsideAreas;
      break;
  }
  return check;
}

AreaCheck CheckObjectArea(int kind, const std::string& code, char right) {
  return CheckObjectArea(kind, code, LoggedInUserAreas(right));
}

std::string RefusalDetail(int kind, const std::string& code, const AreaCheck& check) {
  const std::string label = KindLabel(kind);
  switch (check.verdict) {
    case AreaVerdict::kCovered:
      return std::string();
    case AreaVerdict::kNoCode:
      return kind == kAojStation ? "没有指定厂站！" : "当前设备未关联到任何点！";
    case AreaVerdict::kNoAreas:
      return "取当前用户的权限区域失败！";
    case AreaVerdict::kUnreadable:
      // Not a matter of rights: the operator must learn that the database is out of reach.
      return std::string(kModelUnreachable) + "不能核对" + label + "：" + code + " 的权限区域，控制不执行！";
    case AreaVerdict::kNotInModel: {
      // The station is missing, not a right: say so.
      if (kind == kAojStation) return "TB1001_GROUP表中没有厂站：" + code + "！";
      const AojColumns* columns = ColumnsOf(kind);
      return std::string("取") + (columns != nullptr ? columns->table : "") + "表中的" + label + "：" + code +
             " 的权限区域失败！";
    }
    case AreaVerdict::kOutsideAreas:
      // A station is refused as the station the command was for; its first point outside the
      // areas tells the operator why.
      if (kind == kAojStation) {
        return "当前用户不在厂站：" + code + " 的权限区域中！（其中的点 " + check.outside + " 不在）";
      }
      return "当前用户不在" + label + "：" + code + " 的权限区域中！";
  }
  return std::string();
}

std::string RefusalText(int kind, const std::string& detail) {
  if (detail.rfind(kModelUnreachable, 0) == 0) return detail;
  return std::string("调度员对该") + KindLabel(kind) + "无控制权限！\n" + detail;
}

}  // namespace yarrick
