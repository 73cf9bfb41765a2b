// The display window's side of its operator commands: what the commands ask of it (COperatorWindow),
// the routing of its menu commands to them with the record of the click that opened the menu, and
// the records it keeps between a click and the commands that arrive later.
#include "Kestane/RdbTypes.h"
#include "command/OperatorCommands.h"
#include "display/DisplayHost.h"
#include "display/GWnd.h"
#include "display/LiveData.h"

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

// Each command takes a copy of the record: a command may pump messages, and a click then makes
// the window keep another.

void CGWnd::OnPointCommand(UINT id) {
  const HotRecord hot = m_MenuHit;
  Commands().PointCommand(id, hot);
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
  m_MoveHit = HotRecord();
}

void CGWnd::ForgetKeptHitsOn(CBaseObj* obj) {
  for (HotRecord* kept : {&m_MenuHit, &m_MoveHit}) {
    if (kept->linkedObj == obj) kept->linkedObj = nullptr;
    if (kept->hotDevice == obj) kept->hotDevice = nullptr;
  }
}
