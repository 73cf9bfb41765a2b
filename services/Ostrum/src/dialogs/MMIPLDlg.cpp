// Bypass: the points gathered by SetPara and AddPlBreak; the chosen one is bypassed or restored.
#include "Internal.h"
#include "Ostrum/Dialogs.h"
#include "Ostrum/Ids.h"
#include "Ostrum/Lookups.h"
#include "afxcontrols.h"

using ostrum::PointKind;

// Collects digital points in a list and sends a bypass, or the end of one, for the selected point.
// points_ and the list box grow together in AddPlBreak, so OnButton can use the selected row as an
// index. OnPrepared clears both and adds the dialog's own point first, so further points must be
// added after it has run.
CMMIPLDlg::CMMIPLDlg(CWnd* parent) : CBaseOstrum(IDD_OSTRUM_BYPASS, parent) {}

void CMMIPLDlg::OnPrepared() {
  points_.clear();
  ::SendDlgItemMessage(m_hWnd, IDC_OSTRUM_LIST, LB_RESETCONTENT, 0, 0);
  AddPlBreak(point_.c_str());
  SetItemText(IDC_OSTRUM_POINT, "旁路替代的点:");
}

// Returns 1 when the point was added. It returns 0 when the dialog is not alive, or the code is
// null, empty, 24 characters or longer, not a digital point, or already listed. On success the new
// point becomes the selected one.
int CMMIPLDlg::AddPlBreak(const char* code) {
  if (!Alive() || code == nullptr) return 0;
  std::string c = code;
  if (c.empty() || c.size() >= 24 || !ostrum::InModel(PointKind::Digital, c)) return 0;
  for (const std::string& p : points_)
    if (p == c) return 0;
  points_.push_back(c);
  const char* description = GetYXDescByCode(code);
  std::string text = c + "  " + (description != nullptr ? description : "");
  ::SendDlgItemMessage(m_hWnd, IDC_OSTRUM_LIST, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
  ::SendDlgItemMessage(m_hWnd, IDC_OSTRUM_LIST, LB_SETCURSEL, points_.size() - 1, 0);
  return 1;
}

void CMMIPLDlg::OnButton(UINT id) {
  if (id != IDC_OSTRUM_ACTION && id != IDC_OSTRUM_UNDO) return;
  int sel = static_cast<int>(::SendDlgItemMessage(m_hWnd, IDC_OSTRUM_LIST, LB_GETCURSEL, 0, 0));
  if (sel < 0 || sel >= static_cast<int>(points_.size())) {
    ShowStatus("请选择要旁路的点！");
    return;
  }
  std::string code = points_[static_cast<size_t>(sel)];
  std::string table = ostrum::DigitalTableOf(code);
  // A point without a table name of its own is addressed under "digital".
  if (table.empty()) table = "digital";
  bool bypass = id == IDC_OSTRUM_ACTION;
  Send(PointKind::Digital, 'S', code, bypass ? SCD_BYPASS : SCD_BYPASS_END, code,
       [code, table, bypass](CScdCsi& c, const char* user) {
         return bypass ? c.Bypass(user, table.c_str(), code.c_str()) : c.EndBypass(user, table.c_str(), code.c_str());
       });
}
