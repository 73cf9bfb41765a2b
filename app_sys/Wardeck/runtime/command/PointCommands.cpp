// The operator commands of the point menus: the area check, the commands of the point menus (also
// run by the view's pick modes) and the protection commands. Every row that changes the plant
// asks the gate first, with the privilege "operator" and the area of what it acts on; the value
// commands and dialog openers below ask again for each point they act on, since pick modes and
// hot links call them directly.
#include <cstring>
#include <string>

#include "../../WardeckLog.h"
#include "Cadwin.h"
#include "Dravel/PropertyDlg.h"
#include "Fennick/PointStatus.h"
#include "Fennick/ScdCsi.h"
#include "Ostrum/Dialogs.h"
#include "Ostrum/Ids.h"
#include "Ostrum/Lookups.h"
#include "host/CommandGate.h"
#include "host/DialogPlacement.h"
#include "command/CommandSupport.h"
#include "compat/gbk.h"
#include "device/DeviceWnd.h"
#include "command/OperatorCommands.h"
#include "command/OperatorCommandTable.h"
#include "command/OperatorWindow.h"
#include "host/LiveData.h"
#include "graph/BaseObj.h"
#include "graph/ObjectTypes.h"

using namespace wardeck::command;
using namespace wardeck::host;

namespace {

// The menu text serves twice in a row's request: inside the path and as the subject of the refusal
// text.
const char* MenuText(UINT id) { return OperatorCommandName(id); }

// Joins the command number, a blank and the menu text, so a row numbered 7 gives "7 " and its
// text. The value commands below use a fixed text as path instead, so the two checks of one click
// differ in their path.
std::string PathOf(UINT id) { return std::to_string(id) + " " + MenuText(id); }

// The gate of one point-menu row: "operator" with the row's own refusal, then the area.
bool RowAllowed(UINT id, const char* function, const char* table, const char* code, int kind, char right) {
  // Just the verdict comes back. The request is not kept, so the command that follows builds its
  // own, with the table or value it has found by then.
  return Check(Request(PathOf(id), function, table, code, kind, right, NoRightText(MenuText(id)))).allowed();
}

}  // namespace

// A window showing a device keeps it until the operator closes it.
void COperatorCommands::ControlInDeviceWindow(const HotRecord& hot, const GateRequest& request) {
  if (CDeviceWnd::HoldsDevice() || CDeviceWnd::IsBusy()) {
    // This refusal goes to the log; no box is opened here. The request was already allowed by the
    // caller's gate check, so the reason written is the window and not a right.
    LogRefused(request, "设备窗口正显示另一设备");
    return;
  }
  ShowDeviceWindow(hot, 0, nullptr);
  // The opener's result is not used here. A busy window afterwards is the sign that it opened, and
  // without that sign no line is logged.
  if (CDeviceWnd::IsBusy()) LogOpened(request);
}

// Answers 1 when the area covers the object for this right, else 0 after the refusal has been
// logged and shown. It checks the area alone; the operator privilege is not asked here.
int COperatorCommands::CheckAOJ(const char* code, int kind, const char* right) {
  std::string message;
  if (AreaCovers(code, kind, right, message)) return 1;
  // Built once, so that the log line and the tip carry the same words.
  const std::string text = AreaRefusalText(kind, message);
  // Said in the tip and logged once, as the gate says and logs its own area refusals.
  GateRequest request;
  request.path = "区域检查";
  // A null right or code must not reach the string members, so "-" and an empty text stand in for
  // them.
  request.function = right != nullptr ? right : "-";
  request.object = code != nullptr ? code : "";
  LogRefused(request, text);
  ShowAreaRefusal(text);
  return 0;
}

// Adds to list the points of the clicked object's device that the window's cache holds. The
// callers in these commands go by the size of the list and not by the return value: an empty list
// makes them fall back to the single point code they already have.
int COperatorCommands::ListHotDevicePoints(const HotRecord& hot, CArray<tagPOINTITEM, tagPOINTITEM&>& list) {
  // An object without a linked device leaves the list untouched, which sends the callers down
  // their single-point path.
  if (hot.hotDevice == nullptr || hot.dllType <= 0) return 0;
  int found = 0;
  m_Window.ForEachLiveRecord([&](const STRUCT_LIVEVALUE& record, const SRDB_PARAINFO* unit) {
    // A record whose point is missing from the window's table has no code to list, so it is passed
    // over before unit is read.
    if (unit == nullptr || record.object != hot.hotDevice) return;
    tagPOINTITEM item{};
    const bool analog = std::strcmp(unit->TableName, "analog") == 0;
    const bool digital = std::strcmp(unit->TableName, "digital") == 0;
    // The same kind numbers that QueryPointParams hands to the property dialog: 101 for analog,
    // 102 for digital. A point of another table is still listed, with kind 0 and no description.
    item.nKind = analog ? 101 : (digital ? 102 : 0);
    // The source is a fixed-size field, so it is read with its size as the limit; the copy in item
    // is what the comparison below works on.
    gbk::CopyToField(item.szCode, sizeof item.szCode, gbk::FieldText(unit->PointCode, sizeof unit->PointCode));
    // One entry per point, whichever of its fields the window watches.
    bool listed = false;
    // Compares with what the list already holds, entries the caller put there included. A point
    // watched through three fields has three records in the cache and gives one entry. The code
    // alone decides; the table is not compared.
    for (INT_PTR k = 0; k < list.GetSize(); ++k) listed = listed || std::strcmp(list[k].szCode, item.szCode) == 0;
    if (listed) return;
    if (analog || digital) found = m_Window.DescribePoint(item.szCode, item.szDesc, digital ? 1 : 0);
    list.Add(item);
  });
  return found;
}

// Dispatches through the command table: the row holds a pointer to one of the Run methods below,
// called on this object with the clicked record. An id without a row, or a row without a method,
// does nothing.
void COperatorCommands::PointCommand(UINT id, const HotRecord& hot) {
  const ActingClick acting(this, hot);
  const OperatorCommandRow* row = FindOperatorCommand(id);
  if (row != nullptr && row->run != nullptr) (this->*row->run)(hot);
}

// The point menu's rows (OperatorCommandTable.cpp) --------------------------------------------------

void COperatorCommands::RunClearLock(const HotRecord& hot) {
  const char* analog = hot.analogCode;
  // The shape is tested before the gate, so a click on another kind of object ends without a
  // request, a refusal or a log line.
  if (hot.IsMeasuredValue() && RowAllowed(IdOf(OperatorCommand::ClearLock), "Activate", "analog", analog, kAojAnalog, 'S')) {
    // The 1 selects the analog branch, which asks the gate again and acts on this one point;
    // RunClearManualValue passes 0 for the digital branch.
    ClearManualValue(hot, analog, 1);
  }
}

void COperatorCommands::RunQueryMeasuredParams(const HotRecord& hot) {
  // Type 2 becomes kind 103 in the property dialog, unless the object has device points to list,
  // which take precedence.
  if (hot.shape == SHAPE_YAOCE && hot.devType == 0) QueryPointParams(hot, hot.analogCode, 2);
}

void COperatorCommands::RunBypass(const HotRecord& hot) {
  const char* point = hot.PointCode();
  if (hot.IsSwitchingDevice() && RowAllowed(IdOf(OperatorCommand::Bypass), "旁路对话框", "", point, kAojDigital, 'S')) {
    OpenBypass(point);
    // Runs after the dialog opener, whatever came of it: the opener returns nothing, so the view's
    // next click takes the bypass pick even if no dialog was shown.
    m_Window.SelectNextOperation(IdOf(OperatorCommand::PickBypass));
  }
}

void COperatorCommands::RunClearManualValue(const HotRecord& hot) {
  const char* point = hot.PointCode();
  // The table is left empty because it is not known yet; ClearManualValue learns it for each point
  // when it reads the value.
  if (RowAllowed(IdOf(OperatorCommand::ClearManualValue), "Activate", "", point, kAojDigital, 'S')) {
    ClearManualValue(hot, point, 0);
  }
}

void COperatorCommands::RunTrendCurve(const HotRecord& hot) {
  if (hot.IsMeasuredValue()) OpenTrendCurve(hot.analogCode);
}

void COperatorCommands::RunQueryAnalogParams(const HotRecord& hot) {
  if (hot.IsMeasuredValue()) QueryPointParams(hot, hot.analogCode, 1);
}

void COperatorCommands::RunDayCurve(const HotRecord& hot) {
  if (hot.IsMeasuredValue()) OpenDayCurve(hot.analogCode);
}

void COperatorCommands::RunQueryPointParams(const HotRecord& hot) { QueryPointParams(hot, hot.PointCode(), 0); }

// A status object is resolved through its point to the device the model gives it; another object
// with a device type uses the device code it carries. With neither, nothing is shown.
void COperatorCommands::RunQueryDeviceParams(const HotRecord& hot) {
  if (hot.IsStatusObject()) {
    QueryStatusDeviceParams(hot.PointCode());
  } else if (hot.devType != 0) {
    QueryDeviceParams(hot.DeviceCode());
  }
}

void COperatorCommands::RunTag(const HotRecord& hot) {
  const UINT id = IdOf(OperatorCommand::Tag);
  const char* point = hot.PointCode();
  const char* device = hot.DeviceCode();
  if (hot.devType == 0) return;
  // The area is that of the point when the object has one, otherwise that of the device.
  // OpenTagDialog makes the same choice for its own check, so the two must be changed together.
  if (point[0] ? RowAllowed(id, "挂牌对话框", "", point, kAojDigital, 'S')
               : RowAllowed(id, "挂牌对话框", "", device, kAojDevice, 'S')) {
    OpenTagDialog(hot, device);
  }
}

void COperatorCommands::RunSetPosition(const HotRecord& hot) {
  if (RowAllowed(IdOf(OperatorCommand::SetPosition), "ManualEntry", "", hot.PointCode(), kAojDigital, 'S')) {
    ManualSetDigital(hot);
  }
}

void COperatorCommands::RunLockMeasuredValue(const HotRecord& hot) {
  const char* analog = hot.analogCode;
  if (hot.IsMeasuredValue() &&
      RowAllowed(IdOf(OperatorCommand::LockMeasuredValue), "锁定对话框", "analog", analog, kAojAnalog, 'S')) {
    // A flag of 0 would make LockMeasuredValue return at once, so 1 is needed for the dialog to
    // open.
    LockMeasuredValue(analog, 1);
  }
}

void COperatorCommands::RunSetpoint(const HotRecord& hot) {
  const char* analog = hot.analogCode;
  if (!hot.IsMeasuredValue()) return;
  const UINT id = IdOf(OperatorCommand::Setpoint);
  // Asks right 'C' on the analog output, as remote control does on its outputs, while locking the
  // same analog point asks 'S' on kAojAnalog.
  const GateRequest request = Request(PathOf(id), "升降对话框", "analog", analog, kAojAnalogOutput, 'C', NoRightText(MenuText(id)));
  // AnalogOutputAllowed also takes the owner window and the point, beyond what the plain gate
  // check of the other rows needs.
  if (AnalogOutputAllowed(m_Window.CommandOwner(), request, analog)) DoSetpoint(analog);
}

void COperatorCommands::RunClearDigitalFlashing(const HotRecord& hot) {
  const char* point = hot.PointCode();
  if (RowAllowed(IdOf(OperatorCommand::ClearDigitalFlashing), "ClearFlashing", "", point, kAojDigital, 'S')) {
    ClearDigitalFlashing(point);
  }
}

void COperatorCommands::RunClearAnalogFlashing(const HotRecord& hot) {
  const char* analog = hot.analogCode;
  if (RowAllowed(IdOf(OperatorCommand::ClearAnalogFlashing), "ClearFlashing", "analog", analog, kAojAnalog, 'S')) {
    ClearAnalogFlashing(analog);
  }
}

void COperatorCommands::RunClearChangeCount(const HotRecord& hot) {
  const char* point = hot.PointCode();
  // The one row here that asks right 'M'. ClearChangeCount asks it again, then with the table it
  // has read.
  if (RowAllowed(IdOf(OperatorCommand::ClearChangeCount), "变位次数对话框", "", point, kAojDigital, 'M')) {
    ClearChangeCount(point);
  }
}

namespace {

// A point controlled as a digital output is looked up in TB4011_DO before its area is: the area
// check reads the same row, and a point without one would be refused as if a right were missing.
// The missing row is said as such, and the command stays refused.
bool OutputRowAllowed(CWnd* owner, const GateRequest& request, const char* point) {
  // Read to learn whether the row exists; its contents are dropped, and the caller's command has
  // to read them for itself.
  OutputParams params;
  if (!ReadDigitalOutput(point, params)) {
    Refuse(owner, request, "对象在DO参数表中不存在!");
    return false;
  }
  return Check(request).allowed();
}

}  // namespace

// Takes one of two paths. Under unified control the device window does the work for an object with
// a device code, by point for conType 1 and by device for conType 2, and an object without one is
// controlled directly for conType 1. Otherwise the object either opens its attached display or is
// controlled directly as a digital output.
void COperatorCommands::RemoteControlCommand(const HotRecord& hot) {
  const UINT id = IdOf(OperatorCommand::RemoteControl);
  const char* point = hot.PointCode();
  const char* device = hot.DeviceCode();
  const std::string refusal = NoRightText("遥控");
  if (UnifiedControl()) {
    if (device[0]) {
      // The connection type decides whose area is asked: 1 the digital output point, which must
      // have its parameter row, and 2 the device as a whole. Another value does nothing.
      if (hot.conType == 1) {
        const GateRequest request = Request(PathOf(id), "设备窗口", "", point, kAojDigitalOutput, 'C', refusal);
        if (OutputRowAllowed(m_Window.CommandOwner(), request, point)) ControlInDeviceWindow(hot, request);
      } else if (hot.conType == 2) {
        const GateRequest request = Request(PathOf(id), "设备窗口", "", device, kAojDevice, 'C', refusal);
        if (Check(request).allowed()) ControlInDeviceWindow(hot, request);
      }
    } else if (hot.conType == 1 &&
               OutputRowAllowed(m_Window.CommandOwner(), Request(PathOf(id), "DO", "", point, kAojDigitalOutput, 'C', refusal), point)) {
      DoDigitalOutput(hot);
    }
    // Ends the unified case whatever happened above, so the attached display further down is never
    // opened in it.
    return;
  }
  // An attached code other than "默认" is taken as the name of a display to open, and the area asked
  // is that of the device. With "默认" the point itself is controlled, so its output row is
  // required.
  if (std::strcmp(hot.device.szAttchCode, "默认") != 0) {
    if (!Check(Request(PathOf(id), "关联画面", "", device, kAojDevice, 'C', refusal)).allowed()) return;
    // Asked before anything is logged, since without a view the display would not open and the log
    // would claim it had.
    if (!m_Window.HasView()) return;
    // The address passed on is never null, so an object without a screen point asks for 0,0 and
    // does not leave the place to the view.
    POINT at = hot.onScreen ? static_cast<POINT>(hot.screenPoint) : POINT{0, 0};
    // A second request for the log, with the same path and device and, as its value, the name of
    // the display opened.
    GateRequest opened = Request(PathOf(id), "关联画面", "", device, kAojDevice, 'C');
    opened.value = hot.device.szAttchCode;
    LogOpened(opened);
    m_Window.OpenDisplay(hot.device.szAttchCode, &at, nullptr);
  } else if (OutputRowAllowed(m_Window.CommandOwner(), Request(PathOf(id), "DO", "", point, kAojDigitalOutput, 'C', refusal), point)) {
    DoDigitalOutput(hot);
  }
}

// Queries ------------------------------------------------------------------------------------------

void COperatorCommands::QueryPointParams(const HotRecord& hot, const char* code, int type) {
  // The dialog belongs to the host and is not created here; when it is absent or has no window
  // yet, the query quietly ends.
  CQMPropertyDlg* property = Host().PropertyDialog();
  if (property == nullptr || property->GetSafeHwnd() == nullptr) return;
  CArray<tagPOINTITEM, tagPOINTITEM&> list;
  ListHotDevicePoints(hot, list);
  // Device points win over code and type: an object whose device has points in the cache shows all
  // those points, and the code passed in is not used.
  if (list.GetSize() > 0) {
    property->AnotherQuery(list);
  } else {
    // Type 1 gives 101, 2 gives 103, 3 gives 104 and everything else 102. So RunQueryPointParams,
    // passing 0, asks for a digital point.
    const int kind = type == 1 ? 101 : type == 2 ? 103 : type == 3 ? 104 : 102;
    property->AnotherQuery(kind, code);
  }
  property->ShowWindow(SW_SHOWNORMAL);
}

void COperatorCommands::QueryDeviceParams(const char* deviceCode) {
  CQMPropertyDlg* property = Host().PropertyDialog();
  if (property == nullptr || property->GetSafeHwnd() == nullptr) return;
  // The kind comes from the device code itself, looked up at each query, so callers need to pass
  // nothing but the code.
  property->AnotherQuery(GetDevType(deviceCode), deviceCode);
  property->ShowWindow(SW_SHOWNORMAL);
}

namespace {

// The device of a point in a model table; false (with the box) when the point has none.
bool DeviceOfPoint(CWnd* owner, const char* sql, const char* code, std::string& device) {
  // The statement must have one placeholder, which takes the code. A missing row brings the box; a
  // row with an empty device column returns false without it. In both cases the caller opens
  // nothing.
  if (!SelectOne(sql, code, device)) {
    Box(owner, "对象不存在相关联的设备代码!");
    return false;
  }
  return !device.empty();
}

}  // namespace

// Finds the device in the digital point table, then continues as a device query in the property
// dialog.
void COperatorCommands::QueryStatusDeviceParams(const char* code) {
  std::string device;
  if (DeviceOfPoint(m_Window.CommandOwner(), "select F1004_DEVCODE from KVMODEL.TB4009_DIGPOINT where F4009_POINTCODE = ?", code,
                    device)) {
    QueryDeviceParams(device.c_str());
  }
}

// Energy points have their device in TB4014_ACCPOINT, not in the digital point table, hence a
// statement of its own.
void COperatorCommands::ShowDeviceOfEnergyPoint(const HotRecord& hot, const char* code) {
  std::string device;
  if (DeviceOfPoint(m_Window.CommandOwner(), "select F1004_DEVCODE from KVMODEL.TB4014_ACCPOINT where F4014_POINTCODE = ?", code,
                    device)) {
    ShowDeviceData(hot, device.c_str());
  }
}

// The same lookup as QueryStatusDeviceParams, but it ends in the device's data, not in the
// property dialog.
void COperatorCommands::ShowDeviceOfDigitalPoint(const HotRecord& hot, const char* code) {
  std::string device;
  if (DeviceOfPoint(m_Window.CommandOwner(), "select F1004_DEVCODE from KVMODEL.TB4009_DIGPOINT where F4009_POINTCODE = ?", code,
                    device)) {
    ShowDeviceData(hot, device.c_str());
  }
}

void COperatorCommands::OnQueryDevicePoints(const HotRecord& hot) {
  // Tested first, so a status object without a device code gets the box too. The lookup by point
  // at the end is reached only by a status object that has a device code but device type 0.
  if (!hot.DeviceCode()[0]) {
    Box(m_Window.CommandOwner(), "没有选点");
  } else if (hot.devType != 0) {
    ShowDeviceWindow(hot, 1, hot.DeviceCode());
  } else if (hot.IsStatusObject()) {
    ShowDeviceOfDigitalPoint(hot, hot.PointCode());
  }
}

void COperatorCommands::OnQueryHistory(const HotRecord& hot) {
  // Under unified control the device window shows the history for whatever was clicked. Otherwise
  // a measured value goes by its point, and a status object or a device by its device code.
  if (UnifiedControl()) {
    ShowDeviceWindow(hot, 1, nullptr);
  } else if (hot.IsMeasuredValue()) {
    OpenPointHistory(hot.analogCode);
  } else if (hot.IsStatusObject() || hot.devType != 0) {
    OpenDeviceHistory(hot.DeviceCode());
  }
}

void COperatorCommands::OpenPointHistory(const char* code) {
  // Uses the same slot as OpenDeviceHistory, so both must ask for the same dialog class and
  // resource.
  auto* dialog = SlotDialog<CHisDataDlg>(ControlSlot::History, IDD_OSTRUM_HISTORY, [] { return new CHisDataDlg(); });
  if (dialog == nullptr) return;
  dialog->SetPara(code, nullptr);
  // m_bReady is read after SetPara and decides whether the dialog is shown, so the order of the
  // two must stay.
  if (dialog->m_bReady) ShowControlDialog(dialog);
}

void COperatorCommands::OpenDeviceHistory(const char* deviceCode) {
  auto* dialog = SlotDialog<CHisDataDlg>(ControlSlot::History, IDD_OSTRUM_HISTORY, [] { return new CHisDataDlg(); });
  if (dialog == nullptr) return;
  // The two arguments exclude each other: the point code comes first and the device code second,
  // with null for the one not meant.
  dialog->SetPara(nullptr, deviceCode);
  if (dialog->m_bReady) ShowControlDialog(dialog);
}

// Value commands -----------------------------------------------------------------------------------

void COperatorCommands::ClearManualValue(const HotRecord& hot, const char* code, int analog) {
  // Without the interface nothing could be sent, so the command ends before the gate is asked and
  // before anything is logged.
  CScdCsi* csi = Interface();
  if (csi == nullptr || code == nullptr) return;
  if (analog) {
    float value = 0;
    DWORD status = 0;
    // A point that cannot be read or holds no manual value has nothing to clear; the command ends
    // without a box or a log line.
    if (!GetYCValue(code, value, status, nullptr, nullptr) || !PT_IS_MAN_VAL(status)) return;
    Send(Request("解除锁定", "Activate", "analog", code, kAojAnalog, 'S', NoRightText("解除锁定")),
         [code](CScdCsi& c, const char* user) { return c.Activate(user, "analog", code); });
    return;
  }
  // Every point acted on is checked, not only the record's: the whole command or nothing.
  CArray<tagPOINTITEM, tagPOINTITEM&> list;
  ListHotDevicePoints(hot, list);
  if (list.GetSize() == 0) {
    tagPOINTITEM single{};
    gbk::CopyToField(single.szCode, sizeof single.szCode, code);
    list.Add(single);
  }
  // Filled by hand because it carries one target for each point. If a device lists three points
  // and two hold manual values, the request has two targets, and a refusal of either stops both.
  GateRequest request;
  request.path = "置数清除";
  request.function = "Activate";
  request.operatorAction = true;
  request.rightsRefusal = NoRightText("置数清除");
  std::vector<std::pair<std::string, std::string>> acted;  // code, table
  for (INT_PTR i = 0; i < list.GetSize(); ++i) {
    int value = 0;
    DWORD status = 0;
    char table[24] = {};
    // Skipped points do not become targets, so their area cannot refuse the command. The read also
    // fills table, which Activate needs for this point.
    if (!GetYXValue(list[i].szCode, value, status, table, nullptr, nullptr) || !PT_IS_MAN_VAL(status)) continue;
    acted.emplace_back(list[i].szCode, table);
    GateTarget target;
    target.code = list[i].szCode;
    target.kind = kAojDigital;
    request.targets.push_back(target);
  }
  // The gate is asked after the whole list is gathered and before the first send, which is what
  // keeps a command from being carried out halfway.
  if (acted.empty() || !Check(request).allowed()) return;
  const std::string user = CurrentUser();
  for (const auto& one : acted) {
    csi->Activate(user.c_str(), one.second.c_str(), one.first.c_str());
    // Each point gets a log line of its own with its table, unlike the display-wide flash clear,
    // which logs all its items in one.
    GateRequest sent = Request("置数清除", "Activate", one.second, one.first.c_str(), kAojDigital, 'S');
    LogSent(sent);
  }
}

// A flash stop that finds nothing to stop says so (and logs it): a point the real-time database
// lacks, or one whose change is already acknowledged (a symbol that blinks for its state, or one
// the operator sees change, carries no unacknowledged change to stop).
void COperatorCommands::ClearDigitalFlashing(const char* code) {
  // Built before the point is read, so that both refusals below can log it; its table stays empty
  // until the read supplies it.
  GateRequest request = Request("遥信停闪", "ClearFlashing", "", code, kAojDigital, 'S', NoRightText("遥信停闪"));
  int value = 0;
  DWORD status = 0;
  char table[24] = {};
  if (!GetYXValue(code, value, status, table, nullptr, nullptr)) {
    Refuse(m_Window.CommandOwner(), request, "对象在实时库中不存在!");
    return;
  }
  request.table = table;
  if (!PT_IS_FLASHING(status)) {
    Refuse(m_Window.CommandOwner(), request, (std::string("遥信 ") + code + " 没有未确认的变位，不需停闪！").c_str());
    return;
  }
  const std::string tableName = table;
  // Send receives the request together with the action, so this method makes no gate check of its
  // own before handing both over.
  Send(request, [&](CScdCsi& c, const char* user) { return c.ClearFlashing(user, tableName.c_str(), code); });
}

void COperatorCommands::ClearAnalogFlashing(const char* code) {
  // Can be constant, since the table of an analog point is known from the start and need not be
  // read.
  const GateRequest request =
      Request("遥测停闪", "ClearFlashing", "analog", code, kAojAnalog, 'S', NoRightText("遥测停闪"));
  float value = 0;
  DWORD status = 0;
  if (!GetYCValue(code, value, status, nullptr, nullptr)) {
    Refuse(m_Window.CommandOwner(), request, "对象在实时库中不存在!");
    return;
  }
  if (!PT_IS_FLASHING(status)) {
    Refuse(m_Window.CommandOwner(), request, (std::string("遥测 ") + code + " 没有未确认的告警，不需停闪！").c_str());
    return;
  }
  Send(request, [&](CScdCsi& c, const char* user) { return c.ClearFlashing(user, "analog", code); });
}

// Gathers the window's flashing points into one array and sends them with a single call. The
// privilege is asked without a target, then the area item by item, so a refused item drops out and
// does not stop the rest.
void COperatorCommands::ClearDisplayFlashing() {
  CScdCsi* csi = Interface();
  if (csi == nullptr) return;
  // The privilege once for the whole display; then each item's area, as a single command would.
  GateRequest user;
  user.path = "画面停闪";
  user.function = "ClearFlashing";
  user.operatorAction = true;
  user.rightsRefusal = "对不起，你没有热点遥控的权利";
  if (!Check(user).allowed()) return;
  std::vector<SCADA_FLASH_ITEM> items;
  m_Window.ForEachFlashingPoint([&](const FlashingPoint& point) {
    SCADA_FLASH_ITEM item{};
    gbk::CopyToField(item.table, sizeof item.table, point.digital ? "digital" : "analog");
    gbk::CopyToField(item.pointCode, sizeof item.pointCode, point.code.c_str());
    const int kind = point.digital ? kAojDigital : kAojAnalog;
    bool listed = false;
    // A point with two flashing records is sent once. The test comes before the area check, so a
    // point already accepted is not checked again. The comparison is by code alone.
    for (const SCADA_FLASH_ITEM& other : items) listed = listed || std::strcmp(other.pointCode, item.pointCode) == 0;
    if (listed) return;
    // An item outside the area is left out (its tip and log line shown); the rest go.
    if (!Check(Request("画面停闪", "ClearFlashing", item.table, item.pointCode, kind, 'S')).allowed()) return;
    items.push_back(item);
  });
  // No flashing point, or none inside the operator's area: nothing is sent and no line of a sent
  // command is logged.
  if (items.empty()) return;
  const std::string name = CurrentUser();
  csi->ClearFlashing(name.c_str(), static_cast<int>(items.size()), items.data());
  // One command, one line naming every item.
  GateRequest sent;
  sent.path = "画面停闪";
  sent.function = "ClearFlashing";
  for (const SCADA_FLASH_ITEM& item : items) {
    // The comma goes before every table but the first, so a digital and an analog item give
    // "digital,analog". The targets follow in the same order, which lets the log pair each code
    // with its table.
    sent.table += (sent.table.empty() ? "" : ",") + std::string(item.table);
    GateTarget target;
    target.code = item.pointCode;
    sent.targets.push_back(target);
  }
  LogSent(sent);
}

void COperatorCommands::ClearChangeCount(const char* code) {
  int value = 0;
  DWORD status = 0;
  char table[24] = {};
  // The pointer is only tested; the command itself opens a dialog and sends nothing from here.
  if (Interface() == nullptr) return;
  // The read is needed for the table, which the request and the dialog both take.
  if (!GetYXValue(code, value, status, table, nullptr, nullptr)) {
    Refuse(m_Window.CommandOwner(), Request("变位次数清除", "变位次数对话框", "", code, kAojDigital, 'M'), "对象在实时库中不存在!");
    return;
  }
  GateRequest request = Request("变位次数清除", "变位次数对话框", table, code, kAojDigital, 'M', NoRightText("变位次数清除"));
  if (!Check(request).allowed()) return;
  auto* dialog = SlotDialog<ManageKGBHDlg>(ControlSlot::ChangeCount, IDD_OSTRUM_CHANGE_COUNT, [] { return new ManageKGBHDlg(); });
  if (dialog == nullptr) return;
  const std::string user = CurrentUser();
  // The dialog gets the user's name as it is now, after the gate has allowed the request.
  dialog->setpara(user.c_str(), code, table);
  ShowControlDialog(dialog);
  LogOpened(request);
}

void COperatorCommands::ManualSetDigital(const HotRecord& hot) {
  CScdCsi* csi = Interface();
  if (csi == nullptr) return;
  STRUCT_DEVBASEINFO record = hot.device;
  // The code is a fixed-size field used as a C string below, so its last byte is forced to zero.
  // This is done on a copy because the clicked record is constant.
  record.szYxCode[sizeof record.szYxCode - 1] = '\0';
  CArray<tagPOINTITEM, tagPOINTITEM&> list;
  ListHotDevicePoints(hot, list);
  // With device points the entry dialog takes over and the operator sets the values there. The
  // direct toggle below is for an object without any.
  if (list.GetSize() > 0) {
    RunManualEntryDialog(list);
    return;
  }
  // Points into the local copy, which must therefore live until the command has been sent.
  const char* code = record.szYxCode;
  int value = 0;
  DWORD status = 0;
  char table[24] = {};
  // A point that cannot be read gets no value guessed for it.
  if (!GetYXValue(code, value, status, table, nullptr, nullptr)) {
    Refuse(m_Window.CommandOwner(), Request("设置变位", "ManualEntry", "", code, kAojDigital, 'S'), "对象在实时库中不存在!");
    return;
  }
  // The new position is the opposite of the one read: 0 becomes 1, and any other value, 1 or 2
  // alike, becomes 0.
  const BYTE state = value == 0 ? 1 : 0;
  GateRequest request = Request("设置变位", "ManualEntry", table, code, kAojDigital, 'S', NoRightText("设置变位"));
  request.value = std::to_string(state);
  const std::string tableName = table;
  // The action refers to locals of this method and passes the address of state, so it has to run
  // before the method returns and must not be stored for later.
  Send(request, [&](CScdCsi& c, const char* user) {
    return c.ManualEntry(user, tableName.c_str(), code, 0, &state, 0);
  });
}

// Dialog openers -----------------------------------------------------------------------------------

void COperatorCommands::LockMeasuredValue(const char* code, int flag) {
  if (flag == 0) return;
  GateRequest request = Request("锁定遥测", "锁定对话框", "analog", code, kAojAnalog, 'S', NoRightText("锁定遥测"));
  // Comes before the dialog is fetched, so a refused operator neither creates nor changes one. The
  // other openers below keep the same order.
  if (!Check(request).allowed()) return;
  auto* dialog = SlotDialog<CMMIYCZRDlg>(ControlSlot::LockAnalog, IDD_OSTRUM_LOCK_ANALOG, [] { return new CMMIYCZRDlg(); });
  if (dialog == nullptr) return;
  dialog->SetPara(code, nullptr);
  if (dialog->m_bReady) ShowControlDialog(dialog);
  LogOpened(request);
}

void COperatorCommands::OpenBypass(const char* code) {
  // RunBypass has asked for the same point and right under the row's path; this check covers the
  // callers that come here directly.
  GateRequest request = Request("旁路替代", "旁路对话框", "", code, kAojDigital, 'S', NoRightText("旁路替代"));
  if (!Check(request).allowed()) return;
  auto* dialog = SlotDialog<CMMIPLDlg>(ControlSlot::Bypass, IDD_OSTRUM_BYPASS, [] { return new CMMIPLDlg(); });
  if (dialog == nullptr) return;
  dialog->SetPara(code, nullptr);
  if (dialog->m_bReady) ShowControlDialog(dialog);
  LogOpened(request);
}

void COperatorCommands::OpenTagDialog(const HotRecord& hot, const char* deviceCode) {
  const char* point = hot.PointCode();
  GateRequest request = point[0] ? Request("挂牌操作", "挂牌对话框", "", point, kAojDigital, 'S', NoRightText("挂牌操作"))
                                 : Request("挂牌操作", "挂牌对话框", "", deviceCode, kAojDevice, 'S', NoRightText("挂牌操作"));
  if (!Check(request).allowed()) return;
  if (UnifiedControl()) {
    // The request goes along because ControlInDeviceWindow writes the log line, whether opened or
    // refused. Returning here avoids a second line and the separate tag dialog.
    ControlInDeviceWindow(hot, request);
    return;
  }
  CTagDb* tags = Host().TagDb();
  auto* dialog = SlotDialog<CMMITagDlg>(ControlSlot::Tag, IDD_OSTRUM_TAG, [tags] {
    // The tag database is handed over where the dialog is made; the flags, the device and the
    // window below are set again at each opening.
    auto* made = new CMMITagDlg();
    made->SetTagPara(tags);
    return made;
  });
  if (dialog == nullptr) return;
  // Both flags are cleared each time, so a value left by an earlier use does not carry over to
  // this device.
  dialog->SetPowerFlag(0);
  dialog->SetGroundFlag(0);
  dialog->SetPara(deviceCode);
  // The dialog outlives display windows: it is told of the main frame, which stays.
  dialog->SetWnd(Host().HostWindow());
  if (dialog->m_bReady) ShowControlDialog(dialog);
  LogOpened(request);
}

// The record comes by value, so forcing the terminator below leaves the caller's record as it was.
// A busy value other than 0 ends the call without a request.
void COperatorCommands::OpenDigitalSubstitution(STRUCT_DEVBASEINFO record, int busy) {
  if (busy != 0) return;
  record.szYxCode[sizeof record.szYxCode - 1] = '\0';
  GateRequest request = Request("人工置数", "置数对话框", "", record.szYxCode, kAojDigital, 'S', NoRightText("人工置数"));
  if (!Check(request).allowed()) return;
  auto* dialog = SlotDialog<CMMIYXZRDlg>(ControlSlot::DigitalSubstitution, IDD_OSTRUM_SUBST, [] { return new CMMIYXZRDlg(); });
  if (dialog == nullptr) return;
  SetSysCtrlPara(nullptr, nullptr);
  dialog->SetPara(record.szYxCode, nullptr);
  if (dialog->m_bReady) ShowControlDialog(dialog);
  LogOpened(request);
}

void COperatorCommands::AddSequenceControl(STRUCT_DEVBASEINFO record, BYTE flag) {
  record.szYxCode[sizeof record.szYxCode - 1] = '\0';
  GateRequest request = Request("序列遥控", "序控对话框", "", record.szYxCode, kAojDigital, 'S', NoRightText("序列遥控"));
  // The flag is a byte and is written as a decimal number, so 1 is logged as "1" and not as a
  // character.
  request.value = std::to_string(flag);
  if (!Check(request).allowed()) return;
  auto* dialog = SlotDialog<CSeqYkDlg>(ControlSlot::SequenceControl, IDD_OSTRUM_SEQUENCE, [] { return new CSeqYkDlg(); });
  if (dialog == nullptr) return;
  // A dialog already on screen is left where it is, so the operator can click one object after
  // another and have each added to it.
  if (!dialog->IsWindowVisible()) ShowControlDialog(dialog);
  YKOBJNAME entry{};
  // The entry starts zeroed and the code is copied in with the sizes of both fields as limits.
  gbk::CopyToField(entry.code, sizeof entry.code, gbk::FieldText(record.szYxCode, sizeof record.szYxCode));
  entry.flag = flag;
  dialog->AddObjs(&entry, 1);
  LogOpened(request);
}

void COperatorCommands::OpenAlarmInhibit(const char* code, BYTE flag) {
  // The flag says which sort of point the code names: not 0 asks the area of a digital point, 0
  // that of an analog one. The dialog gets the same flag.
  GateRequest request = Request("抑制告警", "告警对话框", "", code, flag ? kAojDigital : kAojAnalog, 'S',
                                NoRightText("抑制告警"));
  if (!Check(request).allowed()) return;
  auto* dialog = SlotDialog<CAlarmCtrl>(ControlSlot::AlarmInhibit, IDD_OSTRUM_ALARM, [] { return new CAlarmCtrl(); });
  if (dialog == nullptr) return;
  dialog->SetPara(code, flag);
  if (dialog->m_bReady) ShowControlDialog(dialog);
  LogOpened(request);
}

// Protection commands ----------------------------------------------------------------------------

void COperatorCommands::OnProtectionCommand(UINT id, const HotRecord& hot) {
  const ActingClick acting(this, hot);
  // The query is handled apart and returns before any gate request is made: it shows properties
  // and sends nothing.
  if (id == IdOf(OperatorCommand::QueryProtection)) {
    CQMPropertyDlg* property = Host().PropertyDialog();
    if (hot.IsStatusObject() && property != nullptr && property->GetSafeHwnd() != nullptr) {
      property->AnotherQuery(CQMPropertyDlg::kProtection, hot.PointCode());
      // The relay's device, shown beside the relay clicked, over what an earlier click opened.
      MoveBesideClick(property, hot);
      property->ShowWindow(SW_SHOWNORMAL);
      property->BringWindowToTop();
    }
    return;
  }
  // Relies on the protection ids being consecutive, from reading to resetting. An id added inside
  // this range would pass and fall to the reset dialog in the switch below.
  if (id < IdOf(OperatorCommand::ReadProtection) || id > IdOf(OperatorCommand::ResetProtection)) return;
  // Being a status object is not enough: its table must be "digital" as well, since the check
  // below asks the area of a digital point.
  const bool withPoint = hot.IsStatusObject() && hot.statusTable == "digital";
  const char* point = withPoint ? hot.PointCode() : nullptr;
  // Without a point the dialog lists the protection devices and checks the one picked when it sends.
  GateRequest request;
  request.path = PathOf(id);
  request.function = "保护对话框";
  request.operatorAction = true;
  request.rightsRefusal = NoRightText(MenuText(id));
  // Replaces the whole request, so anything set on it for the log has to come after this line, as
  // the object does.
  if (point != nullptr) request = Request(PathOf(id), "保护对话框", "", point, kAojDigital, 'S', NoRightText(MenuText(id)));
  // The log names the relay clicked (its device, else its code) even where no area is checked here.
  if (point == nullptr) request.object = hot.DeviceCode()[0] != '\0' ? hot.DeviceCode() : hot.PointCode();
  if (!Check(request).allowed()) return;
  CProtectionDlg* dialog = nullptr;
  const ControlSlot slot = ProtectionSlot(id);
  switch (id) {
    case IdOf(OperatorCommand::ReadProtection):
      dialog = SlotDialog<CDlgGetPreValue>(slot, IDD_OSTRUM_PROT_GET, [] { return new CDlgGetPreValue(); });
      break;
    case IdOf(OperatorCommand::SetProtection):
      dialog = SlotDialog<CDlgSetPreValue>(slot, IDD_OSTRUM_PROT_SET, [] { return new CDlgSetPreValue(); });
      break;
    default:
      dialog = SlotDialog<CDlgProtReset>(slot, IDD_OSTRUM_PROT_RESET, [] { return new CDlgProtReset(); });
      break;
  }
  if (dialog == nullptr) return;
  // The dialog builds itself for the point, or for a list of devices when point is null. A result
  // of 0 means it is neither shown nor logged as opened.
  if (dialog->CreateDlgAccordingDev(point) != 0) {
    ShowControlDialog(dialog);
    LogOpened(request);
  }
}
