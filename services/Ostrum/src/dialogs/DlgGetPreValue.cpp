// Read a protection setting group.
#include "Internal.h"
#include "compat/whole_number.h"
#include "Ostrum/Dialogs.h"
#include "Ostrum/Ids.h"

CDlgGetPreValue::CDlgGetPreValue(CWnd* parent) : CProtectionDlg(IDD_OSTRUM_PROT_GET, parent) {}

bool CDlgGetPreValue::SendFor(const std::string& device) {
  // Read whole: "2.5" or "3abc" is no group, never group 2 or 3.
  int group = 0;
  if (!compat::ParseWholeNumber(ItemText(IDC_OSTRUM_EDIT), group, 1, 255)) {
    ShowStatus("定值组应为1到255！");
    return false;
  }
  return Send(ostrum::PointKind::Device, 'S', device, SCD_PROTECTION, device,
              [device, group](CScdCsi& c, const char* user) { return c.ProtectionRead(user, device.c_str(), group); });
}
