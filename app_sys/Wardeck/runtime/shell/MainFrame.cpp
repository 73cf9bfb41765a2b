#include "shell/MainFrame.h"

#include <cstring>

#include "Cadwin.h"
#include "Dravel/PropertyDlg.h"
#include "device/DeviceWnd.h"
#include "display/MouseSupport.h"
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
#include "command/CommandGate.h"
#include "compat/gbk.h"
#include "compat/menu/cmenu.h"
#include "compat/menu/menu_api.h"
#include "compat/wnd/message_clock.h"
#include "compat/wnd/modal.h"
#include "graph/SymbolLib.h"
#include "shell/EntryLibraries.h"
#include "shell/WardeckApp.h"

CMainFrame* g_pMainFrame = nullptr;

namespace {

constexpr UINT kDutyTimer = 1;  // its duties: PeriodicDuties.cpp
constexpr int kWorkerSubscription = 1;
constexpr int kPropertySelector = 101;
constexpr UINT kControlPanelTemplate = 4504;
constexpr wardeck::ControlSlot kControlPanelSlot = wardeck::ControlSlot::ControlPanel;

// Messages shown without a tip point stack this far below the previous one.
constexpr int kTipStep = 40;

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

CMainFrame::~CMainFrame() {
  // A failed start-up deletes the frame without a close: the worker still calls the
  // subscription object, so it stops before anything it uses goes away.
  ReleaseSubscription();
  registries_.DeleteControlDialogs();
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

void CMainFrame::ReleaseSubscription() {
  writer_.Stop();
  writer_.SetPara(nullptr, 0, kWorkerSubscription, nullptr);
}

BOOL CMainFrame::PreCreateWindow(CREATESTRUCT& cs) {
  if (!CMDIFrameWnd::PreCreateWindow(cs)) return FALSE;
  cs.hMenu = nullptr;
  return TRUE;
}

BOOL CMainFrame::OnCreateClient(LPCREATESTRUCT lpcs, CCreateContext*) { return CreateClient(lpcs, nullptr); }

LRESULT CMainFrame::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  // Owner-drawn image menus size their items themselves.
  if (message == WM_MEASUREITEM) {
    if (HMENU tracked = compat::menu::TrackedMenu()) {
      if (CMenu* menu = CMenu::FromHandlePermanent(tracked)) {
        menu->MeasureItem(reinterpret_cast<LPMEASUREITEMSTRUCT>(lParam));
      }
    }
  }
  return CMDIFrameWnd::WindowProc(message, wParam, lParam);
}

void CMainFrame::Step(const char* name) {
  startupSteps_.push_back(name);
  if (g_pMainFrame != nullptr) pointerSeenDuringCreate_ = true;
}

int CMainFrame::OnCreate(LPCREATESTRUCT lpcs) {
  if (CMDIFrameWnd::OnCreate(lpcs) == -1) return -1;
  Step("frame");

  Step("symbols");
  if (!LoadSymbolLib()) ShowMessage("初始化常用图元库失败!", MB_OK | MB_ICONSTOP);

  ShowSplashText("建立数据库连接...");
  Step("assignment");
  if (AOJ_GetAssignment(0, aojAssignment_, "D") > 0) bulletinBoard_.AddListenAoj(aojAssignment_);

  Step("model lists");
  settings_.LoadModelLists([](const char* text) { ShowSplashText(text); });
  ShowSplashText("读取界面配置信息...");
  Step("settings");
  settings_.LoadIniSettings(GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN));
  Step("measurement types");
  settings_.LoadTermMeasTypes();

  Step("big screen");
  char host[24] = {};
  get_host_name(host);
  isBigScreenServer_ = settings_.bigScreenServer[0] != '\0' && std::strcmp(host, settings_.bigScreenServer) == 0;

  Step("services");
  scdCsi_ = new CScdCsi();
  subscription_ = new CRdbSubScibe();
  propertyDlg_ = new CQMPropertyDlg(kPropertySelector, "SYS", this);
  propertyDlg_->SetAutoDelete(0);
  propertyDlg_->Create();
  auto* controlPanel = new CMMIYKXKDlg();
  controlPanel->Create(kControlPanelTemplate, this);
  registries_.SetControlDlg(kControlPanelSlot, controlPanel);
  SetSysCtrlPara(scdCsi_, &controlState_);
  tagDb_ = new CTagDb();
  tagDb_->InitTagDb();

  Step("user");
  char user[25] = {};
  char role[2500] = {};
  RBAC_GetUserRoleDescription(user, nullptr, nullptr, role);
  SetUser(user, role);
  loggedInAt_ = compat::MessageClockNow();

  Step("timer");
  SetTimer(kDutyTimer, 1000, nullptr);
  Step("worker");
  writer_.SetPara(subscription_, settings_.ui.refreshInterval, kWorkerSubscription, m_hWnd);
  Step("tips");
  InitTips();
  if (settings_.globalSwitch[wardeck::kTrainingEnabled]) {
    Step("training");
    LoadTrainingDll();
  }
  Step("logic");
  LoadLogicDlls();
  Step("diagnosis");
  LoadDiagnoseDll();
  ShowSplashText("系统设置完成");
  // Device window: made once, hidden until a display window hands it a device.
  Step("device window");
  deviceWnd_ = CreateDeviceWindow(this);
  return 0;
}

void CMainFrame::OnClose() {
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
  CMDIFrameWnd::OnClose();
}

LRESULT CMainFrame::OnRealDataNews(WPARAM wParam, LPARAM) {
  if (static_cast<int>(wParam) == kWorkerSubscription) writer_.OnNews();
  return 0;
}

int CMainFrame::GetGlobalSwitch(int index) const {
  return index >= 0 && index < wardeck::kGlobalSwitchCount ? settings_.globalSwitch[index] : 0;
}

int CMainFrame::FindCommandMessage(const char* command) const {
  if (command == nullptr) return 0;
  auto found = settings_.commandMessages.find(command);
  return found == settings_.commandMessages.end() ? 0 : found->second;
}

const char* CMainFrame::FindMeasStateText(uint32_t key) const {
  auto found = settings_.measStateTexts.find(key);
  return found == settings_.measStateTexts.end() ? nullptr : found->second.c_str();
}

void CMainFrame::SetUser(const char* user, const char* role) {
  userName_ = user ? user : "";
  roleDescription_ = role ? role : "";
}

LogicFunction CMainFrame::GetLogicFunction(int index) const {
  return index >= 0 && index < static_cast<int>(logicFunctions_.size()) ? logicFunctions_[static_cast<size_t>(index)]
                                                                        : nullptr;
}

int CMainFrame::AddView(CWardeckView* view) {
  views_.push_back(view);
  return static_cast<int>(views_.size()) - 1;
}

CWardeckView* CMainFrame::GetScreenView(int n) const {
  return n >= 0 && n < static_cast<int>(views_.size()) ? views_[static_cast<size_t>(n)] : nullptr;
}

float CMainFrame::GetRdbValue(const char* table, const char* code, const char* column) {
  if (table == nullptr || code == nullptr || column == nullptr) return 0;
  return writer_.ReadValue(table, code, column);
}

void CMainFrame::PutRdbValue(const char* table, const char* code, const char* column, float value) {
  if (table == nullptr || code == nullptr || column == nullptr) return;
  if (CRdbWriter::ReachesFrontEnd(table)) {
    wardeck::command::GateRequest request;
    request.path = "PutRdbValue";
    request.function = "PutRdbValue";
    request.table = table;
    request.object = code;
    wardeck::command::LogRefused(request, "前置机设点只经操作命令发送");
    return;
  }
  writer_.QueueWrite(table, code, column, value);
}

bool CMainFrame::IsAlarmOnlyCode(const char* code) { return wardeck_display::IsAlarmOnlyCode(code); }

void CMainFrame::ShowTip(const char* text, const POINT* point) {
  if (text == nullptr) return;
  if (point == nullptr) {
    clickPoint_.y += kTipStep;
    CPoint at = clickPoint_;
    messageTip_.Show(CString(text), &at);
    return;
  }
  if (!settings_.globalSwitch[wardeck::kShowInfoTips] || IsAlarmOnlyCode(text)) return;
  CPoint at(point->x, point->y);
  infoTip_.Show(writer_.GetDeviceDesc(text), &at);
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
  if (tipFont_.m_hObject == nullptr) {
    tipFont_.CreateFont(settings_.GetTipTextSize(), 0, 0, 0, FW_BOLD, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                        OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, FF_SWISS, "黑体");
  }
  infoTip_.SetTipFont(&tipFont_);
  messageTip_.SetTipFont(&tipFont_);
}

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
  logicFunctions_.assign(logics.size(), nullptr);
  for (size_t i = 0; i < logics.size(); ++i) {
    if (logics[i].file.empty() || logics[i].entry.empty()) continue;
    if (HMODULE module = wardeck::LoadEntryLibrary(logics[i].file)) {
      wardeck::BindEntry(module, logics[i].entry.c_str(), logicFunctions_[i]);
    }
  }
}

void CMainFrame::LoadDiagnoseDll() {
  if (HMODULE module = wardeck::LoadEntryLibrary("Morrin")) wardeck::BindEntry(module, "Diagnose", diagnose_);
}
