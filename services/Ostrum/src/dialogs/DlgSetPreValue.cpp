// Set one value of a protection setting group.
#include <cmath>
#include <cstdlib>

#include "Internal.h"
#include "Ostrum/Dialogs.h"
#include "Ostrum/Ids.h"

CDlgSetPreValue::CDlgSetPreValue(CWnd* parent) : CProtectionDlg(IDD_OSTRUM_PROT_SET, parent) {}

bool CDlgSetPreValue::SendFor(const std::string& device) {
  int group = std::atoi(ItemText(IDC_OSTRUM_EDIT).c_str());
  int item = std::atoi(ItemText(IDC_OSTRUM_EDIT2).c_str());
  std::string text = ItemText(IDC_OSTRUM_EDIT3);
  char* end = nullptr;
  double number = std::strtod(text.c_str(), &end);
  if (group < 1 || group > 255 || item < 1 || text.empty() || *end != '\0' || !std::isfinite(number)) {
    ShowStatus("请输入定值组、序号和定值！");
    return false;
  }
  float value = static_cast<float>(number);
  return Send(ostrum::PointKind::Device, 'C', device, SCD_PROTECTION, device,
              [device, group, item, value](CScdCsi& c, const char* user) {
                return c.ProtectionSet(user, device.c_str(), group, item, value);
              });
}
