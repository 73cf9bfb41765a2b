// Read a protection setting group, and list its values once the read is answered.
#include <cstdio>

#include "Fennick/ProtectionSettings.h"
#include "Internal.h"
#include "Ostrum/Dialogs.h"
#include "Ostrum/Ids.h"
#include "afxcontrols.h"
#include "compat/whole_number.h"

// Asks a relay for one setting group and shows the values when the answer has come. SendFor checks
// the group, empties the list and sends the read; OnWaitEnded later takes the values from
// ReadProtectionSettings, not from the reply itself. ValueLines hands the list's rows back as
// text.
CDlgGetPreValue::CDlgGetPreValue(CWnd* parent) : CProtectionDlg(IDD_OSTRUM_PROT_GET, parent) {}

bool CDlgGetPreValue::SendFor(const std::string& device) {
  // Read whole: "2.5" or "3abc" is no group, never group 2 or 3.
  int group = 0;
  if (!compat::ParseWholeNumber(ItemText(IDC_OSTRUM_EDIT), group, 1, 255)) {
    ShowStatus("定值组应为1到255！");
    return false;
  }
  ::SendDlgItemMessage(m_hWnd, IDC_OSTRUM_LIST, LB_RESETCONTENT, 0, 0);
  // OnWaitEnded needs the group that was asked for, and the edit box may hold another number by
  // then.
  group_ = group;
  return Send(ostrum::PointKind::Device, 'S', device, SCD_PROTECTION, device,
              [device, group](CScdCsi& c, const char* user) { return c.ProtectionRead(user, device.c_str(), group); });
}

void CDlgGetPreValue::OnWaitEnded(bool replied, bool success) {
  // SendFor has already emptied the list, so a failed or unanswered read does not leave older
  // values on view.
  if (!replied || !success) return;
  std::vector<fennick::ProtectionSetting> settings;
  std::string reason;
  if (!fennick::ReadProtectionSettings(device_, group_, settings, reason)) {
    ShowStatus("定值读不出：" + reason);
    return;
  }
  HWND list = ::GetDlgItem(m_hWnd, IDC_OSTRUM_LIST);
  ::SendMessage(list, LB_RESETCONTENT, 0, 0);
  for (const fennick::ProtectionSetting& s : settings) {
    char line[160];
    // snprintf cuts a long description to fit the buffer, at 159 bytes and the closing zero.
    std::snprintf(line, sizeof line, "%d. %s  %.2f %s", s.item, s.description.c_str(), static_cast<double>(s.value),
                  s.unit.c_str());
    ::SendMessage(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(line));
  }
}

std::vector<std::string> CDlgGetPreValue::ValueLines() const {
  std::vector<std::string> lines;
  if (!Alive()) return lines;
  HWND list = ::GetDlgItem(m_hWnd, IDC_OSTRUM_LIST);
  const int count = static_cast<int>(::SendMessage(list, LB_GETCOUNT, 0, 0));
  for (int i = 0; i < count; ++i) {
    char text[256] = {};
    // LB_GETTEXT takes no buffer size, so the length is tested first: 255 bytes and the closing
    // zero just fit. A longer row is returned as an empty line, which keeps the number of lines
    // equal to the number of rows.
    if (::SendMessage(list, LB_GETTEXTLEN, i, 0) < static_cast<LRESULT>(sizeof text)) {
      ::SendMessage(list, LB_GETTEXT, i, reinterpret_cast<LPARAM>(text));
    }
    lines.push_back(text);
  }
  return lines;
}
