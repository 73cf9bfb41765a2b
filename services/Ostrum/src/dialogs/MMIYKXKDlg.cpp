// The watch: while no command dialog is polled, it takes the replies (handing each to the dialog
// that waits for it) and lists the commands waiting and the latest replies.
#include "Internal.h"
#include "Ostrum/Dialogs.h"
#include "Ostrum/Ids.h"
#include "afxcontrols.h"

CMMIYKXKDlg::CMMIYKXKDlg(CWnd* parent) : CBaseOstrum(IDD_OSTRUM_WATCH, parent) {}

void CMMIYKXKDlg::TimerProc() {
  ostrum::PumpReplies();
  if (!Alive()) return;
  HWND list = ::GetDlgItem(m_hWnd, IDC_OSTRUM_LIST);
  ::SendMessage(list, LB_RESETCONTENT, 0, 0);
  std::vector<const CBaseOstrum*> waiting = ostrum::WaitingDialogs();
  for (const CBaseOstrum* d : waiting) {
    std::string text = "等待返校: 命令" + std::to_string(d->WaitedType()) + " " + d->WaitedObject();
    ::SendMessage(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
  }
  for (const ostrum::SeenReply& r : ostrum::RecentReplies()) {
    std::string text =
        std::string(r.success ? "成功: " : "失败: ") + "命令" + std::to_string(r.type) + " " + r.object + " " + r.text;
    ::SendMessage(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
  }
  SetItemText(IDC_OSTRUM_VALUE, "等待返校的命令: " + std::to_string(waiting.size()));
}
