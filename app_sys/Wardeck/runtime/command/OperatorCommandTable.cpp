// The operator command table: every command's number, name, menu rule and action in one place.
#include "command/OperatorCommandTable.h"

#include "command/OperatorCommands.h"
#include "Jonquel/Rbac.h"

namespace wardeck {
namespace command {

namespace {

// What each pick mode acts on.
bool SwitchingOrStatus(const HotRecord& hit) { return hit.IsSwitchingDevice() || hit.IsStatusObject(); }
// Used by the set-point, day curve and trend curve modes; a switching device or status object is
// refused there.
bool MeasuredValue(const HotRecord& hit) { return hit.IsMeasuredValue(); }
// Serves the lock-or-substitute and clear-manual-value modes, which take analog and digital
// objects alike. Energy values are left out; the wider test below admits them.
bool MeasuredSwitchingOrStatus(const HotRecord& hit) { return hit.IsMeasuredValue() || SwitchingOrStatus(hit); }
// A devType of 0 counts as no device, so tagging needs a hit with a nonzero type.
bool Device(const HotRecord& hit) { return hit.devType != 0; }
// Narrower than SwitchingOrStatus: bypass does not act on a plain status object.
bool Switching(const HotRecord& hit) { return hit.IsSwitchingDevice(); }
// Parameter queries and alarm inhibition also reach energy values, unlike the manual-value modes.
bool MeasuredOrEnergySwitchingOrStatus(const HotRecord& hit) {
  return hit.IsMeasuredOrEnergyValue() || SwitchingOrStatus(hit);
}
// A status object passes even when its devType is 0, so the device parameter query can start from
// either kind of hit.
bool DeviceOrStatus(const HotRecord& hit) { return hit.devType != 0 || hit.IsStatusObject(); }
// The widest of these tests, used by the real-data mode alone.
bool DeviceStatusOrValue(const HotRecord& hit) { return DeviceOrStatus(hit) || hit.IsValueShape(); }

using C = COperatorCommands;
using O = OperatorCommand;
// Rows with this rule ignore both the privilege and the clicked record.
constexpr MenuRule kAlways = MenuRule::Always;
constexpr MenuRule kOperator = MenuRule::Operator;

// The view's station and protection commands run in the view and the protection dialogs, and the
// device menu's queries in the display window; their rows here name them.
const OperatorCommandRow kRows[] = {
    {O::ClearStationFlashing, "停闪某站遥信", kOperator, nullptr, nullptr, nullptr},
    {O::PickClearFlashing, "调度操作", kOperator, nullptr, SwitchingOrStatus, &C::PickClearFlashing},
    {O::PickRemoteControl, "调度操作", kOperator, nullptr, SwitchingOrStatus, &C::PickRemoteControl},
    {O::PickSetpoint, "调度操作", kOperator, nullptr, MeasuredValue, &C::PickSetpoint},
    {O::PickSetPosition, "调度操作", kOperator, nullptr, SwitchingOrStatus, &C::PickSetPosition},
    {O::PickLockOrSubstitute, "调度操作", kOperator, nullptr, MeasuredSwitchingOrStatus, &C::PickLockOrSubstitute},
    {O::PickClearManualValue, "调度操作", kOperator, nullptr, MeasuredSwitchingOrStatus, &C::PickClearManualValue},
    {O::PickTag, "调度操作", kOperator, nullptr, Device, &C::PickTag},
    {O::PickBypass, "调度操作", kOperator, nullptr, Switching, &C::PickBypass},
    {O::PickSequenceControl, "调度操作", kOperator, nullptr, SwitchingOrStatus, &C::PickSequenceControl},
    {O::PickQueryParams, "调度操作", kAlways, nullptr, MeasuredOrEnergySwitchingOrStatus, &C::PickQueryParams},
    {O::PickQueryDeviceParams, "调度操作", kAlways, nullptr, DeviceOrStatus, &C::PickQueryDeviceParams},
    {O::PickDayCurve, "调度操作", kAlways, nullptr, MeasuredValue, &C::PickDayCurve},
    {O::PickTrendCurve, "调度操作", kAlways, nullptr, MeasuredValue, &C::PickTrendCurve},
    {O::PickInhibitAlarm, "抑制告警", kOperator, nullptr, MeasuredOrEnergySwitchingOrStatus, &C::PickInhibitAlarm},
    {O::PickRealData, "实时数据", kAlways, nullptr, DeviceStatusOrValue, &C::PickRealData},
    {O::ClearLock, "解除锁定", kOperator, &C::RunClearLock, nullptr, nullptr},
    {O::QueryMeasuredParams, "", kAlways, &C::RunQueryMeasuredParams, nullptr, nullptr},
    {O::Bypass, "旁路替代", kOperator, &C::RunBypass, nullptr, nullptr},
    {O::ClearManualValue, "置数清除", kOperator, &C::RunClearManualValue, nullptr, nullptr},
    {O::TrendCurve, "", kAlways, &C::RunTrendCurve, nullptr, nullptr},
    {O::QueryAnalogParams, "", kAlways, &C::RunQueryAnalogParams, nullptr, nullptr},
    {O::DayCurve, "", kAlways, &C::RunDayCurve, nullptr, nullptr},
    {O::QueryPointParams, "", kAlways, &C::RunQueryPointParams, nullptr, nullptr},
    {O::QueryDeviceParams, "", kAlways, &C::RunQueryDeviceParams, nullptr, nullptr},
    {O::Tag, "挂牌操作", kOperator, &C::RunTag, nullptr, nullptr},
    {O::SetPosition, "设置变位", kOperator, &C::RunSetPosition, nullptr, nullptr},
    {O::RemoteControl, "遥控操作", kOperator, &C::RemoteControlCommand, nullptr, nullptr},
    {O::LockMeasuredValue, "锁定遥测", kOperator, &C::RunLockMeasuredValue, nullptr, nullptr},
    {O::Setpoint, "升降操作", kOperator, &C::RunSetpoint, nullptr, nullptr},
    {O::ClearDigitalFlashing, "遥信停闪", MenuRule::OperatorUnlessFlashFixed, &C::RunClearDigitalFlashing, nullptr, nullptr},
    {O::ClearAnalogFlashing, "遥测停闪", kOperator, &C::RunClearAnalogFlashing, nullptr, nullptr},
    {O::ClearChangeCount, "变位次数清除", kOperator, &C::RunClearChangeCount, nullptr, nullptr},
    {O::ReleaseStationAlarms, "解除厂站告警", kOperator, nullptr, nullptr, nullptr},
    {O::InhibitStationAlarms, "抑制厂站告警", kOperator, nullptr, nullptr, nullptr},
    {O::ReadProtection, "取保护定值", kOperator, nullptr, nullptr, nullptr},
    {O::SetProtection, "设定保护定值", kOperator, nullptr, nullptr, nullptr},
    {O::ResetProtection, "保护复归", kOperator, nullptr, nullptr, nullptr},
    {O::QueryProtection, "", kAlways, nullptr, nullptr, nullptr},
    {O::QueryDevicePoints, "设备点查询", kAlways, nullptr, nullptr, nullptr},
    {O::QueryHistory, "历史数据查询", kAlways, nullptr, nullptr, nullptr},
    {O::DeviceRealData, "设备实时数据", kAlways, nullptr, nullptr, nullptr},
};

}  // namespace

// Scans the table from the top and returns the first match, so a second row with the same number
// would never be reached. The result points into the constant table: it stays valid for the whole
// run and must not be freed. Callers have to expect null, since the numbering has gaps; 33064, for
// example, has no row.
const OperatorCommandRow* FindOperatorCommand(UINT id) {
  for (const OperatorCommandRow& row : kRows) {
    if (IdOf(row.id) == id) return &row;
  }
  return nullptr;
}

// Decides by the row's rule alone. The record matters only for OperatorUnlessFlashFixed; the other
// rules give the same answer whatever was clicked.
bool OperatorCommandEnabled(UINT id, const HotRecord& hot) {
  const OperatorCommandRow* row = FindOperatorCommand(id);
  // A number without a row is treated as Always, so view mark 33071, which this table does not
  // list, comes out enabled. The switch has no default: a new MenuRule value without its own case
  // would also fall through to the final return and enable its item.
  switch (row != nullptr ? row->rule : MenuRule::Always) {
    case MenuRule::Operator: return jonquel::HoldsPrivilege("operator");
    // For 33063 with flashType 2 the item is disabled even for an operator; with flashType 1 the
    // privilege alone decides.
    case MenuRule::OperatorUnlessFlashFixed: return jonquel::HoldsPrivilege("operator") && hot.flashType != 2;
    case MenuRule::Always: break;
  }
  return true;
}

// Decides whether a click in this mode has an effect. A true result also guarantees that the row's
// pick pointer is set, so the action can be called on the same hit.
bool PickModeActsOn(UINT id, const HotRecord& hit) {
  // The range test comes first, so a point menu number is refused without a lookup: 33024
  // (PickSetpoint) goes on to its row, while 33062 (Setpoint) gives null and then false.
  const OperatorCommandRow* row = IsPickMode(id) ? FindOperatorCommand(id) : nullptr;
  // The order matters: the row and its applies pointer are checked before the call through them.
  return row != nullptr && row->applies != nullptr && row->pick != nullptr && row->applies(hit);
}

// An empty name does not prove that the number is unknown, because several query rows, such as
// QueryMeasuredParams, carry "" themselves; use FindOperatorCommand to tell the two apart. The
// result is never null and is a string literal, so callers may keep the pointer but must not free
// it.
const char* OperatorCommandName(UINT id) {
  const OperatorCommandRow* row = FindOperatorCommand(id);
  return row != nullptr ? row->name : "";
}

}  // namespace command
}  // namespace wardeck
