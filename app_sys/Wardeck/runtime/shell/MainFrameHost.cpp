// The main frame as the display windows' host: each question answered from the frame's settings,
// services, windows and registries. The frame hosts once g_pMainFrame names it (after LoadFrame).
#include "display/DisplayHost.h"
#include "display/MouseSupport.h"
#include "shell/MainFrame.h"

namespace {

CDisplayHost* MainFrameAsHost() { return g_pMainFrame; }

// Before main: the display windows find the frame through the hook, not by naming the shell.
const bool g_mainFrameHosts = (SetProgramHostFinder(&MainFrameAsHost), true);

}  // namespace

CWnd* CMainFrame::HostWindow() { return this; }

const char* CMainFrame::IniPath() { return GetIniPath(); }

const wardeck::RuntimeSettings* CMainFrame::Settings() { return &settings_; }

int CMainFrame::GlobalSwitch(int index, int) { return GetGlobalSwitch(index); }

int CMainFrame::CommandMessage(const char* command) { return FindCommandMessage(command); }

const char* CMainFrame::MeasStateText(uint32_t key) { return FindMeasStateText(key); }

CScdCsi* CMainFrame::CommandService() { return scdCsi_; }

CRdbSubScibe* CMainFrame::Subscription() { return subscription_; }

CRdbWriter* CMainFrame::Writer() { return &writer_; }

CTagDb* CMainFrame::TagDb() { return tagDb_; }

LogicFunction CMainFrame::Logic(int index) { return GetLogicFunction(index); }

int CMainFrame::LogicCount() { return GetLogicCount(); }

int CMainFrame::SelectedTrain() { return selectedTrain_; }

CSelect* CMainFrame::Selector() { return selector_; }

DiagnoseFunction CMainFrame::Diagnose() { return diagnose_; }

wardeck::Registries* CMainFrame::HostRegistries() { return &registries_; }

void CMainFrame::SetControlState(int state) { controlState_ = state; }

CWardeckView* CMainFrame::ScreenView(int n) { return GetScreenView(n); }

int CMainFrame::AddScreenView(CWardeckView* view) { return AddView(view); }

CWnd* CMainFrame::ControlDialog(wardeck::ControlSlot slot) { return registries_.GetControlDlg(slot); }

void CMainFrame::SetControlDialog(wardeck::ControlSlot slot, CWnd* dialog) { registries_.SetControlDlg(slot, dialog); }

CDeviceWnd* CMainFrame::DeviceWindow() { return deviceWnd_; }

CQMPropertyDlg* CMainFrame::PropertyDialog() { return propertyDlg_; }

void CMainFrame::ShowTipAt(const char* text, const POINT* at) { ShowTip(text, at); }

void CMainFrame::ShowInfoTip(const char* text, CPoint at) {
  if (infoTip_.GetSafeHwnd()) infoTip_.Show(text, &at);
}

void CMainFrame::HideInfoTip() {
  if (infoTip_.GetSafeHwnd()) infoTip_.Hide();
}

void CMainFrame::RelayToTip(MSG* msg) {
  if (infoTip_.GetSafeHwnd()) infoTip_.RelayEvent(msg);
}

void CMainFrame::NoteClick(CPoint screen, bool screenTakesKeys) {
  clickPoint_ = screen;
  if (!screenTakesKeys) return;
  const int index = wardeck_display::ScreenIndexAt(screen, GetViewCount());
  if (index != registries_.GetClickScreen()) registries_.SetClickScreen(index);
}

CString CMainFrame::UserName() { return userName_; }

CString CMainFrame::RoleDescription() { return roleDescription_; }

const TrainingEntries* CMainFrame::Training() { return &training_; }

void CMainFrame::ExitProgram() {
  SetExitAllowed(1);
  SendMessage(WM_SYSCOMMAND, SC_CLOSE, 0);
}
