// Model lookups and area checks of the device window.
#include "device/DeviceQueries.h"

#include "Sorbin/DBOption.h"
#include "host/CommandGate.h"
#include "compat/gbk.h"

namespace wardeck_device {

int QueryDeviceNames(const char* deviceCode, std::string& deviceDesc, std::string& groupDesc) {
  // Both joins are inner, so a device whose group or application system row is missing yields no
  // row and returns 0, just like an unknown code.
  static const char* const kSql =
      "select a.F1004_DEVDESC, b.F1001_GROUPDESC, c.F1010_APPSYSDESC "
      "from KVMODEL.TB1004_DEVICE a, KVMODEL.TB1001_GROUP b, KVMODEL.TB1010_APPSYS c "
      "where a.F1004_DEVCODE = ? and b.F1001_GROUPCODE = a.F1001_GROUPCODE "
      "and c.F1010_APPSYSID = a.F1010_APPSYSID";
  CKV_DBParams params;
  params.AddText(deviceCode != nullptr ? deviceCode : "");
  CKV_DBOption db;
  if (db.BeginSelectRcdSet(kSql, KVDB_MODEL_SELECTOR, params) != 1) return -1;
  int found = 0;
  // Only the first row is read, and both texts are written together, so a caller's strings change
  // only when 1 is returned.
  if (db.GetRcdCount() > 0) {
    deviceDesc = db.GetStringVal(0, 0, "");
    groupDesc = db.GetStringVal(0, 1, "");
    found = 1;
  }
  db.EndSelectRcdSet();
  return found;
}

bool AreaAllows(const char* code, int kind, const char* right) {
  wardeck::host::GateRequest request;
  request.path = "设备窗口";
  request.function = "区域检查";
  request.operatorAction = true;  // the operator's own step in the device window
  request.privilege.clear();
  // Only the first letter of right counts, and null or empty falls back to 'S': "C" asks for 'C',
  // "" asks for 'S'.
  request.targets.push_back({code != nullptr ? code : "", kind, right != nullptr && right[0] ? right[0] : 'S'});
  return wardeck::host::Check(request).allowed();
}

std::string FitField(const char* text, size_t size) {
  char field[256] = {};
  // The local buffer caps the field at 256 bytes, so a larger size cannot make the copy run past
  // it.
  if (size > sizeof field) size = sizeof field;
  gbk::CopyToField(field, size, text != nullptr ? text : "");
  return field;
}

}  // namespace wardeck_device
