// The protection relays' setting values in the real-time database, read as the SCADA side.
#include "Fennick/ProtectionSettings.h"

#include <algorithm>

#include "Internal.h"
#include "Kestane.h"
#include "Kestane/RdbAdmin.h"
#include "compat/secret_memory.h"

namespace fennick {

// The key is the three parts joined by slashes: device "P1", group 2 and item 7 give "P1/2/7".
// ProtectionSet passes it to WriteFloat as the record's code in "protset", so a change here
// changes which record is written.
std::string ProtectionSettingKey(const std::string& device, int group, int item) {
  return device + "/" + std::to_string(group) + "/" + std::to_string(item);
}

bool ReadProtectionSettings(const std::string& device, int group, std::vector<ProtectionSetting>& settings,
                            std::string& reason) {
  settings.clear();
  compat::SecretText password;
  if (!rdb::GetClientPassword("sa", password)) {
    reason = "实时库账号密码未设置";
    return false;
  }
  CRdbSqlAccess select;
  select.SetUserPwd("sa", password.c_str());
  select.OptTbl("protset");
  // The order here fixes the column numbers used below: 0 is DevCode and 5 is Unit.
  for (const char* column : {"DevCode", "GroupNo", "ItemNo", "Value", "Desc", "Unit"}) select.SelectCol(column);
  const int result = select.ExecSelect();
  if (result != RDB_OK) {
    reason = std::string("保护定值表读不出: ") + RdbResultText(result);
    return false;
  }
  for (int i = 0; i < select.GetRcdCount(); ++i) {
    // The select has no condition and returns every row of the table, so device and group are
    // filtered here. When no row matches, the list stays empty and the result is still true;
    // GroupRefusal turns that case into a refusal.
    if (select.GetString(i, 0) != device || select.GetIntVal(i, 1) != group) continue;
    ProtectionSetting s;
    s.group = group;
    s.item = select.GetIntVal(i, 2);
    s.value = static_cast<float>(select.GetDoubleVal(i, 3));
    s.description = select.GetString(i, 4);
    s.unit = select.GetString(i, 5);
    settings.push_back(s);
  }
  std::sort(settings.begin(), settings.end(),
            [](const ProtectionSetting& a, const ProtectionSetting& b) { return a.item < b.item; });
  return true;
}

}  // namespace fennick
