// The protection dialogs' shared part: which device to act on, and the execute button.
#include "Internal.h"
#include "Ostrum/Dialogs.h"
#include "Ostrum/Ids.h"
#include "Ostrum/Lookups.h"
#include "Fennick/ControlChecks.h"
#include "afxcontrols.h"

// CreateDlgAccordingDev lists the protection devices, or just the one owning the given point, and
// sets m_bReady to 1 only when at least one was found. Execute then passes the selected device to
// SendFor. The list box must keep the order of devices_, because the selected row is used as the
// index into it. MayWriteTo is the gate for a write: operator and area first, then the device's
// tags, with a refusal or cancellation shown and logged.
int CProtectionDlg::CreateDlgAccordingDev(const char* code) {
  m_bReady = 0;
  if (!Alive() || IsWaiting()) return 0;
  devices_.clear();
  std::vector<std::string> all = ostrum::ProtectionDevices();
  if (code != nullptr) {
    std::string device = ostrum::DeviceOfPoint(code);
    for (const std::string& d : all)
      if (d == device) devices_.push_back(d);
  } else {
    devices_ = all;
  }
  HWND list = ::GetDlgItem(m_hWnd, IDC_OSTRUM_LIST2);
  ::SendMessage(list, LB_RESETCONTENT, 0, 0);
  for (const std::string& d : devices_) {
    const char* description = GetDevDescTypeByCode(d.c_str(), nullptr);
    std::string text = d + "  " + (description != nullptr ? description : "");
    ::SendMessage(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
  }
  if (devices_.empty()) {
    ShowStatus("没有可操作的保护设备！");
    return 0;
  }
  ::SendMessage(list, LB_SETCURSEL, 0, 0);
  // Text already in the field is kept; only an empty field gets 1.
  if (ItemText(IDC_OSTRUM_EDIT).empty()) SetItemText(IDC_OSTRUM_EDIT, "1");
  point_ = code != nullptr ? code : "";
  device_ = devices_.front();
  ShowStatus("");
  m_bReady = 1;
  return 1;
}

void CProtectionDlg::OnButton(UINT id) {
  if (id != IDC_OSTRUM_EXECUTE) return;
  int sel = static_cast<int>(::SendDlgItemMessage(m_hWnd, IDC_OSTRUM_LIST2, LB_GETCURSEL, 0, 0));
  // LB_GETCURSEL gives -1 when no row is selected, which the lower bound catches.
  if (sel < 0 || sel >= static_cast<int>(devices_.size())) {
    ShowStatus("请选择保护设备！");
    return;
  }
  device_ = devices_[static_cast<size_t>(sel)];
  SendFor(device_);
}

bool CProtectionDlg::MayWriteTo(const std::string& device, std::uint16_t commandType) {
  std::string why;
  if (!ostrum::CheckOperatorAndArea(ostrum::PointKind::Device, device, 'C', why)) {
    ShowStatus(why);
    LogRefusal(commandType, device, "", why);
    return false;
  }
  // A setting or a reset acts on the relay itself: its device's tags are asked about as a control's.
  const std::string question = fennick::TagQuestionForDevice(device);
  // An empty question means there is nothing to confirm, so the operator is not asked.
  if (!question.empty() && !AskSafety(question, "标志牌提示")) {
    ShowStatus("设备挂有标志牌，操作已取消！");
    LogCancelled(commandType, device, "", ostrum::kTagNotConfirmed);
    return false;
  }
  return true;
}
