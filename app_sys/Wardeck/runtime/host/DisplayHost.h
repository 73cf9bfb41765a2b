// What a display window, the operator commands it runs, the per-monitor views, the curve and
// device data windows ask of the program around them: the settings, the real-time subscription
// and writer, the SCADA command service, the registries, the tips, the control dialogs by slot,
// the device and property windows, the screens, the logged-in user, the clock and the splash
// text. The main frame is the host of the running program; a test installs its own. Without a
// host every question gets the answer of a program that has not started: no settings file (the
// built-in defaults), no services, no user, no dialogs.
#pragma once

#include <cstdint>
#include <vector>

#include "KvTime.h"
#include "Wardeck/RdbWriter.h"
#include "Wardeck/Registries.h"
#include "Wardeck/Settings.h"
#include "afxwin.h"
#include "compat/cstring.h"
#include "compat/geometry.h"

class CDeviceWnd;
class CQMPropertyDlg;
class CRdbSubScibe;
class CRdbWriter;
class CScdCsi;
class CSelect;
class CTagDb;
class CWardeckView;

typedef int (*LogicFunction)(int* values, int count);
// Opens the diagnosis window of a device (the window, or null).
typedef HWND (*DiagnoseFunction)(const char* deviceCode);

// Entry points of the training library; null while unbound.
struct TrainingEntries {
  int (*Lesson)() = nullptr;
  int (*Manage)() = nullptr;
  int (*Report)() = nullptr;
  int (*Result)() = nullptr;
  int (*Login)() = nullptr;
  int (*Logout)(const char* user) = nullptr;
  int (*End)() = nullptr;
  int (*IsStart)() = nullptr;
};

class CDisplayHost {
 public:
  virtual ~CDisplayHost() = default;

  // The host's own window: it owns the control dialogs and a box no other window owns.
  virtual CWnd* HostWindow() { return nullptr; }

  // Settings: the runtime ini, its parsed sections (null without a host) and the [全局定义]
  // switches by index (fallback without a host).
  virtual const char* IniPath() { return ""; }
  virtual const wardeck::RuntimeSettings* Settings() { return nullptr; }
  virtual int GlobalSwitch(int /*index*/, int fallback) { return fallback; }
  // [命令消息]: the message number of a command text, 0 when none.
  virtual int CommandMessage(const char* /*command*/) { return 0; }
  // The text of a measurement state (key: wardeck::MeasStateKey), null when none.
  virtual const char* MeasStateText(uint32_t /*key*/) { return nullptr; }

  // Services: the SCADA commands, the display windows' subscription, the real-time reader and
  // writer (which also keeps the tag table), the tags' model, the logic functions of device
  // expressions, the train a script selected (-1: none).
  virtual CScdCsi* CommandService() { return nullptr; }
  virtual CRdbSubScibe* Subscription() { return nullptr; }
  virtual CRdbWriter* Writer() { return nullptr; }
  virtual CTagDb* TagDb() { return nullptr; }
  virtual LogicFunction Logic(int /*index*/) { return nullptr; }
  virtual int LogicCount() { return 0; }
  virtual int SelectedTrain() { return -1; }
  virtual void SetSelectedTrain(int /*train*/) {}
  // The tag table the writer keeps (empty without a writer), and a request to read it anew.
  virtual void TagList(std::vector<STRUCT_TAGINFO>& list);
  virtual void RequestTagReload();
  // The training library's entries (null without a host).
  virtual const TrainingEntries* Training() { return nullptr; }
  // The point and device selector, made by its first user and released by the host.
  virtual CSelect* Selector() { return nullptr; }
  virtual void SetSelector(CSelect* /*selector*/) {}
  // The diagnosis library's entry (null where unbound).
  virtual DiagnoseFunction Diagnose() { return nullptr; }

  // The registries the host keeps: windows by kind, subscription slots, display variables, the
  // control dialogs (null without a host).
  virtual wardeck::Registries* HostRegistries() { return nullptr; }
  // A window of a kind in the registry: its index (-1 when the kind is full or there is no
  // registry), its removal and how many of the kind there are.
  virtual int RegisterWnd(CWnd* window, int kind);
  virtual void UnregisterWnd(CWnd* window, int kind);
  virtual int WndCount(int kind);
  // A subscription id no display window or other dialog holds (2 to 127; -1 when none is free or
  // there is no registry), and its return.
  virtual int AllocSubscriptionSlot();
  virtual void FreeSubscriptionSlot(int slot);
  // The control-state word the control dialogs share: which dialog's reply the host polls.
  virtual void SetControlState(int /*state*/) {}
  // The view of screen n (null: none); a new view takes the next screen (its index, 0 without a
  // host).
  virtual CWardeckView* ScreenView(int /*n*/) { return nullptr; }
  virtual int AddScreenView(CWardeckView* /*view*/) { return 0; }

  // Windows: the control dialogs the host keeps, one per slot (owned by the host), the device
  // window and the point property window.
  virtual CWnd* ControlDialog(wardeck::ControlSlot /*slot*/) { return nullptr; }
  virtual void SetControlDialog(wardeck::ControlSlot /*slot*/, CWnd* /*dialog*/) {}
  virtual CDeviceWnd* DeviceWindow() { return nullptr; }
  virtual CQMPropertyDlg* PropertyDialog() { return nullptr; }

  // Cameras of points and devices: a pan-tilt command, a preset, up to four presets at once (a
  // null code is skipped), and the device shown on the first screen.
  virtual void CctvPtzByCode(const char* /*pointCode*/, int /*command*/, int /*parameter*/) {}
  virtual void CctvPresetByCode(const char* /*pointCode*/, int /*preset*/) {}
  virtual void CctvMultiPreset(const char* /*code1*/, int /*preset1*/, const char* /*code2*/, int /*preset2*/,
                               const char* /*code3*/, int /*preset3*/, const char* /*code4*/, int /*preset4*/) {}
  virtual void CctvGotoDevice(const char* /*deviceCode*/) {}

  // Tips: a text at a screen point (a device's description), the message tip without one, and the
  // info tip of a button under the mouse.
  virtual void ShowTipAt(const char* /*text*/, const POINT* /*at*/) {}
  virtual void ShowInfoTip(const char* /*text*/, CPoint /*at*/) {}
  virtual void HideInfoTip() {}
  // Hands a message of a display window to the info tip before dispatch (the tip follows the mouse).
  virtual void RelayToTip(MSG* /*msg*/) {}
  // A click at a screen point: the message tips of what it starts show there, and, when
  // screenTakesKeys, its screen takes the key commands.
  virtual void NoteClick(CPoint /*screen*/, bool /*screenTakesKeys*/) {}

  // The logged-in user (empty: nobody); without a host, the user library's log-in. The user's
  // role description (empty without a host).
  virtual CString UserName();
  virtual CString RoleDescription() { return CString(); }
  // Takes over the user and role a new log-in named.
  virtual void SetUser(const char* /*user*/, const char* /*role*/) {}
  // Closes the program as its exit command does (the close is allowed first).
  virtual void ExitProgram() {}

  // What the settings say, each with the built-in default where there are none:
  // [界面设置] switches and colours (every switch on, grey) and 刷新节拍 (4);
  virtual const STRUCT_UISETTING& Ui();
  virtual int RefreshPeriod();
  // the root folder (empty); the display bound to a virtual key in [单键调图] (null);
  virtual CString RootPath();
  virtual const char* HotKeyDisplay(int virtualKey);
  // [全局定义] 主窗口区域 ((0,135)-(1180,985));
  virtual CRect MainArea();
  // [界面设置] 移动步长 (0), 缩放倍率 (0.1), 缩放线宽变化, 打印屏蔽位图 and 打印屏蔽GL (0).
  virtual int MoveStep();
  virtual double ZoomStep();
  virtual int PenWidthFollowsZoom();
  virtual int NoPicturesInPrint();
  virtual int NoLinesInPrint();

  // The model's limits of an analog point (non-zero when it has limits).
  virtual int AnalogLimits(const char* code, double limits[4]);
  // Local time now, as a clock record and in seconds, and yesterday's date (false when unknown).
  virtual void Now(SKV_CLOCK& clock);
  virtual long NowSeconds();
  virtual bool Yesterday(SKV_DATE& date);

  // The start-up splash text; null closes it. By default the program's splash window, which is
  // there before any host (SetSplashTextShower).
  virtual void SplashText(const char* text);
};

// The host in force: the installed one, else the program's host (its main frame once it has
// started), else one that answers as no program does.
CDisplayHost& DisplayHost();
// Whether a host is in force (the program's or an installed one), not the one of no program.
bool HasDisplayHost();
// Installs host in place of the program's (null: back to the program's); for tests.
void SetDisplayHost(CDisplayHost* host);
// How the program finds its host (null while it has none); the program's shell sets it once.
void SetProgramHostFinder(CDisplayHost* (*find)());
// How the program shows its splash text (its application's splash window); the shell sets it once.
void SetSplashTextShower(void (*show)(const char* text));
