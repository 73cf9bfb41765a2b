// The display windows' calls into the main frame, the view, the pop-up dialog, the navigation
// window and the script runner.
#include "display/ShellAccess.h"

#include "afxwin.h"
#include "display/DisplayHost.h"
#include "display/GWnd.h"
#include "view/NaviDialog.h"
#include "view/PopWndDlg.h"
#include "view/WardeckView.h"

namespace wardeck_display {

namespace {
// May be null, so each reader below tests it and supplies its own default.
const wardeck::RuntimeSettings* Settings() { return DisplayHost().Settings(); }
}  // namespace

// A configured zero or negative interval is replaced as well, so callers get a positive number in
// every case.
int AnimationInterval() {
  const wardeck::RuntimeSettings* settings = Settings();
  const int interval = settings ? settings->globalSwitch[wardeck::kAnimationInterval] : 500;
  return interval > 0 ? interval : 500;
}
bool RunDisplayScripts() {
  const wardeck::RuntimeSettings* settings = Settings();
  return settings ? settings->globalSwitch[wardeck::kRunDisplayScripts] != 0 : true;
}
bool ProportionalRoaming() {
  const wardeck::RuntimeSettings* settings = Settings();
  return settings && settings->globalSwitch[wardeck::kProportionalRoaming] != 0;
}
int MoveStep() { return DisplayHost().MoveStep(); }
// Either pointer may be null. Both scales are 1.0 when scaling is off, so a caller can multiply by
// them without testing the result.
bool AdaptiveScaling(double* xScale, double* yScale) {
  const wardeck::RuntimeSettings* settings = Settings();
  const bool on = settings && settings->scaleDisplays;
  if (xScale) *xScale = on ? settings->xScale : 1.0;
  if (yScale) *yScale = on ? settings->yScale : 1.0;
  return on;
}
// A key with no display bound gives a null pointer, which std::string must not be built from.
std::string FindHotKeyDisplay(UINT virtualKey) {
  const char* bound = DisplayHost().HotKeyDisplay(static_cast<int>(virtualKey));
  return bound ? std::string(bound) : std::string();
}
CRdbSubScibe* Subscription() { return DisplayHost().Subscription(); }
CWnd* MainFrameWnd() { return DisplayHost().HostWindow(); }
// Without settings the path comes from a temporary default RuntimeSettings. Returning a
// std::string by value gives the caller a copy that outlives it.
std::string IniPath() {
  return DisplayHost().Settings() ? std::string(DisplayHost().IniPath()) : wardeck::RuntimeSettings().IniPath();
}
void RelayToTip(MSG* msg) { DisplayHost().RelayToTip(msg); }

// The conversion to the base class needs the full definition of CWardeckView, which callers that
// include only the header do not have.
CWnd* ViewWnd(CWardeckView* view) { return view; }
int ViewScreenIndex(CWardeckView* view) { return view ? view->GetScreen() : 0; }
std::string ViewGroupCode(CWardeckView* view) { return view ? std::string(view->GetGroupCode()) : std::string(); }
void ViewForgetBase(CWardeckView* view, CGWnd* wnd) {
  if (view) view->ClearBaseWnd(wnd);
}
void ViewRegisterPlugIn(CWardeckView* view, CGWnd* wnd, CVGPlugInCore* core, const char* name) {
  if (view) view->RegisterPlugIn(wnd, core, name);
}
void ViewUnregisterPlugIns(CWardeckView* view, CGWnd* wnd) {
  if (view) view->UnregisterPlugIns(wnd);
}
void ViewRemoveDisplayWnd(CWardeckView* view, CGWnd* wnd) {
  if (view) view->RemoveDisplayWnd(wnd);
}
CGraphGUI* ViewBaseGraphGUI(CWardeckView* view) { return view ? view->GetBaseGraphGUI() : nullptr; }

CScriptRunner* ViewScriptRunner(CWardeckView* view) { return view ? &view->GetScriptRunner() : nullptr; }
void RunScriptQueued(CWardeckView* view, const char* text, CGWnd* wnd) {
  if (view) view->GetScriptRunner().RunLoadScript(text, wnd);
}
void RunScriptNow(CWardeckView* view, const char* text, CGWnd* wnd) {
  if (view) view->GetScriptRunner().RunCloseScript(text, wnd);
}
void RemoveScriptRequests(CWardeckView* view, CGWnd* wnd) {
  if (view) view->GetScriptRunner().RemoveRequests(wnd);
}

// On failure the object is deleted here, as no window exists whose end would make it delete
// itself. On success the caller must not delete it but end it through DestroyPopup.
CPopWndDlg* CreatePopup(int wndType) {
  auto* popup = new CPopWndDlg(nullptr);
  if (!popup->Create(CPopWndDlg::IDD, nullptr)) {
    delete popup;
    return nullptr;
  }
  if (wndType == 1) popup->UseCustomCaption();
  return popup;
}
void PopupSetDisplayWnd(CPopWndDlg* popup, CGWnd* wnd, const CRect& rect, int screen) {
  // SetDisplayWnd takes a pointer to a rectangle that can be written to, so it gets a copy and the
  // caller's stays unchanged.
  CRect placed = rect;
  popup->SetDisplayWnd(wnd, &placed, screen);
}
// The dialog deletes itself once its window is gone.
void DestroyPopup(CPopWndDlg* popup) { popup->DestroyWindow(); }

// Unlike a pop-up, the dialog stays the caller's to free with DeleteNaviDialog. The view is not
// used here; NaviAttach supplies it.
CNaviDialog* CreateNaviDialog(CVGGraph* graph, CWardeckView*) {
  CWnd* host = DisplayHost().HostWindow();
  auto* navi = new CNaviDialog(graph, host);
  if (!navi->Create(CNaviDialog::IDD, host)) {
    delete navi;
    return nullptr;
  }
  return navi;
}
// navi must not be null. The view is attached even when the window is to stay hidden.
void NaviAttach(CNaviDialog* navi, CWardeckView* view, BOOL show) {
  navi->AttachGraph(view);
  if (!show) {
    navi->ShowWindow(SW_HIDE);
    return;
  }
  // Its left edge 25 pixels left of the cursor, its bottom 30 pixels above it.
  CPoint cursor;
  ::GetCursorPos(&cursor);
  CRect rect;
  navi->GetWindowRect(&rect);
  // With the cursor at (500, 400) and a window 200 high, the left edge is 475 and the top 170,
  // which puts the bottom at 370. SWP_NOSIZE makes the two zero sizes ignored.
  navi->SetWindowPos(nullptr, cursor.x - 25, cursor.y - 30 - rect.Height(), 0, 0,
                     SWP_NOSIZE | SWP_NOZORDER | SWP_SHOWWINDOW);
}
// A missing dialog counts as closed.
int NaviClosed(CNaviDialog* navi) { return navi ? navi->IsClosed() : 1; }
void DeleteNaviDialog(CNaviDialog* navi) {
  if (!navi) return;
  // The window may already be gone while the object remains, so it is destroyed only if it still
  // has a handle, and before the object is deleted.
  if (navi->GetSafeHwnd()) navi->DestroyWindow();
  delete navi;
}

}  // namespace wardeck_display
