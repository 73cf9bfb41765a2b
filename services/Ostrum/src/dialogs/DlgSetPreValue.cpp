// Set one value of a protection setting group, after the operator confirmed what is set.
#include <cstdio>

#include "Fennick/ProtectionSettings.h"
#include "Internal.h"
#include "Ostrum/Dialogs.h"
#include "Ostrum/Ids.h"
#include "Ostrum/Lookups.h"
#include "compat/decimal_number.h"
#include "compat/whole_number.h"

CDlgSetPreValue::CDlgSetPreValue(CWnd* parent) : CProtectionDlg(IDD_OSTRUM_PROT_SET, parent) {}

namespace {

// The question before a setting goes: the device, the group, the item and the value, with the
// item's name and present value when the relay's table holds them.
std::string Question(const std::string& device, int group, int item, float value) {
  const char* description = GetDevDescTypeByCode(device.c_str(), nullptr);
  std::string text = "确定要修改保护定值吗？\n设备：" + std::string(description != nullptr ? description : "") + " (" +
                     device + ")\n定值组：" + std::to_string(group) + "  序号：" + std::to_string(item);
  std::vector<fennick::ProtectionSetting> settings;
  std::string reason;
  char line[160];
  if (fennick::ReadProtectionSettings(device, group, settings, reason)) {
    for (const fennick::ProtectionSetting& s : settings) {
      if (s.item != item) continue;
      std::snprintf(line, sizeof line, "\n%s：%.2f %s → %g %s", s.description.c_str(), static_cast<double>(s.value),
                    s.unit.c_str(), static_cast<double>(value), s.unit.c_str());
      return text + line;
    }
  }
  std::snprintf(line, sizeof line, "\n定值：%g", static_cast<double>(value));
  return text + line;
}

}  // namespace

bool CDlgSetPreValue::SendFor(const std::string& device) {
  // Group and item are read whole: "2.5" or "3abc" is no item, never item 2 or group 3.
  int group = 0, item = 0;
  const bool numbered = compat::ParseWholeNumber(ItemText(IDC_OSTRUM_EDIT), group, 1, 255) &&
                        compat::ParseWholeNumber(ItemText(IDC_OSTRUM_EDIT2), item, 1);
  // The value travels as a float: one it would carry as infinity ("1e39") is no value.
  float value = 0;
  if (!numbered || !compat::ParseDecimalNumber(ItemText(IDC_OSTRUM_EDIT3), value)) {
    ShowStatus("请输入定值组、序号和定值！");
    return false;
  }
  if (!MayWriteTo(device, SCD_PROTECTION)) return false;
  if (!AskSafety(Question(device, group, item, value), "保护定值确认")) {
    ShowStatus("保护定值未修改。");
    return false;
  }
  return Send(ostrum::PointKind::Device, 'C', device, SCD_PROTECTION, device,
              [device, group, item, value](CScdCsi& c, const char* user) {
                return c.ProtectionSet(user, device.c_str(), group, item, value);
              });
}
