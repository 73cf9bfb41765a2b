// Repainting the window area of an object, and the client rectangles of its handles.
#include "common/WindowCalls.h"
#include "compat/diag.h"
#include "graph/BaseObj.h"
#include "graph/PaintInfo.h"
#include "graph/TransDriver.h"

#if __has_include("compat/wnd/paint_api.h")
#include "compat/wnd/paint_api.h"
#define VECTALO_CAN_INVALIDATE 1
#endif

// Works on a copy, so the caller's rectangle stays as passed whatever the mapping does. A null
// argument, a missing window or a failed mapping repaints nothing.
void CBaseObj::Refresh(CTransDriver* td, CFRect* rect) {
  ASSERT(td != nullptr && vectalo::WindowExists(td->GetHWnd()));
  if (!td || !rect || !vectalo::WindowExists(td->GetHWnd())) return;
  CFRect area(*rect);
  CRect client;
  if (!td->MapToClient(&area, &client)) return;
  // Handles reach beyond the object's own rectangle; without this margin their outer parts would
  // stay on screen.
  client.InflateRect(_objpaintinfo.nHandleWidth, _objpaintinfo.nHandleHeight);
#ifdef VECTALO_CAN_INVALIDATE
  ::InvalidateRect(td->GetHWnd(), &client, TRUE);
#endif
}

void CBaseObj::Refresh(CTransDriver* td) {
  CFRect area = GetPosition(0);
  // A position dragged backwards, say left 100 and right 40, becomes 40 to 100 before it is
  // mapped.
  area.NormalizeRect();
  Refresh(td, &area);
}

CRect CBaseObj::GetHandleRect(UINT index, CTransDriver* td) {
  ASSERT(index < GetHandleCount() && td != nullptr);
  CFPoint point = GetHandlePos(index);
  if (td) td->MapToClient(&point, nullptr, 1);
  return GetPointRect(point);
}
