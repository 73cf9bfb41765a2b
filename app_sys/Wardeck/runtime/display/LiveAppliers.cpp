// Applying live values: news from the subscription into the value cache, the cache into the
// objects through the entry of each object's shape (LiveShapeAppliers.cpp) or the window's own
// appliers of scripts, expressions, trains, tags and colouring, and the redraw by region or of the
// whole view.
// Accident recall feeds recorded values through the same appliers.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <set>
#include <utility>
#include <vector>

#include "Kestane/DTOperE.h"
#include "Kestane/RdbSubScibe.h"
#include "host/DisplayHost.h"
#include "display/GWnd.h"
#include "display/LiveShapes.h"
#include "display/WndSettings.h"
#include "graph/AtsTrain.h"
#include "graph/ObjectTypes.h"
#include "graph/PointDevice.h"
#include "graph/SymbolLib.h"
#include "graph/VGRegion.h"

namespace {

// From this many changes in one news on, the whole view is recomposed once.
constexpr int kFullRedrawChanges = 50;

// A linked point as the scripts and expressions see it: analog as a float, digital as its byte.
double LinkedValue(const SREALDB_VAR& value) {
  if (value.type == RDB_TYPE_FLOAT) return value.value.fVal;
  return value.value.cVal;
}

CRdbSubScibe* FrameSubscription() { return DisplayHost().Subscription(); }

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
  switch (record.Kind()) {
    // The window's own kinds: scripts, logic expressions, trains, tags and the colouring scheme.
    case LiveKind::ObjectScript: RunObjectScript(obj); break;
    case LiveKind::Expression: ApplyExpression(obj); break;
    case LiveKind::Train: ApplyTrain(obj, record.value, index); break;
    case LiveKind::TagChange: ApplyTagChange(obj, record.value); break;
    case LiveKind::DeviceColor: ApplyDeviceColor(obj, record.value); break;
    default: ApplyValue(obj, record.Kind(), record.value, record.subIndex); break;
  }
}

void CGWnd::ApplyValue(CBaseObj* obj, LiveKind kind, const SREALDB_VAR& value, int subIndex) {
  const LiveBinder* entry = LiveBinderOf(obj->GetObjectShape());
  if (entry && entry->apply) entry->apply(*this, obj, kind, value, subIndex);
}

void CGWnd::SetFlashing(CBaseObj* obj, bool on) {
  if (on) {
    StartFlash(obj);
  } else {
    StopFlash(obj);
  }
}

bool CGWnd::HasScriptFrame(CBaseObj* obj) {
  int marked = 0;
  return m_ScriptFrames.Lookup(obj, marked) != 0;
}

void CGWnd::ApplyDeviceColor(CBaseObj* obj, const SREALDB_VAR&) {
  // The status value does not choose among the device states yet: every device shows the
  // de-energised colour while the scheme and that state are on.
  const STRUCT_UISETTING& ui = DisplayHost().Ui();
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
  DisplayHost().RequestTagReload();
  m_nTagReloadTicks = 5;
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
  if (!m_pView) return;
  m_pScriptObj = obj;
  m_pView->RunScript(text, this, false);
  m_pScriptObj = nullptr;
}

void CGWnd::ApplyExpression(CBaseObj* obj) {
  const int shape = obj->GetObjectShape();
  if (shape != SHAPE_POINTDEVICE && shape != SHAPE_POINT) return;
  auto* symbol = static_cast<CPointObj*>(obj);
  CDisplayHost& host = DisplayHost();
  const int n = symbol->GetDllType() - 1;
  if (n < 0 || n >= host.LogicCount()) return;
  LogicFunction logic = host.Logic(n);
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
  short shown = 0;
  symbol->GetSymbolStatus(shown);
  live_shapes::FlashOnState(*this, symbol, shown);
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
