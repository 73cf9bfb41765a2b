// The view as the owner of its display windows (DisplayOwner.h): what a window and the scripts
// run for it ask of the view, its script runner and the pop-up and navigation dialogs it makes.
#include "view/WardeckView.h"

#include <algorithm>

#include "display/GWnd.h"
#include "host/DisplayHost.h"
#include "script/ScriptLib.h"
#include "view/NaviDialog.h"
#include "view/PopWndDlg.h"

DisplayOwner* CWardeckView::ScreenOwner(int n) { return DisplayHost().ScreenView(n); }

bool CWardeckView::HoverTextColor(COLORREF* colour) const {
  if (!m_bSelTextColor) return false;
  if (colour) *colour = m_crSelText;
  return true;
}

void CWardeckView::RunScript(const char* text, CGWnd* wnd, bool queued) {
  m_ScriptRunner.RunScript(text, wnd, queued ? TRUE : FALSE);
}
void CWardeckView::RunPeriodicScript(const char* text, CGWnd* wnd) {
  if (m_ScriptRunner.PendingRequests(wnd) == 0) m_ScriptRunner.RunScript(text, wnd, TRUE);
}
void CWardeckView::RunLoadScript(const char* text, CGWnd* wnd) { m_ScriptRunner.RunLoadScript(text, wnd); }
void CWardeckView::RunCloseScript(const char* text, CGWnd* wnd) { m_ScriptRunner.RunCloseScript(text, wnd); }
void CWardeckView::RemoveScriptRequests(CGWnd* wnd) { m_ScriptRunner.RemoveRequests(wnd); }
void CWardeckView::PauseScripts(bool pause) { m_ScriptRunner.PauseThread(pause ? TRUE : FALSE); }
void CWardeckView::RunOperatorScript(const char* text, CGWnd* wnd) {
  // A click script acts for the operator who clicked, in this window.
  wardeck::script::OperatorActionScope operatorAction(wnd);
  m_ScriptRunner.RunScript(text, wnd, FALSE);
}
bool CWardeckView::ScriptPaused() const { return wardeck::script::IsScriptPaused(); }
bool CWardeckView::HoldForScript(CGWnd* wnd, UINT message) { return wardeck::script::HoldWhileScriptWaits(wnd, message); }

void CWardeckView::RouteCommand(UINT id) {
  CGWnd* base = m_pBaseWnd;
  LRESULT handled = 0;
  if (base != nullptr && base->GetSafeHwnd()) handled = base->SendMessage(WM_COMMAND, static_cast<WPARAM>(id), 0);
  if (!handled && GetSafeHwnd()) SendMessage(WM_COMMAND, static_cast<WPARAM>(id), 0);
}

CWnd* CWardeckView::CreatePopupHost(int wndType) {
  auto* popup = new CPopWndDlg(nullptr);
  if (!popup->Create(CPopWndDlg::IDD, nullptr)) {
    delete popup;
    return nullptr;
  }
  if (wndType == 1) popup->UseCustomCaption();
  return popup;
}
void CWardeckView::PlaceInPopupHost(CWnd* host, CGWnd* wnd, const CRect& rect) {
  CRect placed = rect;
  static_cast<CPopWndDlg*>(host)->SetDisplayWnd(wnd, &placed, m_nScreen);
}
// The dialog deletes itself once its window is gone.
void CWardeckView::DestroyPopupHost(CWnd* host) { host->DestroyWindow(); }

CNaviDialog* CWardeckView::CreateNaviDialog(CVGGraph* graph) {
  CWnd* host = DisplayHost().HostWindow();
  auto* navi = new CNaviDialog(graph, host);
  if (!navi->Create(CNaviDialog::IDD, host)) {
    delete navi;
    return nullptr;
  }
  return navi;
}
void CWardeckView::ShowNaviDialog(CNaviDialog* navi, BOOL show) {
  navi->AttachGraph(this);
  if (!show) {
    navi->ShowWindow(SW_HIDE);
    return;
  }
  // Its left edge 25 pixels left of the cursor, its bottom 30 pixels above it, kept whole on this
  // view's monitor: near a monitor's edge it would otherwise lie across two.
  CPoint cursor;
  ::GetCursorPos(&cursor);
  CRect rect;
  navi->GetWindowRect(&rect);
  CPoint at(cursor.x - 25, cursor.y - 30 - rect.Height());
  MONITORINFO monitor{};
  monitor.cbSize = sizeof monitor;
  if (::GetMonitorInfo(::MonitorFromWindow(GetSafeHwnd(), MONITOR_DEFAULTTONEAREST), &monitor)) {
    const CRect work(monitor.rcWork);
    at.x = std::max<LONG>(work.left, std::min<LONG>(at.x, work.right - rect.Width()));
    at.y = std::max<LONG>(work.top, std::min<LONG>(at.y, work.bottom - rect.Height()));
  }
  navi->SetWindowPos(nullptr, at.x, at.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_SHOWWINDOW);
}
bool CWardeckView::NaviClosed(CNaviDialog* navi) { return navi == nullptr || navi->IsClosed(); }
void CWardeckView::DeleteNaviDialog(CNaviDialog* navi) {
  if (!navi) return;
  if (navi->GetSafeHwnd()) navi->DestroyWindow();
  delete navi;
}
