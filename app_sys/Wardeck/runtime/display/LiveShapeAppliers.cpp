// How each live shape shows a value: its setter for each kind of record it subscribes, the quality
// rules that choose a measured value's background and a symbol's frame, and its flashing.
#include <cstdio>

#include "Fennick/PointStatus.h"
#include "Kestane/DTOperE.h"
#include "host/DisplayHost.h"
#include "display/GWnd.h"
#include "display/LiveShapes.h"
#include "graph/BarObj.h"
#include "graph/ButtonObj.h"
#include "graph/CounterObj.h"
#include "graph/CurverObj.h"
#include "graph/MeterObj.h"
#include "graph/PieGrp.h"
#include "graph/PointDevice.h"
#include "graph/StatusObj.h"
#include "graph/SymbolLib.h"
#include "graph/TermObj.h"
#include "graph/YaoCeObj.h"
#include "graph/YaokongObj.h"

namespace {

// Indexes of the quality names in the settings.
enum AnalogQuality { kOverLimit, kAnalogInvalid, kAnalogLocked, kAnalogBypass, kAnalogInhibit };
enum DigitalQuality { kFlashing, kDigitalInvalid, kDigitalLocked, kDigitalBypass, kDigitalInhibit };

uint32_t StatusWord(const SREALDB_VAR& value) {
  int word = 0;
  CDTOperE::Vt_OutValByType(value, RDB_TYPE_LONG, 0, &word);
  return static_cast<uint32_t>(word);
}

float AsFloat(const SREALDB_VAR& value) {
  float result = 0;
  CDTOperE::Vt_OutValByType(value, RDB_TYPE_FLOAT, 0, &result);
  return result;
}

double AsDouble(const SREALDB_VAR& value) {
  double result = 0;
  CDTOperE::Vt_OutValByType(value, RDB_TYPE_DOUBLE, 0, &result);
  return result;
}

// The first analog quality rule that holds: the index of its colour, or -1 for normal colours.
int AnalogQualityRule(uint32_t word) {
  const STRUCT_UISETTING& ui = DisplayHost().Ui();
  if (ui.analogQualityBackOn[kAnalogInhibit] && PT_IS_INHIB_ALM(word)) return kAnalogInhibit;
  if (ui.analogQualityBackOn[kAnalogLocked] && PT_IS_MAN_VAL(word)) return kAnalogLocked;
  if (ui.analogQualityBackOn[kOverLimit] && (PT_IS_RL_ALM(word) || PT_IS_LEL_ALM(word) || PT_IS_LNL_ALM(word) ||
                                             PT_IS_HNL_ALM(word) || PT_IS_HEL_ALM(word))) {
    return kOverLimit;
  }
  if (ui.analogQualityBackOn[kAnalogInvalid] && (PT_IS_DEAD(word) || PT_IS_INCONSISTE(word) || PT_IS_UNCHG_VAL(word))) {
    return kAnalogInvalid;
  }
  if (ui.analogQualityBackOn[kAnalogBypass] && PT_IS_REPLACED(word)) return kAnalogBypass;
  return -1;
}

// The first digital quality rule that holds: the index of its frame colour, or -1 for the normal
// frame. invalid is what makes the symbol's point invalid, and that is where devices and status
// symbols differ: a device symbol stands for plant whose position an outstation reports, and is
// shown invalid when that outstation does not answer (PT_IS_RTU_FAIL), whatever its last position
// says; a status symbol shows one field of any table, with no outstation of its own to speak of,
// and is shown invalid by the value's own abnormal-position flag (PT_IS_ABN_VAL).
int DigitalQualityRule(uint32_t word, bool invalid) {
  const STRUCT_UISETTING& ui = DisplayHost().Ui();
  if (ui.digitalQualityFrameOn[kDigitalInhibit] && PT_IS_INHIB_ALM(word)) return kDigitalInhibit;
  if (ui.digitalQualityFrameOn[kDigitalLocked] && PT_IS_MAN_VAL(word)) return kDigitalLocked;
  if (ui.digitalQualityFrameOn[kDigitalBypass] && PT_IS_REPLACED(word)) return kDigitalBypass;
  if (ui.digitalQualityFrameOn[kDigitalInvalid] && invalid) return kDigitalInvalid;
  return -1;
}

// The state a symbol shows now.
int CurrentState(CPointObj* symbol) {
  short state = 0;
  symbol->GetSymbolStatus(state);
  return state;
}

// A device or status symbol's state: set when its symbol has it (a state beyond the symbol's
// states changes nothing, flashing included); flash type 2 follows the state the value names, also
// when the symbol is missing and keeps its picture.
void ShowSymbolState(CGWnd& wnd, CBaseObj* obj, const SREALDB_VAR& value) {
  auto* symbol = static_cast<CPointObj*>(obj);
  const BYTE state = value.value.cVal;
  STRUCT_POINTOBJINFO info{};
  symbol->GetPointInfo(info);
  CSymbol* found = g_SymLib.GetSymbol(info.nClassID, info.nSymbolID);
  if (found && state >= found->GetStatusNum()) return;
  if (found) symbol->SetSymbolStatus(state, 0);
  live_shapes::FlashOnState(wnd, obj, state);
}

}  // namespace

namespace live_shapes {

void FlashOnState(CGWnd& wnd, CBaseObj* obj, int state) {
  auto* symbol = static_cast<CPointObj*>(obj);
  if (symbol->GetFlashType() == 2) wnd.SetFlashing(obj, state == symbol->GetFlashState());
}

// Measured-value texts: the value, and the status word as the background.
void ApplyMeasuredValue(CGWnd&, CBaseObj* obj, LiveKind kind, const SREALDB_VAR& value, int) {
  auto* text = static_cast<CYaoCeObj*>(obj);
  if (kind == LiveKind::AnalogValue) {
    text->SetFloat(AsDouble(value));
  } else if (kind == LiveKind::AnalogQuality) {
    const int rule = AnalogQualityRule(StatusWord(value));
    if (rule < 0) {
      text->SetUserControl(0);
    } else {
      text->SetRealBackColor(DisplayHost().Ui().analogQualityBack[rule]);
    }
  }
}

void ApplyBar(CGWnd&, CBaseObj* obj, LiveKind kind, const SREALDB_VAR& value, int) {
  if (kind == LiveKind::BarValue) static_cast<CBarObj*>(obj)->SetBarValue(value.value.fVal);
}

void ApplyCurves(CGWnd&, CBaseObj* obj, LiveKind kind, const SREALDB_VAR& value, int curve) {
  if (kind != LiveKind::CurveValue || curve < 0) return;
  auto* curves = static_cast<CCurverObj*>(obj);
  curves->SetRealValue(static_cast<unsigned>(curve), curves->GetCurType() == 0 ? AsFloat(value) : AsDouble(value));
}

void ApplyPie(CGWnd&, CBaseObj* obj, LiveKind kind, const SREALDB_VAR& value, int slice) {
  if (kind != LiveKind::PieValue || slice < 0) return;
  static_cast<CPieGrp*>(obj)->SetRealValue(static_cast<unsigned>(slice), AsFloat(value));
}

void ApplyMeter(CGWnd&, CBaseObj* obj, LiveKind kind, const SREALDB_VAR& value, int) {
  if (kind == LiveKind::MeterValue) static_cast<CMeterObj*>(obj)->SetValue(AsDouble(value));
}

void ApplyButton(CGWnd&, CBaseObj* obj, LiveKind kind, const SREALDB_VAR& value, int) {
  if (kind != LiveKind::ButtonEvent) return;
  int flag = 0;
  CDTOperE::Vt_OutValByType(value, RDB_TYPE_INT, 0, &flag);
  static_cast<CButtonObj*>(obj)->SetEventFlag(flag);
}

// Device symbols: the state, and the status word as flashing and frame. The frame keeps a colour a
// script has set; a flashing frame blinks only while the flashing frame is switched on.
void ApplyDevice(CGWnd& wnd, CBaseObj* obj, LiveKind kind, const SREALDB_VAR& value, int) {
  if (kind == LiveKind::Status) {
    ShowSymbolState(wnd, obj, value);
    return;
  }
  if (kind != LiveKind::DigitalQuality) return;
  auto* device = static_cast<CPointDevice*>(obj);
  const uint32_t word = StatusWord(value);
  bool flashing = false;
  switch (device->GetFlashType()) {
    case 1:
      flashing = PT_IS_FLASHING(word);
      wnd.SetFlashing(obj, flashing);
      break;
    case 2:
      // Flashes by its state, which the status word does not change: not counted as flashing here.
      wnd.SetFlashing(obj, CurrentState(device) >= 1);
      break;
    case 3: {
      int expression = 0;
      device->GetExprStatus(expression);
      flashing = expression != 0;
      wnd.SetFlashing(obj, flashing);
      break;
    }
    default:
      break;
  }
  const STRUCT_UISETTING& ui = DisplayHost().Ui();
  if (ui.digitalQualityFrameOn[kFlashing] && flashing) return;
  const int rule = DigitalQualityRule(word, PT_IS_RTU_FAIL(word));
  if (rule >= 0) {
    device->SetUserColor(ui.digitalQualityFrame[rule]);
  } else if (!wnd.HasScriptFrame(obj)) {
    device->SetUserControl(0);
  }
}

// Terminal tables: an item's value as "%.2f", and its status word as the item's background.
void ApplyTerminal(CGWnd&, CBaseObj* obj, LiveKind kind, const SREALDB_VAR& value, int item) {
  if (item < 0) return;
  auto* term = static_cast<CTermObj*>(obj);
  if (kind == LiveKind::TermValue) {
    char text[64];
    std::snprintf(text, sizeof text, "%.2f", static_cast<double>(AsFloat(value)));
    term->UpdateItemText(item, text);
    return;
  }
  if (kind != LiveKind::TermQuality) return;
  DynaField field{};
  if (!term->GetYCItem(item, field)) return;
  const int rule = AnalogQualityRule(StatusWord(value));
  if (rule < 0) {
    term->SetItemStyle(item, field.crText, 1, 0);
  } else {
    term->SetItemStyle(item, field.crText, 0, DisplayHost().Ui().analogQualityBack[rule]);
  }
}

// Status symbols: the state, and the status word as flashing and frame. A flashing symbol keeps its
// frame whatever the switches say.
void ApplyStatusSymbol(CGWnd& wnd, CBaseObj* obj, LiveKind kind, const SREALDB_VAR& value, int) {
  if (kind == LiveKind::Status) {
    ShowSymbolState(wnd, obj, value);
    return;
  }
  if (kind != LiveKind::DigitalQuality) return;
  auto* status = static_cast<CStatusObj*>(obj);
  const uint32_t word = StatusWord(value);
  const bool flashing = PT_IS_FLASHING(word);
  if (status->GetFlashType() == 1) wnd.SetFlashing(obj, flashing);
  if (flashing) return;
  const int rule = DigitalQualityRule(word, PT_IS_ABN_VAL(word));
  if (rule >= 0) {
    status->SetUserColor(DisplayHost().Ui().digitalQualityFrame[rule]);
  } else {
    status->SetUserControl(0);
  }
}

// Real-time texts: the value with the text's decimals.
void ApplyRealTimeText(CGWnd&, CBaseObj* obj, LiveKind kind, const SREALDB_VAR& value, int) {
  if (kind != LiveKind::Status) return;
  auto* text = static_cast<CRealStringObj*>(obj);
  char buffer[24] = {};
  CDTOperE::Vt_OutValByChar(value, buffer, 20, text->GetPointNum());
  text->SetText(buffer);
}

// Remote-control objects: the state as their look and their value.
void ApplyRemoteControl(CGWnd&, CBaseObj* obj, LiveKind kind, const SREALDB_VAR& value, int) {
  if (kind != LiveKind::Status) return;
  auto* control = static_cast<CYaokongObj*>(obj);
  const BYTE state = value.value.cVal;
  control->SetDisplayType(state);
  control->SetYKStatusValue(state);
}

void ApplyCounter(CGWnd&, CBaseObj* obj, LiveKind kind, const SREALDB_VAR& value, int) {
  if (kind != LiveKind::CounterValue) return;
  int target = 0;
  CDTOperE::Vt_OutValByType(value, RDB_TYPE_LONG, 0, &target);
  static_cast<CCounterObj*>(obj)->SetValue(static_cast<unsigned>(target));
}

}  // namespace live_shapes
