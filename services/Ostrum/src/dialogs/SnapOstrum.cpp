// Snapshots: the screen as PNG under KVROOT/data/snapshot, and the list of those taken before.
#include <ctime>

#include "Cadwin.h"
#include "Internal.h"
#include "Ostrum/Dialogs.h"
#include "Ostrum/Ids.h"
#include "afxcontrols.h"
#include "compat/paths.h"
#include "compat/wnd/paint_api.h"

namespace {
// The button takes a snapshot, shows its path or a failure, and refreshes the list, which is also
// filled when the dialog opens. TakeSnapshot names the file by local time and returns its path, or
// an empty string on failure. It and FillList share this folder.
const char kFolder[] = "data\\snapshot";
}

SnapOstrum::SnapOstrum() : CBaseOstrum(IDD_OSTRUM_SNAP, nullptr) {}

BOOL SnapOstrum::OnInitDialog() {
  CBaseOstrum::OnInitDialog();
  SetItemText(IDC_OSTRUM_POINT, "已保存的抓图:");
  FillList();
  return TRUE;
}

std::string SnapOstrum::TakeSnapshot() {
  std::string folder = compat::KvPath(kFolder);
  // The root is tested too, because without it the folder would not lie under KVROOT.
  if (compat::KvRoot().empty() || !compat::MakeDirectories(folder)) return std::string();
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "snap_%Y%m%d_%H%M%S", &local);
  std::string path = folder + "\\" + stamp + ".png";
  // Shots within one second share a stamp, so the second gets _2 and the third _3.
  for (int n = 2; compat::FileExists(path) && n < 100; ++n)
    path = folder + "\\" + stamp + "_" + std::to_string(n) + ".png";
  if (!compat::SaveScreenPng(compat::ResolvePath(path).c_str())) {
    kprintf(0, 0, 0, "Ostrum: the snapshot %s cannot be written", compat::ResolvePath(path).c_str());
    return std::string();
  }
  return path;
}

void SnapOstrum::FillList() {
  if (!Alive()) return;
  HWND list = ::GetDlgItem(m_hWnd, IDC_OSTRUM_LIST);
  ::SendMessage(list, LB_RESETCONTENT, 0, 0);
  // The size test leaves out a file named just ".png".
  for (const std::string& name : compat::ListDirectory(compat::KvPath(kFolder)))
    if (name.size() > 4 && name.compare(name.size() - 4, 4, ".png") == 0)
      ::SendMessage(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name.c_str()));
}

void SnapOstrum::OnButton(UINT id) {
  if (id != IDC_OSTRUM_ACTION) return;
  std::string path = TakeSnapshot();
  ShowStatus(path.empty() ? "抓图保存失败！" : "已保存: " + path);
  FillList();
}
