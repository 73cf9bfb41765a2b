// Set one value of a protection setting group.
#include "Internal.h"
#include "compat/decimal_number.h"
#include "compat/whole_number.h"
#include "Ostrum/Dialogs.h"
#include "Ostrum/Ids.h"

CDlgSetPreValue::CDlgSetPreValue(CWnd* parent) : CProtectionDlg(IDD_OSTRUM_PROT_SET, parent) {}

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
  return Send(ostrum::PointKind::Device, 'C', device, SCD_PROTECTION, device,
              [device, group, item, value](CScdCsi& c, const char* user) {
                return c.ProtectionSet(user, device.c_str(), group, item, value);
              });
}
