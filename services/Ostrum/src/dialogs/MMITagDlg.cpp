// Tags: the kinds of tag and the tags hung on the device; hang the chosen kind, take the chosen
// tag off. The tag list is read again once the command is answered.
#include "Internal.h"
#include "Ostrum/Dialogs.h"
#include "Ostrum/Ids.h"
#include "Ostrum/Lookups.h"
#include "afxcontrols.h"
#include "compat/whole_number.h"

using ostrum::PointKind;

// Shows the tags hung on a device and sends the commands to hang or remove one. SetPara or RunFor
// names the device, OnPrepared fills both lists, and OnButton turns the selected row into a tag
// type. The tag database is the caller's if one was given, otherwise the dialog's own. OnButton
// does not change the lists itself; OnWaitEnded reloads them.
CMMITagDlg::CMMITagDlg(CWnd* parent) : CBaseOstrum(IDD_OSTRUM_TAG, parent) {}

// The device code is passed as the point as well, because Accepts and the other methods here work
// on the point.
BYTE CMMITagDlg::SetPara(const char* device) { return CBaseOstrum::SetPara(device, device); }

INT_PTR CMMITagDlg::RunFor(const std::string& device) {
  // DoModal creates the window and does not return until the dialog ends, so the code is stored
  // here for OnInitDialog to pass to SetPara.
  runFor_ = device;
  return DoModal();
}

BOOL CMMITagDlg::OnInitDialog() {
  CBaseOstrum::OnInitDialog();
  if (!runFor_.empty()) SetPara(runFor_.c_str());
  return TRUE;
}

void ostrum::ShowDeviceTags(CWnd* parent, CTagDb* tags, const std::string& device) {
  if (device.empty()) return;
  CMMITagDlg dialog(parent);
  dialog.SetTagPara(tags);
  dialog.RunFor(device);
}

bool CMMITagDlg::Accepts(const std::string& point, const std::string&, std::string& why) {
  if (point.empty() || point.size() >= 24 || !ostrum::InModel(PointKind::Device, point)) {
    why = "设备" + point + "在模型中不存在！";
    return false;
  }
  return true;
}

CTagDb* CMMITagDlg::Tags() {
  // The dialog's own database is set up on first need. As long as it has no types, the next call
  // tries again.
  if (tags_ != nullptr) return tags_;
  if (ownTags_.Types().empty()) ownTags_.InitTagDb();
  return &ownTags_;
}

void CMMITagDlg::OnPrepared() {
  const char* description = GetDevDescTypeByCode(point_.c_str(), nullptr);
  SetItemText(IDC_OSTRUM_POINT, point_ + "  " + (description != nullptr ? description : ""));
  SetItemText(IDC_OSTRUM_EDIT, "1");
  HWND types = ::GetDlgItem(m_hWnd, IDC_OSTRUM_LIST2);
  ::SendMessage(types, LB_RESETCONTENT, 0, 0);
  // The rows follow the order of Types(), which OnButton indexes by the selected row.
  for (const TAGTYPEINFO& t : Tags()->Types())
    ::SendMessage(types, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(t.name.c_str()));
  ::SendMessage(types, LB_SETCURSEL, 0, 0);
  Tags()->ReloadTags();
  FillTags();
}

void CMMITagDlg::FillTags() {
  HWND list = ::GetDlgItem(m_hWnd, IDC_OSTRUM_LIST);
  ::SendMessage(list, LB_RESETCONTENT, 0, 0);
  // The copy in shown_ matches the rows on view, so OnButton removes the type the operator sees
  // even if the database has been reloaded elsewhere.
  shown_ = Tags()->TagsOf(point_);
  for (const TAGSIGN& tag : shown_) {
    // A tag of unknown type still gets a row, so the indexes hold: type 7 at orientation 2 reads
    // "标志牌7 (方位2)".
    const TAGTYPEINFO* type = Tags()->FindType(tag.type);
    std::string text = (type != nullptr ? type->name : "标志牌" + std::to_string(tag.type)) + " (方位" +
                       std::to_string(tag.orientation) + ")";
    ::SendMessage(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
  }
  SetItemText(IDC_OSTRUM_VALUE, "已挂标志牌: " + std::to_string(shown_.size()) + " 块");
}

void CMMITagDlg::OnButton(UINT id) {
  if (point_.empty()) return;
  std::string device = point_;
  if (id == IDC_OSTRUM_ACTION) {
    int sel = static_cast<int>(::SendDlgItemMessage(m_hWnd, IDC_OSTRUM_LIST2, LB_GETCURSEL, 0, 0));
    const std::vector<TAGTYPEINFO>& types = Tags()->Types();
    if (sel < 0 || sel >= static_cast<int>(types.size())) {
      ShowStatus("请选择标志牌类型！");
      return;
    }
    std::string text = ItemText(IDC_OSTRUM_EDIT);
    int o = 0;
    // The orientation must be a whole number from 1 to 8; OnPrepared offers 1.
    if (!compat::ParseWholeNumber(text, o, 1, 8)) {
      ShowStatus("方位应为1到8！");
      return;
    }
    int type = types[static_cast<size_t>(sel)].type;
    Send(PointKind::Device, 'S', device, SCD_TAG_ON, device,
         [device, type, o](CScdCsi& c, const char* user) { return c.TagOn(user, device.c_str(), type, o); });
  } else if (id == IDC_OSTRUM_UNDO) {
    int sel = static_cast<int>(::SendDlgItemMessage(m_hWnd, IDC_OSTRUM_LIST, LB_GETCURSEL, 0, 0));
    if (sel < 0 || sel >= static_cast<int>(shown_.size())) {
      ShowStatus("请选择要摘除的标志牌！");
      return;
    }
    // Removal is sent by device and type; the orientation shown in the row is not part of the
    // command.
    int type = shown_[static_cast<size_t>(sel)].type;
    Send(PointKind::Device, 'S', device, SCD_TAG_OFF, device,
         [device, type](CScdCsi& c, const char* user) { return c.TagOff(user, device.c_str(), type); });
  }
}

void CMMITagDlg::OnWaitEnded(bool, bool) {
  // The outcome is ignored on purpose of the reload: after a failure or a missing reply, too, the
  // list is read afresh.
  Tags()->ReloadTags();
  FillTags();
}
