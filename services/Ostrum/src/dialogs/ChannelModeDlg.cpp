// The channel-mode dialogs: a channel of the front end and the mode to switch its outstation to.
#include <string>

#include "Internal.h"
#include "Ostrum/Dialogs.h"
#include "Ostrum/Ids.h"
#include "afxcontrols.h"
#include "compat/paths.h"
#include "compat/profile.h"

// Lists the front end's channels from an ini file and sends the chosen mode to the chosen
// channel's unit. OnInitDialog fills units_ and the list box in step, and OnOK uses the selected
// row as an index into units_. The default mode preselects a state button and is the fallback when
// none is checked. OnOK closes the dialog when Send returns true; otherwise it stays open.
CChannelModeDlg::CChannelModeDlg(UINT templateId, int defaultMode)
    : CBaseOstrum(templateId, nullptr), defaultMode_(defaultMode) {}

BOOL CChannelModeDlg::OnInitDialog() {
  CBaseOstrum::OnInitDialog();
  std::string ini = compat::KvPath("cfg\\GastrelChannels.ini");
  int count = static_cast<int>(GetPrivateProfileInt("Gastrel", "ChannelCount", 0, ini.c_str()));
  if (count > 64) count = 64;
  HWND list = ::GetDlgItem(m_hWnd, IDC_OSTRUM_LIST);
  units_.clear();
  for (int i = 1; i <= count; ++i) {
    std::string section = "Channel" + std::to_string(i);
    int channel = static_cast<int>(GetPrivateProfileInt(section.c_str(), "ChannelNo", i, ini.c_str()));
    int unit = static_cast<int>(GetPrivateProfileInt(section.c_str(), "UnitAddress", -1, ini.c_str()));
    // A section without UnitAddress yields -1 and is skipped in both units_ and the list, so rows
    // and indexes still agree: if Channel2 is skipped, Channel3 is row 1 and units_[1]. The list
    // must therefore keep the order of insertion.
    if (unit < 0 || unit > 65535) continue;
    units_.push_back(unit);
    std::string text = "通道" + std::to_string(channel) + "  单元" + std::to_string(unit);
    ::SendMessage(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
  }
  if (!units_.empty()) ::SendMessage(list, LB_SETCURSEL, 0, 0);
  SetItemText(IDC_OSTRUM_POINT, units_.empty() ? "前置机没有配置通道" : "请选择通道和抄收方式:");
  SetChecked(IDC_OSTRUM_STATE0 + defaultMode_, true);
  return TRUE;
}

void CChannelModeDlg::OnOK() {
  int sel = static_cast<int>(::SendDlgItemMessage(m_hWnd, IDC_OSTRUM_LIST, LB_GETCURSEL, 0, 0));
  // With nothing selected LB_GETCURSEL gives -1, which the first test catches.
  if (sel < 0 || sel >= static_cast<int>(units_.size())) {
    ShowStatus("请选择通道！");
    return;
  }
  int mode = defaultMode_;
  for (int m = 0; m < 3; ++m)
    if (IsChecked(IDC_OSTRUM_STATE0 + m)) mode = m;
  int unit = units_[static_cast<size_t>(sel)];
  if (Send(ostrum::PointKind::None, 'C', std::string(), SCD_CHANNEL, "RTU" + std::to_string(unit),
           [unit, mode](CScdCsi& c, const char* user) { return c.SetChannelMode(user, unit, mode); }))
    EndDialog(IDOK);
}
