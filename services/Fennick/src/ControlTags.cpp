// The tags on the device a control acts on, and the question a control of a tagged device asks.
#include "DiskRoom.h"
#include "Fennick/ControlChecks.h"
#include "Internal.h"
#include "Sorbin.h"
#include "compat/paths.h"
#include "compat/profile.h"

namespace fennick {

namespace {

// The first column of the first row of a select with one bound code; false when it cannot run.
bool FirstText(const char* sql, const std::string& code, std::string& value) {
  CKV_DBOption db;
  CKV_DBParams params;
  params.AddText(code);
  if (db.BeginSelectRcdSet(sql, KVDB_MODEL_SELECTOR, params) != 1) return false;
  value = db.GetRcdCount() > 0 ? db.GetStringVal(0, 0, "") : "";
  db.EndSelectRcdSet();
  return true;
}

}  // namespace

std::string TagTypeName(int type) {
  const std::string ini = compat::KvPath("cfg\\tagtype.ini");
  char name[256] = {};
  const std::string key = "名称" + std::to_string(type);
  GetPrivateProfileString("标志牌", key.c_str(), "", name, sizeof name, ini.c_str());
  return name[0] != '\0' ? std::string(name) : "标志牌" + std::to_string(type);
}

namespace {

// The model's description of a device (its code when it has none) and the tags of the real-time
// table "tagged" on it; false with the reason when the tag table cannot be read.
bool DescribeAndTag(const std::string& code, ControlledDevice& device, std::string& reason) {
  device.code = code;
  std::string description;
  {
    CKV_DBSession session;
    if (session.IsOpen() &&
        FirstText("select F1004_DEVDESC from KVMODEL.TB1004_DEVICE where F1004_DEVCODE = ?", code, description) &&
        !description.empty()) {
      device.description = description;
    } else {
      device.description = code;
    }
  }
  std::vector<TagRecord> tags;
  if (!ReadTags(tags, reason)) return false;
  for (const TagRecord& t : tags) {
    // A removed tag leaves its record cleared (type 0, no device) in the table.
    if (t.devCode != device.code || t.tagType <= 0) continue;
    device.tags.push_back({t.tagNo, t.tagType, TagTypeName(t.tagType)});
  }
  return true;
}

}  // namespace

bool TagsOnControlledDevice(const std::string& pointCode, ControlledDevice& device, std::string& reason) {
  device = ControlledDevice();
  std::string code;
  {
    CKV_DBSession session;
    if (!session.IsOpen()) {
      reason = ModelUnavailableWords(std::string());
      return false;
    }
    if (!FirstText("select F1004_DEVCODE from KVMODEL.TB4009_DIGPOINT where F4009_POINTCODE = ?", pointCode, code) ||
        (code.empty() &&
         !FirstText("select F1004_DEVCODE from KVMODEL.TB4007_ANAPOINT where F4007_POINTCODE = ?", pointCode, code))) {
      reason = "模型库查询失败";
      return false;
    }
  }
  if (code.empty()) return true;  // a point of no device carries no tag
  return DescribeAndTag(code, device, reason);
}

bool TagsOnDevice(const std::string& deviceCode, ControlledDevice& device, std::string& reason) {
  device = ControlledDevice();
  if (deviceCode.empty()) return true;
  return DescribeAndTag(deviceCode, device, reason);
}

std::string TagQuestion(const ControlledDevice& device) {
  if (device.tags.empty()) return std::string();
  std::string names;
  for (const HungTag& tag : device.tags) {
    if (!names.empty()) names += "、";
    names += tag.name;
  }
  return "设备“" + device.description + "”挂有标志牌：" + names + "。\n确定要对该设备进行控制吗？";
}

std::string TagQuestionFor(const std::string& pointCode) {
  ControlledDevice device;
  std::string reason;
  if (!TagsOnControlledDevice(pointCode, device, reason)) {
    return "不能读取点" + pointCode + "所属设备的标志牌（" + reason + "）。\n确定要进行控制吗？";
  }
  return TagQuestion(device);
}

std::string TagQuestionForDevice(const std::string& deviceCode) {
  ControlledDevice device;
  std::string reason;
  if (!TagsOnDevice(deviceCode, device, reason)) {
    return "不能读取设备" + deviceCode + "的标志牌（" + reason + "）。\n确定要进行控制吗？";
  }
  return TagQuestion(device);
}

}  // namespace fennick
