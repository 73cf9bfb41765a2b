// Applying live values: news from the subscription into the value cache, the cache into the
// objects through one applier per record kind, and the redraw by region or of the whole view.
// Accident recall feeds recorded values through the same appliers.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <set>
#include <utility>
#include <vector>

#include "Fennick/PointStatus.h"
#include "Kestane/DTOperE.h"
#include "Kestane/RdbSubScibe.h"
#include "display/GWnd.h"
#include "display/LiveServices.h"
#include "graph/AtsTrain.h"
#include "graph/BarObj.h"
#include "graph/ButtonObj.h"
#include "graph/CounterObj.h"
#include "graph/CurverObj.h"
#include "graph/MeterObj.h"
#include "graph/ObjectTypes.h"
#include "graph/PieGrp.h"
#include "graph/PointDevice.h"
#include "graph/StatusObj.h"
#include "graph/SymbolLib.h"
#include "graph/TermObj.h"
#include "graph/VGRegion.h"
#include "graph/YaoCeObj.h"
#include "graph/YaokongObj.h"
#include "script/ScriptRunner.h"

namespace {

// Indexes of the quality names in the settings.
enum AnalogQuality { kOverLimit, kAnalogInvalid, kAnalogLocked, kAnalogBypass, kAnalogInhibit };
enum DigitalQuality { kFlashing, kDigitalInvalid, kDigitalLocked, kDigitalBypass, kDigitalInhibit };

constexpr int kFullRedrawChanges = 50;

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

// A linked point as the scripts and expressions see it: analog as a float, digital as its byte.
double LinkedValue(const SREALDB_VAR& value) {
  if (value.type == RDB_TYPE_FLOAT) return value.value.fVal;
  return value.value.cVal;
}

// The first analog quality rule that holds: the index of its colour, or -1 for normal colours.
int AnalogQualityRule(uint32_t word) {
  const STRUCT_UISETTING& ui = CLiveServices::Get().Ui();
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

CRdbSubScibe* FrameSubscription() { return CLiveServices::Get().Subscription(); }

}  // namespace

// News -------------------------------------------------------------------------------------------------

LRESULT CGWnd::OnRealDataNews(WPARAM wParam, LPARAM) {
  const int id = m_nWndId - kDisplayWndIdBase;
  CRdbSubScibe* subscription = FrameSubscription();
  if (static_cast<int>(wParam) != id || !subscription) return 0;
  const int count = subscription->GetNews(id);
  const int units = m_ObjTable.GetUnitCount();
  // The units of this news whose record is marked changed, once per news entry: their number
  // chooses between the region and the whole view.
  std::vector<int> changed;
  for (int i = 0; i < count; ++i) {
    SREALDB_VAR value{};
    const int index = subscription->GetVal(id, i, &value);
    if (index < 0 || index >= units) continue;
    auto* record = static_cast<STRUCT_LIVEVALUE*>(m_ValueCache.GetUnit(index));
    if (!record) continue;
    if (CDTOperE::Vt_Compare(value, record->value)) {
      record->value = value;
      record->changed = 1;
    }
    if (record->changed) changed.push_back(index);
  }
  if (changed.empty()) return 0;
  if (m_nDataMode == 9) {
    // Marked but not applied: whoever applies next must look at the whole cache.
    m_bCacheWalkDue = true;
    return 0;
  }
  const int full = static_cast<int>(changed.size()) >= kFullRedrawChanges ? 1 : 0;
  if (full || m_bCacheWalkDue) {
    ApplyChangedValues(full);
  } else {
    RedrawChangedUnits(std::move(changed));
  }
  return 0;
}

void CGWnd::ApplyChangedValues(int full) {
  m_bCacheWalkDue = false;
  const int units = m_ObjTable.GetUnitCount();
  if (full) {
    // An object's script runs once per pass, with every current value of its links.
    std::set<CBaseObj*> scriptsRun;
    for (int i = 0; i < units; ++i) {
      auto* record = static_cast<STRUCT_LIVEVALUE*>(m_ValueCache.GetUnit(i));
      if (!record || !record->object) continue;
      ApplyOnce(*record, i, scriptsRun);
      record->changed = 0;
    }
    ++m_nFullRedraws;
    if (m_GraphGUI.hasInitMem()) m_GraphGUI.ReDraw(0);
    return;
  }
  std::vector<int> marked;
  for (int i = 0; i < units; ++i) {
    const auto* record = static_cast<const STRUCT_LIVEVALUE*>(m_ValueCache.GetUnit(i));
    if (record && record->changed) marked.push_back(i);
  }
  RedrawChangedUnits(marked);
}

void CGWnd::RedrawChangedUnits(std::vector<int> units) {
  // In cache order, as a walk over the cache would apply them; a unit named twice is applied once.
  std::sort(units.begin(), units.end());
  units.erase(std::unique(units.begin(), units.end()), units.end());
  std::set<CBaseObj*> scriptsRun;
  m_Graph.InitUpdateRgn();
  for (const int i : units) {
    auto* record = static_cast<STRUCT_LIVEVALUE*>(m_ValueCache.GetUnit(i));
    if (!record || !record->object || !record->changed) continue;
    CBaseObj* obj = record->object;
    m_Graph.AddUpdateObject(obj);
    ApplyOnce(*record, i, scriptsRun);
    record->changed = 0;
    // A train marker redraws its new place itself.
    if (obj->GetObjectShape() != SHAPE_ATSTRAIN) m_Graph.AddUpdateObject(obj);
  }
  m_nRegionRects = m_Graph.GetUpdateRegion()->GetRectCount();
  m_Graph.ApplyUpdateRgn();
}

void CGWnd::ApplyOnce(STRUCT_LIVEVALUE& record, int index, std::set<CBaseObj*>& scriptsRun) {
  if (record.Kind() == LiveKind::ObjectScript) {
    if (scriptsRun.insert(record.object).second) RunObjectScript(record.object);
    return;
  }
  ApplyRecord(record, index);
}

void CGWnd::ApplyRecord(STRUCT_LIVEVALUE& record, int index) {
  CBaseObj* obj = record.object;
  const SREALDB_VAR& value = record.value;
  switch (record.Kind()) {
    case LiveKind::AnalogValue: ApplyAnalogValue(obj, value); break;
    case LiveKind::AnalogQuality: ApplyAnalogQuality(obj, value); break;
    case LiveKind::Status: ApplyStatus(obj, value); break;
    case LiveKind::DigitalQuality: ApplyDigitalQuality(obj, value); break;
    case LiveKind::DeviceColor: ApplyDeviceColor(obj, value); break;
    case LiveKind::TagChange: ApplyTagChange(obj, value); break;
    case LiveKind::BarValue: ApplyBarValue(obj, value); break;
    case LiveKind::CurveValue: ApplyCurveValue(obj, value, record.subIndex); break;
    case LiveKind::PieValue: ApplyPieValue(obj, value, record.subIndex); break;
    case LiveKind::TermValue: ApplyTermValue(obj, value, record.subIndex); break;
    case LiveKind::TermQuality: ApplyTermQuality(obj, value, record.subIndex); break;
    case LiveKind::ObjectScript: RunObjectScript(obj); break;
    case LiveKind::MeterValue: ApplyMeterValue(obj, value); break;
    case LiveKind::ButtonEvent: ApplyButtonEvent(obj, value); break;
    case LiveKind::Expression: ApplyExpression(obj); break;
    case LiveKind::CounterValue: ApplyCounterValue(obj, value); break;
    case LiveKind::Train: ApplyTrain(obj, value, index); break;
  }
}

// Appliers -----------------------------------------------------------------------------------------------

void CGWnd::ApplyAnalogValue(CBaseObj* obj, const SREALDB_VAR& value) {
  if (obj->GetObjectShape() != SHAPE_YAOCE) return;
  static_cast<CYaoCeObj*>(obj)->SetFloat(AsDouble(value));
}

void CGWnd::ApplyAnalogQuality(CBaseObj* obj, const SREALDB_VAR& value) {
  if (obj->GetObjectShape() != SHAPE_YAOCE) return;
  auto* text = static_cast<CYaoCeObj*>(obj);
  const int rule = AnalogQualityRule(StatusWord(value));
  if (rule < 0) {
    text->SetUserControl(0);
  } else {
    text->SetRealBackColor(CLiveServices::Get().Ui().analogQualityBack[rule]);
  }
}

namespace {
// Starts or stops the frame flashing of a symbol of flash type 2 by its state.
void FlashByState(CGWnd* wnd, CPointObj* symbol) {
  if (symbol->GetFlashType() != 2) return;
  short state = 0;
  symbol->GetSymbolStatus(state);
  if (state == symbol->GetFlashState()) {
    wnd->StartFlash(symbol);
  } else {
    wnd->StopFlash(symbol);
  }
}
}  // namespace

void CGWnd::ApplyStatus(CBaseObj* obj, const SREALDB_VAR& value) {
  const int shape = obj->GetObjectShape();
  const BYTE state = value.value.cVal;
  if (shape == SHAPE_POINTDEVICE || shape == SHAPE_STATUS) {
    auto* symbol = static_cast<CPointObj*>(obj);
    STRUCT_POINTOBJINFO info{};
    symbol->GetPointInfo(info);
    CSymbol* found = g_SymLib.GetSymbol(info.nClassID, info.nSymbolID);
    if (found && state >= found->GetStatusNum()) return;
    if (found) symbol->SetSymbolStatus(state, 0);
    if (symbol->GetFlashType() == 2) {
      // The state the value names, also when the symbol is missing and keeps its picture.
      if (state == symbol->GetFlashState()) {
        StartFlash(obj);
      } else {
        StopFlash(obj);
      }
    }
    return;
  }
  if (shape == SHAPE_REALSTRING) {
    auto* text = static_cast<CRealStringObj*>(obj);
    char buffer[24] = {};
    CDTOperE::Vt_OutValByChar(value, buffer, 20, text->GetPointNum());
    text->SetText(buffer);
    return;
  }
  if (shape == SHAPE_YAOKONG) {
    auto* control = static_cast<CYaokongObj*>(obj);
    control->SetDisplayType(state);
    control->SetYKStatusValue(state);
  }
}

void CGWnd::ApplyDigitalQuality(CBaseObj* obj, const SREALDB_VAR& value) {
  const uint32_t word = StatusWord(value);
  const STRUCT_UISETTING& ui = CLiveServices::Get().Ui();
  const int shape = obj->GetObjectShape();
  if (shape == SHAPE_STATUS) {
    auto* status = static_cast<CStatusObj*>(obj);
    const bool flashing = PT_IS_FLASHING(word);
    if (status->GetFlashType() == 1) {
      if (flashing) {
        StartFlash(obj);
      } else {
        StopFlash(obj);
      }
    }
    if (flashing) return;
    if (ui.digitalQualityFrameOn[kDigitalInhibit] && PT_IS_INHIB_ALM(word)) {
      status->SetUserColor(ui.digitalQualityFrame[kDigitalInhibit]);
    } else if (ui.digitalQualityFrameOn[kDigitalLocked] && PT_IS_MAN_VAL(word)) {
      status->SetUserColor(ui.digitalQualityFrame[kDigitalLocked]);
    } else if (ui.digitalQualityFrameOn[kDigitalBypass] && PT_IS_REPLACED(word)) {
      status->SetUserColor(ui.digitalQualityFrame[kDigitalBypass]);
    } else if (ui.digitalQualityFrameOn[kDigitalInvalid] && PT_IS_ABN_VAL(word)) {
      status->SetUserColor(ui.digitalQualityFrame[kDigitalInvalid]);
    } else {
      status->SetUserControl(0);
    }
    return;
  }
  if (shape != SHAPE_POINTDEVICE) return;
  auto* device = static_cast<CPointDevice*>(obj);
  bool flashing = false;
  switch (device->GetFlashType()) {
    case 1:
      flashing = PT_IS_FLASHING(word);
      if (flashing) {
        StartFlash(obj);
      } else {
        StopFlash(obj);
      }
      break;
    case 2: {
      short state = 0;
      device->GetSymbolStatus(state);
      if (state >= 1) {
        StartFlash(obj);
      } else {
        StopFlash(obj);
      }
      break;
    }
    case 3: {
      int expression = 0;
      device->GetExprStatus(expression);
      flashing = expression != 0;
      if (flashing) {
        StartFlash(obj);
      } else {
        StopFlash(obj);
      }
      break;
    }
    default:
      break;
  }
  if (ui.digitalQualityFrameOn[kFlashing] && flashing) return;
  if (ui.digitalQualityFrameOn[kDigitalInhibit] && PT_IS_INHIB_ALM(word)) {
    device->SetUserColor(ui.digitalQualityFrame[kDigitalInhibit]);
  } else if (ui.digitalQualityFrameOn[kDigitalLocked] && PT_IS_MAN_VAL(word)) {
    device->SetUserColor(ui.digitalQualityFrame[kDigitalLocked]);
  } else if (ui.digitalQualityFrameOn[kDigitalBypass] && PT_IS_REPLACED(word)) {
    device->SetUserColor(ui.digitalQualityFrame[kDigitalBypass]);
  } else if (ui.digitalQualityFrameOn[kDigitalInvalid] && PT_IS_RTU_FAIL(word)) {
    device->SetUserColor(ui.digitalQualityFrame[kDigitalInvalid]);
  } else {
    int marked = 0;
    if (!m_ScriptFrames.Lookup(obj, marked)) device->SetUserControl(0);
  }
}

void CGWnd::ApplyDeviceColor(CBaseObj* obj, const SREALDB_VAR&) {
  // The status value does not choose among the device states yet: every device shows the
  // de-energised colour while the scheme and that state are on.
  const STRUCT_UISETTING& ui = CLiveServices::Get().Ui();
  if (obj->GetObjectShape() == SHAPE_SIGN) {
    obj->SetRealSetColor(0, ui.deviceStateColor[0]);
    return;
  }
  STRUCT_DEVBASEINFO info{};
  obj->GetDeviceInfo(info);
  if (ui.systemColouring && ui.deviceStateColorOn[0] && info.szDevCode[0]) {
    obj->SetRealSetColor(1, ui.deviceStateColor[0]);
  } else {
    obj->SetRealSetColor(0, ui.deviceStateColor[0]);
  }
}

void CGWnd::ApplyTagChange(CBaseObj*, const SREALDB_VAR&) {
  CLiveServices::Get().RequestTagReload();
  m_nTagReloadTicks = 5;
}

void CGWnd::ApplyBarValue(CBaseObj* obj, const SREALDB_VAR& value) {
  if (obj->GetObjectShape() != SHAPE_BAR) return;
  static_cast<CBarObj*>(obj)->SetBarValue(value.value.fVal);
}

void CGWnd::ApplyCurveValue(CBaseObj* obj, const SREALDB_VAR& value, int curve) {
  if (obj->GetObjectShape() != SHAPE_CURVE || curve < 0) return;
  auto* curves = static_cast<CCurverObj*>(obj);
  curves->SetRealValue(static_cast<unsigned>(curve), curves->GetCurType() == 0 ? AsFloat(value) : AsDouble(value));
}

void CGWnd::ApplyPieValue(CBaseObj* obj, const SREALDB_VAR& value, int slice) {
  if (obj->GetObjectShape() != SHAPE_PIEGRP || slice < 0) return;
  static_cast<CPieGrp*>(obj)->SetRealValue(static_cast<unsigned>(slice), AsFloat(value));
}

void CGWnd::ApplyTermValue(CBaseObj* obj, const SREALDB_VAR& value, int item) {
  if (obj->GetObjectShape() != SHAPE_TERM || item < 0) return;
  char text[64];
  std::snprintf(text, sizeof text, "%.2f", static_cast<double>(AsFloat(value)));
  static_cast<CTermObj*>(obj)->UpdateItemText(item, text);
}

void CGWnd::ApplyTermQuality(CBaseObj* obj, const SREALDB_VAR& value, int item) {
  if (obj->GetObjectShape() != SHAPE_TERM || item < 0) return;
  auto* term = static_cast<CTermObj*>(obj);
  DynaField field{};
  if (!term->GetYCItem(item, field)) return;
  const int rule = AnalogQualityRule(StatusWord(value));
  if (rule < 0) {
    term->SetItemStyle(item, field.crText, 1, 0);
  } else {
    term->SetItemStyle(item, field.crText, 0, CLiveServices::Get().Ui().analogQualityBack[rule]);
  }
}

void CGWnd::ApplyMeterValue(CBaseObj* obj, const SREALDB_VAR& value) {
  if (obj->GetObjectShape() != SHAPE_METER) return;
  static_cast<CMeterObj*>(obj)->SetValue(AsDouble(value));
}

void CGWnd::ApplyButtonEvent(CBaseObj* obj, const SREALDB_VAR& value) {
  if (obj->GetObjectShape() != SHAPE_BUTTON) return;
  int flag = 0;
  CDTOperE::Vt_OutValByType(value, RDB_TYPE_INT, 0, &flag);
  static_cast<CButtonObj*>(obj)->SetEventFlag(flag);
}

void CGWnd::ApplyCounterValue(CBaseObj* obj, const SREALDB_VAR& value) {
  if (obj->GetObjectShape() != SHAPE_COUNTER) return;
  int target = 0;
  CDTOperE::Vt_OutValByType(value, RDB_TYPE_LONG, 0, &target);
  static_cast<CCounterObj*>(obj)->SetValue(static_cast<unsigned>(target));
}

// Scripts and expressions ----------------------------------------------------------------------------

bool CGWnd::BuildObjectScript(CBaseObj* obj, CString& text) {
  text.Empty();
  if (!obj || obj->GetScriptLenRun() <= 0 || !obj->m_pScriptDataRun) return false;
  CString lines;
  int entry = 0;
  if (m_ScriptLinkMap.Lookup(obj, entry)) {
    const int count = entry >> 16;
    const int first = entry & 0xFFFF;
    for (int i = first; i < first + count; ++i) {
      if (i >= m_ScriptLinkIndexes.GetSize() || i >= m_ScriptLinkNames.GetSize()) return false;
      const auto* record = static_cast<const STRUCT_LIVEVALUE*>(m_ValueCache.GetUnit(m_ScriptLinkIndexes[i]));
      if (!record) return false;
      CString line;
      line.Format("local %s = %f;", static_cast<const char*>(m_ScriptLinkNames[i]), LinkedValue(record->value));
      lines += line;
    }
  }
  for (INT_PTR i = 0; i < m_MetaLinks.GetSize(); ++i) {
    const STRUCT_METALINK& link = m_MetaLinks[i];
    if (link.owner != obj) continue;
    CString line;
    line.Format("local %s = %d;", link.variable, link.lastRealSet);
    lines += line;
  }
  if (lines.IsEmpty()) return true;
  text = lines;
  text += CString(obj->m_pScriptDataRun, obj->GetScriptLenRun());
  return true;
}

void CGWnd::RunObjectScript(CBaseObj* obj) {
  CString text;
  if (!BuildObjectScript(obj, text)) return;
  CScriptRunner* runner = CLiveServices::Get().Runner(m_pView);
  if (!runner) return;
  m_pScriptObj = obj;
  runner->RunScript(text, this, FALSE);
  m_pScriptObj = nullptr;
}

void CGWnd::ApplyExpression(CBaseObj* obj) {
  const int shape = obj->GetObjectShape();
  if (shape != SHAPE_POINTDEVICE && shape != SHAPE_POINT) return;
  auto* symbol = static_cast<CPointObj*>(obj);
  CLiveServices& services = CLiveServices::Get();
  const int n = symbol->GetDllType() - 1;
  if (n < 0 || n >= services.GetLogicCount()) return;
  LogicFunction logic = services.GetLogicFunction(n);
  int entry = 0;
  if (!logic || !m_ExprLinkMap.Lookup(obj, entry)) return;
  const int count = entry >> 16;
  const int first = entry & 0xFFFF;
  std::vector<int> values;
  for (int i = first; i < first + count; ++i) {
    if (i >= m_ExprLinkIndexes.GetSize()) return;
    const auto* record = static_cast<const STRUCT_LIVEVALUE*>(m_ValueCache.GetUnit(m_ExprLinkIndexes[i]));
    if (!record) return;
    values.push_back(static_cast<int>(LinkedValue(record->value)));
  }
  const int result = logic(values.data(), static_cast<int>(values.size()));
  if (result < 0) return;
  STRUCT_POINTOBJINFO info{};
  symbol->GetPointInfo(info);
  CSymbol* found = g_SymLib.GetSymbol(info.nClassID, info.nSymbolID);
  // Without a symbol there is no state to show, and a state the symbol does not have is not shown.
  if (!found) return;
  const int states = found->GetStatusNum();
  int state = result;
  int animation = 0;
  if (n == 0) {
    const int limit = symbol->GetMotionType() >= 2 ? 3 : 2;
    state = result < limit ? result : (states >= 8 ? 7 : states - 1);
    animation = static_cast<BYTE>(states - 2);
  }
  if (state < 0 || state >= states) return;
  symbol->SetSymbolStatus(static_cast<unsigned char>(state), static_cast<unsigned char>(animation > 6 ? 6 : animation));
  FlashByState(this, symbol);
}

// Accident recall ----------------------------------------------------------------------------------------

void CGWnd::ApplyRecallValues(void* values, int count) {
  if (m_nDataMode != 9 || !values || count <= 0) return;
  const auto* records = static_cast<const STRUCT_PDRVALUE*>(values);
  CVGRegion region;
  for (int i = 0; i < count; ++i) {
    const STRUCT_PDRVALUE& record = records[i];
    char code[RDB_NAME_LEN] = {};
    std::memcpy(code, record.pointCode, RDB_NAME_LEN - 1);
    const bool analog = record.measType >= 1 && record.measType <= 199;
    const bool digital = record.measType >= 300 && record.measType <= 699;
    if (!analog && !digital) continue;
    CBaseObj* obj = FindObjectByCode(code, nullptr);
    if (!obj) continue;
    SREALDB_VAR value{};
    SREALDB_VAR status{};
    status.type = RDB_TYPE_LONG;
    status.value.lVal = record.status;
    if (analog) {
      value.type = RDB_TYPE_FLOAT;
      value.value.fVal = record.value;
      ApplyAnalogValue(obj, value);
      ApplyAnalogQuality(obj, status);
    } else {
      value.type = RDB_TYPE_STATE;
      value.value.cVal = static_cast<BYTE>(static_cast<int>(record.value));
      ApplyStatus(obj, value);
      ApplyDigitalQuality(obj, status);
    }
    region.Add(obj);
  }
  m_Graph.RefreshRegion(region, nullptr);
}
