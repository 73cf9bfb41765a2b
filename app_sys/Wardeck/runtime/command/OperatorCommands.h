// The operator commands of a display window: the point and protection menus of a right click, the
// queries, the value commands and dialog openers, the remote-control, digital-output and set-point
// paths, the pick mode of a press, the direct control and hot link of a release, the sequence
// control of a double click, and the curve and device data windows. Each command acts on the hot
// record it is handed (the click that asked for it) and asks the gate (CommandGate.h) before it
// changes the plant.
//
// The unit reaches the program through the host (DisplayHost.h) and its window only through
// COperatorWindow (OperatorWindow.h): a display window owns one unit and routes its menu commands
// and mouse clicks to it.
#pragma once

#include "afxwin.h"
#include "compat/collections.h"
#include "compat/geometry.h"
#include "host/DialogPlacement.h"
#include "host/HotRecord.h"
#include "host/DisplayHost.h"
#include "graph/PowerBase.h"

class COperatorWindow;
struct tagPOINTITEM;
namespace wardeck {
namespace host {
struct GateRequest;
}  // namespace host
}  // namespace wardeck

class COperatorCommands {
 public:
  COperatorCommands(CDisplayHost& host, COperatorWindow& window) : m_pHost(&host), m_Window(window) {}
  COperatorCommands(const COperatorCommands&) = delete;
  COperatorCommands& operator=(const COperatorCommands&) = delete;

  // The host the commands ask from now on: the window hands over the host in force before it
  // routes a command, since a test may install its own after the window was made.
  void BindHost(CDisplayHost& host) { m_pHost = &host; }

  // 1 when the logged-in user's area for right ("S", "C", "M") covers code of kind 0-4 (analog,
  // analog output, digital, digital output, device); else the refusal tip is shown and 0.
  int CheckAOJ(const char* code, int kind, const char* right);
  // The points of the hot device of hot, with descriptions; the found flag of the last lookup.
  int ListHotDevicePoints(const HotRecord& hot, CArray<tagPOINTITEM, tagPOINTITEM&>& list);

  // The commands of the point and protection menus and of the query rows, on the record of the
  // right click that opened the menu; a pick mode runs a point command on the record of its own
  // click. A number no row of the table has does nothing.
  void PointCommand(UINT id, const HotRecord& hot);
  // A pick mode chosen from a point menu: its click action on the point of the right click that
  // opened the menu, when the mode acts on that point.
  void PickFromPointMenu(UINT id, const HotRecord& hot);
  void OnProtectionCommand(UINT id, const HotRecord& hot);
  void OnQueryDevicePoints(const HotRecord& hot);
  void OnQueryHistory(const HotRecord& hot);
  void QueryPointParams(const HotRecord& hot, const char* code, int type);
  void QueryDeviceParams(const char* deviceCode);
  void QueryStatusDeviceParams(const char* code);
  void ShowDeviceOfEnergyPoint(const HotRecord& hot, const char* code);
  void ShowDeviceOfDigitalPoint(const HotRecord& hot, const char* code);
  void OpenPointHistory(const char* code);
  void OpenDeviceHistory(const char* deviceCode);
  void LockMeasuredValue(const char* code, int flag);
  void ClearManualValue(const HotRecord& hot, const char* code, int analog);
  void ClearAnalogFlashing(const char* code);
  void ClearDigitalFlashing(const char* code);
  // Every flashing point the window shows, in one command.
  void ClearDisplayFlashing();
  void ClearChangeCount(const char* code);
  // The hot point of hot set to its opposite state (the manual-entry dialog for a device's points).
  void ManualSetDigital(const HotRecord& hot);
  void OpenBypass(const char* code);
  void OpenTagDialog(const HotRecord& hot, const char* deviceCode);
  void OpenDigitalSubstitution(STRUCT_DEVBASEINFO record, int busy);
  void AddSequenceControl(STRUCT_DEVBASEINFO record, BYTE flag);
  void OpenAlarmInhibit(const char* code, BYTE flag);
  // Remote control, digital output and set-point paths.
  void DoDigitalOutput(const HotRecord& hot);
  void DoRemoteControl(STRUCT_DEVBASEINFO record);
  void DoSetpoint(const char* code);
  // Hands the hot device of hot (code null) or code to the device window on tab 0 control,
  // 1 status, 2 information; does nothing while the device window is busy or absent (logged).
  void ShowDeviceWindow(const HotRecord& hot, int tab, const char* code);

  // While a command of a click runs, the record of that click: the control dialogs the command
  // opens go beside the object clicked, on the click's monitor.
  class ActingClick {
   public:
    ActingClick(COperatorCommands* commands, const HotRecord& hot)
        : m_pCommands(commands), m_pSaved(commands->m_pActingClick) {
      commands->m_pActingClick = &hot;
      wardeck::host::NoteClick(hot);
    }
    ~ActingClick() { m_pCommands->m_pActingClick = m_pSaved; }
    ActingClick(const ActingClick&) = delete;
    ActingClick& operator=(const ActingClick&) = delete;

   private:
    COperatorCommands* m_pCommands;
    const HotRecord* m_pSaved;
  };
  // Shows a control dialog, beside the object of the acting click when there is one.
  void ShowControlDialog(CWnd* dialog);
  // Lets the application handle id while a dialog it opens is centred on the cursor's monitor.
  void RunAppCommandCentred(UINT id);

  // The pick-mode action of a press, the direct control or hot link of a release, the sequence
  // control of a double click: each on the record of the hit of this very click.
  void RunPickMode(const HotRecord& hit, CPoint point);
  void RunReleaseAction(const HotRecord& hit, CPoint point);
  void RunDoubleClickAction(const HotRecord& hit);
  // Whether the pick mode would act on the hit (the hand cursor).
  static bool PickModeApplies(const HotRecord& hit, int mode);
  // The remote-control row, routed by the unified control interface setting.
  void RemoteControlCommand(const HotRecord& hot);

  // The rows of the operator command table (OperatorCommandTable.h): each point menu row on the
  // record of the right click, each pick mode on the hit of its click.
  void RunClearLock(const HotRecord& hot);
  void RunQueryMeasuredParams(const HotRecord& hot);
  void RunBypass(const HotRecord& hot);
  void RunClearManualValue(const HotRecord& hot);
  void RunTrendCurve(const HotRecord& hot);
  void RunQueryAnalogParams(const HotRecord& hot);
  void RunDayCurve(const HotRecord& hot);
  void RunQueryPointParams(const HotRecord& hot);
  void RunQueryDeviceParams(const HotRecord& hot);
  void RunTag(const HotRecord& hot);
  void RunSetPosition(const HotRecord& hot);
  void RunLockMeasuredValue(const HotRecord& hot);
  void RunSetpoint(const HotRecord& hot);
  void RunClearDigitalFlashing(const HotRecord& hot);
  void RunClearAnalogFlashing(const HotRecord& hot);
  void RunClearChangeCount(const HotRecord& hot);
  void PickClearFlashing(const HotRecord& hit);
  void PickRemoteControl(const HotRecord& hit);
  void PickSetpoint(const HotRecord& hit);
  void PickSetPosition(const HotRecord& hit);
  void PickLockOrSubstitute(const HotRecord& hit);
  void PickClearManualValue(const HotRecord& hit);
  void PickTag(const HotRecord& hit);
  void PickBypass(const HotRecord& hit);
  void PickSequenceControl(const HotRecord& hit);
  void PickQueryParams(const HotRecord& hit);
  void PickQueryDeviceParams(const HotRecord& hit);
  void PickDayCurve(const HotRecord& hit);
  void PickTrendCurve(const HotRecord& hit);
  void PickInhibitAlarm(const HotRecord& hit);
  void PickRealData(const HotRecord& hit);
  // The manual-entry dialog over the hot device's points.
  void RunManualEntryDialog(CArray<tagPOINTITEM, tagPOINTITEM&>& list);
  // The action of the hot link of a release's hit.
  void RunHotLink(const HotRecord& hit);

  // Curve and device data windows (curves/): trend curve (at most five) and day curve (at most
  // five) of an analog point, and the device real-time data dialog of a device; a further
  // request, or a point or device the model lacks, opens nothing.
  void OpenTrendCurve(const char* pointCode);
  void OpenDayCurve(const char* pointCode);
  void ShowDeviceData(const HotRecord& hot, const char* deviceCode);
  // The device data command of the display menu: the device data dialog of the hot device, under the window the diagnosis
  // library returns.
  void OnDeviceRealData(const HotRecord& hot);

 private:
  CDisplayHost& Host() { return *m_pHost; }
  // Hands the hot device to the device window on its control page, with the line of a control
  // opened when the window takes it.
  void ControlInDeviceWindow(const HotRecord& hot, const wardeck::host::GateRequest& request);

  CDisplayHost* m_pHost;
  COperatorWindow& m_Window;
  // The record of the click whose command runs now (see ActingClick); null between commands.
  const HotRecord* m_pActingClick = nullptr;
};
