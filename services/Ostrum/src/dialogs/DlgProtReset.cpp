// Reset a protection relay.
#include "Internal.h"
#include "Ostrum/Dialogs.h"
#include "Ostrum/Ids.h"

// Sends a reset to the protection relay of the given device, after MayWriteTo has agreed; a
// refusal returns false and nothing is sent.
CDlgProtReset::CDlgProtReset(CWnd* parent) : CProtectionDlg(IDD_OSTRUM_PROT_RESET, parent) {}

bool CDlgProtReset::SendFor(const std::string& device) {
  if (!MayWriteTo(device, SCD_PROTECTION)) return false;
  return Send(ostrum::PointKind::Device, 'C', device, SCD_PROTECTION, device,
              [device](CScdCsi& c, const char* user) { return c.ProtectionReset(user, device.c_str()); });
}
