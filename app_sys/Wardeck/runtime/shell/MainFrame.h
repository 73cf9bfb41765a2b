// CMainFrame: the runtime's one top-level window and its process-wide context. A borderless pop-up
// MDI frame spanning the monitors, holding one child frame and view per monitor. The display
// windows, their commands, the views, the device window and the curve windows reach its settings,
// user, services, registries and real-time reader and writer as their host (CDisplayHost), as do
// the view's commands and the display script library.
//
// The frame becomes the program's (g_pMainFrame) only after LoadFrame returns: everything OnCreate
// starts uses the frame itself. The frame closes only after the exit command allowed it
// (SetExitAllowed).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Pallow/Bbd.h"
#include "Pallow/PipeOpt.h"
#include "Wardeck/RdbWriter.h"
#include "Wardeck/Registries.h"
#include "Wardeck/Settings.h"
#include "afxframe.h"
#include "compat/kits/XInfoTip.h"
#include "host/DisplayHost.h"

class CDeviceWnd;
class CQMPropertyDlg;
class CRdbSubScibe;
class CScdCsi;
class CSelect;
class CTagDb;
class CWardeckView;
namespace wardeck {
namespace duties {
struct BulletinRecord;
}
}  // namespace wardeck

// The frame is the display windows' host (CDisplayHost, MainFrameHost.cpp) once it is the program's.
class CMainFrame : public CMDIFrameWnd, public CDisplayHost {
  DECLARE_DYNCREATE(CMainFrame)

 public:
  CMainFrame();
  ~CMainFrame() override;

  // Makes this frame the program's, and so the host of the display windows; the application
  // calls it once LoadFrame has returned.
  void BecomeProgramFrame();

  BOOL PreCreateWindow(CREATESTRUCT& cs) override;
  BOOL OnCreateClient(LPCREATESTRUCT lpcs, CCreateContext* pContext) override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

  // What is the frame's own. Its settings, services, registries, user, screens' views and library
  // entries are asked as of any host, under the host's names (below).
  const char* GetAlarmPopupIniPath() const { return settings_.AlarmPopupIniPath().c_str(); }
  const char* GetBigScreenServerName() const { return settings_.bigScreenServer; }
  int IsBigScreenServer() const { return isBigScreenServer_; }
  CXInfoTip& GetInfoTip() { return infoTip_; }
  CXInfoTip& GetMessageTip() { return messageTip_; }
  CBbdCtrl& GetBulletinBoard() { return bulletinBoard_; }
  // The settings read at start-up, for the frame's duties and for tests that change them.
  wardeck::RuntimeSettings& GetSettings() { return settings_; }
  const BYTE* GetAojAssignment() const { return aojAssignment_; }
  int GetViewCount() const { return static_cast<int>(views_.size()); }

  // Where the last click in a display window was (start: (0,0)).
  void SetClickPoint(CPoint point) { clickPoint_ = point; }
  CPoint GetClickPoint() const { return clickPoint_; }
  // The control-state word shared with the control dialogs (SetControlState sets it).
  int GetSysCtrlState() const { return controlState_; }

  // Start-up steps (OnCreate runs them in order).
  int LoadSymbolLib();
  void LoadTrainingDll();
  void LoadLogicDlls();
  void LoadDiagnoseDll();
  void InitTips();

  // Camera control for display scripts (CameraControl.cpp). Each request finds the camera of a
  // point in the model, loads the camera library from beside the program and drives it; every
  // failure ends the request with a log line and nothing shown.
  void FindCameraNo(char* text, int cameraType, const char* pointCode);
  void CctvPtzByCode(const char* pointCode, int command, int parameter) override;
  void CctvPresetByCode(const char* pointCode, int preset) override;
  void CctvMultiPreset(const char* code1, int preset1, const char* code2, int preset2, const char* code3, int preset3,
                       const char* code4, int preset4) override;
  void CctvGotoDevice(const char* deviceCode) override;

  // Set by the exit command right before it closes the frame.
  void SetExitAllowed(int allowed) { exitAllowed_ = allowed; }
  int IsExitAllowed() const { return exitAllowed_; }

  // ---- once-a-second duties (PeriodicDuties.cpp) ----
  // One tick of timer 1: user and role, bulletin board, control dialogs, idle lock, big-screen
  // receiver (on the big-screen server only), training prompt.
  void RunDuties();
  // Also called by the log-in and log-out commands right after they change the user.
  void CheckUserChange();
  BOOL IsAojChanged();
  void PollBulletinBoard();
  // Pop-up displays and tag changes of records read from the board.
  void HandleBulletinRecords(const SBBD* records, int count);
  void PollControlDialogs();
  // Idle time runs from the latest input or log-in, whichever came last; the lock shows one dialog
  // at a time.
  void CheckIdleLock();
  void SyncBigScreen();
  // Opens the displays of a big-screen message from sender and takes over its button colours;
  // returns how many displays are open. Senders that are not operator hosts of the host table,
  // and display names that are not bare names of files in the graph folder, are dropped with a
  // log line.
  int ApplyBigScreenMessage(const char* sender, const char* block, int length);
  static int GetBitIndex(std::uint32_t mask);

  // ---- the display windows' host (MainFrameHost.cpp) ----
  CWnd* HostWindow() override;
  const char* IniPath() override;
  const wardeck::RuntimeSettings* Settings() override;
  int GlobalSwitch(int index, int fallback) override;
  int CommandMessage(const char* command) override;
  const char* MeasStateText(uint32_t key) override;
  CScdCsi* CommandService() override;
  CRdbSubScibe* Subscription() override;
  CRdbWriter* Writer() override;
  CTagDb* TagDb() override;
  LogicFunction Logic(int index) override;
  int LogicCount() override;
  int SelectedTrain() override;
  void SetSelectedTrain(int train) override;
  CSelect* Selector() override;
  // The selector is created by its first user (CSelect::Init(1)) and released by the frame.
  void SetSelector(CSelect* selector) override;
  DiagnoseFunction Diagnose() override;
  wardeck::Registries* HostRegistries() override;
  void SetControlState(int state) override;
  CWardeckView* ScreenView(int n) override;
  int AddScreenView(CWardeckView* view) override;
  CWnd* ControlDialog(wardeck::ControlSlot slot) override;
  void SetControlDialog(wardeck::ControlSlot slot, CWnd* dialog) override;
  CDeviceWnd* DeviceWindow() override;
  CQMPropertyDlg* PropertyDialog() override;
  // Tips: with a point, the device description at that point (info tips on, not alarm-only);
  // without, the message tip 40 pixels below the previous one.
  void ShowTipAt(const char* text, const POINT* at) override;
  void ShowInfoTip(const char* text, CPoint at) override;
  void HideInfoTip() override;
  void RelayToTip(MSG* msg) override;
  void NoteClick(CPoint screen, bool screenTakesKeys) override;
  CString UserName() override;
  CString RoleDescription() override;
  void SetUser(const char* user, const char* role) override;
  const TrainingEntries* Training() override;
  void ExitProgram() override;

  // For tests: what OnCreate did, in order, and whether g_pMainFrame was set meanwhile.
  const std::vector<std::string>& StartupSteps() const { return startupSteps_; }
  bool MainFramePointerSetDuringCreate() const { return pointerSeenDuringCreate_; }

 protected:
  afx_msg int OnCreate(LPCREATESTRUCT lpcs);
  afx_msg void OnClose();
  afx_msg void OnTimer(UINT_PTR id);
  afx_msg LRESULT OnRealDataNews(WPARAM wParam, LPARAM lParam);
  DECLARE_MESSAGE_MAP()

 private:
  // Notes a start-up step for StartupSteps.
  void NoteStartupStep(const char* name);
  // Stops the worker before the subscription object it calls goes away.
  void ReleaseSubscription();

  int selectedTrain_ = -1;
  wardeck::RuntimeSettings settings_;
  CXInfoTip infoTip_;
  CXInfoTip messageTip_;
  CPoint clickPoint_{0, 0};
  CFont tipFont_;
  CString userName_;
  CString roleDescription_;
  BYTE aojAssignment_[128] = {};
  CScdCsi* scdCsi_ = nullptr;
  CRdbSubScibe* subscription_ = nullptr;
  CQMPropertyDlg* propertyDlg_ = nullptr;
  CSelect* selector_ = nullptr;
  CTagDb* tagDb_ = nullptr;
  int exitAllowed_ = 0;
  TrainingEntries training_;
  std::vector<LogicFunction> logicFunctions_;
  DiagnoseFunction diagnose_ = nullptr;
  int controlState_ = 0;
  wardeck::Registries registries_;
  CBbdCtrl bulletinBoard_;
  std::vector<CWardeckView*> views_;
  CRdbWriter writer_;
  int isBigScreenServer_ = 0;
  CDeviceWnd* deviceWnd_ = nullptr;
  // The message-clock time of the latest log-in: idle time counts from it when no input came after.
  std::uint64_t loggedInAt_ = 0;
  // Set while the log-in lock runs: its dialog lets timer ticks through, and those must not lock again.
  bool locking_ = false;

  // ---- once-a-second duties ----
  void OpenPopupDisplays(const wardeck::duties::BulletinRecord& record);
  void CheckTrainingStart();
  std::unique_ptr<CPipeOpt> bigScreenPipe_;  // listens from the first big-screen poll on

  std::vector<std::string> startupSteps_;
  bool pointerSeenDuringCreate_ = false;
};

// The runtime's main frame; null until the start-up has loaded it.
extern CMainFrame* g_pMainFrame;
