// Bringing objects into view and flashing them, and the linked-device test of the connection check.
// The flash runs on the window's thread from its own copy of the list; the canvas stops it before
// any object can be freed (a step begins, objects are dropped for good or forgotten) and on closing.
#include <cstring>

#include "Drafton/PublicEdit.h"
#include "Drafton/ViewWnd.h"
#include "graph/BaseObj.h"
#include "graph/Global.h"

namespace {
constexpr UINT kFlashPeriod = 500;
}

void CViewWnd::LocateObject(CEasyList* objects, UINT count) {
  if (!objects || objects->GetListLen() == 0 || !m_GraphGUI.GetAttachedMap() || !m_hWnd) return;
  StopLocate();
  const CRect bound = GetObjListBound(objects);
  CPoint from = bound.CenterPoint();
  CRect client;
  GetClientRect(&client);
  CPoint to = client.CenterPoint();
  if (from != to) {
    m_GraphGUI.Pan(from, to, 1);
    // Painted before the flash inverts: a later paint would wipe its first step.
    UpdateWindow();
  }
  m_GraphGUI.HighLightObject(objects, CGlobal::m_FreshColor, count, kFlashPeriod);
  m_LocateRunning = CGraphGUI::IsHighLightRunning() ? TRUE : FALSE;
}

void CViewWnd::StopLocate() {
  if (!m_LocateRunning) return;
  m_LocateRunning = FALSE;
  if (CGraphGUI::IsHighLightRunning()) m_GraphGUI.StopHighLighObject();
}

BOOL CViewWnd::IsLinkedToDevice(CBaseObj* obj, const char* code) {
  if (!obj || !code || !*code) return FALSE;
  CBaseObj** linked = nullptr;
  const int n = GetLinkedObjects(obj, linked);
  BOOL found = FALSE;
  for (int i = 0; i < n && !found; ++i) {
    char buffer[32] = {};
    if (linked[i] && GetObjDevCode(linked[i], buffer) && std::strcmp(buffer, code) == 0) found = TRUE;
  }
  delete[] linked;
  return found;
}
