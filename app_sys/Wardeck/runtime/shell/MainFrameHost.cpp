// The main frame as the display windows' host: each question answered from the frame's settings,
// services, windows and registries. The frame hosts once the application has made it the
// program's frame (after LoadFrame).
#include "host/DisplayHost.h"
#include "display/MouseSupport.h"
#include "shell/MainFrame.h"
#include "view/WardeckView.h"

namespace {

// Messages shown without a tip point stack this far below the previous one.
constexpr int kTipStep = 40;

}  // namespace

CWnd* CMainFrame::HostWindow() { return this; }

const char* CMainFrame::IniPath() { return settings_.IniPath().c_str(); }

const wardeck::RuntimeSettings* CMainFrame::Settings() { return &settings_; }

// An index outside the table gives 0; the caller's fallback is not used by this host.
int CMainFrame::GlobalSwitch(int index, int) {
  return index >= 0 && index < wardeck::kGlobalSwitchCount ? settings_.globalSwitch[index] : 0;
}

// A null or unknown command gives 0, the same as a command configured with 0.
int CMainFrame::CommandMessage(const char* command) {
  if (command == nullptr) return 0;
  auto found = settings_.commandMessages.find(command);
  return found == settings_.commandMessages.end() ? 0 : found->second;
}

// Null for an unknown key. The text belongs to the settings and lasts only as long as its entry
// there.
const char* CMainFrame::MeasStateText(uint32_t key) {
  auto found = settings_.measStateTexts.find(key);
  return found == settings_.measStateTexts.end() ? nullptr : found->second.c_str();
}

CScdCsi* CMainFrame::CommandService() { return scdCsi_; }

CRdbSubScibe* CMainFrame::Subscription() { return subscription_; }

CRdbWriter* CMainFrame::Writer() { return &writer_; }

CTagDb* CMainFrame::TagDb() { return tagDb_; }

// Null means either an index out of range or a logic whose library or entry was not found, so one
// test covers both.
LogicFunction CMainFrame::Logic(int index) {
  return index >= 0 && index < static_cast<int>(logicFunctions_.size()) ? logicFunctions_[static_cast<size_t>(index)]
                                                                        : nullptr;
}

int CMainFrame::LogicCount() { return static_cast<int>(logicFunctions_.size()); }

int CMainFrame::SelectedTrain() { return selectedTrain_; }

void CMainFrame::SetSelectedTrain(int train) { selectedTrain_ = train; }

CSelect* CMainFrame::Selector() { return selector_; }

// The frame takes ownership and releases the selector in its destructor.
void CMainFrame::SetSelector(CSelect* selector) { selector_ = selector; }

DiagnoseFunction CMainFrame::Diagnose() { return diagnose_; }

wardeck::Registries* CMainFrame::HostRegistries() { return &registries_; }

void CMainFrame::SetControlState(int state) { controlState_ = state; }

CWardeckView* CMainFrame::ScreenView(int n) {
  return n >= 0 && n < static_cast<int>(views_.size()) ? views_[static_cast<size_t>(n)] : nullptr;
}

// Views are numbered in the order they are added: the first gets 0, the second 1, and ScreenView
// takes the same number. The frame does not delete them.
int CMainFrame::AddScreenView(CWardeckView* view) {
  views_.push_back(view);
  return static_cast<int>(views_.size()) - 1;
}

CWnd* CMainFrame::ControlDialog(wardeck::ControlSlot slot) { return registries_.GetControlDlg(slot); }

void CMainFrame::SetControlDialog(wardeck::ControlSlot slot, CWnd* dialog) { registries_.SetControlDlg(slot, dialog); }

CDeviceWnd* CMainFrame::DeviceWindow() { return deviceWnd_; }

CQMPropertyDlg* CMainFrame::PropertyDialog() { return propertyDlg_; }

void CMainFrame::ShowTipAt(const char* text, const POINT* at) {
  if (text == nullptr) return;
  if (at == nullptr) {
    // The stored click point itself moves, which is what stacks the messages: after a click at
    // (300,200) they appear at y 240, then 280, until the next click sets the point anew.
    clickPoint_.y += kTipStep;
    CPoint below = clickPoint_;
    messageTip_.Show(CString(text), &below);
    return;
  }
  if (!settings_.globalSwitch[wardeck::kShowInfoTips] || wardeck_display::IsAlarmOnlyCode(text)) return;
  CPoint point(at->x, at->y);
  // With a point given, text is a device code, and the writer supplies the description to show.
  infoTip_.Show(writer_.GetDeviceDesc(text), &point);
}

void CMainFrame::ShowInfoTip(const char* text, CPoint at) {
  // The tip has a window only between InitTips and OnClose; outside that time this call and the
  // two below do nothing.
  if (infoTip_.GetSafeHwnd()) infoTip_.Show(text, &at);
}

void CMainFrame::HideInfoTip() {
  if (infoTip_.GetSafeHwnd()) infoTip_.Hide();
}

void CMainFrame::RelayToTip(MSG* msg) {
  if (infoTip_.GetSafeHwnd()) infoTip_.RelayEvent(msg);
}

void CMainFrame::NoteClick(CPoint screen, bool screenTakesKeys) {
  // The point is kept for every click, since ShowTipAt starts from it; the click screen changes
  // only when the screen takes the keys.
  clickPoint_ = screen;
  if (!screenTakesKeys) return;
  const int index = wardeck_display::ScreenIndexAt(screen, GetViewCount());
  if (index != registries_.GetClickScreen()) registries_.SetClickScreen(index);
}

CString CMainFrame::UserName() { return userName_; }

CString CMainFrame::RoleDescription() { return roleDescription_; }

// Null counts as empty. The training library is not told here, and the next CheckUserChange sees
// no change if this is already the current user.
void CMainFrame::SetUser(const char* user, const char* role) {
  userName_ = user ? user : "";
  roleDescription_ = role ? role : "";
}

const TrainingEntries* CMainFrame::Training() { return &training_; }

void CMainFrame::ExitProgram() {
  // The flag has to be set first: SendMessage runs the whole close, OnClose included, before it
  // returns. The frame may be gone by then, so nothing may follow.
  exitAllowed_ = 1;
  SendMessage(WM_SYSCOMMAND, SC_CLOSE, 0);
}
