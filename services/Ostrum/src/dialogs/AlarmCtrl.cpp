// Alarm inhibit and release of one point, analog or digital.
#include "Internal.h"
#include "Ostrum/Dialogs.h"
#include "Ostrum/Ids.h"
#include "Ostrum/Lookups.h"

using ostrum::PointKind;

// Inhibits or releases the alarm of a point that the model knows as digital or analog. Accepts
// settles the kind and the table name; OnPrepared then picks the matching description lookup, and
// OnButton builds the command from both. The caller's flag just decides which button gets the
// focus, while the button pressed decides what is sent.
CAlarmCtrl::CAlarmCtrl(CWnd* parent) : CBaseOstrum(IDD_OSTRUM_ALARM, parent) {}

// OnPrepared reads the flag to place the focus, so it is stored before the base class takes the
// code.
BYTE CAlarmCtrl::SetPara(const char* code, BYTE flag) {
  flag_ = flag;
  return CBaseOstrum::SetPara(code, nullptr);
}

bool CAlarmCtrl::Accepts(const std::string& point, const std::string&, std::string& why) {
  if (!point.empty() && point.size() < 24) {
    // Digital is tried first, so a code known under both kinds is treated as digital. Without a
    // table name of its own it goes under "digital".
    if (ostrum::InModel(PointKind::Digital, point)) {
      analog_ = false;
      table_ = ostrum::DigitalTableOf(point);
      if (table_.empty()) table_ = "digital";
      return true;
    }
    if (ostrum::InModel(PointKind::Analog, point)) {
      analog_ = true;
      table_ = "analog";
      return true;
    }
  }
  why = "对象" + point + "不是遥测或遥信点！";
  return false;
}

void CAlarmCtrl::OnPrepared() {
  const char* description = analog_ ? nullptr : GetYXDescByCode(point_.c_str());
  char analogDescription[64] = {};
  float value = 0;
  DWORD status = 0;
  if (analog_) GetYCValue(point_.c_str(), value, status, nullptr, analogDescription);
  SetItemText(IDC_OSTRUM_POINT, point_ + "  " + (analog_ ? analogDescription : (description ? description : "")));
  // The button the caller asked for gets the focus.
  ::SetFocus(::GetDlgItem(m_hWnd, flag_ != 0 ? IDC_OSTRUM_ACTION : IDC_OSTRUM_UNDO));
}

void CAlarmCtrl::OnButton(UINT id) {
  if ((id != IDC_OSTRUM_ACTION && id != IDC_OSTRUM_UNDO) || point_.empty()) return;
  // The command captures copies, so it does not depend on the dialog's members staying as they
  // are.
  std::string code = point_, table = table_;
  bool inhibit = id == IDC_OSTRUM_ACTION;
  Send(analog_ ? PointKind::Analog : PointKind::Digital, 'S', code, inhibit ? SCD_INHIBIT_ALARM : SCD_RELEASE_ALARM,
       code, [code, table, inhibit](CScdCsi& c, const char* user) {
         return inhibit ? c.InhibitAlarm(user, table.c_str(), code.c_str())
                        : c.ReleaseAlarm(user, table.c_str(), code.c_str());
       });
}
