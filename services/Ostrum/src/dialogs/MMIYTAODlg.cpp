// Set-point: the value typed, checked against the point's limits, is set at once.
#include <cstdio>

#include "Ostrum/Dialogs.h"
#include "Ostrum/Ids.h"
#include "Ostrum/Lookups.h"

using ostrum::PointKind;

// Execute refuses a typed number outside the point's limits, passes it through ControlMayGo and
// sends it as a tap control with type 5. The base constructor has already set the raise/lower
// path, so the body here must replace it.
CMMIYTAODlg::CMMIYTAODlg(CWnd* parent) : CMMIYTDlg(IDD_OSTRUM_SET_POINT, parent) {
  controlPath_ = fennick::ControlPath::SetPoint;
}

void CMMIYTAODlg::OnButton(UINT id) {
  if (id != IDC_OSTRUM_EXECUTE || point_.empty()) return;
  if (supervise_ == 2 && supervisor_.empty()) {
    ShowStatus("该点的调节需要监护人确认！");
    return;
  }
  float value = 0;
  if (!ReadValue(value)) return;
  double limits[4];
  // limits[3] is the low end and limits[2] the high one; both ends are accepted, and the check is
  // skipped when GetYcLimit returns 0.
  if (GetYcLimit(point_.c_str(), limits) && (value < limits[3] || value > limits[2])) {
    char text[96];
    std::snprintf(text, sizeof text, "输入超限！控制值范围:[%g--%g],请重新输入!", limits[3], limits[2]);
    ShowStatus(text);
    return;
  }
  std::string code = point_;
  fennick::ControlAsk ask;
  if (!ControlMayGo(PointKind::AnalogOutput, code, fennick::ControlKind::SetPoint, -1, ask)) return;
  Send(PointKind::AnalogOutput, 'C', code, SCD_TAP, code,
       [ask, value](CScdCsi& c, const char*) { return c.TapControl(ask, 5, value); });
}
