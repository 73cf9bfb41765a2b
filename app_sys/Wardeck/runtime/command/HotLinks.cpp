// Left clicks on a display window: the view's pick mode applied to what this press hit, the direct
// control of a remote-control object and the hot-link actions of a release, the sequence control
// of a double click, and application commands centred on the cursor's monitor.
//
// A pick mode acts only when this hit found an object of the kind its hand cursor promises: a
// click on empty space never acts on codes an earlier hit left behind.
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "Fennick/ScdCsi.h"
#include "Jonquel/Rbac.h"
#include "Kestane/RdbAdmin.h"
#include "Kestane/RdbSqlAccess.h"
#include "Ostrum/Dialogs.h"
#include "host/CommandGate.h"
#include "command/OperatorCommandTable.h"
#include "command/CommandSupport.h"
#include "compat/decimal_number.h"
#include "compat/profile.h"
#include "compat/secret_memory.h"
#include "compat/sys/process.h"
#include "compat/wnd/cursor_api.h"
#include "compat/wnd/hook_api.h"
#include "compat/whole_number.h"
#include "command/OperatorCommands.h"
#include "command/OperatorWindow.h"
#include "graph/BaseObj.h"
#include "graph/ObjectTypes.h"

using namespace wardeck::command;
using namespace wardeck::host;

namespace {

// The current value of a digital point as "guest"; -1 when there is no such record.
int ReadDigitalValue(const char* code) {
  compat::SecretText password;
  rdb::GetClientPassword("guest", password);
  CRdbSqlAccess select;
  select.OptTbl("digital");
  select.SelectCol("Value");
  select.SetCond("PointCode", 10, code, 0, 0);
  select.SetUserPwd("guest", password.c_str());
  // A failed select and an empty result both give -1, which keeps them apart from a stored 0.
  if (select.ExecSelect() != RDB_OK || select.GetRcdCount() < 1) return -1;
  return std::atoi(select.GetString(0, 0));
}

}  // namespace

// The mode's own test decides alone when its table row has one. Otherwise, and for mode 0 which
// has no row, the hit must be a remote-control object under the "operator" privilege, or carry a
// link or a script.
bool COperatorCommands::PickModeApplies(const HotRecord& hit, int mode) {
  const OperatorCommandRow* row = mode > 0 ? FindOperatorCommand(static_cast<UINT>(mode)) : nullptr;
  if (row != nullptr && row->applies != nullptr) return row->applies(hit);
  return (hit.shape == SHAPE_YAOKONG && jonquel::HoldsPrivilege("operator")) || hit.linkType != 0 || hit.scriptHit != 0;
}

void COperatorCommands::RunPickMode(const HotRecord& hit, CPoint point) {
  const ActingClick acting(this, hit);
  const int viewMode = m_Window.PickMode();
  // A negative mode ends the press here. Mode 0 goes on but finds no table row, so the most it can
  // do is show the menu of a type 6 link.
  if (viewMode < 0) return;
  // While a sequence is being put together a device symbol is picked by its double click: its press
  // opens nothing (a device window or log-in here would take the double click's second press).
  if (viewMode == static_cast<int>(IdOf(OperatorCommand::PickSequenceControl)) && hit.shape == SHAPE_POINTDEVICE) return;
  // A device symbol or measured value takes its own operation (real data) for this one click; the
  // view's pick mode stays as it is for the next.
  const bool ownOperation = hit.shape == SHAPE_POINTDEVICE || hit.shape == SHAPE_YAOCE;
  if (ownOperation) {
    m_Window.NoteClickPoint(point);
    Host().NoteClick(hit.screenPoint, false);
  }
  // Only the local mode is replaced. In set-point mode, for example, a press on a measured value
  // runs the real-data pick, and the view still stands in set-point mode afterwards.
  const int mode = ownOperation ? static_cast<int>(IdOf(OperatorCommand::PickRealData)) : viewMode;
  if (!PickModeApplies(hit, mode)) return;
  const OperatorCommandRow* row = mode > 0 ? FindOperatorCommand(static_cast<UINT>(mode)) : nullptr;
  // A row with a pick handler takes precedence over the link menu; the menu comes up only for a
  // mode without one.
  if (row != nullptr && row->pick != nullptr) {
    (this->*row->pick)(hit);
  } else if (hit.linkType == 6) {
    m_Window.ShowLinkMenu(hit, point);
  }
}

void COperatorCommands::PickFromPointMenu(UINT id, const HotRecord& hot) {
  const ActingClick acting(this, hot);
  // This test has to stay ahead of the call below, which uses the row and its pick handler
  // directly.
  if (!PickModeActsOn(id, hot)) return;
  (this->*FindOperatorCommand(id)->pick)(hot);
}

// The pick modes (OperatorCommandTable.cpp) ---------------------------------------------------------

void COperatorCommands::PickClearFlashing(const HotRecord& hit) { PointCommand(IdOf(OperatorCommand::ClearDigitalFlashing), hit); }
void COperatorCommands::PickRemoteControl(const HotRecord& hit) { PointCommand(IdOf(OperatorCommand::RemoteControl), hit); }
void COperatorCommands::PickSetpoint(const HotRecord& hit) { PointCommand(IdOf(OperatorCommand::Setpoint), hit); }
void COperatorCommands::PickSetPosition(const HotRecord& hit) { PointCommand(IdOf(OperatorCommand::SetPosition), hit); }

void COperatorCommands::PickLockOrSubstitute(const HotRecord& hit) {
  if (hit.IsMeasuredValue()) {
    PointCommand(IdOf(OperatorCommand::LockMeasuredValue), hit);
  } else {
    OpenDigitalSubstitution(hit.device, 0);
  }
}

// The counterpart of PickLockOrSubstitute: a measured value has its lock cleared, anything else
// its manual value.
void COperatorCommands::PickClearManualValue(const HotRecord& hit) {
  PointCommand(IdOf(hit.IsMeasuredValue() ? OperatorCommand::ClearLock : OperatorCommand::ClearManualValue), hit);
}

void COperatorCommands::PickTag(const HotRecord& hit) { PointCommand(IdOf(OperatorCommand::Tag), hit); }

// The first pick opens the bypass dialog for the switch; while that dialog shows, further picks
// add their switches to it. Hits on anything but a switching device are ignored.
void COperatorCommands::PickBypass(const HotRecord& hit) {
  if (!hit.IsSwitchingDevice()) return;
  const char* pointCode = hit.PointCode();
  if (!SlotVisible(ControlSlot::Bypass)) {
    OpenBypass(pointCode);
    return;
  }
  const std::string path = std::to_string(IdOf(OperatorCommand::PickBypass)) + " 旁路替代";
  GateRequest request = Request(path, "AddPlBreak", "", pointCode, kAojDigital, 'S', NoRightText("旁路替代"));
  auto* bypass = dynamic_cast<CMMIPLDlg*>(Host().ControlDialog(ControlSlot::Bypass));
  // The cast gives null when the slot holds another class. It is tested first, so no right is
  // checked, and no refusal raised, without a dialog to add to.
  if (bypass != nullptr && Check(request).allowed()) {
    bypass->AddPlBreak(pointCode);
    LogOpened(request);
  }
}

// The step aims at the opposite of the status held in the hit: 0 asks for 1, any other status asks
// for 0.
void COperatorCommands::PickSequenceControl(const HotRecord& hit) { AddSequenceControl(hit.device, hit.status == 0 ? 1 : 0); }

void COperatorCommands::PickQueryParams(const HotRecord& hit) {
  // The last argument tells the kind of code passed: 0 for a digital point, 1 for a measured or
  // energy value without a type id, 2 for one with it.
  if (hit.IsMeasuredOrEnergyValue()) {
    QueryPointParams(hit, hit.analogCode, hit.typeId != 0 ? 2 : 1);
  } else {
    QueryPointParams(hit, hit.PointCode(), 0);
  }
}

void COperatorCommands::PickQueryDeviceParams(const HotRecord& hit) { PointCommand(IdOf(OperatorCommand::QueryDeviceParams), hit); }
void COperatorCommands::PickDayCurve(const HotRecord& hit) { PointCommand(IdOf(OperatorCommand::DayCurve), hit); }
void COperatorCommands::PickTrendCurve(const HotRecord& hit) { PointCommand(IdOf(OperatorCommand::TrendCurve), hit); }

// The second argument goes with the code: 0 for an analog code, 1 for a digital point.
void COperatorCommands::PickInhibitAlarm(const HotRecord& hit) {
  if (hit.IsMeasuredOrEnergyValue()) {
    OpenAlarmInhibit(hit.analogCode, 0);
  } else {
    OpenAlarmInhibit(hit.PointCode(), 1);
  }
}

// The order of the tests matters, since the first that holds decides. A hit with a device type
// shows its device data whatever else it is, and a plain measured value leads to the set-point
// path instead of a data window.
void COperatorCommands::PickRealData(const HotRecord& hit) {
  if (hit.devType != 0) {
    ShowDeviceData(hit, hit.DeviceCode());
  } else if (hit.IsMeasuredValue()) {
    const std::string path = std::to_string(IdOf(OperatorCommand::PickRealData)) + " 遥调";
    // DoSetpoint reads the AO row and checks the right again under its own path. Testing both here
    // first means that a refused operator meets neither its confirmation nor its log-in.
    if (AnalogOutputAllowed(m_Window.CommandOwner(),
                            Request(path, "升降对话框", "analog", hit.analogCode, kAojAnalogOutput, 'C', "对不起，你没有遥调的权利"),
                            hit.analogCode)) {
      DoSetpoint(hit.analogCode);
    }
  } else if (hit.IsMeasuredOrEnergyValue() && hit.typeId != 0) {
    ShowDeviceOfEnergyPoint(hit, hit.analogCode);
  } else if (hit.IsStatusObject()) {
    ShowDeviceOfDigitalPoint(hit, hit.PointCode());
  }
}

// Completes what RunPickMode leaves alone on the press: in sequence mode a device symbol is added
// by its double click.
void COperatorCommands::RunDoubleClickAction(const HotRecord& hit) {
  const ActingClick acting(this, hit);
  if (m_Window.PickMode() != static_cast<int>(IdOf(OperatorCommand::PickSequenceControl)) || hit.shape != SHAPE_POINTDEVICE) return;
  // The value is read from the real-time database here, not taken from the hit as
  // PickSequenceControl does. A missing record (-1) counts like 0 and asks for 1; a value of 1
  // asks for 0.
  const int value = ReadDigitalValue(hit.PointCode());
  AddSequenceControl(hit.device, value <= 0 ? 1 : 0);
}

void COperatorCommands::RunReleaseAction(const HotRecord& hit, CPoint) {
  // Not an ActingClick: a hot link may replace this window, and its commands with it.
  wardeck::host::NoteClick(hit);
  if (hit.shape == SHAPE_YAOKONG) {
    // Direct control, and nothing else on this release.
    const char* code = hit.PointCode();
    // Direct control toggles: a shown status of 0 sends 1, any other sends 0.
    const int value = hit.status == 0 ? 1 : 0;
    GateRequest request = Request("遥控对象", "DiscreteControl", "digital", code, kAojDigitalOutput, 'C',
                                  "对不起，你没有遥控的权利");
    request.value = std::to_string(value);
    request.controls.push_back({code, value});
    request.controlPath = fennick::ControlPath::Handle;
    if (Interface() == nullptr) return;
    // The right is checked before the confirmation, so a refused operator is not asked to confirm.
    // The result is kept because SendControl takes it along with the request.
    const GateResult checked = Check(request);
    if (!checked.allowed()) return;
    OutputParams params;
    if (ReadDigitalOutput(code, params) && params.supervise == 1 &&
        !Confirm(m_Window.CommandOwner(), "请您确认是否要对“%s”进行控制？", params.description, "控制确认")) {
      return;
    }
    SendControl(request, checked, 5);
    return;
  }
  CWaitCursor wait;
  RunHotLink(hit);
}

void COperatorCommands::RunHotLink(const HotRecord& hit) {
  const int type = hit.linkType;
  // Own copies of the texts, so the cases below do not depend on the hit record for them while a
  // display change or a box runs.
  const CString target = hit.linkTarget;
  const CString note = hit.linkNote;
  const std::string path = "热点 " + std::to_string(type);
  // Type 6 has no case, as its menu already came up on the press in RunPickMode; it ends in the
  // default like an unknown type.
  switch (type) {
    case 1:
      // A step of the operator's way through the displays: 主页, 上幅图 and 下幅图 walk it back.
      m_Window.GoToDisplay(target, note);
      break;
    case 2: {
      char line[1100];
      // The quotes keep a program path with spaces together as one word; the note follows as its
      // arguments. The line is cut at 1099 bytes.
      std::snprintf(line, sizeof line, "\"%s\" %s", static_cast<const char*>(target), static_cast<const char*>(note));
      POINT cursor{};
      ::GetCursorPos(&cursor);
      const int width = GetSystemMetrics(SM_CXSCREEN);
      STARTUPINFO startup{};
      startup.cb = sizeof startup;
      startup.dwFlags = 0x00000004;  // the start-up position below
      // Integer division finds the left edge of the cursor's screen, counting screens of the
      // primary's width side by side: at x 2500 and width 1920 it gives 1 * 1920 = 1920.
      startup.dwX = static_cast<DWORD>(width > 0 ? (cursor.x / width) * width : 0);
      startup.dwY = 120;
      PROCESS_INFORMATION process{};
      // The program is started and not waited for. Closing both handles only releases them here;
      // the program runs on.
      if (::CreateProcess(nullptr, line, nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process)) {
        ::CloseHandle(process.hThread);
        ::CloseHandle(process.hProcess);
      }
      break;
    }
    case 3: {
      const std::string ini = Host().IniPath();
      // The number is read whole: "2x" or "1.5" names no command, never command 2 or 1.
      int number = 0;
      if (!compat::ParseWholeNumber(static_cast<const char*>(target), number)) {
        GateRequest request;
        request.path = path;
        request.function = "命令消息";
        request.value = static_cast<const char*>(target);
        LogRefused(request, "热点的命令号不是整数");
        Box(m_Window.CommandOwner(), "热点的命令号不是整数，命令未执行！");
        break;
      }
      // Link numbers count from 0 and the ini keys from 1, so target "0" reads 消息1. The widening
      // to long long comes before the addition, which keeps the largest int from overflowing.
      const long long n = static_cast<long long>(number) + 1;
      const long long count = GetPrivateProfileInt("命令消息", "命令个数", 0, ini.c_str());
      // A number past the configured count is dropped without a message: with 5 commands, target
      // "5" gives 6 and ends here. A missing count reads as 0.
      if (n < 0 || n > count) break;
      char key[32];
      std::snprintf(key, sizeof key, "消息%lld", n);
      const UINT id = static_cast<UINT>(GetPrivateProfileInt("命令消息", key, 0, ini.c_str()));
      // This one id goes straight to the application, centred on the cursor's monitor; other ids
      // are routed through the window.
      if (id == 57606) {
        RunAppCommandCentred(id);
        break;
      }
      m_Window.RouteCommand(id);
      break;
    }
    case 4: {
      GateRequest request = Request(path, "DiscreteControl", "digital", target, kAojDigitalOutput, 'C',
                                    "对不起，你没有热点遥控的权利");
      request.value = static_cast<const char*>(note);
      int value = 0;
      // The note must be a whole number. It is tested before the gate, so a bad value is logged
      // and shown once and nothing is sent.
      if (!compat::ParseWholeNumber(static_cast<const char*>(note), value)) {
        LogRefused(request, "热点的控制值不是整数");
        Box(m_Window.CommandOwner(), "热点的控制值不是整数，命令未发送！");
        break;
      }
      request.controls.push_back({static_cast<const char*>(target), value});
      request.controlPath = fennick::ControlPath::HotLink;
      if (Interface() == nullptr) break;
      const GateResult checked = Check(request);
      if (!checked.allowed()) break;
      OutputParams params;
      if (ReadDigitalOutput(target, params) && params.supervise == 1 &&
          !Confirm(m_Window.CommandOwner(), "请您确认是否要对“%s”进行控制？", params.description, "控制确认")) {
        break;
      }
      Host().NoteClick(hit.screenPoint, false);
      SendControl(request, checked, 5);
      break;
    }
    case 8: {
      GateRequest request = Request(path, "TapControl", "analog", target, kAojAnalogOutput, 'C',
                                    "对不起，你没有热点遥控的权利");
      request.value = static_cast<const char*>(note);
      float value = 0;
      if (!compat::ParseDecimalNumber(static_cast<const char*>(note), value)) {
        LogRefused(request, "热点的设定值不是数值");
        Box(m_Window.CommandOwner(), "热点的设定值不是数值，命令未发送！");
        break;
      }
      // The set value does not travel in this entry, which carries -1; it goes out as the last
      // argument of SendControl below.
      request.controls.push_back({static_cast<const char*>(target), -1, fennick::ControlKind::SetPoint});
      request.controlPath = fennick::ControlPath::HotLink;
      if (Interface() == nullptr) break;
      const GateResult checked = Check(request);
      if (!checked.allowed()) break;
      OutputParams params;
      if (ReadAnalogOutput(target, params) && params.supervise == 1 &&
          !Confirm(m_Window.CommandOwner(), "请您确认是否要对“%s”进行调节？", params.description, "调节确认")) {
        break;
      }
      Host().NoteClick(hit.screenPoint, false);
      SendControl(request, checked, 5, value);
      break;
    }
    case 5: {
      GateRequest request;
      request.path = path;
      request.function = "TrainControl";
      request.operatorAction = true;
      request.value = static_cast<const char*>(note);
      request.rightsRefusal = "对不起，你没有热点序控的权利";
      if (hit.linkedObj != nullptr) {
        STRUCT_DEVBASEINFO info{};
        hit.linkedObj->GetDeviceInfo(info);
        // Both codes are read as C strings from fixed arrays, so the last byte of each is forced
        // to be a terminator.
        info.szDevCode[sizeof info.szDevCode - 1] = '\0';
        info.szYxCode[sizeof info.szYxCode - 1] = '\0';
        GateTarget object;
        // The device code takes precedence and is checked as a device; the point code serves only
        // when there is none. With both empty no target is added.
        if (info.szDevCode[0]) {
          object.code = info.szDevCode;
          object.kind = kAojDevice;
        } else if (info.szYxCode[0]) {
          object.code = info.szYxCode;
          object.kind = kAojDigitalOutput;
        }
        object.right = 'C';
        if (!object.code.empty()) request.targets.push_back(object);
      }
      // A sequence named only by its text carries no object whose area could be checked.
      if (request.targets.empty()) request.path += " (无区域对象)";
      // note is captured by reference, so the callback may run only while this call is still
      // active.
      Send(request, [&note](CScdCsi& c, const char* user) { return c.TrainControl(user, note, 0, 0); });
      break;
    }
    case 9:
      SendStationCommand(path, static_cast<const char*>(target), 1, "对不起，你没有热点遥控的权利");
      break;
    case 10: {
      // Without a base picture there is nothing to clear; that is logged but shown in no box.
      if (!m_Window.ClearBaseFlashing()) {
        GateRequest request;
        request.path = path;
        request.function = "ClearFlashing";
        LogRefused(request, "没有基础画面");
      }
      break;
    }
    case 11: {
      GateRequest request;
      request.path = path;
      request.function = "大屏调图";
      request.operatorAction = true;
      request.rightsRefusal = "对不起，你没有热点遥控的权利";
      // The view is tested first, so a window without one neither checks the right nor raises a
      // refusal. The log line follows the publishing.
      if (m_Window.HasView() && Check(request).allowed()) {
        m_Window.PublishBigScreen();
        LogSent(request);
      }
      break;
    }
    case 7:
      m_Window.ShowViewMark(target);
      break;
    default:
      break;
  }
}

// The id goes to the application object's own handlers, passing by the windows and views; without
// an application object nothing happens.
void COperatorCommands::RunAppCommandCentred(UINT id) {
  wardeck::host::RunCentredOnCursorScreen([id] {
    if (CWinApp* app = AfxGetApp()) app->OnCmdMsg(id, 0, nullptr, nullptr);
  });
}
