// What each live shape gives the hot record of a mouse hit, the codes the data-source check judges
// for it and how it carries the check's mark, the point a display-wide flash clear names for it, and
// which tag signs belong to it.
#include <cstring>

#include "Kestane/RdbAdmin.h"
#include "Kestane/RdbSqlAccess.h"
#include "compat/gbk.h"
#include "compat/secret_memory.h"
#include "display/LiveShapes.h"
#include "display/MouseSupport.h"
#include "graph/PointDevice.h"
#include "graph/StatusObj.h"
#include "graph/TermObj.h"
#include "graph/YaoCeObj.h"
#include "graph/YaokongObj.h"

namespace {

// The device of a status object's point, read as "guest" like every other real-time read here.
bool ReadStatusDevice(const CString& table, const CString& code, char* device, size_t size) {
  char tableName[41] = {};
  char pointCode[41] = {};
  gbk::CopyToField(tableName, sizeof tableName, table);
  gbk::CopyToField(pointCode, sizeof pointCode, code);
  if (!tableName[0]) return false;
  compat::SecretText password;
  rdb::GetClientPassword("guest", password);
  CRdbSqlAccess select;
  select.OptTbl(tableName);
  select.SelectCol("DeviceCode");
  select.SetCond("PointCode", 10, pointCode, 0, 0);
  select.SetUserPwd("guest", password.c_str());
  if (select.ExecSelect() != RDB_OK || select.GetRcdCount() < 1) return false;
  gbk::CopyToField(device, size, select.GetString(0, 0));
  return true;
}

bool SameTagCode(const char* a, const char* b) { return std::strncmp(a, b, sizeof(STRUCT_TAGINFO::devCode)) == 0; }

}  // namespace

namespace live_shapes {

// Hits ------------------------------------------------------------------------------------------------

HitStep HitDevice(HotRecord& hot, CBaseObj* obj, const CFPoint&, bool) {
  auto* device = static_cast<CPointDevice*>(obj);
  hot.hotDevice = obj;
  device->GetDevInfo(hot.device);
  hot.devType = hot.device.nDevType;
  hot.status = obj->GetObjectStatus();
  hot.flashType = static_cast<BYTE>(device->GetFlashType());
  hot.conType = device->GetConType();
  hot.dllType = device->GetDllType();
  hot.device.szDevCode[sizeof hot.device.szDevCode - 1] = '\0';
  hot.device.szYxCode[sizeof hot.device.szYxCode - 1] = '\0';
  return HitStep::Stop;
}

HitStep HitMeasuredValue(HotRecord& hot, CBaseObj* obj, const CFPoint&, bool) {
  auto* value = static_cast<CYaoCeObj*>(obj);
  gbk::CopyToField(hot.analogCode, sizeof hot.analogCode, value->GetYCCode());
  hot.typeId = value->GetTypeID();
  return HitStep::Stop;
}

HitStep HitStatusSymbol(HotRecord& hot, CBaseObj* obj, const CFPoint&, bool click) {
  auto* status = static_cast<CStatusObj*>(obj);
  hot.statusTable = status->GetTableID();
  hot.statusCode = status->GetStatusCode();
  hot.statusField = status->GetFieldID();
  // Its device is read for a click only: a move over the symbol asks the database nothing.
  if (click) ReadStatusDevice(hot.statusTable, hot.statusCode, hot.device.szDevCode, sizeof hot.device.szDevCode);
  gbk::CopyToField(hot.device.szYxCode, sizeof hot.device.szYxCode, hot.statusCode);
  hot.flashType = static_cast<BYTE>(status->GetFlashType());
  return HitStep::Stop;
}

// A terminal table is hit on one of its measured-value rows; elsewhere the walk goes on.
HitStep HitTerminal(HotRecord& hot, CBaseObj* obj, const CFPoint& world, bool) {
  hot.analogCode[0] = '\0';
  const int row = obj->PtInObject(world);
  DynaField item{};
  if (row > 0 && static_cast<CTermObj*>(obj)->GetYCItem(row - 1, item)) {
    item.szYCCode[sizeof item.szYCCode - 1] = '\0';
    if (item.szYCCode[0]) {
      gbk::CopyToField(hot.analogCode, sizeof hot.analogCode, item.szYCCode);
      hot.typeId = 0;
      return HitStep::EndWalk;
    }
  }
  return HitStep::Next;
}

HitStep HitRemoteControl(HotRecord& hot, CBaseObj* obj, const CFPoint&, bool) {
  auto* control = static_cast<CYaokongObj*>(obj);
  gbk::CopyToField(hot.device.szYxCode, sizeof hot.device.szYxCode, control->GetYKCode());
  hot.status = control->GetYKStatusValue();
  return HitStep::EndWalk;
}

// The data-source check ---------------------------------------------------------------------------------

// A device symbol is judged by its status point, or, evaluated by a logic library, by the points of
// its expression; one with a library but no expression (or only separators) is not judged.
CheckTable DeviceCheckCodes(CBaseObj* obj, std::vector<std::string>& codes, std::string& tip) {
  auto* device = static_cast<CPointDevice*>(obj);
  if (device->GetDllType() == 0) {
    STRUCT_DEVBASEINFO info{};
    device->GetDevInfo(info);
    info.szYxCode[sizeof info.szYxCode - 1] = '\0';
    if (info.szYxCode[0]) codes.push_back(info.szYxCode);
    tip = info.szYxCode;
    return CheckTable::Digital;
  }
  if (device->GetParamLen() <= 0 || !device->GetParamData()) return CheckTable::None;
  bool blank = false;
  codes = wardeck_display::SplitParamCodes(device->GetParamData(), device->GetParamLen(), &blank);
  tip.assign(device->GetParamData(), strnlen(device->GetParamData(), static_cast<size_t>(device->GetParamLen())));
  if (!blank && codes.empty()) return CheckTable::None;
  return CheckTable::Digital;
}

// A measured value is judged against the analog points, an energy value (type 1) against the
// energy points; other types are not judged.
CheckTable MeasuredValueCheckCodes(CBaseObj* obj, std::vector<std::string>& codes, std::string& tip) {
  auto* value = static_cast<CYaoCeObj*>(obj);
  const int type = value->GetTypeID();
  if (type != 0 && type != 1) return CheckTable::None;
  CString code = value->GetYCCode();
  if (!code.IsEmpty()) codes.emplace_back(static_cast<const char*>(code));
  tip = static_cast<const char*>(code);
  return type == 0 ? CheckTable::Analog : CheckTable::Energy;
}

void MarkDevice(CBaseObj* obj, bool on, COLORREF colour) {
  auto* device = static_cast<CPointDevice*>(obj);
  if (on) {
    device->SetUserColor(colour);
  } else {
    device->SetUserControl(0);
  }
}

void MarkMeasuredValue(CBaseObj* obj, bool on, COLORREF colour) {
  auto* value = static_cast<CYaoCeObj*>(obj);
  if (on) {
    value->SetUserColor(1, colour);
  } else {
    value->SetUserColor(0, 0);
  }
}

// The display-wide flash clear ----------------------------------------------------------------------------

// A measured value names its analog point when its analog quality flashes.
bool MeasuredValueFlashingPoint(CBaseObj*, LiveKind quality, const SRDB_PARAINFO* unit, FlashingPoint& point) {
  if (quality != LiveKind::AnalogQuality || unit == nullptr) return false;
  point.digital = false;
  point.code = gbk::FieldText(unit->PointCode, sizeof unit->PointCode);
  return true;
}

// A device symbol names its status point when its digital quality flashes.
bool DeviceFlashingPoint(CBaseObj* obj, LiveKind quality, const SRDB_PARAINFO*, FlashingPoint& point) {
  if (quality != LiveKind::DigitalQuality) return false;
  STRUCT_DEVBASEINFO info{};
  obj->GetDeviceInfo(info);
  point.digital = true;
  point.code = gbk::FieldText(info.szYxCode, sizeof info.szYxCode);
  return true;
}

// Tag signs -----------------------------------------------------------------------------------------------

bool DeviceAnchorsTag(CBaseObj* obj, const char* code) {
  STRUCT_DEVBASEINFO info{};
  if (!obj->GetDeviceInfo(info)) return false;
  return info.szDevCode[0] && SameTagCode(info.szDevCode, code);
}

bool StatusSymbolAnchorsTag(CBaseObj* obj, const char* code) {
  return std::strcmp(static_cast<CStatusObj*>(obj)->GetStatusCode(), code) == 0;
}

bool MeasuredValueAnchorsTag(CBaseObj* obj, const char* code) {
  return std::strcmp(static_cast<CYaoCeObj*>(obj)->GetYCCode(), code) == 0;
}

}  // namespace live_shapes
