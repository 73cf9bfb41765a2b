/*
 * Brings the operator's frame up and takes it down again. Creation loads the symbols, model lists
 * and settings, builds the service objects and dialogs, starts the duty timer and hands the worker
 * its subscription, then binds the optional libraries. Real-time news comes back as a window
 * message and goes to the writer. The worker uses the subscription object, so both the close and
 * the destructor stop it before they take that object apart.
 */
#include "shell/MainFrame.h"

#include <cstring>
#include <map>

#include "Cadwin.h"
#include "Dravel/PropertyDlg.h"
#include "device/DeviceWnd.h"
#include "Fennick/ScdCsi.h"
#include "Havrel/Select.h"
#include "Jonquel/Rbac.h"
#include "Kestane/RdbSubScibe.h"
#include "Ostrum/BaseOstrum.h"
#include "Ostrum/Dialogs.h"
#include "Ostrum/TagDb.h"
#include "Pallow.h"
#include "../../WardeckLog.h"
#include "Yarrick/Aoj.h"
#include "compat/gbk.h"
#include "compat/menu/cmenu.h"
#include "compat/menu/menu_api.h"
#include "compat/wnd/message_clock.h"
#include "compat/wnd/modal.h"
#include "graph/SymbolLib.h"
#include "host/ControlDialogDoors.h"
#include "shell/EntryLibraries.h"
#include "shell/OperatorMessage.h"

// Set by BecomeProgramFrame; the destructor clears it only while it still points at the frame
// being deleted.
CMainFrame* g_pMainFrame = nullptr;

namespace {

// Gives null until a frame has become the program's, so the display windows can find no host
// during start-up.
CDisplayHost* ProgramFrame() { return g_pMainFrame; }

// Before main: the display windows find the frame through the hook, not by naming the shell.
const bool g_programFrameHosts = (SetProgramHostFinder(&ProgramFrame), true);

constexpr UINT kDutyTimer = 1;  // its duties: PeriodicDuties.cpp
// Handed to the writer with its subscription and compared with wParam in OnRealDataNews; both
// sides must use the same number or news is dropped.
constexpr int kWorkerSubscription = 1;
constexpr int kPropertySelector = 101;
constexpr UINT kControlPanelTemplate = 4504;
constexpr wardeck::ControlSlot kControlPanelSlot = wardeck::ControlSlot::ControlPanel;

}  // namespace

IMPLEMENT_DYNCREATE(CMainFrame, CMDIFrameWnd)

BEGIN_MESSAGE_MAP(CMainFrame, CMDIFrameWnd)
ON_WM_CREATE()
ON_WM_CLOSE()
ON_WM_TIMER()
ON_MESSAGE(WM_USER + 500, OnRealDataNews)
END_MESSAGE_MAP()

// Members start as declared; the worker's thread runs from here on, before the frame has a window.
CMainFrame::CMainFrame() = default;

// After an ordinary close part of this is already done: OnClose left tagDb_ null, so its delete
// here does nothing.
CMainFrame::~CMainFrame() {
  // A failed start-up deletes the frame without a close: the worker still calls the
  // subscription object, so it stops before anything it uses goes away.
  ReleaseSubscription();
  registries_.DeleteControlDialogs();
  // The command interface is cleared only if it is still this frame's object, and before the
  // delete, so nobody is left holding a dead pointer.
  if (ostrum::CommandInterface() == scdCsi_) ostrum::ClearSysCtrlPara();
  delete scdCsi_;
  scdCsi_ = nullptr;
  delete propertyDlg_;
  propertyDlg_ = nullptr;
  if (subscription_ != nullptr) {
    subscription_->CancelSubScibe(CRdbSubScibe::kCancelAllId);
    delete subscription_;
    subscription_ = nullptr;
  }
  // Display windows hand the selector over through SetSelector, but the frame owns it from then
  // on.
  if (selector_ != nullptr) {
    selector_->UnInit();
    delete selector_;
    selector_ = nullptr;
  }
  delete tagDb_;
  tagDb_ = nullptr;
  settings_.termMeasTypes.clear();
  if (g_pMainFrame == this) g_pMainFrame = nullptr;
}

void CMainFrame::BecomeProgramFrame() { g_pMainFrame = this; }

// The writer is stopped first and only then loses its subscription pointer and window handle, so
// it keeps no pointer to an object about to be deleted.
void CMainFrame::ReleaseSubscription() {
  writer_.Stop();
  writer_.SetPara(nullptr, 0, kWorkerSubscription, nullptr);
}

BOOL CMainFrame::PreCreateWindow(CREATESTRUCT& cs) {
  if (!CMDIFrameWnd::PreCreateWindow(cs)) return FALSE;
  // No menu bar, whatever the base class put into cs.
  cs.hMenu = nullptr;
  return TRUE;
}

// The MDI client gets no window menu, as there is no menu bar to list child windows in. A false
// return makes the base OnCreate fail.
BOOL CMainFrame::OnCreateClient(LPCREATESTRUCT lpcs, CCreateContext*) { return CreateClient(lpcs, nullptr); }

LRESULT CMainFrame::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  // Owner-drawn image menus size their items themselves.
  if (message == WM_MEASUREITEM) {
    if (HMENU tracked = compat::menu::TrackedMenu()) {
      // Only a CMenu object already attached to the handle will do: a temporary wrapper would not
      // have the owner-drawn menu's own MeasureItem.
      if (CMenu* menu = CMenu::FromHandlePermanent(tracked)) {
        menu->MeasureItem(reinterpret_cast<LPMEASUREITEMSTRUCT>(lParam));
      }
    }
  }
  return CMDIFrameWnd::WindowProc(message, wParam, lParam);
}

void CMainFrame::NoteStartupStep(const char* name) {
  startupSteps_.push_back(name);
  if (g_pMainFrame != nullptr) pointerSeenDuringCreate_ = true;
}

int CMainFrame::OnCreate(LPCREATESTRUCT lpcs) {
  // The base class creates the MDI client here through OnCreateClient; -1 ends the creation of the
  // frame.
  if (CMDIFrameWnd::OnCreate(lpcs) == -1) return -1;
  NoteStartupStep("frame");

  NoteStartupStep("symbols");
  // A failure is shown to the operator, but start-up goes on.
  if (!LoadSymbolLib()) ShowMessage("初始化常用图元库失败!", MB_OK | MB_ICONSTOP);

  SplashText("建立数据库连接...");
  NoteStartupStep("assignment");
  if (AOJ_GetAssignment(0, aojAssignment_, "D") > 0) bulletinBoard_.AddListenAoj(aojAssignment_);

  NoteStartupStep("model lists");
  settings_.LoadModelLists([this](const char* text) { SplashText(text); });
  SplashText("读取界面配置信息...");
  NoteStartupStep("settings");
  settings_.LoadIniSettings(GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN));
  NoteStartupStep("measurement types");
  settings_.LoadTermMeasTypes();

  NoteStartupStep("big screen");
  char host[24] = {};
  get_host_name(host);
  // An empty configured name never makes this station the server, even if the host name came back
  // empty too. The comparison is case-sensitive.
  isBigScreenServer_ = settings_.bigScreenServer[0] != '\0' && std::strcmp(host, settings_.bigScreenServer) == 0;

  NoteStartupStep("services");
  scdCsi_ = new CScdCsi();
  subscription_ = new CRdbSubScibe();
  propertyDlg_ = new CQMPropertyDlg(kPropertySelector, "SYS", this);
  // The frame deletes this object in its destructor, so the dialog must not delete itself when
  // OnClose destroys its window.
  propertyDlg_->SetAutoDelete(0);
  propertyDlg_->Create();
  auto* controlPanel = new CMMIYKXKDlg();
  controlPanel->Create(kControlPanelTemplate, this);
  registries_.SetControlDlg(kControlPanelSlot, controlPanel);
  // The dialogs get the address of controlState_, the same word PollControlDialogs reads on each
  // tick.
  SetSysCtrlPara(scdCsi_, &controlState_);
  wardeck::host::InstallControlDialogDoors();
  tagDb_ = new CTagDb();
  tagDb_->InitTagDb();

  NoteStartupStep("user");
  // Both buffers start zeroed, so a call that writes nothing leaves an empty user and role.
  char user[25] = {};
  char role[2500] = {};
  RBAC_GetUserRoleDescription(user, nullptr, nullptr, role);
  SetUser(user, role);
  loggedInAt_ = compat::MessageClockNow();

  NoteStartupStep("timer");
  SetTimer(kDutyTimer, 1000, nullptr);
  NoteStartupStep("worker");
  // The worker's thread has run since construction, but only now do the subscription and the
  // window that receives its news exist.
  writer_.SetPara(subscription_, settings_.ui.refreshInterval, kWorkerSubscription, m_hWnd);
  // The tag table read before the first displays are shown, so that they come with their tag signs.
  writer_.ReloadTags();
  NoteStartupStep("tips");
  InitTips();
  if (settings_.globalSwitch[wardeck::kTrainingEnabled]) {
    NoteStartupStep("training");
    LoadTrainingDll();
  }
  NoteStartupStep("logic");
  LoadLogicDlls();
  NoteStartupStep("diagnosis");
  LoadDiagnoseDll();
  SplashText("系统设置完成");
  // Device window: made once, hidden until a display window hands it a device.
  NoteStartupStep("device window");
  deviceWnd_ = CreateDeviceWindow(this);
  return 0;
}

void CMainFrame::OnClose() {
  // Returning without the base call keeps the window open, so a close request from the system has
  // no effect until ExitProgram or SetExitAllowed sets the flag.
  if (!exitAllowed_) return;
  // The worker stops before the objects its cycle may still call are taken apart.
  ReleaseSubscription();
  delete tagDb_;
  tagDb_ = nullptr;
  if (subscription_ != nullptr) subscription_->CancelSubScibe(CRdbSubScibe::kCancelAllId);
  if (propertyDlg_ != nullptr && ::IsWindow(propertyDlg_->m_hWnd)) propertyDlg_->DestroyWindow();
  if (::IsWindow(infoTip_.m_hWnd)) infoTip_.DestroyWindow();
  if (::IsWindow(messageTip_.m_hWnd)) messageTip_.DestroyWindow();
  // Device window: it deletes itself with its window.
  if (deviceWnd_ != nullptr && ::IsWindow(deviceWnd_->m_hWnd)) deviceWnd_->DestroyWindow();
  deviceWnd_ = nullptr;
  // Must stay last: the base class destroys the window, and a frame deletes itself with its
  // window, so no member may be touched afterwards.
  CMDIFrameWnd::OnClose();
}

LRESULT CMainFrame::OnRealDataNews(WPARAM wParam, LPARAM) {
  if (static_cast<int>(wParam) == kWorkerSubscription) writer_.OnNews();
  return 0;
}

int CMainFrame::LoadSymbolLib() {
  std::string path = settings_.RootPath() + "\\cfg\\graphset\\symbolset.dat";
  g_SymLib.SetLoadPath(path.c_str());
  return g_SymLib.Load() != 0;
}

void CMainFrame::InitTips() {
  COLORREF border = settings_.GetTipBorderColor();
  COLORREF text = settings_.GetTipTextColor();
  infoTip_.Create(this, border, text);
  messageTip_.Create(this, border, text);
  messageTip_.SetShowDelay(10);
  messageTip_.SetHideDelay(3000);
  messageTip_.SetTextColor(text);
  // A repeated call keeps the font, because CreateFont must not be used on a CFont that already
  // holds a handle. Both tips are given its address, so it has to be a member.
  if (tipFont_.m_hObject == nullptr) {
    tipFont_.CreateFont(settings_.GetTipTextSize(), 0, 0, 0, FW_BOLD, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                        OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, FF_SWISS, "黑体");
  }
  infoTip_.SetTipFont(&tipFont_);
  messageTip_.SetTipFont(&tipFont_);
}

// Without the library the entries stay null, and an export it lacks gives null too, so callers
// test each entry before the call. The module stays loaded because the entries point into it.
void CMainFrame::LoadTrainingDll() {
  HMODULE module = wardeck::LoadEntryLibrary("Tessaly");
  if (module == nullptr) return;
  wardeck::BindEntry(module, "Lesson", training_.Lesson);
  wardeck::BindEntry(module, "Manage", training_.Manage);
  wardeck::BindEntry(module, "Report", training_.Report);
  wardeck::BindEntry(module, "Result", training_.Result);
  wardeck::BindEntry(module, "Login", training_.Login);
  wardeck::BindEntry(module, "Logout", training_.Logout);
  wardeck::BindEntry(module, "End", training_.End);
  wardeck::BindEntry(module, "IsStart", training_.IsStart);
}

void CMainFrame::LoadLogicDlls() {
  std::vector<wardeck::LogicConfig> logics = wardeck::ReadLogicConfig(settings_.RootPath());
  // One slot for each configured logic, null to begin with, keeps the indexes equal to the
  // configuration's. With three logics of which the second names no file, slots 0 and 2 can be
  // filled and slot 1 stays null.
  logicFunctions_.assign(logics.size(), nullptr);
  // Each library is tried once, however many logics it holds: one that is missing is said once.
  std::map<std::string, HMODULE> libraries;
  for (size_t i = 0; i < logics.size(); ++i) {
    if (logics[i].file.empty() || logics[i].entry.empty()) continue;
    auto library = libraries.find(logics[i].file);
    // A failed load is stored as a null handle, so the next logic of that file finds it and does
    // not load again.
    if (library == libraries.end()) {
      library = libraries
                    .emplace(logics[i].file,
                             wardeck::LoadEntryLibrary(logics[i].file, "它的逻辑不可用，按逻辑显示的设备保持原样"))
                    .first;
    }
    if (library->second != nullptr) wardeck::BindEntry(library->second, logics[i].entry.c_str(), logicFunctions_[i]);
  }
}

void CMainFrame::LoadDiagnoseDll() {
  if (HMODULE module = wardeck::LoadEntryLibrary("Morrin", "设备实时数据命令不可用")) {
    wardeck::BindEntry(module, "Diagnose", diagnose_);
  }
}
