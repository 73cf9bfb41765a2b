// Blinking objects in a view. The blinking runs on the view window's own thread, paced by a timer
// of that window, so it never draws while that thread changes the mapping or the objects.
#include <mutex>

#include "compat/wnd/paint_api.h"
#include "compat/wnd/timer_api.h"
#include "compat/wnd/window_api.h"
#include "compat/wnd/window_dc.h"
#include "graph/BaseObj.h"
#include "graph/Global.h"
#include "graph/GraphGUI.h"

namespace {

constexpr UINT_PTR kHighLightTimer = 0x4854;  // one timer id on the view's window
constexpr UINT kLongestPeriod = 2000;

// The process-wide highlight: its list holds copies of the caller's pointers.
struct HighLight {
  CEasyList list;
  CGraphGUI* view = nullptr;
  HWND window = nullptr;
  COLORREF colour = 0;
  UINT period = 0;
  UINT count = 0;
  UINT cycle = 0;
  bool inverted = false;  // the objects are shown inverted now
  bool running = false;
  COLORREF savedFresh = 0;
};

HighLight& State() {
  static HighLight state;
  return state;
}

bool MoreCycles(const HighLight& h) {
  return static_cast<int>(h.count) == -1 || static_cast<int>(h.cycle) < static_cast<int>(h.count);
}

void DrawInverted(HighLight& h) {
  CWnd* window = CWnd::FromHandle(h.window);
  if (!window || !IsWindow(h.window)) return;
  CClientDC dc(window);
  const int previous = dc.SetROP2(R2_NOT);
  for (int i = 0; i < h.list.GetListLen(); ++i) {
    if (auto* obj = static_cast<CBaseObj*>(h.list.GetNth(i))) obj->Draw(&dc, h.view);
  }
  dc.SetROP2(previous);
}

// Ends the highlight at once; the caller repaints what it wants repainted.
void EndRunning(HighLight& h) {
  if (!h.running) return;
  if (IsWindow(h.window)) KillTimer(h.window, kHighLightTimer);
  CGlobal::m_FreshColor = h.savedFresh;
  h.running = false;
  h.inverted = false;
}

// The normal end: the objects' rectangles are repainted from the view's image.
void Finish(HighLight& h) {
  for (int i = 0; i < h.list.GetListLen(); ++i) {
    auto* obj = static_cast<CBaseObj*>(h.list.GetNth(i));
    if (!obj) continue;
    CFRect world = obj->GetPosition(0);
    CRect client;
    if (!h.view->MapToClient(&world, &client)) continue;
    client.NormalizeRect();
    if (IsWindow(h.window)) InvalidateRect(h.window, &client, FALSE);
  }
  EndRunning(h);
}

void CALLBACK OnHighLightTimer(HWND window, UINT, UINT_PTR id, DWORD) {
  HighLight& h = State();
  if (!h.running || window != h.window || id != kHighLightTimer) return;
  DrawInverted(h);
  if (h.inverted) {
    h.inverted = false;
    ++h.cycle;
    if (!MoreCycles(h)) Finish(h);
    return;
  }
  h.inverted = true;
}

}  // namespace

int CGraphGUI::IsHighLightRunning() { return State().running ? 1 : 0; }

UINT CGraphGUI::GetHighLightPeriod() { return State().period; }

void CGraphGUI::HighLightObject(CEasyList* objects, COLORREF colour, UINT count, UINT period) {
  ASSERT(objects != nullptr);
  if (!objects || objects->GetListLen() == 0) return;
  HighLight& h = State();
  if (h.running) {
    // Pixels the running one left inverted come back from the images.
    const HWND previous = h.window;
    EndRunning(h);
    if (previous != GetHWnd() && IsWindow(previous)) InvalidateRect(previous, nullptr, FALSE);
    ReFresh();
    // Painted now, before the new highlight inverts: a later paint would wipe its first step.
    if (previous != GetHWnd() && IsWindow(previous)) UpdateWindow(previous);
    if (GetHWnd() && IsWindow(GetHWnd())) UpdateWindow(GetHWnd());
  }
  h.list.DelAll(nullptr);
  h.list.AddList(objects);
  h.view = this;
  h.window = GetHWnd();
  h.colour = colour;
  h.period = period > kLongestPeriod ? kLongestPeriod : period;
  h.count = count;
  h.cycle = 0;
  h.inverted = false;
  if (!h.window || !IsWindow(h.window)) return;
  h.savedFresh = CGlobal::m_FreshColor;
  CGlobal::m_FreshColor = colour;
  h.running = true;
  if (!MoreCycles(h)) {
    Finish(h);
    return;
  }
  // Only the window's own thread can own its timer; elsewhere nothing starts.
  if (!SetTimer(h.window, kHighLightTimer, h.period, &OnHighLightTimer)) {
    EndRunning(h);
    return;
  }
  DrawInverted(h);
  h.inverted = true;
}

void CGraphGUI::StopHighLighObject() {
  HighLight& h = State();
  if (h.running) {
    EndRunning(h);
    ReFresh();
  }
  h.list.DelAll(nullptr);
}

void CGraphGUI::EndHighLightOnView() {
  HighLight& h = State();
  if (h.running && h.view == this) EndRunning(h);
}
