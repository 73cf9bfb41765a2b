// Entering a digital point's state by hand and ending it: the shared work of the substitution
// and manual-set dialogs. The two choices carry the point's own state texts.
#include "Fennick/PointStatus.h"
#include "Internal.h"
#include "Ostrum/Dialogs.h"
#include "Ostrum/Ids.h"
#include "Ostrum/Lookups.h"

using ostrum::PointKind;

void CManualStateDlg::OnPrepared() {
  char description[64] = {};
  int value = 0;
  DWORD status = 0;
  char table[24] = {};
  bool found = GetYXValue(point_.c_str(), value, status, table, description, nullptr) != 0;
  table_ = found ? table : "digital";
  SetItemText(IDC_OSTRUM_POINT, point_ + "  " + description);
  char texts[2][40] = {};
  int count = GetYxOfRgzwDesc(point_.c_str(), texts);
  SetItemText(IDC_OSTRUM_STATE0, count == 2 ? texts[0] : "分");
  SetItemText(IDC_OSTRUM_STATE1, count == 2 ? texts[1] : "合");
  ShowCurrentState();
  // Offer the opposite of the current state.
  SetChecked(IDC_OSTRUM_STATE0, found && value != 0);
  SetChecked(IDC_OSTRUM_STATE1, found && value == 0);
  ShowItem(IDC_OSTRUM_TAGS, !device_.empty());
}

void CManualStateDlg::ShowCurrentState() {
  int value = 0;
  DWORD status = 0;
  const bool found = GetYXValue(point_.c_str(), value, status, nullptr, nullptr, nullptr) != 0;
  char texts[2][40] = {};
  const int count = GetYxOfRgzwDesc(point_.c_str(), texts);
  std::string line;
  if (found) {
    const char* text = count == 2 ? texts[value != 0 ? 1 : 0] : (value != 0 ? "合" : "分");
    line = std::string("当前状态: ") + text + (PT_IS_MAN_VAL(status) ? " (人工置数)" : "");
  }
  SetItemText(IDC_OSTRUM_VALUE, line);
}

// The entry (or its end) is in the database once it is answered: the line shows the state now.
void CManualStateDlg::OnWaitEnded(bool replied, bool) {
  if (replied) ShowCurrentState();
}

void CManualStateDlg::OnButton(UINT id) {
  if (id == IDC_OSTRUM_TAGS) {
    ostrum::ShowDeviceTags(this, nullptr, device_);
    return;
  }
  if (point_.empty()) return;
  std::string code = point_, table = table_;
  if (id == IDC_OSTRUM_ACTION) {
    int state = IsChecked(IDC_OSTRUM_STATE1) ? 1 : (IsChecked(IDC_OSTRUM_STATE0) ? 0 : -1);
    if (state < 0) {
      ShowStatus("请选择要置入的状态！");
      return;
    }
    Send(PointKind::Digital, 'S', code, SCD_MANUAL, code, [code, table, state](CScdCsi& c, const char* user) {
      std::uint8_t v = static_cast<std::uint8_t>(state);
      return c.ManualEntry(user, table.c_str(), code.c_str(), 0, &v, 0);
    });
  } else if (id == IDC_OSTRUM_UNDO) {
    Send(PointKind::Digital, 'S', code, SCD_ACTIVATE, code,
         [code, table](CScdCsi& c, const char* user) { return c.Activate(user, table.c_str(), code.c_str()); });
  }
}
