// Change-counter clear of a digital point (right "M").
#include "Internal.h"
#include "Ostrum/Dialogs.h"
#include "Ostrum/Ids.h"
#include "Ostrum/Lookups.h"

using ostrum::PointKind;

// Once setpara has accepted a point, the button sends the clear request for it. The table and user
// given to setpara are only displayed: the request takes its user from the argument Send's
// callback receives.
ManageKGBHDlg::ManageKGBHDlg(CWnd* parent) : CBaseOstrum(IDD_OSTRUM_CHANGE_COUNT, parent) {}

BYTE ManageKGBHDlg::setpara(const char* user, const char* code, const char* table) {
  // A 0 from the base returns before either line is written.
  if (CBaseOstrum::SetPara(code, nullptr) == 0) return 0;
  const char* description = GetYXDescByCode(point_.c_str());
  SetItemText(IDC_OSTRUM_POINT, point_ + "  " + (description != nullptr ? description : ""));
  SetItemText(IDC_OSTRUM_VALUE,
              std::string("实时表: ") + (table != nullptr ? table : "") + "  操作员: " + (user != nullptr ? user : ""));
  return 1;
}

void ManageKGBHDlg::OnButton(UINT id) {
  if (id != IDC_OSTRUM_ACTION || point_.empty()) return;
  std::string code = point_;
  Send(PointKind::Digital, 'M', code, SCD_CLEAR_CHANGES, code,
       [code](CScdCsi& c, const char* user) { return c.ClearChangeCount(user, code.c_str()); });
}
