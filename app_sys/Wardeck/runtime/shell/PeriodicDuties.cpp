// The main frame's once-a-second duties: user, role and area changes, the bulletin board's pop-up
// displays and tags, the control dialog of the command in progress, the idle lock, the big-screen
// receiver and the training prompt.
#include <cstring>
#include <string>
#include <vector>

#include "../../WardeckLog.h"
#include "Cadwin.h"
#include "Jonquel/Rbac.h"
#include "Ostrum/BaseOstrum.h"
#include "Pallow.h"
#include "Pallow/PipeOpt.h"
#include "Yarrick/Aoj.h"
#include "command/OperatorCommandTable.h"
#include "compat/sys/library.h"
#include "compat/wnd/input_api.h"
#include "compat/wnd/message_clock.h"
#include "device/DeviceWnd.h"
#include "display/GWnd.h"
#include "graph/ButtonObj.h"
#include "graph/GraphGUI.h"
#include "graph/VGGraph.h"
#include "script/ScriptRunner.h"
#include "shell/MainFrame.h"
#include "shell/OperatorMessage.h"
#include "shell/PeriodicDuties.h"
#include "view/WardeckView.h"

namespace {

// Has to equal the id OnCreate starts the timer with (kDutyTimer in MainFrame.cpp), or no duty
// runs.
constexpr UINT kPeriodicDutyTimer = 1;
// The most bulletin records handled in one tick; it sizes the buffer and caps the count.
constexpr int kBulletinBatch = 30;
// The shape an object must report, besides being a CButtonObj, before a big-screen message may
// recolour it.
constexpr int kButtonShape = 23;

// Armed until a training run is announced; armed again once no run is going.
int g_trainingPromptArmed = 1;

typedef BOOL (*LastInputFunction)(PLASTINPUTINFO);
typedef BOOL (*EndMenuFunction)();

// The cast gives null for a missing dialog and for one of another class, and both are passed over.
void PollDialog(CWnd* dialog) {
  if (auto* control = dynamic_cast<CBaseOstrum*>(dialog)) control->TimerProc();
}

}  // namespace

int CMainFrame::GetBitIndex(std::uint32_t mask) { return wardeck::duties::BitIndex(mask); }

void CMainFrame::OnTimer(UINT_PTR id) {
  if (id == kPeriodicDutyTimer) RunDuties();
  CMDIFrameWnd::OnTimer(id);
}

// The user check comes first, so the bulletin poll of the same tick already filters by the current
// area assignment. The idle lock may hold this call for as long as its dialog is open; nested
// ticks then run the other duties.
void CMainFrame::RunDuties() {
  CheckUserChange();
  PollBulletinBoard();
  PollControlDialogs();
  // Device window: the refresh of its local/remote state or control dialog.
  if (deviceWnd_ != nullptr && ::IsWindow(deviceWnd_->m_hWnd)) deviceWnd_->UpdateCtrlDlgState();
  CheckIdleLock();
  if (isBigScreenServer_) SyncBigScreen();
  CheckTrainingStart();
}

// Announces each training run once. With IsStart giving 0, 1, 1, 0, 1 on successive ticks, the box
// comes on the second and the fifth. Without the operator privilege the prompt stays armed, so it
// still comes if an operator logs in during the run.
void CMainFrame::CheckTrainingStart() {
  int started = training_.IsStart != nullptr ? training_.IsStart() : 0;
  if (started != 0 && g_trainingPromptArmed && jonquel::HoldsPrivilege("operator")) {
    // Disarmed before the box opens: the box lets timer ticks through, and a nested tick would
    // open a second one.
    g_trainingPromptArmed = 0;
    ShowMessage("培训开始！", MB_OK | MB_ICONINFORMATION);
  } else if (started == 0) {
    g_trainingPromptArmed = 1;
  }
}

void CMainFrame::CheckUserChange() {
  char user[25] = {};
  char role[2500] = {};
  RBAC_GetUserRoleDescription(user, nullptr, nullptr, role);
  // Terminated by hand, so the comparisons below cannot run past the buffers.
  user[sizeof user - 1] = '\0';
  role[sizeof role - 1] = '\0';
  if (userName_ != user) {
    // The idle time starts over, so a new user is not locked out for the inactivity of the one
    // before.
    loggedInAt_ = compat::MessageClockNow();
    // The old user is logged out of training under the stored name, so this has to come before
    // userName_ is replaced. An empty name means nobody was logged in.
    if (training_.Logout != nullptr && !userName_.IsEmpty()) training_.Logout(userName_);
    if (training_.Login != nullptr) training_.Login();
    userName_ = user;
  }
  if (roleDescription_ != role) {
    roleDescription_ = role;
    // Reaches windows at every depth, but only those with a permanent window object.
    SendMessageToDescendants(WM_INITIALUPDATE, 0, 0, TRUE, TRUE);
  }
  if (IsAojChanged()) {
    AOJ_GetAssignment(0, aojAssignment_, "D");
    // Cleared first, because adding alone would leave the board listening to areas no longer
    // assigned.
    bulletinBoard_.ClearListenAoj();
    bulletinBoard_.AddListenAoj(aojAssignment_);
  }
}

BOOL CMainFrame::IsAojChanged() {
  BYTE fresh[AOJ_BLOCK_SIZE] = {};
  // A failed read counts as no change, so the last known assignment stays in force.
  if (AOJ_GetAssignment(0, fresh, "D") < 1) return FALSE;
  return std::memcmp(fresh, aojAssignment_, sizeof fresh) != 0;
}

void CMainFrame::PollBulletinBoard() {
  std::vector<SBBD> records(kBulletinBatch);
  int count = bulletinBoard_.GetBbd(records.data(), kBulletinBatch);
  // A returned count of 45 would still handle only the 30 records the buffer holds; zero or a
  // negative count handles none.
  if (count > kBulletinBatch) count = kBulletinBatch;
  HandleBulletinRecords(records.data(), count);
}

// Pop-up and tag are judged separately, so one record can cause both. Pop-ups need an area
// assigned to this station; tag changes are not filtered by area here.
void CMainFrame::HandleBulletinRecords(const SBBD* records, int count) {
  using wardeck::duties::BulletinRecord;
  for (int r = 0; r < count; ++r) {
    const BulletinRecord record = wardeck::duties::ReadBulletinRecord(records[r]);
    if (!record.handle) continue;
    if (record.popup && !record.key.empty() && AOJ_Validate(static_cast<int>(record.aoj), aojAssignment_) != 0) {
      OpenPopupDisplays(record);
    }
    if (record.kind != "Tag") continue;
    CWardeckView* view = ScreenView(0);
    if (view == nullptr) continue;
    // The range is tested before the cast, which would drop high bits: where long has 64 bits,
    // 0x100000001 would otherwise pass as 1.
    const int type = record.tagMask > 0 && record.tagMask <= 0xFFFFFFFFL
                         ? GetBitIndex(static_cast<std::uint32_t>(record.tagMask))
                         : -1;
    if (type < 0) {
      kprintf(wardeck::kWardeckLogModule, 0, 2, "标志记录 %s: 标志类型 %ld 不是单个位", record.deviceCode.c_str(),
              record.tagMask);
      continue;
    }
    // Action 1 sets the sign and 2 removes it; other values change nothing.
    if (record.tagAction == 1) {
      view->AddTagSign(record.deviceCode.c_str(), type, static_cast<int>(record.tagValue));
    } else if (record.tagAction == 2) {
      view->RemoveTagSign(record.deviceCode.c_str(), type);
    }
  }
}

void CMainFrame::OpenPopupDisplays(const wardeck::duties::BulletinRecord& record) {
  // Only a key with a dot in it is taken for a display name and tested here.
  if (record.key.find('.') != std::string::npos && !wardeck::duties::IsRelativeDisplayName(record.key)) {
    kprintf(wardeck::kWardeckLogModule, 0, 2, "告警推图 %s: 只打开图形目录下的相对名称", record.key.c_str());
    return;
  }
  const std::vector<std::string> commands =
      wardeck::duties::PopupCommands(record, GetViewCount(), GetAlarmPopupIniPath());
  // The position of a command is its screen: of three commands with the second empty, the first
  // opens on screen 0, the third on screen 2, and screen 1 keeps its display.
  for (size_t j = 0; j < commands.size(); ++j) {
    if (commands[j].empty()) continue;
    if (CWardeckView* view = ScreenView(static_cast<int>(j))) view->OpenDisplayCommand(commands[j].c_str(), 0);
  }
}

void CMainFrame::PollControlDialogs() {
  using wardeck::command::IdOf;
  using wardeck::command::OperatorCommand;
  using wardeck::duties::ControlPoll;
  // The control-state word decides which dialog is waiting for a reply, so only that one is
  // polled.
  const wardeck::duties::ControlPollTarget target = wardeck::duties::ControlPollFor(controlState_);
  switch (target.poll) {
    case ControlPoll::kSlot:
      PollDialog(registries_.GetControlDlg(target.slot));
      break;
    case ControlPoll::kFirstVisibleOf12To14:
      for (UINT id = IdOf(OperatorCommand::ReadProtection); id <= IdOf(OperatorCommand::ResetProtection); ++id) {
        CWnd* dialog = ControlDialog(wardeck::command::ProtectionSlot(id));
        if (dialog != nullptr && ::IsWindow(dialog->m_hWnd) && dialog->IsWindowVisible()) {
          PollDialog(dialog);
          // Leaves the loop only: the first visible protection dialog is the one in use, and the
          // others are not polled.
          break;
        }
      }
      break;
    case ControlPoll::kDeviceWindow:
      // Device window: the reply of its control page.
      if (deviceWnd_ != nullptr && ::IsWindow(deviceWnd_->m_hWnd)) deviceWnd_->ShowScadaReply();
      break;
    case ControlPoll::kNone:
      break;
  }
}

void CMainFrame::CheckIdleLock() {
  if (locking_) return;
  HMODULE user32 = LoadLibrary("User32.dll");
  if (user32 == nullptr) return;
  auto lastInput = reinterpret_cast<LastInputFunction>(GetProcAddress(user32, "GetLastInputInfo"));
  auto endMenu = reinterpret_cast<EndMenuFunction>(GetProcAddress(user32, "EndMenu"));
  const int idleSeconds = GlobalSwitch(wardeck::kIdleLockSeconds, 0);
  // A limit of zero or less turns the lock off, as does a system without the input-time entry.
  if (lastInput == nullptr || idleSeconds <= 0) return;
  LASTINPUTINFO info{};
  info.cbSize = sizeof info;
  if (!lastInput(&info)) return;
  // Input times are on the message clock, so the idle time is taken on it too, from the later of
  // the last input and the log-in (a station nobody has touched since its log-in is idle since then).
  const DWORD now = static_cast<DWORD>(compat::MessageClockNow());
  // Unsigned subtraction stays right when the 32-bit clock wraps: now 0x00000100 and input at
  // 0xFFFFFF00 give 0x200, that is 512 ms.
  const DWORD sinceInput = now - info.dwTime;
  const DWORD sinceLogin = now - static_cast<DWORD>(loggedInAt_);
  // The smaller span belongs to the later event. With a limit of 300 s, the last input 400 s ago
  // and the log-in 100 s ago, idle is 100 s and nothing is locked.
  const DWORD idle = sinceInput < sinceLogin ? sinceInput : sinceLogin;
  if (idle < static_cast<DWORD>(idleSeconds) * 1000u) return;
  // An open menu runs its own input loop, so it is closed before the lock dialog comes up.
  if (endMenu != nullptr) endMenu();
  locking_ = true;
  RBAC_LoginLock();
  locking_ = false;
  // Whatever ended the lock (a log-in, or no one left to answer it), the idle time starts over.
  loggedInAt_ = compat::MessageClockNow();
}

void CMainFrame::SyncBigScreen() {
  // Made on the first poll and kept, so the receiver goes on listening between ticks.
  if (!bigScreenPipe_) bigScreenPipe_.reset(new CPipeOpt);
  PIPE_LABLE source{}, target{};
  char* block = nullptr;
  int length = 0;
  if (!bigScreenPipe_->SRequestHost(&source, &target, block, length, 100) || block == nullptr || length <= 0) return;
  ApplyBigScreenMessage(wardeck::duties::FieldText(source.HostName, sizeof source.HostName).c_str(), block, length);
}

// Works in two passes: the first opens and places the displays, the second brings their buttons to
// the sender's colours, so scripts run only after every display has been handled.
int CMainFrame::ApplyBigScreenMessage(const char* sender, const char* block, int length) {
  CWardeckView* view = ScreenView(0);
  if (view == nullptr || sender == nullptr) return 0;
  // The sender is the host that Pallow authenticated; only operator hosts may publish.
  CNetCtrl hosts;
  const int node = sender[0] != '\0' ? hosts.GetHostNo(sender) : -1;
  if (node < 0 || !hosts.IsServer(node, wardeck::duties::kOperatorHostRole)) {
    kprintf(wardeck::kWardeckLogModule, 0, 2, "大屏调图: 丢弃 %.23s 的请求: 不是主机表中的操作员主机", sender);
    return 0;
  }
  const std::string graph = settings_.RootPath() + "\\graph";
  const wardeck::RuntimeSettings& settings = GetSettings();
  const double xScale = settings.bigScreenXScale;
  const double yScale = settings.bigScreenYScale;
  const int originX = settings.bigScreenOriginOffset ? settings.mainArea[0] : 0;
  const int originY = settings.bigScreenOriginOffset ? settings.mainArea[1] : 0;

  std::vector<wardeck::duties::BigScreenDisplay> displays = wardeck::duties::ParseBigScreenMessage(block, length);
  // Runs parallel to displays, so the second pass skips the names dropped in the first.
  std::vector<bool> accepted(displays.size(), false);
  int opened = 0;
  for (size_t i = 0; i < displays.size(); ++i) {
    // The display's path as the view keys its windows.
    char path[260] = {};
    const std::string file = wardeck::duties::BigScreenDisplayPath(displays[i].path, graph);
    if (file.empty() || !view->ResolveDisplayPath(file.c_str(), path)) {
      kprintf(wardeck::kWardeckLogModule, 0, 2, "大屏调图: 丢弃图形 %.259s: 不是图形目录中的图形文件名",
              displays[i].path.c_str());
      continue;
    }
    // The resolved path replaces the received name, because the second pass finds the window by
    // it.
    displays[i].path = path;
    accepted[i] = true;
    view->OpenDisplay(path, 1, 0, nullptr, nullptr, nullptr);
    CGWnd* wnd = view->FindDisplayWnd(path, 0);
    if (wnd == nullptr) continue;
    ++opened;
    // A scale below 1 on either axis leaves the window at its own place and size; it still counts
    // as opened.
    if (xScale < 1.0 || yScale < 1.0) continue;
    RECT placed{};
    wnd->GetWndRect(&placed);
    const wardeck::duties::IntRect scaled = wardeck::duties::ScaleBigScreenRect(
        {placed.left, placed.top, placed.right, placed.bottom}, originX, originY, xScale, yScale);
    CRect rect(scaled.left, scaled.top, scaled.right, scaled.bottom);
    wnd->MoveWindow(&rect, TRUE);
    CGraphGUI* gui = wnd->GetGraphGUI();
    // The centre is taken relative to the window: a rectangle of 800 by 600 gives (400,300)
    // wherever it lies. Scales of 2 across and 1.5 down give a ratio of 0.75.
    gui->SetPara(CFPoint(rect.Width() / 2, rect.Height() / 2), yScale / xScale);
    RECT page = rect;
    gui->SetPage(&page);
    gui->ZoomAll();
    wnd->Invalidate();
  }
  for (size_t i = 0; i < displays.size() && i < static_cast<size_t>(wardeck::duties::kMaxBigScreenDisplays); ++i) {
    if (!accepted[i]) continue;
    for (const wardeck::duties::BigScreenButton& button : displays[i].buttons) {
      // Looked up anew for each button, because the script of the one before may have closed the
      // window.
      CGWnd* wnd = view->FindDisplayWnd(displays[i].path.c_str(), 0);
      if (wnd == nullptr) break;
      CBaseObj* object = wnd->GetGraph()->GetObjectbyname(button.name.c_str());
      auto* buttonObj = dynamic_cast<CButtonObj*>(object);
      if (buttonObj == nullptr || object->GetObjectShape() != kButtonShape) continue;
      STRUCT_BUTTONOBJINFO info = buttonObj->GetObjectInfo();
      // A button that already has the colour is left alone, so a repeated message does not run its
      // script again.
      if (static_cast<long>(static_cast<int>(info.crButton)) == button.colour) continue;
      // The colour is taken over only together with the button's action, so a button without a
      // script is passed over.
      if (object->m_pScriptData == nullptr || object->GetScriptLen() <= 0) continue;
      const std::string script = wardeck::duties::FieldText(object->m_pScriptData, static_cast<size_t>(object->GetScriptLen()));
      if (script.empty()) continue;
      view->GetScriptRunner().RunScript(script.c_str(), wnd, 0);
      // The script may have closed the window.
      wnd = view->FindDisplayWnd(displays[i].path.c_str(), 0);
      // The script may also have reopened the display with a new graph, leaving object and
      // buttonObj dangling. They are used again only if the name still leads to the same object.
      if (wnd == nullptr || wnd->GetGraph()->GetObjectbyname(button.name.c_str()) != object) break;
      // Read again after the script, so that its other changes to the button survive and only the
      // colour is overwritten.
      info = buttonObj->GetObjectInfo();
      info.crButton = static_cast<COLORREF>(button.colour);
      buttonObj->SetObjectInfo(info);
      CFRect area = object->GetObjectRect();
      wnd->InvalidateMapRect(&area);
    }
  }
  return opened;
}
