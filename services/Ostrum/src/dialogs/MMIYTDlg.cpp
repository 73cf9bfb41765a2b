// Raise/lower: the amount typed raises or lowers the analog output.
#include <cstdio>

#include "Internal.h"
#include "compat/decimal_number.h"
#include "Ostrum/Dialogs.h"
#include "Ostrum/Ids.h"
#include "Ostrum/Lookups.h"

using ostrum::PointKind;

namespace {
// Preparing a point loads its supervision level and empties the input; a one-second timer and the
// end of a wait then refresh the value line. A button press passes the supervisor check,
// ReadValue, the limit check on the resulting value and ControlMayGo before Send issues the tap
// control. ReadValue, supervise_ and supervisor_ also serve the set-point dialog built on this
// class.
constexpr UINT_PTR kValueTimer = 1;
constexpr UINT kValuePeriodMs = 1000;
}  // namespace

BEGIN_MESSAGE_MAP(CMMIYTDlg, CBaseOstrum)
  ON_WM_TIMER()
END_MESSAGE_MAP()

CMMIYTDlg::CMMIYTDlg(UINT templateId, CWnd* parent) : CBaseOstrum(templateId, parent) {
  controlPath_ = fennick::ControlPath::RaiseLower;
}
CMMIYTDlg::CMMIYTDlg(CWnd* parent) : CMMIYTDlg(IDD_OSTRUM_RAISE_LOWER, parent) {}

BOOL CMMIYTDlg::OnInitDialog() {
  CBaseOstrum::OnInitDialog();
  SetTimer(kValueTimer, kValuePeriodMs, nullptr);
  return TRUE;
}

// The value moves while the operator types: what the dialog shows is what the point is now.
void CMMIYTDlg::OnTimer(UINT_PTR id) {
  if (id == kValueTimer && !point_.empty() && IsWindowVisible()) ShowCurrentValue();
}

void CMMIYTDlg::SetSuperviseMan(const char* name) { supervisor_ = name != nullptr ? name : ""; }

void CMMIYTDlg::OnPrepared() {
  ostrum::ControlRow row;
  ostrum::AnalogOutputRow(point_, row);
  // Any level other than 1 or 2 becomes 0, so a 3 in the row counts as 0; only level 2 makes
  // OnButton demand a supervisor.
  supervise_ = row.supervise == 2 ? 2 : (row.supervise == 1 ? 1 : 0);
  SetItemText(IDC_OSTRUM_POINT, point_ + "  " + row.description);
  SetItemText(IDC_OSTRUM_EDIT, "");
  // No wait has ended here: the call fills the value line at once instead of at the next tick.
  OnWaitEnded(false, false);
}

void CMMIYTDlg::OnWaitEnded(bool, bool) { ShowCurrentValue(); }

// The two lookups are independent: either half of the line may be missing, and when both fail the
// line is cleared.
void CMMIYTDlg::ShowCurrentValue() {
  float value = 0;
  DWORD status = 0;
  std::string line;
  if (GetYCValue(point_.c_str(), value, status, nullptr, nullptr)) {
    char text[64];
    std::snprintf(text, sizeof text, "当前值: %.3f", static_cast<double>(value));
    line = text;
  }
  double limits[4];
  if (GetYcLimit(point_.c_str(), limits)) {
    char text[64];
    std::snprintf(text, sizeof text, "  范围: [%g--%g]", limits[3], limits[2]);
    line += text;
  }
  SetItemText(IDC_OSTRUM_VALUE, line);
}

bool CMMIYTDlg::ReadValue(float& value) {
  const std::string text = ItemText(IDC_OSTRUM_EDIT);
  if (text.find_first_not_of(" \t") == std::string::npos) {
    ShowStatus("设定值不能空，请重新输入！");
    return false;
  }
  // The whole text must be one decimal number: "49.5x" is refused, not read as 49.5.
  if (!compat::ParseDecimalNumber(text, value, -ostrum::kLargestTypedValue, ostrum::kLargestTypedValue)) {
    ShowStatus("输入的不是有效数字，请重新输入！");
    return false;
  }
  return true;
}

void CMMIYTDlg::OnButton(UINT id) {
  if ((id != IDC_OSTRUM_STATE0 && id != IDC_OSTRUM_STATE1) || point_.empty()) return;
  if (supervise_ == 2 && supervisor_.empty()) {
    ShowStatus("该点的调节需要监护人确认！");
    return;
  }
  float amount = 0;
  if (!ReadValue(amount)) return;
  if (amount <= 0) {
    ShowStatus("调节量必须大于0，请重新输入！");
    return;
  }
  std::string code = point_;
  // 1 raises and 2 lowers; the same number picks the sign below and goes into the tap control.
  int type = id == IDC_OSTRUM_STATE0 ? 1 : 2;
  // The value the step leads to must stay within the point's limits.
  double limits[4];
  float current = 0;
  DWORD status = 0;
  // With a current value of 48 and a range of 0 to 50, an amount of 3 is refused for raising (51)
  // but passes for lowering (45). If the limits or the value cannot be read, the check is skipped.
  if (GetYcLimit(code.c_str(), limits) && GetYCValue(code.c_str(), current, status, nullptr, nullptr)) {
    double target = current + (type == 1 ? amount : -amount);
    if (target < limits[3] || target > limits[2]) {
      char text[96];
      std::snprintf(text, sizeof text, "调节后超限！控制值范围:[%g--%g],请重新输入!", limits[3], limits[2]);
      ShowStatus(text);
      return;
    }
  }
  fennick::ControlAsk ask;
  if (!ControlMayGo(PointKind::AnalogOutput, code, fennick::ControlKind::RaiseLower, -1, ask)) return;
  Send(PointKind::AnalogOutput, 'C', code, SCD_TAP, code,
       [ask, type, amount](CScdCsi& c, const char*) { return c.TapControl(ask, type, amount); });
}
