// Set one value of a protection setting group.
#include <cmath>
#include <cstdlib>

#include "Internal.h"
#include "compat/whole_number.h"
#include "Ostrum/Dialogs.h"
#include "Ostrum/Ids.h"

CDlgSetPreValue::CDlgSetPreValue(CWnd* parent) : CProtectionDlg(IDD_OSTRUM_PROT_SET, parent) {}

bool CDlgSetPreValue::SendFor(const std::string& device) {
  // Group and item are read whole: "2.5" or "3abc" is no item, never item 2 or group 3.
  int group = 0, item = 0;
  const bool numbered = compat::ParseWholeNumber(ItemText(IDC_OSTRUM_EDIT), group, 1, 255) &&
                        compat::ParseWholeNumber(ItemText(IDC_OSTRUM_EDIT2), item, 1);
  std::string text = ItemText(IDC_OSTRUM_EDIT3);
  char* end = nullptr;
  double number = std::strtod(text.c_str(), &end);
  if (!numbered || text.empty() || *end != '\0' || !std::isfinite(number)) {
    ShowStatus("请输入定值组、序号和定值！");
    return false;
  }
  float value = static_cast<float>(number);
  return Send(ostrum::PointKind::Device, 'C', device, SCD_PROTECTION, device,
              [device, group, item, value](CScdCsi& c, const char* user) {
                return c.ProtectionSet(user, device.c_str(), group, item, value);
              });
}
