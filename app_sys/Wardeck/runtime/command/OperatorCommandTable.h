// The operator's commands by name, in one table: each row's number (what the configured menus and
// the toolbar send, so it never changes), its name (the menu's text, which the gate's log path and
// refusal carry), the rule that enables its menu item, and what it does. The point menus, the
// window's command routing and the view's pick modes all read this table. Beside it, by name too,
// the view's own commands and the display window's view commands, whose rules and actions live in
// the view and the window. No other code spells a command's number.
#pragma once

#include "Wardeck/Registries.h"
#include "afxwin.h"
#include "host/HotRecord.h"

class COperatorCommands;

namespace wardeck {
namespace command {

enum class OperatorCommand : UINT {
  // The view's station menu.
  ClearStationFlashing = 33007,
  // Pick modes: the operator chooses one from the view's general menu (调度操作), and each click
  // then acts with it; chosen from a point menu, one acts at once on that menu's point.
  PickClearFlashing = 33022,
  PickRemoteControl = 33023,
  PickSetpoint = 33024,
  PickSetPosition = 33025,
  PickLockOrSubstitute = 33026,
  PickClearManualValue = 33027,
  PickTag = 33028,
  PickBypass = 33029,
  PickSequenceControl = 33030,
  PickQueryParams = 33031,
  PickQueryDeviceParams = 33032,
  PickDayCurve = 33033,
  PickTrendCurve = 33034,
  PickInhibitAlarm = 33035,
  PickRealData = 33036,
  // The point menu's rows, on the record of the right click that opened the menu.
  ClearLock = 33047,
  QueryMeasuredParams = 33048,
  Bypass = 33049,
  ClearManualValue = 33050,
  TrendCurve = 33053,
  QueryAnalogParams = 33054,
  DayCurve = 33055,
  QueryPointParams = 33056,
  QueryDeviceParams = 33057,
  Tag = 33058,
  SetPosition = 33059,
  RemoteControl = 33060,
  LockMeasuredValue = 33061,
  Setpoint = 33062,
  ClearDigitalFlashing = 33063,
  ClearAnalogFlashing = 33065,
  ClearChangeCount = 33066,
  // View marks: FirstViewMark + n shows view mark n.
  FirstViewMark = 33071,
  LastViewMark = 33130,
  // The view's station menu.
  ReleaseStationAlarms = 33165,
  InhibitStationAlarms = 33168,
  // The protection menu.
  ReadProtection = 33200,
  SetProtection = 33201,
  ResetProtection = 33202,
  QueryProtection = 33203,
  // The device menu's queries, and the device data window.
  QueryDevicePoints = 33210,
  QueryHistory = 33211,
  DeviceRealData = 33243,
};

// The view's own commands (view/ViewCommands.cpp), from the main menu, the toolbar and the general
// context menu; the view's command table gives each its rule. The protection commands there are
// the operator table's.
enum class ViewCommand : UINT {
  OpenDisplayFile = 32771,
  SilenceAlarms = 32772,
  Login = 32774,
  Logout = 32780,
  Exit = 32781,
  StartRecall = 32866,
  AccidentReplay = 32878,
  // FirstEmbeddedProgram + n starts the n-th embedded program of the settings.
  FirstEmbeddedProgram = 32911,
  LastEmbeddedProgram = 32950,
  DataMaintenance = 33150,
  // The channel read-out dialogs: exclusive, manual and focused.
  ReadChannelExclusive = 33174,
  ReadChannelManual = 33175,
  ReadChannelFocused = 33176,
  Snapshot = 33192,
  // The training library's entries.
  TrainingLesson = 33238,
  TrainingManage = 33239,
  TrainingEnd = 33240,
  TrainingResult = 33241,
  TrainingReport = 33242,
};

// The display window's view commands (display/MouseModes.cpp), one range; chosen from the view's
// menus they act on its base display window.
enum class DisplayViewCommand : UINT {
  MoveUp = 32782,
  MoveDown = 32783,
  MoveLeft = 32784,
  MoveRight = 32785,
  PanMode = 32786,  // toggles panning by drag
  Enlarge = 32787,  // "图形放大": enlarges now, and at each click after
  Reduce = 32788,   // "图形缩小": reduces now, and at each click after
  WholeDisplay = 32789,
  ZoomBoxMode = 32790,  // toggles zooming to a dragged box
  Navigator = 32791,
  Layers = 32792,
  PreviousView = 32793,
  NextView = 32794,
  Home = 32795,
  Back = 32796,
  Forward = 32797,
  NaturalScale = 32798,
};

constexpr UINT IdOf(OperatorCommand command) { return static_cast<UINT>(command); }
constexpr UINT IdOf(ViewCommand command) { return static_cast<UINT>(command); }
constexpr UINT IdOf(DisplayViewCommand command) { return static_cast<UINT>(command); }

constexpr UINT kFirstDisplayViewCommand = IdOf(DisplayViewCommand::MoveUp);
constexpr UINT kLastDisplayViewCommand = IdOf(DisplayViewCommand::NaturalScale);
constexpr bool IsDisplayViewCommand(UINT id) { return id >= kFirstDisplayViewCommand && id <= kLastDisplayViewCommand; }

// The control-dialog slot of a protection command (read, set or reset).
constexpr wardeck::ControlSlot ProtectionSlot(UINT id) {
  return static_cast<wardeck::ControlSlot>(static_cast<int>(wardeck::ControlSlot::ProtectionGet) +
                                           static_cast<int>(id - IdOf(OperatorCommand::ReadProtection)));
}

// The point menu's rows and the pick modes each take one range of numbers.
constexpr UINT kFirstPointRow = IdOf(OperatorCommand::ClearLock);
constexpr UINT kLastPointRow = IdOf(OperatorCommand::ClearChangeCount);
constexpr UINT kFirstPickMode = IdOf(OperatorCommand::PickClearFlashing);
constexpr UINT kLastPickMode = IdOf(OperatorCommand::PickRealData);
constexpr bool IsPickMode(UINT id) { return id >= kFirstPickMode && id <= kLastPickMode; }

// What enables a command's menu item. The command checks again when it runs (the gate).
enum class MenuRule {
  Always,
  Operator,
  // "operator", and the clicked point's flashing is not of the kind a clear cannot reach.
  OperatorUnlessFlashFixed,
};

struct OperatorCommandRow {
  OperatorCommand id;
  const char* name;
  MenuRule rule;
  // A point menu row: what it does on the record of the right click (null: nothing).
  void (COperatorCommands::*run)(const HotRecord& hot);
  // A pick mode: whether it acts on a click's hit (the hand cursor), and what it does then.
  bool (*applies)(const HotRecord& hit);
  void (COperatorCommands::*pick)(const HotRecord& hit);
};

// The row of a command number; null for a number no row has.
const OperatorCommandRow* FindOperatorCommand(UINT id);
// Whether a command's menu item is enabled for the click that opened the menu, by its rule (a
// number no row has is enabled).
bool OperatorCommandEnabled(UINT id, const HotRecord& hot);
// Whether a pick mode acts on what a click hit (false for a number that is no pick mode).
bool PickModeActsOn(UINT id, const HotRecord& hit);
// The name of a command number ("" when no row has it).
const char* OperatorCommandName(UINT id);

}  // namespace command
}  // namespace wardeck
