// Read a protection setting group.
#include <cstdlib>

#include "Internal.h"
#include "Ostrum/Dialogs.h"
#include "Ostrum/Ids.h"

CDlgGetPreValue::CDlgGetPreValue(CWnd* parent) : CProtectionDlg(IDD_OSTRUM_PROT_GET, parent) {}

bool CDlgGetPreValue::SendFor(const std::string& device) {
  int group = std::atoi(ItemText(IDC_OSTRUM_EDIT).c_str());
  if (group < 1 || group > 255) {
    ShowStatus("定值组应为1到255！");
    return false;
  }
  return Send(ostrum::PointKind::Device, 'S', device, SCD_PROTECTION, device,
              [device, group](CScdCsi& c, const char* user) { return c.ProtectionRead(user, device.c_str(), group); });
}
