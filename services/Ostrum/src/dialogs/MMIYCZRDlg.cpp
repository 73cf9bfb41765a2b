// Lock a measured value: the value typed stands in for the measured one until it is released.
#include <cstdio>

#include "Fennick/PointStatus.h"
#include "Internal.h"
#include "compat/decimal_number.h"
#include "Ostrum/Dialogs.h"
#include "Ostrum/Ids.h"
#include "Ostrum/Lookups.h"

using ostrum::PointKind;

// Replaces an analog point's value with a typed one, or hands the point back to its measurement.
// OnPrepared shows the present value and offers it in the edit box as a starting point. OnButton
// checks the typed text and sends a manual entry, or sends an activate command to release the
// point.
CMMIYCZRDlg::CMMIYCZRDlg(CWnd* parent) : CBaseOstrum(IDD_OSTRUM_LOCK_ANALOG, parent) {}

void CMMIYCZRDlg::OnPrepared() {
  float value = 0;
  DWORD status = 0;
  char description[64] = {};
  std::string line;
  // If the value cannot be read, the edit box is left alone and the value line is emptied.
  if (GetYCValue(point_.c_str(), value, status, nullptr, description)) {
    char text[64];
    std::snprintf(text, sizeof text, "当前值: %.3f%s", static_cast<double>(value),
                  PT_IS_MAN_VAL(status) ? " (已锁定)" : "");
    line = text;
    // The edit box gets up to six significant digits: 12.3456 stays so here, while the line above
    // shows 12.346.
    std::snprintf(text, sizeof text, "%g", static_cast<double>(value));
    SetItemText(IDC_OSTRUM_EDIT, text);
  }
  SetItemText(IDC_OSTRUM_POINT, point_ + "  " + description);
  SetItemText(IDC_OSTRUM_VALUE, line);
}

void CMMIYCZRDlg::OnButton(UINT id) {
  if (point_.empty()) return;
  std::string code = point_;
  if (id == IDC_OSTRUM_ACTION) {
    float value = 0;
    // The limit holds in both directions, and text that does not parse is refused in the same way.
    if (!compat::ParseDecimalNumber(ItemText(IDC_OSTRUM_EDIT), value, -ostrum::kLargestTypedValue,
                                    ostrum::kLargestTypedValue)) {
      ShowStatus("输入的不是有效数字，请重新输入！");
      return;
    }
    Send(PointKind::Analog, 'S', code, SCD_MANUAL, code, [code, value](CScdCsi& c, const char* user) {
      // The captured value is const inside the lambda, so a local copy supplies the address that
      // ManualEntry is given.
      float v = value;
      return c.ManualEntry(user, "analog", code.c_str(), 8, &v, 0);
    });
  } else if (id == IDC_OSTRUM_UNDO) {
    Send(PointKind::Analog, 'S', code, SCD_ACTIVATE, code,
         [code](CScdCsi& c, const char* user) { return c.Activate(user, "analog", code.c_str()); });
  }
}
