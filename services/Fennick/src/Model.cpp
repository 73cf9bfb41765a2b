// Lookups in the model database: the area value of a point or device, the points of a station.
// Every value from a caller is a bound parameter.
#include <cstdio>

#include "DiskRoom.h"
#include "Internal.h"
#include "Sorbin.h"
#include "Sorbin/StartFailure.h"

namespace fennick {

namespace {

// The reply's words for a model that cannot be opened, with Sorbin's reason (the file it refused).
std::string ModelUnavailable() { return ModelUnavailableWords(KVDB_StartFailure()); }

// The reply's words for an object whose area the model does not give.
std::string NoAreaReason(bool unreadable, int kind) {
  // The + binds tighter than ?:, so the kind's label is added only to the not-in-model words.
  return unreadable ? std::string("模型库查询失败") : std::string("模型中没有该") + yarrick::KindLabel(kind);
}

}  // namespace

// On success reason is left as it was, so a caller reads it only after false.
bool ModelArea(int kind, const std::string& code, int& area, std::string& reason) {
  CKV_DBSession session;
  if (!session.IsOpen()) {
    reason = ModelUnavailable();
    return false;
  }
  const yarrick::AreaRead read = yarrick::ReadObjectArea(kind, code, area);
  if (read == yarrick::AreaRead::kFound) return true;
  reason = NoAreaReason(read == yarrick::AreaRead::kUnreadable, kind);
  return false;
}

// The right letter only goes into the refusal's words; the check itself uses areas alone, so the
// caller must pass the areas that belong to that same letter.
bool ObjectInAreas(int kind, const std::string& code, const yarrick::UserAreas& areas, char right,
                   std::string& reason) {
  CKV_DBSession session;
  if (!session.IsOpen()) {
    reason = ModelUnavailable();
    return false;
  }
  const yarrick::AreaVerdict verdict = yarrick::CheckObjectArea(kind, code, areas).verdict;
  if (verdict == yarrick::AreaVerdict::kCovered) return true;
  if (verdict == yarrick::AreaVerdict::kNoCode) {
    reason = "对象代码为空";
  } else if (verdict == yarrick::AreaVerdict::kUnreadable || verdict == yarrick::AreaVerdict::kNotInModel) {
    reason = NoAreaReason(verdict == yarrick::AreaVerdict::kUnreadable, kind);
  } else {
    char text[80];
    std::snprintf(text, sizeof text, "对象不在用户的%c权限区域中", right);
    reason = text;
  }
  return false;
}

bool StationPoints(const std::string& station, std::vector<yarrick::StationPoint>& points, std::string& reason) {
  CKV_DBSession session;
  if (!session.IsOpen()) {
    reason = ModelUnavailable();
    return false;
  }
  // An unreadable model leaves the switch and shares the failure exit below it.
  switch (yarrick::ReadStationPoints(station, points)) {
    case yarrick::StationRead::kFound:
      return true;
    case yarrick::StationRead::kUnknownStation:
      reason = "模型中没有该厂站";
      return false;
    case yarrick::StationRead::kUnreadable:
      break;
  }
  reason = "模型库查询失败";
  return false;
}

// The list is emptied before the model is opened, so a failure never leaves a caller's old devices
// in it.
bool GroupDevices(const std::string& group, std::vector<ModelPoint>& devices, std::string& reason) {
  devices.clear();
  CKV_DBSession session;
  if (!session.IsOpen()) {
    reason = ModelUnavailable();
    return false;
  }
  CKV_DBOption db;
  CKV_DBParams params;
  params.AddText(group);
  if (db.BeginSelectRcdSet("select F1004_DEVCODE, F1000_AOJ from KVMODEL.TB1004_DEVICE where F1001_GROUPCODE = ? "
                           "order by F1004_DEVCODE",
                           KVDB_MODEL_SELECTOR, params) != 1) {
    reason = "模型库查询失败";
    return false;
  }
  // A group without rows skips the loop and still returns true with an empty list; SequenceObjects
  // relies on that to tell an unknown name from a failed query.
  for (int i = 0; i < db.GetRcdCount(); ++i) devices.push_back({db.GetStringVal(i, 0, ""), db.GetIntVal(i, 1)});
  db.EndSelectRcdSet();
  return true;
}

// The first match wins, in the order device, digital point, group: a text that is both a device
// code and a group code gives one object, the device. A group with devices A and B gives two
// objects, both of the device kind.
bool SequenceObjects(const std::string& text, std::vector<ModelObject>& objects, std::string& reason) {
  objects.clear();
  int area = 0;
  std::string why;
  // The words in why are dropped, since a miss here only means trying the next kind; if the model
  // cannot be opened, GroupDevices meets that too and fills reason.
  if (ModelArea(yarrick::kAojDevice, text, area, why)) {
    objects.push_back({yarrick::kAojDevice, text, area});
    return true;
  }
  if (ModelArea(yarrick::kAojDigital, text, area, why)) {
    objects.push_back({yarrick::kAojDigital, text, area});
    return true;
  }
  std::vector<ModelPoint> devices;
  if (!GroupDevices(text, devices, reason)) return false;
  for (const ModelPoint& d : devices) objects.push_back({yarrick::kAojDevice, d.code, d.area});
  if (objects.empty()) {
    reason = "模型中没有该序列控制对象";
    return false;
  }
  return true;
}

}  // namespace fennick
