// Remote control: the operator picks off or on and executes; the manual-set part below enters the
// point's state by hand or ends a manual value.
#include "Fennick/PointStatus.h"
#include "Internal.h"
#include "Ostrum/Dialogs.h"
#include "Ostrum/Ids.h"
#include "Ostrum/Lookups.h"

using ostrum::PointKind;

// Executes remote control of a digital point and sets or ends its manual value. OnPrepared loads
// the supervision level, table and captions and preselects a direction; OnButton checks the rules
// for the pressed button and sends. UpdateDlgShowState derives the value line and the enabled
// buttons from the current state, so it runs again after a change of the manual-set permission and
// at the end of a wait.
CMMIYKDlg::CMMIYKDlg(CWnd* parent, CWnd* displayWnd) : CBaseOstrum(IDD_OSTRUM_REMOTE, parent), wnd_(displayWnd) {}
CMMIYKDlg::CMMIYKDlg(UINT templateId, CWnd* parent) : CBaseOstrum(templateId, parent) {}

// The device is left unchanged while a command is waiting or the dialog is not alive; null clears
// it. The tag button follows at the next UpdateDlgShowState.
void CMMIYKDlg::SetPara1(const char* device) {
  if (Alive() && !IsWaiting()) device_ = device != nullptr ? device : "";
}

void CMMIYKDlg::SetHideControls() {
  // The flag outlasts the hiding: UpdateDlgShowState keeps the execute button disabled by it, and
  // OnButton refuses to execute.
  hideControls_ = true;
  for (int id : {IDC_OSTRUM_STATE0, IDC_OSTRUM_STATE1, IDC_OSTRUM_EXECUTE}) ShowItem(id, false);
}

void CMMIYKDlg::SetRgzwDisabled(int disabled) {
  rgzwDisabled_ = disabled != 0;
  // Before the window exists this returns at once, and the flag takes effect when OnPrepared
  // refreshes the buttons.
  UpdateDlgShowState();
}

void CMMIYKDlg::SetSuperviseMan(const char* name) { supervisor_ = name != nullptr ? name : ""; }

void CMMIYKDlg::OnPrepared() {
  ostrum::ControlRow row;
  ostrum::DigitalOutputRow(point_, row);
  // Levels other than 1 and 2 count as 0. Level 2 makes OnButton demand a supervisor's name before
  // it executes.
  supervise_ = row.supervise == 2 ? 2 : (row.supervise == 1 ? 1 : 0);
  table_ = ostrum::DigitalTableOf(point_);
  SetItemText(IDC_OSTRUM_POINT, point_ + "  " + row.description);
  char texts[2][40] = {};
  // The captions are replaced when both texts were found; otherwise the template's own remain.
  if (GetYxOfRgzwDesc(point_.c_str(), texts) == 2) {
    SetItemText(IDC_OSTRUM_STATE0, texts[0]);
    SetItemText(IDC_OSTRUM_STATE1, texts[1]);
  }
  int value = 0;
  DWORD status = 0;
  // The choice offered first is the opposite of the current state.
  if (GetYXValue(point_.c_str(), value, status, nullptr, nullptr, nullptr)) {
    // A point now at 1 gets the button for 0 checked, and the other way round. If the value cannot
    // be read, no choice is made here.
    SetChecked(IDC_OSTRUM_STATE0, value != 0);
    SetChecked(IDC_OSTRUM_STATE1, value == 0);
  }
  UpdateDlgShowState();
}

void CMMIYKDlg::UpdateDlgShowState() {
  if (!Alive()) return;
  int value = 0;
  DWORD status = 0;
  std::string line;
  if (!point_.empty() && GetYXValue(point_.c_str(), value, status, nullptr, nullptr, nullptr)) {
    char texts[2][40] = {};
    // The result is not tested because the buffer starts zeroed: a text that was not filled in is
    // empty, and the line shows "1" or "0" instead.
    GetYxOfRgzwDesc(point_.c_str(), texts);
    const char* text = texts[value != 0 ? 1 : 0];
    line = std::string("当前状态: ") + (*text != '\0' ? text : (value != 0 ? "1" : "0"));
    if (PT_IS_MAN_VAL(status)) line += " (人工置数)";
    if (relYx_ != 0 && !device_.empty()) {
      const char* desc = GetDevDescTypeByCode(device_.c_str(), nullptr);
      if (desc != nullptr) line += std::string("  设备: ") + desc;
    }
  }
  SetItemText(IDC_OSTRUM_VALUE, line);
  // Both groups of buttons are disabled during a wait, so a second command is not started from
  // them; the hide and manual-set flags each lock their own group.
  EnableItem(IDC_OSTRUM_EXECUTE, !IsWaiting() && !hideControls_);
  ShowItem(IDC_OSTRUM_TAGS, !device_.empty());
  for (int id : {IDC_OSTRUM_MANSET0, IDC_OSTRUM_MANSET1, IDC_OSTRUM_MANEND})
    EnableItem(id, !IsWaiting() && !rgzwDisabled_);
}

void CMMIYKDlg::OnButton(UINT id) {
  if (id == IDC_OSTRUM_TAGS) {
    ostrum::ShowDeviceTags(this, tags_, device_);
    return;
  }
  std::string code = point_;
  std::string table = table_.empty() ? "digital" : table_;
  if (id == IDC_OSTRUM_EXECUTE) {
    if (hideControls_ || point_.empty()) return;
    if (supervise_ == 2 && supervisor_.empty()) {
      ShowStatus("该点的控制需要监护人确认！");
      return;
    }
    // -1 means that neither direction is checked, which is refused rather than taken as 0.
    int value = IsChecked(IDC_OSTRUM_STATE1) ? 1 : (IsChecked(IDC_OSTRUM_STATE0) ? 0 : -1);
    if (value < 0) {
      ShowStatus("请选择控制方向！");
      return;
    }
    fennick::ControlAsk ask;
    // The command carries the same ask that was passed to ControlMayGo, so this check has to come
    // before Send.
    if (!ControlMayGo(PointKind::DigitalOutput, code, fennick::ControlKind::Discrete, value, ask)) return;
    // The virtual-looking choice of control type is made now, and the command keeps the number.
    int type = ControlType();
    Send(PointKind::DigitalOutput, 'C', code, SCD_DISCRETE, code,
         [ask, type](CScdCsi& c, const char*) { return c.DiscreteControl(ask, type); });
  } else if (id == IDC_OSTRUM_MANSET0 || id == IDC_OSTRUM_MANSET1) {
    if (rgzwDisabled_ || point_.empty()) return;
    // Manual entry goes to the point as Digital with 'S' and the point's own table, unlike the
    // control above, which goes as DigitalOutput with 'C'.
    std::uint8_t state = id == IDC_OSTRUM_MANSET1 ? 1 : 0;
    Send(PointKind::Digital, 'S', code, SCD_MANUAL, code, [code, table, state](CScdCsi& c, const char* user) {
      std::uint8_t v = state;
      return c.ManualEntry(user, table.c_str(), code.c_str(), 0, &v, 0);
    });
  } else if (id == IDC_OSTRUM_MANEND) {
    if (rgzwDisabled_ || point_.empty()) return;
    Send(PointKind::Digital, 'S', code, SCD_ACTIVATE, code,
         [code, table](CScdCsi& c, const char* user) { return c.Activate(user, table.c_str(), code.c_str()); });
  }
}

// Both arguments are ignored: success, failure and a missing reply alike need the state line and
// buttons brought up to date.
void CMMIYKDlg::OnWaitEnded(bool, bool) { UpdateDlgShowState(); }
