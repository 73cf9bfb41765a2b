// Sequence control: the listed remote controls run one after another; the next is sent only once
// the previous one is answered with success, and a refused or failed one stops the rest.
#include <cstring>

#include "Internal.h"
#include "Ostrum/Dialogs.h"
#include "Ostrum/Ids.h"
#include "Ostrum/Lookups.h"
#include "afxcontrols.h"
#include "compat/gbk.h"

using ostrum::PointKind;

// running_ drives the sequence: it is negative while idle and otherwise the index of the item
// being executed. Execute sets it to 0 and SendNext sends that item; OnWaitEnded then either
// advances it and calls SendNext again, or ends the run on failure. AddObjs and the clear button
// do nothing during a run, so the index keeps pointing at the same item until its answer comes.
CSeqYkDlg::CSeqYkDlg(CWnd* parent) : CBaseOstrum(IDD_OSTRUM_SEQUENCE, parent) {
  controlPath_ = fennick::ControlPath::Sequence;
}

int CSeqYkDlg::AddObjs(const YKOBJNAME* objs, int n) {
  if (!Alive() || objs == nullptr || n <= 0 || running_ >= 0) return 0;
  int added = 0;
  for (int i = 0; i < n; ++i) {
    std::string code = gbk::FieldText(objs[i].code, sizeof objs[i].code);
    // Entries with an empty code or one that is not a digital output in the model are skipped:
    // three entries with one unknown code return 2.
    if (code.empty() || !ostrum::InModel(PointKind::DigitalOutput, code)) continue;
    YKOBJNAME entry{};
    gbk::CopyToField(entry.code, sizeof entry.code, code);
    entry.flag = objs[i].flag != 0 ? 1 : 0;
    items_.push_back(entry);
    ++added;
  }
  FillList();
  return added;
}

void CSeqYkDlg::FillList() {
  HWND list = ::GetDlgItem(m_hWnd, IDC_OSTRUM_LIST);
  ::SendMessage(list, LB_RESETCONTENT, 0, 0);
  for (size_t i = 0; i < items_.size(); ++i) {
    const char* description = GetYXDescByCode(items_[i].code);
    std::string text = std::to_string(i + 1) + ". " + items_[i].code + " " + (description ? description : "") +
                       (items_[i].flag != 0 ? " -> 合" : " -> 分");
    // With running_ at 2, rows 1 and 2 are marked done and row 3 running, since the printed
    // numbers start at 1.
    if (running_ >= 0 && static_cast<int>(i) < running_) text += " [完成]";
    if (static_cast<int>(i) == running_) text += " [执行中]";
    ::SendMessage(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
  }
  SetItemText(IDC_OSTRUM_VALUE, "序列共 " + std::to_string(items_.size()) + " 项");
}

void CSeqYkDlg::OnButton(UINT id) {
  if (id == IDC_OSTRUM_CLEAR) {
    if (running_ >= 0) return;
    items_.clear();
    FillList();
  } else if (id == IDC_OSTRUM_EXECUTE) {
    if (running_ >= 0 || IsWaiting()) return;
    if (items_.empty()) {
      ShowStatus("序列为空！");
      return;
    }
    running_ = 0;
    SendNext();
  }
}

void CSeqYkDlg::SendNext() {
  if (running_ >= static_cast<int>(items_.size())) {
    running_ = -1;
    FillList();
    ShowStatus("序列执行完毕！");
    return;
  }
  FillList();
  // Kept to tell after the send whether OnWaitEnded has moved running_ meanwhile; if it has, the
  // stop below is skipped.
  int at = running_;
  std::string code = items_[static_cast<size_t>(at)].code;
  int value = items_[static_cast<size_t>(at)].flag;
  // Each control asks what the point asks of it: its confirmation, a supervisor, the tags.
  supervisor_.clear();
  fennick::ControlAsk ask;
  bool sent = ControlMayGo(PointKind::DigitalOutput, code, fennick::ControlKind::Discrete, value, ask) &&
              Send(PointKind::DigitalOutput, 'C', code, SCD_DISCRETE, code,
                   [ask](CScdCsi& c, const char*) { return c.DiscreteControl(ask, 5); });
  // Refused before sending: the wait never started, so stop here.
  if (!sent && running_ == at) {
    // Read before the ShowStatus below replaces the text that holds the reason.
    std::string why = StatusText();
    running_ = -1;
    FillList();
    ShowStatus("第" + std::to_string(at + 1) + "项未执行，序列中止：" + why);
  }
}

void CSeqYkDlg::OnWaitEnded(bool, bool success) {
  if (running_ < 0) return;
  if (!success) {
    std::string why = StatusText();
    int at = running_;
    running_ = -1;
    FillList();
    ShowStatus("第" + std::to_string(at + 1) + "项失败，序列中止：" + why);
    return;
  }
  // After the last of three items running_ becomes 3, which SendNext takes as the end of the run.
  ++running_;
  SendNext();
}
