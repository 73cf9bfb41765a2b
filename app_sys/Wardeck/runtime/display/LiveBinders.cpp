// The entries of the live shapes, and their binders: the units each object subscribes, by kind,
// and its look for an accident recall. The codes the display library answers for (a measured
// value's, a status symbol's) are read through its live-text readers, as its layers read them.
#include "display/LiveBinders.h"

#include <cstdio>
#include <cstring>

#include "host/DisplayHost.h"
#include "display/GWnd.h"
#include "display/LiveShapes.h"
#include "display/LiveUnits.h"
#include "graph/BarObj.h"
#include "graph/ButtonObj.h"
#include "graph/CounterObj.h"
#include "graph/CurverObj.h"
#include "graph/LiveDataText.h"
#include "graph/MeterObj.h"
#include "graph/ObjectTypes.h"
#include "graph/PieGrp.h"
#include "graph/PointDevice.h"
#include "graph/StatusObj.h"
#include "graph/TermObj.h"
#include "graph/YaoCeObj.h"
#include "graph/YaokongObj.h"

namespace {

// The look of an object whose quality frame or colouring is off.
constexpr COLORREF kUnboundGrey = RGB(192, 192, 192);

// The field an energy text subscribes, by its energy type (others count as 0).
const char* const kEnergyFields[18] = {
    "ValSave",      "ValMark",      "ValIntegral",  "DaySum",        "MonthSum",      "YearSum",
    "DayInterVal1", "DayInterVal2", "DayInterVal3", "DayInterVal4",  "MonInterVal1",  "MonInterVal2",
    "MonInterVal3", "MonInterVal4", "YearInterVal1", "YearInterVal2", "YearInterVal3", "YearInterVal4"};

const char* EnergyField(int energyType) { return kEnergyFields[energyType >= 0 && energyType < 18 ? energyType : 0]; }

// A code of a fixed field, terminated within a unit's text.
struct UnitCode {
  explicit UnitCode(const char* text) {
    std::strncpy(code, text ? text : "", RDB_NAME_LEN - 1);
    code[RDB_NAME_LEN - 1] = '\0';
  }
  char code[RDB_NAME_LEN];
};

void TakeBarLimits(CBarObj* bar) {
  double limits[4] = {};
  if (DisplayHost().AnalogLimits(bar->GetBarInfo()->szCode, limits)) {
    bar->SetBarUpLimit(static_cast<float>(limits[2]));
    bar->SetBarDownLimit(static_cast<float>(limits[3]));
  }
}

// Measured-value texts (263): the value, or an energy field, and the status word for the quality
// background.
void BindMeasuredValue(const LiveBinding& binding, CBaseObj* obj, int) {
  auto* text = static_cast<CYaoCeObj*>(obj);
  CString code;
  vectalo::ReadLiveText(vectalo::LiveText::kMeasureCode, obj, code);
  if (text->GetTypeID() != 0) {
    text->SetUserControl(0);
    binding.Add(obj, LiveKind::AnalogValue, "acc", code, EnergyField(text->GetKWHType()), RDB_TYPE_DOUBLE);
    return;
  }
  binding.Add(obj, LiveKind::AnalogValue, "analog", code, "Value", RDB_TYPE_FLOAT);
  if (binding.AnalogQuality()) {
    binding.Add(obj, LiveKind::AnalogQuality, "analog", code, "Status", RDB_TYPE_LONG);
  } else {
    text->SetUserControl(0);
  }
}

void ResetMeasuredValue(CBaseObj* obj) {
  auto* text = static_cast<CYaoCeObj*>(obj);
  text->SetFloat(0.0);
  text->SetUserControl(0);
}

// Bar graphs (265): the bar's point, with the model's limits.
void BindBar(const LiveBinding& binding, CBaseObj* obj, int) {
  auto* bar = static_cast<CBarObj*>(obj);
  bar->SetBarValue(0);
  STRUCT_BAR_INFO* info = bar->GetBarInfo();
  if (!info) return;
  binding.Add(obj, LiveKind::BarValue, "analog", UnitCode(info->szCode).code, "Value", RDB_TYPE_FLOAT);
  TakeBarLimits(bar);
}

void ResetBar(CBaseObj* obj) {
  auto* bar = static_cast<CBarObj*>(obj);
  bar->SetBarValue(0);
  if (bar->GetBarInfo()) TakeBarLimits(bar);
}

// Trend curves (264): each curve's point, then its save interval and the day's history.
void BindCurves(const LiveBinding& binding, CBaseObj* obj, int) {
  auto* curves = static_cast<CCurverObj*>(obj);
  for (int c = 0; c < curves->GetCurveNum(); ++c) {
    STRUCT_ONECUR_INFO* info = curves->GetOneCurveInfo(static_cast<unsigned>(c));
    if (!info) continue;
    const UnitCode point(info->szPointCode);
    if (curves->GetCurType() == 0) {
      binding.Add(obj, LiveKind::CurveValue, "analog", point.code, "Value", RDB_TYPE_FLOAT, c);
    } else {
      binding.Add(obj, LiveKind::CurveValue, "acc", point.code, "ValSave", RDB_TYPE_DOUBLE, c);
    }
    binding.Window()->LoadCurveInterval(info, c, curves);
    binding.Window()->LoadCurveHistory(info, c, curves);
  }
}

// Pie charts (268): each slice's point.
void BindPie(const LiveBinding& binding, CBaseObj* obj, int) {
  auto* pie = static_cast<CPieGrp*>(obj);
  for (int s = 0; s < pie->GetPieNum(); ++s) {
    STRUCT_ONEPIE_INFO* info = pie->GetOnePieInfo(static_cast<unsigned>(s));
    if (!info) continue;
    const UnitCode point(info->szPointCode);
    // Energy slices read "ValMark" as a float as well.
    if (pie->GetValType() != 0) {
      binding.Add(obj, LiveKind::PieValue, "acc", point.code, "ValMark", RDB_TYPE_FLOAT, s);
    } else {
      binding.Add(obj, LiveKind::PieValue, "analog", point.code, "Value", RDB_TYPE_FLOAT, s);
    }
  }
}

// Dial meters (24).
void BindMeter(const LiveBinding& binding, CBaseObj* obj, int position) {
  auto* meter = static_cast<CMeterObj*>(obj);
  char code[64] = {};
  meter->GetPointCode(code);
  code[RDB_NAME_LEN - 1] = '\0';
  if (meter->GetDataType() != 0) {
    binding.Add(obj, LiveKind::MeterValue, "acc", code, "ValMark", RDB_TYPE_DOUBLE, position);
  } else {
    binding.Add(obj, LiveKind::MeterValue, "analog", code, "Value", RDB_TYPE_FLOAT, position);
  }
}

// Buttons (23) whose extend flag is set: their event point.
void BindButton(const LiveBinding& binding, CBaseObj* obj, int position) {
  auto* button = static_cast<CButtonObj*>(obj);
  if (!button->GetExtendFlag()) return;
  char code[64] = {};
  button->GetPointCode(code);
  code[RDB_NAME_LEN - 1] = '\0';
  binding.Add(obj, LiveKind::ButtonEvent, "digital", code, "Value", RDB_TYPE_INT, position);
}

// Device symbols (258) not evaluated by a logic library: the status point's value, status word and
// tag, and the device's colouring.
void BindDevice(const LiveBinding& binding, CBaseObj* obj, int) {
  auto* device = static_cast<CPointDevice*>(obj);
  if (device->GetDllType() > 0) return;
  device->SetObjectStatus(OBJECT_STATUS_NORMAL);
  STRUCT_DEVBASEINFO info{};
  device->GetDevInfo(info);
  const UnitCode status(info.szYxCode);
  if (status.code[0]) {
    binding.Add(obj, LiveKind::Status, "digital", status.code, "Value", RDB_TYPE_STATE);
    if (binding.DigitalQuality()) {
      binding.Add(obj, LiveKind::DigitalQuality, "digital", status.code, "Status", RDB_TYPE_LONG);
    } else {
      device->SetUserControl(0);
    }
    binding.Add(obj, LiveKind::TagChange, "digital", status.code, "Tag", RDB_TYPE_STATE);
  }
  if (binding.ColourScheme()) {
    device->SetRealSetColor(1, binding.Ui().deviceStateColor[0]);
    binding.Add(obj, LiveKind::DeviceColor, "dacdevice", UnitCode(info.szDevCode).code, "Status", RDB_TYPE_LONG);
  } else {
    device->SetRealSetColor(0, kUnboundGrey);
  }
}

void ResetDevice(CBaseObj* obj) {
  auto* device = static_cast<CPointDevice*>(obj);
  device->SetObjectStatus(OBJECT_STATUS_NORMAL);
  device->SetRealSetColor(0, kUnboundGrey);
  device->SetUserControl(0);
}

// Whether a terminal table shows the row of a measurement type: cfg/TermMeas.ini lists the type
// with its display flag on. A row drawn for no type would leave the table an empty box.
bool TerminalRowShown(short measType) {
  const wardeck::RuntimeSettings* settings = DisplayHost().Settings();
  if (settings == nullptr) return false;
  for (const STRUCT_TERMMEASTYPE& type : settings->termMeasTypes) {
    if (type.measType == measType && type.displayFlag != 0) return true;
  }
  return false;
}

// Terminal tables (270): each measured-value item, shown as 0.00 until its value comes.
void BindTerminal(const LiveBinding& binding, CBaseObj* obj, int) {
  auto* term = static_cast<CTermObj*>(obj);
  term->RemoveAllItems();
  if (term->GetYCCount() <= 0) return;
  for (int i = 0; i < term->GetYCCount(); ++i) {
    DynaField item{};
    if (!term->GetYCItem(i, item)) continue;
    const UnitCode point(item.szYCCode);
    term->AddTextItem(point.code, TerminalRowShown(item.nID) ? 1 : 0, item.crText, 1, item.crSecond);
    char zero[32];
    std::snprintf(zero, sizeof zero, "%.2f", 0.0);
    term->UpdateItemText(i, zero);
    binding.Add(obj, LiveKind::TermValue, "analog", point.code, "Value", RDB_TYPE_FLOAT, i);
    if (binding.AnalogQuality()) {
      binding.Add(obj, LiveKind::TermQuality, "analog", point.code, "Status", RDB_TYPE_LONG, i);
    } else {
      term->SetItemStyle(i, item.crText, 1, 0);
    }
  }
}

// Status symbols (266): their own table, code and field; the status word only on "digital".
void BindStatusSymbol(const LiveBinding& binding, CBaseObj* obj, int) {
  auto* status = static_cast<CStatusObj*>(obj);
  status->SetObjectStatus(OBJECT_STATUS_NORMAL);
  const CString table = status->GetTableID();
  CString code;
  vectalo::ReadLiveText(vectalo::LiveText::kStatusCode, obj, code);
  binding.Add(obj, LiveKind::Status, table, code, status->GetFieldID(), RDB_TYPE_STATE);
  if (binding.DigitalQuality()) {
    if (std::strcmp(table, "digital") == 0) binding.Add(obj, LiveKind::DigitalQuality, table, code, "Status", RDB_TYPE_LONG);
  } else {
    status->SetRealSetColor(0, kUnboundGrey);
  }
}

void ResetStatusSymbol(CBaseObj* obj) { obj->SetObjectStatus(OBJECT_STATUS_NORMAL); }

// Real-time texts (271): their own table, code and field, and its status word.
void BindRealTimeText(const LiveBinding& binding, CBaseObj* obj, int) {
  auto* text = static_cast<CRealStringObj*>(obj);
  text->SetObjectStatus(OBJECT_STATUS_NORMAL);
  const CString table = text->GetTableID();
  const CString code = text->GetRealStringCode();
  const CString field = text->GetFieldID();
  // A text bound to no record reads nothing: it keeps the text it was drawn with rather than show
  // the empty record's zero as if it were a value.
  if (table.IsEmpty() || code.IsEmpty() || field.IsEmpty()) return;
  binding.Add(obj, LiveKind::Status, table, code, field, RDB_TYPE_FLOAT);
  if (binding.DigitalQuality()) {
    binding.Add(obj, LiveKind::DigitalQuality, table, code, "Status", RDB_TYPE_LONG);
  } else {
    text->SetRealSetColor(0, kUnboundGrey);
  }
}

// Remote-control objects (272): the attached status point and its status word.
void BindRemoteControl(const LiveBinding& binding, CBaseObj* obj, int) {
  auto* control = static_cast<CYaokongObj*>(obj);
  control->SetObjectStatus(OBJECT_STATUS_NORMAL);
  const UnitCode point(control->GetAttchYx());
  binding.Add(obj, LiveKind::Status, "digital", point.code, "Value", RDB_TYPE_STATE);
  if (binding.DigitalQuality()) {
    binding.Add(obj, LiveKind::DigitalQuality, "digital", point.code, "Status", RDB_TYPE_LONG);
  } else {
    control->SetRealSetColor(0, kUnboundGrey);
  }
}

// Every object: a device symbol's expression points, then the object's script points.
void BindPointLists(const LiveBinding& binding, CBaseObj* obj, int) {
  CGWnd* wnd = binding.Window();
  if (obj->GetObjectShape() == SHAPE_POINTDEVICE) {
    auto* device = static_cast<CPointObj*>(obj);
    if (device->GetParamData()) wnd->ParsePointLinks(device->GetParamData(), device->GetParamLen(), obj, 0);
  }
  if (obj->m_pScriptDataPoint) wnd->ParsePointLinks(obj->m_pScriptDataPoint, obj->GetScriptLenPoint(), obj, 1);
}

// Countdown counters (34).
void BindCounter(const LiveBinding& binding, CBaseObj* obj, int position) {
  char code[64] = {};
  static_cast<CCounterObj*>(obj)->GetPointCode(code);
  code[RDB_NAME_LEN - 1] = '\0';
  binding.Add(obj, LiveKind::CounterValue, "analog", code, "Value", RDB_TYPE_LONG, position);
}

}  // namespace

LiveBinding::LiveBinding(CGWnd* wnd)
    : m_pWnd(wnd),
      m_bAnalogQuality(CGWnd::IsAnalogQualityOn()),
      m_bDigitalQuality(CGWnd::IsDigitalQualityOn()),
      m_bColourScheme(CGWnd::IsColorSchemeOn()),
      m_Ui(DisplayHost().Ui()) {}

int LiveBinding::Add(CBaseObj* obj, LiveKind kind, const char* table, const char* code, const char* field, int type,
                     int subIndex) const {
  return AppendLiveUnit(m_pWnd, obj, table, code, field, type, kind, subIndex);
}

const std::vector<LiveBinder>& LiveBinders() {
  using namespace live_shapes;
  // Plug-in objects (21) subscribe nothing; train markers are bound with their layer.
  static const std::vector<LiveBinder> binders = {
      {SHAPE_YAOCE, BindMeasuredValue, ResetMeasuredValue, ApplyMeasuredValue, HitMeasuredValue,
       MeasuredValueCheckCodes, MarkMeasuredValue, MeasuredValueAnchorsTag, false, MeasuredValueFlashingPoint},
      {SHAPE_BAR, BindBar, ResetBar, ApplyBar, nullptr, nullptr, nullptr, nullptr, false, nullptr},
      {SHAPE_CURVE, BindCurves, nullptr, ApplyCurves, nullptr, nullptr, nullptr, nullptr, false, nullptr},
      {SHAPE_PIEGRP, BindPie, nullptr, ApplyPie, nullptr, nullptr, nullptr, nullptr, false, nullptr},
      {SHAPE_METER, BindMeter, nullptr, ApplyMeter, nullptr, nullptr, nullptr, nullptr, false, nullptr},
      {SHAPE_BUTTON, BindButton, nullptr, ApplyButton, nullptr, nullptr, nullptr, nullptr, false, nullptr},
      {SHAPE_POINTDEVICE, BindDevice, ResetDevice, ApplyDevice, HitDevice, DeviceCheckCodes, MarkDevice,
       DeviceAnchorsTag, true, DeviceFlashingPoint},
      {SHAPE_TERM, BindTerminal, nullptr, ApplyTerminal, HitTerminal, nullptr, nullptr, nullptr, false, nullptr},
      {SHAPE_STATUS, BindStatusSymbol, ResetStatusSymbol, ApplyStatusSymbol, HitStatusSymbol, nullptr, nullptr,
       StatusSymbolAnchorsTag, true, nullptr},
      {SHAPE_REALSTRING, BindRealTimeText, nullptr, ApplyRealTimeText, nullptr, nullptr, nullptr, nullptr, false,
       nullptr},
      {SHAPE_YAOKONG, BindRemoteControl, nullptr, ApplyRemoteControl, HitRemoteControl, nullptr, nullptr, nullptr,
       false, nullptr},
      {LiveBinder::kEveryShape, BindPointLists, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, false, nullptr},
      {SHAPE_COUNTER, BindCounter, nullptr, ApplyCounter, nullptr, nullptr, nullptr, nullptr, false, nullptr},
  };
  return binders;
}

const LiveBinder* LiveBinderOf(int shape) {
  // Looked up for every value applied: an index by shape, made once.
  static const std::vector<const LiveBinder*> byShape = [] {
    std::vector<const LiveBinder*> index;
    for (const LiveBinder& binder : LiveBinders()) {
      if (binder.shape < 0) continue;
      if (static_cast<size_t>(binder.shape) >= index.size()) index.resize(static_cast<size_t>(binder.shape) + 1);
      index[static_cast<size_t>(binder.shape)] = &binder;
    }
    return index;
  }();
  return shape >= 0 && static_cast<size_t>(shape) < byShape.size() ? byShape[static_cast<size_t>(shape)] : nullptr;
}
