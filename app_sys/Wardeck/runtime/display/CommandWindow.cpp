// The display window's side of its operator commands: what the commands ask of it (COperatorWindow),
// the routing of its menu commands to them with the record of the click that opened the menu, and
// the records it keeps between a click and the commands that arrive later.
#include "Fennick/PointStatus.h"
#include "Kestane/RdbTypes.h"
#include "command/OperatorCommands.h"
#include "host/DisplayHost.h"
#include "display/GWnd.h"
#include "graph/BaseObj.h"
#include "display/LiveBinders.h"
#include "host/LiveData.h"

COperatorCommands& CGWnd::Commands() {
  m_Commands.BindHost(DisplayHost());
  return m_Commands;
}

void CGWnd::ForEachLiveRecord(const std::function<void(const STRUCT_LIVEVALUE&, const SRDB_PARAINFO*)>& visit) {
  const int count = m_ValueCache.GetUnitCount();
  for (int i = 0; i < count; ++i) {
    const auto* record = static_cast<const STRUCT_LIVEVALUE*>(m_ValueCache.GetUnit(i));
    if (record == nullptr) continue;
    visit(*record, static_cast<const SRDB_PARAINFO*>(m_ObjTable.GetUnit(i)));
  }
}

void CGWnd::ForEachFlashingPoint(const std::function<void(const FlashingPoint&)>& visit) {
  ForEachLiveRecord([&](const STRUCT_LIVEVALUE& record, const SRDB_PARAINFO* unit) {
    if (record.object == nullptr) return;
    const LiveKind quality = record.Kind();
    if (quality != LiveKind::AnalogQuality && quality != LiveKind::DigitalQuality) return;
    if (!PT_IS_FLASHING(static_cast<std::uint32_t>(record.value.value.lVal))) return;
    // The object's entry names the point the clear asks for.
    const LiveBinder* entry = LiveBinderOf(record.object->GetObjectShape());
    FlashingPoint point;
    if (entry == nullptr || entry->flashingPoint == nullptr) return;
    if (!entry->flashingPoint(record.object, quality, unit, point)) return;
    visit(point);
  });
}

bool CGWnd::ClearBaseFlashing() {
  CGWnd* base = m_pView ? m_pView->BaseWnd() : nullptr;
  if (base == nullptr) return false;
  base->Commands().ClearDisplayFlashing();
  return true;
}

// Each command takes a copy of the record: a command may pump messages, and a click then makes
// the window keep another.

void CGWnd::OnPointCommand(UINT id) {
  const HotRecord hot = m_MenuHit;
  Commands().PointCommand(id, hot);
}

BOOL CGWnd::OnPointMenuPick(UINT id) {
  if (!m_bPointMenuCommandDue) return FALSE;
  m_bPointMenuCommandDue = false;
  const HotRecord hot = m_MenuHit;
  Commands().PickFromPointMenu(id, hot);
  return TRUE;
}

void CGWnd::OnUpdatePointMenuPick(CCmdUI* pCmdUI) {
  pCmdUI->Enable(wardeck::command::OperatorCommandEnabled(pCmdUI->m_nID, m_MenuHit) &&
                 wardeck::command::PickModeActsOn(pCmdUI->m_nID, m_MenuHit));
}

void CGWnd::OnProtectionCommand(UINT id) {
  const HotRecord hot = m_MenuHit;
  Commands().OnProtectionCommand(id, hot);
}

void CGWnd::OnQueryDevicePoints() {
  const HotRecord hot = m_MenuHit;
  Commands().OnQueryDevicePoints(hot);
}

void CGWnd::OnQueryHistory() {
  const HotRecord hot = m_MenuHit;
  Commands().OnQueryHistory(hot);
}

void CGWnd::OnDeviceRealData() {
  const HotRecord hot = m_MenuHit;
  Commands().OnDeviceRealData(hot);
}

void CGWnd::ForgetKeptHits() {
  m_MenuHit = HotRecord();
  m_bPointMenuCommandDue = false;
  m_MoveHit = HotRecord();
}

void CGWnd::ForgetKeptHitsOn(CBaseObj* obj) {
  for (HotRecord* kept : {&m_MenuHit, &m_MoveHit}) {
    if (kept->linkedObj == obj) kept->linkedObj = nullptr;
    if (kept->hotDevice == obj) kept->hotDevice = nullptr;
  }
}
