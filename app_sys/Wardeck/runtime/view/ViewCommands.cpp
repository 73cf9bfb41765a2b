// The view's operator commands: the command table with its enabling rules, and the handlers. A
// command with a rule checks it again when it runs (a command can reach the view without its menu
// item), so a refused command is logged and shown as the main frame's message tip, never sent.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "command/OperatorCommandTable.h"
#include "Cadwin.h"
#include "Fennick/ScdCsi.h"
#include "Havrel/Select.h"
#include "Jonquel/Rbac.h"
#include "Ostrum/Dialogs.h"
#include "Ostrum/Ids.h"
#include "Sorbin/DBOption.h"
#include "../../WardeckLog.h"
#include "afxcdlg.h"
#include "host/DialogPlacement.h"
#include "host/CommandGate.h"
#include "compat/gbk.h"
#include "compat/sys/library.h"
#include "compat/sys/process.h"
#include "compat/wnd/modal.h"
#include "compat/wnd/timer_api.h"
#include "view/PdrRecallDlg.h"
#include "host/DisplayHost.h"
#include "display/GWnd.h"
#include "view/WardeckView.h"

#ifndef OFN_ENABLEHOOK
#define OFN_ENABLEHOOK 0x00000020
#endif

namespace {

enum class Rule { None, Operator, TrainingEnd };

struct ViewCommandRow {
  UINT first;
  UINT last;
  Rule rule;
  const char* name;  // for the log and the refusal
};

constexpr UINT kFilePrint = 57607;
constexpr UINT kFilePrintDirect = 57608;
constexpr UINT kFilePrintPreview = 57609;
using wardeck::command::IdOf;
using wardeck::command::OperatorCommand;
using wardeck::command::ViewCommand;
constexpr UINT kEmbeddedFirst = IdOf(ViewCommand::FirstEmbeddedProgram);
constexpr UINT kEmbeddedLast = IdOf(ViewCommand::LastEmbeddedProgram);
constexpr UINT kViewMarkFirst = IdOf(OperatorCommand::FirstViewMark);
constexpr UINT kViewMarkLast = IdOf(OperatorCommand::LastViewMark);
constexpr UINT_PTR kRecallTimer = 42001;

// The row of one command.
constexpr ViewCommandRow One(UINT id, Rule rule, const char* name) { return {id, id, rule, name}; }

// Every command the view answers, with its rule. The protection commands and the release of a
// station's alarm inhibition need "operator" as their counterparts in the display window do.
const ViewCommandRow kCommands[] = {
    One(IdOf(ViewCommand::OpenDisplayFile), Rule::None, "打开图形"),
    One(IdOf(ViewCommand::SilenceAlarms), Rule::None, "报警消音"),
    One(IdOf(ViewCommand::Login), Rule::None, "登录"),
    One(IdOf(ViewCommand::Logout), Rule::None, "注销"),
    One(IdOf(ViewCommand::Exit), Rule::Operator, "退出系统"),
    One(IdOf(ViewCommand::StartRecall), Rule::Operator, "启动追忆"),
    One(IdOf(ViewCommand::AccidentReplay), Rule::Operator, "事故返演"),
    One(IdOf(OperatorCommand::ClearStationFlashing), Rule::Operator, "停闪某站遥信"),
    {IdOf(OperatorCommand::PickClearFlashing), IdOf(OperatorCommand::PickSequenceControl), Rule::Operator, "调度操作"},
    {IdOf(OperatorCommand::PickQueryParams), IdOf(OperatorCommand::PickTrendCurve), Rule::None, "调度操作"},
    One(IdOf(OperatorCommand::PickInhibitAlarm), Rule::Operator, "抑制告警"),
    One(IdOf(OperatorCommand::PickRealData), Rule::None, "实时数据"),
    {kViewMarkFirst, kViewMarkLast, Rule::None, "视图标记"},
    {kEmbeddedFirst, kEmbeddedLast, Rule::None, "嵌入程序"},
    One(IdOf(ViewCommand::DataMaintenance), Rule::None, "数据维护"),
    One(IdOf(OperatorCommand::ReleaseStationAlarms), Rule::Operator, "解除厂站告警"),
    One(IdOf(OperatorCommand::InhibitStationAlarms), Rule::Operator, "抑制厂站告警"),
    One(IdOf(ViewCommand::ReadChannelExclusive), Rule::Operator, "独占通道抄收数据"),
    One(IdOf(ViewCommand::ReadChannelManual), Rule::Operator, "手工抄收通道数据"),
    One(IdOf(ViewCommand::ReadChannelFocused), Rule::Operator, "重点抄收通道数据"),
    One(IdOf(ViewCommand::Snapshot), Rule::None, "快照"),
    One(IdOf(OperatorCommand::ReadProtection), Rule::Operator, "取保护定值"),
    One(IdOf(OperatorCommand::SetProtection), Rule::Operator, "设定保护定值"),
    One(IdOf(OperatorCommand::ResetProtection), Rule::Operator, "保护复归"),
    {IdOf(ViewCommand::TrainingLesson), IdOf(ViewCommand::TrainingManage), Rule::None, "培训"},
    One(IdOf(ViewCommand::TrainingEnd), Rule::TrainingEnd, "结束培训"),
    One(IdOf(ViewCommand::TrainingResult), Rule::Operator, "培训结果"),
    One(IdOf(ViewCommand::TrainingReport), Rule::None, "培训报告"),
    {kFilePrint, kFilePrintPreview, Rule::None, "打印"},
};

const ViewCommandRow* FindCommand(UINT id) {
  for (const ViewCommandRow& c : kCommands) {
    if (id >= c.first && id <= c.last) return &c;
  }
  return nullptr;
}


bool RuleHolds(Rule rule) {
  switch (rule) {
    case Rule::None: return true;
    case Rule::Operator: return jonquel::HoldsPrivilege("operator");
    case Rule::TrainingEnd: {
      const TrainingEntries* t = DisplayHost().Training();
      return t != nullptr && t->IsStart != nullptr && t->IsStart() != 0 && jonquel::HoldsPrivilege("operator");
    }
  }
  return false;
}

// The workstation's user as the access-control library has it now (the frame takes changes over
// on its own time).
std::string UserName() {
  char user[64] = {};
  RBAC_GetUserRoleDescription(user, nullptr, nullptr, nullptr);
  return user;
}

void Tip(const char* text) {
  DisplayHost().ShowTipAt(text, nullptr);
}

// A command that did not go out: a log line and the message tip.
void Report(const char* text) {
  kprintf(wardeck::kWardeckLogModule, 0, 2, "用户 %s: %s", UserName().c_str(), text);
  Tip(text);
}

}  // namespace

BOOL CWardeckView::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
  // A message-map entry (of a class derived from the view) comes before the table.
  if (CWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo)) return TRUE;
  if (pHandlerInfo == nullptr && FindCommand(nID) != nullptr) {
    if (nCode == static_cast<int>(CN_UPDATE_COMMAND_UI) && pExtra != nullptr) {
      if (UpdateViewCommand(nID, static_cast<CCmdUI*>(pExtra))) return TRUE;
    } else if (nCode == CN_COMMAND) {
      if (RunViewCommand(nID)) return TRUE;
    }
  }
  // The display's view commands chosen from the view's own menus (zoom, pan, recorded views, history,
  // layers) act on the base display window, as when chosen from that window's menus.
  if (pHandlerInfo == nullptr && wardeck::command::IsDisplayViewCommand(nID) && m_pBaseWnd != nullptr &&
      m_pBaseWnd->GetSafeHwnd() != nullptr && m_pBaseWnd->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo)) {
    return TRUE;
  }
  return CView::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

bool CWardeckView::UpdateViewCommand(UINT id, CCmdUI* ui) {
  const ViewCommandRow* command = FindCommand(id);
  if (command == nullptr) return false;
  ui->Enable(RuleHolds(command->rule));
  if (wardeck::command::IsPickMode(id)) ui->SetCheck(m_nOperMode == static_cast<int>(id) ? 1 : 0);
  return true;
}

bool CWardeckView::RunViewCommand(UINT id) {
  const ViewCommandRow* command = FindCommand(id);
  if (command == nullptr) return false;
  // Exit asks for a fresh log-in first and checks the right of whoever logged in.
  if (id != IdOf(ViewCommand::Exit) && !RuleHolds(command->rule)) {
    char text[160];
    std::snprintf(text, sizeof text, "账号没有操作权限，命令“%s”未执行！", command->name);
    kprintf(wardeck::kWardeckLogModule, 0, 2, "用户 %s 的命令 %u (%s) 被拒绝: 没有权限", UserName().c_str(), id,
            command->name);
    Tip(text);
    return true;
  }
  CDisplayHost& host = DisplayHost();
  const TrainingEntries* training = host.Training();
  switch (id) {
    case IdOf(ViewCommand::OpenDisplayFile): OpenDisplayFileCommand(); return true;
    case IdOf(ViewCommand::SilenceAlarms): NotifyPlugIns(2, nullptr); return true;
    case IdOf(ViewCommand::Login): {
      // The log-in box goes beside what was clicked, as every box a click opens.
      const wardeck::host::NextWindowBesideClick placed;
      RBAC_Login(nullptr, 3, 1, 0, 0);
    }
      // The full change check (role, area, views) belongs to the frame's periodic duties; the
      // user and role the commands name are taken over here.
      if (HasDisplayHost()) {
        char user[64] = {}, role[256] = {};
        RBAC_GetUserRoleDescription(user, nullptr, nullptr, role);
        if (host.UserName() != user || host.RoleDescription() != role) host.SetUser(user, role);
      }
      ClearHistory();
      return true;
    case IdOf(ViewCommand::Logout): {
      // The lock box comes up on the monitor where it was asked for, beside that click.
      const wardeck::host::NextWindowBesideClick placed;
      RBAC_LoginLock();
      return true;
    }
    case IdOf(ViewCommand::Exit): ExitCommand(); return true;
    case IdOf(ViewCommand::StartRecall): DisturbanceRecallCommand(); return true;
    case IdOf(ViewCommand::AccidentReplay): {
      m_nOperMode = 0;
      // Beside what was clicked on its monitor, as every window a click opens.
      const wardeck::host::NextWindowBesideClick placed;
      CPdrRecallDlg::Run();
      return true;
    }
    case IdOf(OperatorCommand::ClearStationFlashing): StationCommand(1); return true;
    case IdOf(OperatorCommand::InhibitStationAlarms): StationCommand(20); return true;
    case IdOf(OperatorCommand::ReleaseStationAlarms): StationCommand(21); return true;
    case IdOf(OperatorCommand::PickSequenceControl): SequenceControlCommand(); return true;
    case IdOf(ViewCommand::DataMaintenance): StartProgram("Sondrel.exe", "数据维护"); return true;
    case IdOf(ViewCommand::ReadChannelExclusive): { UniqueModeDlg dlg; dlg.DoModal(); return true; }
    case IdOf(ViewCommand::ReadChannelManual): { MenualModeDlg dlg; dlg.DoModal(); return true; }
    case IdOf(ViewCommand::ReadChannelFocused): { FocusModeDlg dlg; dlg.DoModal(); return true; }
    case IdOf(ViewCommand::Snapshot): { SnapOstrum dlg; dlg.DoModal(); return true; }
    case IdOf(OperatorCommand::ReadProtection):
    case IdOf(OperatorCommand::SetProtection):
    case IdOf(OperatorCommand::ResetProtection): ProtectionCommand(id); return true;
    case IdOf(ViewCommand::TrainingLesson): if (training != nullptr && training->Lesson != nullptr) training->Lesson(); return true;
    case IdOf(ViewCommand::TrainingManage): if (training != nullptr && training->Manage != nullptr) training->Manage(); return true;
    case IdOf(ViewCommand::TrainingEnd): if (training != nullptr && training->End != nullptr) training->End(); return true;
    case IdOf(ViewCommand::TrainingResult): if (training != nullptr && training->Result != nullptr) training->Result(); return true;
    case IdOf(ViewCommand::TrainingReport): if (training != nullptr && training->Report != nullptr) training->Report(); return true;
    case kFilePrint:
    case kFilePrintDirect:
    case kFilePrintPreview: PrintCommand(id); return true;
    default: break;
  }
  if (wardeck::command::IsPickMode(id)) {
    m_nOperMode = m_nOperMode == static_cast<int>(id) ? 0 : static_cast<int>(id);
    return true;
  }
  if (id >= kViewMarkFirst && id <= kViewMarkLast) {
    if (m_pBaseWnd != nullptr) m_pBaseWnd->OnViewMarkCommand(id);
    return true;
  }
  if (id >= kEmbeddedFirst && id <= kEmbeddedLast) {
    const size_t index = id - kEmbeddedFirst;
    const wardeck::RuntimeSettings* settings = host.Settings();
    if (settings != nullptr && index < settings->embeddedPrograms.size()) {
      const STRUCT_EMBEDPROG& program = settings->embeddedPrograms[index];
      char line[sizeof program.commandLine + 1] = {};
      std::memcpy(line, program.commandLine, sizeof program.commandLine);
      StartProgram(line, program.name);
    }
    return true;
  }
  return true;
}

void CWardeckView::OpenDisplayFileCommand() {
  char all[128] = {};
  if (::LoadString(nullptr, AFX_IDS_ALLFILTER, all, sizeof all) <= 0) std::snprintf(all, sizeof all, "*.*");
  std::string filter = std::string("图形文件(*.svm)|*.svm|") + all + "|*.*||";
  CFileDialog dlg(TRUE, nullptr, nullptr,
                  OFN_EXPLORER | OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST | OFN_ENABLEHOOK | OFN_HIDEREADONLY,
                  filter.c_str(), this);
  CString folder = DisplayHost().RootPath() + "\\graph";
  dlg.m_ofn.lpstrTitle = "读图形文件";
  dlg.m_ofn.lpstrInitialDir = folder;
  if (dlg.DoModal() != IDOK) return;
  OpenDisplay(dlg.GetPathName(), 1, 0, nullptr, nullptr, nullptr);
}

void CWardeckView::ExitCommand() {
  {
    const wardeck::host::NextWindowBesideClick placed;
    if (!RBAC_Login(nullptr, 3, 1, 0, 1)) return;
  }
  if (!jonquel::HoldsPrivilege("operator")) {
    kprintf(wardeck::kWardeckLogModule, 0, 2, "用户 %s 的命令 %u (退出系统) 被拒绝: 没有权限", UserName().c_str(),
            IdOf(ViewCommand::Exit));
    const wardeck::host::NextWindowBesideClick placed;
    AfxMessageBox("账号没有退出权限！", MB_OK);
    return;
  }
  if (!HasDisplayHost()) return;
  CDisplayHost& host = DisplayHost();
  const TrainingEntries* training = host.Training();
  if (training != nullptr && training->Logout != nullptr) training->Logout(nullptr);
  host.ExitProgram();
}

void CWardeckView::SequenceControlCommand() {
  m_nOperMode = IdOf(OperatorCommand::PickSequenceControl);
  if (!HasDisplayHost()) return;
  CDisplayHost& host = DisplayHost();
  constexpr wardeck::ControlSlot kSlot = wardeck::ControlSlot::SequenceControl;
  if (host.ControlDialog(kSlot) == nullptr) {
    auto* dlg = new CSeqYkDlg(this);
    if (!dlg->Create(IDD_OSTRUM_SEQUENCE, this)) {
      delete dlg;
      Report("序列遥控窗口创建失败");
      return;
    }
    host.SetControlDialog(kSlot, dlg);
  }
  if (CWnd* dialog = host.ControlDialog(kSlot)) {
    // Beside the right click that chose it, on its monitor, leaving the devices to pick in sight.
    const wardeck::host::NextWindowBesideClick placed;
    dialog->ShowWindow(SW_SHOW);
  }
}

void CWardeckView::ProtectionCommand(UINT id) {
  if (!HasDisplayHost()) return;
  CDisplayHost& host = DisplayHost();
  const wardeck::ControlSlot slot = wardeck::command::ProtectionSlot(id);
  CWnd* held = host.ControlDialog(slot);
  auto* dlg = dynamic_cast<CProtectionDlg*>(held);
  if (held != nullptr && dlg == nullptr) {
    kprintf(wardeck::kWardeckLogModule, 0, 2, "控制窗口槽 %d 不是保护窗口", static_cast<int>(slot));
    return;
  }
  if (dlg == nullptr) {
    UINT templateId = 0;
    switch (id) {
      case IdOf(OperatorCommand::ReadProtection): dlg = new CDlgGetPreValue(); templateId = IDD_OSTRUM_PROT_GET; break;
      case IdOf(OperatorCommand::SetProtection): dlg = new CDlgSetPreValue(); templateId = IDD_OSTRUM_PROT_SET; break;
      default: dlg = new CDlgProtReset(); templateId = IDD_OSTRUM_PROT_RESET; break;
    }
    if (!dlg->Create(templateId, this)) {
      delete dlg;
      Report("保护窗口创建失败");
      return;
    }
    host.SetControlDialog(slot, dlg);
  }
  if (dlg->CreateDlgAccordingDev(nullptr)) dlg->ShowWindow(SW_SHOW);
}

void CWardeckView::StationCommand(int code) {
  m_nOperMode = 0;
  if (!HasDisplayHost()) return;
  CDisplayHost& host = DisplayHost();
  CSelect* selector = host.Selector();
  if (selector == nullptr) {
    selector = new CSelect;
    selector->Init(1);
    host.SetSelector(selector);
  }
  _CON record{};
  {
    // The selector goes beside what was clicked, as every window a click opens.
    const wardeck::host::NextWindowBesideClick placed;
    if (!selector->GetConValue("", record)) return;
  }
  char chosen[sizeof record.szCode + 1] = {};
  std::memcpy(chosen, record.szCode, sizeof record.szCode);
  const char* station = std::strcmp(chosen, "SYS") == 0 ? "SYSSTATION" : chosen;
  // Through the gate, as every plant-changing path: the user, "operator" and the whole station's
  // area checked now, the refusal shown and logged, the command logged as sent.
  const UINT id = code == 1 ? IdOf(OperatorCommand::ClearStationFlashing) : code == 20 ? IdOf(OperatorCommand::InhibitStationAlarms) : IdOf(OperatorCommand::ReleaseStationAlarms);
  const std::string name = FindCommand(id)->name;
  // The tip at the click says what went out, or that the command service refused it.
  wardeck::host::SendStationCommand(std::to_string(id) + " " + name, station, code,
                                       "账号没有操作权限，命令“" + name + "”未执行！");
}

void CWardeckView::DisturbanceRecallCommand() {
  m_nOperMode = 0;
  CKV_DBOption db;
  char sql[256];
  std::snprintf(sql, sizeof sql,
                "select F4039_DISTURBGROUPCODE,F4039_DISTURBGROUPNO,F4039_PERIOD from %s.dbo.%s order by "
                "F4039_DISTURBGROUPNO",
                "KVMODEL", "TB4039_DISTURBGROUP");
  if (db.BeginSelectRcdSet(sql, KVDB_MODEL_SELECTOR) != 1) {
    Report("读追忆参数表失败");
    return;
  }
  const int count = db.GetRcdCount();
  if (count < 1) {
    db.EndSelectRcdSet();
    const wardeck::host::NextWindowBesideClick placed;
    AfxMessageBox("追忆参数表为空");
    return;
  }
  std::vector<CString> texts(static_cast<size_t>(count));
  std::vector<int> groups(static_cast<size_t>(count)), periods(static_cast<size_t>(count));
  std::vector<int> flags(static_cast<size_t>(count), 0);
  for (int i = 0; i < count; ++i) {
    groups[i] = db.GetIntVal(i, 1);
    periods[i] = db.GetIntVal(i, 2);
    texts[i].Format("%s(%d号追忆组)", db.GetStringVal(i, 0, ""), groups[i]);
  }
  db.EndSelectRcdSet();
  CDlgSelectItem dlg(count, texts.data(), flags.data());
  {
    const wardeck::host::NextWindowBesideClick placed;
    if (dlg.DoModal() != IDOK) return;
  }
  // Groups start in order, each (period + 1) s after the one before, paced by a timer so the
  // screen keeps working meanwhile. A new recall replaces what an earlier one still had queued.
  KillTimer(kRecallTimer);
  m_PendingRecall.clear();
  for (int i = 0; i < count; ++i) {
    if (flags[i] > 0) m_PendingRecall.push_back({groups[i], periods[i]});
  }
  StartNextRecallGroup();
}

void CWardeckView::StartNextRecallGroup() {
  if (m_PendingRecall.empty()) return;
  const PendingRecallGroup next = m_PendingRecall.front();
  m_PendingRecall.erase(m_PendingRecall.begin());
  CDisplayHost& host = DisplayHost();
  CScdCsi* csi = host.CommandService();
  if (csi != nullptr && !csi->StartPdr(host.UserName(), "", static_cast<std::uint8_t>(next.group))) {
    char text[120];
    std::snprintf(text, sizeof text, "%d号追忆组启动失败！", next.group);
    Report(text);
  }
  if (m_PendingRecall.empty() || m_hWnd == nullptr) return;
  const long long wait = (static_cast<long long>(next.period) + 1) * 1000;
  const UINT elapse = static_cast<UINT>(wait < USER_TIMER_MINIMUM ? USER_TIMER_MINIMUM
                                        : wait > 0x7FFFFFFF     ? 0x7FFFFFFF
                                                                : wait);
  ::SetTimer(m_hWnd, kRecallTimer, elapse, &CWardeckView::RecallTimerProc);
}

void CALLBACK CWardeckView::RecallTimerProc(HWND hwnd, UINT message, UINT_PTR id, DWORD time) {
  (void)message;
  (void)time;
  ::KillTimer(hwnd, id);
  auto* view = dynamic_cast<CWardeckView*>(CWnd::FromHandlePermanent(hwnd));
  if (view != nullptr) view->StartNextRecallGroup();
}

void CWardeckView::StartProgram(const char* commandLine, const char* what) {
  if (commandLine == nullptr || *commandLine == '\0') return;
  std::string line = commandLine;
  // The data maintenance tool is taken only from beside the program, never from the current
  // folder or the search path.
  if (std::strcmp(commandLine, "Sondrel.exe") == 0) {
    std::string folder;
    if (!gbk::FromUtf8(compat::ProgramFolder(), folder)) folder.clear();
    const std::string path = folder + "/Sondrel.exe";
    if (folder.empty() || compat::FindProgram(path).empty()) {
      char text[200];
      std::snprintf(text, sizeof text, "%s程序 Sondrel 不在程序目录中", what);
      Report(text);
      return;
    }
    line = "\"" + path + "\"";
  }
  STARTUPINFO startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION info{};
  std::vector<char> buffer(line.begin(), line.end());
  buffer.push_back('\0');
  if (!CreateProcess(nullptr, buffer.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &info)) {
    char text[200];
    std::snprintf(text, sizeof text, "%s程序启动失败：%.100s", what, commandLine);
    Report(text);
    return;
  }
  CloseHandle(info.hThread);
  CloseHandle(info.hProcess);
}
