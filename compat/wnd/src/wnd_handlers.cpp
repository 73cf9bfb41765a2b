// CWnd's default message handlers: each passes its message on to the window's own procedure.
#include "compat/wnd/menu_hooks.h"
#include "compat/wnd/win_app.h"
#include "compat/wnd/wnd.h"

// Supplies the fallback behaviour of the message handlers. Most of them ignore their arguments and
// call Default(), which replays the message that AfxCallWndProc has on its stack, so an override
// that calls the base passes on the original parameters, not altered ones. Drawing, measuring,
// colour and scroll messages are first reflected to the control concerned through ReflectLastMsg.
// OnNcDestroy ends the tie between object and window, and its steps must keep their order.
int CWnd::OnCreate(LPCREATESTRUCT) { return static_cast<int>(Default()); }
void CWnd::OnDestroy() { Default(); }

// Last message of a window: clears the application's pointers to this object, lets the default
// procedure finish, unbinds, and then notifies the class.
void CWnd::OnNcDestroy() {
  // The main window going away ends the application's message loop.
  CWinApp* app = AfxGetApp();
  if (app != nullptr) {
    if (app->m_pMainWnd == this) {
      // The loop is ended only from the application's own thread; elsewhere the pointer is merely
      // cleared.
      if (app->m_nThreadID == GetCurrentThreadId()) AfxPostQuitMessage(0);
      app->m_pMainWnd = nullptr;
    }
    if (app->m_pActiveWnd == this) app->m_pActiveWnd = nullptr;
  }
  // Must precede Detach(), which clears the handle that the default procedure needs.
  Default();
  Detach();
  // Must stay last: an override may delete the object, so no member can be used after it.
  PostNcDestroy();
}

// Under Win32 rules the default answer to WM_CLOSE destroys the window, so an override keeps it
// open by not calling the base.
void CWnd::OnClose() { Default(); }
// No device context is opened here; the default procedure gets the untouched WM_PAINT. An override
// that paints for itself with BeginPaint and EndPaint has no need of the base.
void CWnd::OnPaint() { Default(); }
void CWnd::OnNcPaint() { Default(); }
BOOL CWnd::OnEraseBkgnd(CDC*) { return static_cast<BOOL>(Default()); }
void CWnd::OnSize(UINT, int, int) { Default(); }
void CWnd::OnMove(int, int) { Default(); }
void CWnd::OnTimer(UINT_PTR) { Default(); }
void CWnd::OnMouseMove(UINT, CPoint) { Default(); }
void CWnd::OnLButtonDown(UINT, CPoint) { Default(); }
void CWnd::OnLButtonUp(UINT, CPoint) { Default(); }
void CWnd::OnLButtonDblClk(UINT, CPoint) { Default(); }
void CWnd::OnRButtonDown(UINT, CPoint) { Default(); }
void CWnd::OnRButtonUp(UINT, CPoint) { Default(); }
void CWnd::OnRButtonDblClk(UINT, CPoint) { Default(); }
void CWnd::OnMButtonDown(UINT, CPoint) { Default(); }
void CWnd::OnMButtonUp(UINT, CPoint) { Default(); }
void CWnd::OnMButtonDblClk(UINT, CPoint) { Default(); }
void CWnd::OnMouseHover(UINT, CPoint) { Default(); }
void CWnd::OnMouseLeave() { Default(); }
BOOL CWnd::OnMouseWheel(UINT, short, CPoint) { return static_cast<BOOL>(Default()); }
int CWnd::OnMouseActivate(CWnd*, UINT, UINT) { return static_cast<int>(Default()); }
BOOL CWnd::OnSetCursor(CWnd*, UINT, UINT) { return static_cast<BOOL>(Default()); }
void CWnd::OnKeyDown(UINT, UINT, UINT) { Default(); }
void CWnd::OnKeyUp(UINT, UINT, UINT) { Default(); }
void CWnd::OnChar(UINT, UINT, UINT) { Default(); }
void CWnd::OnSysKeyDown(UINT, UINT, UINT) { Default(); }
void CWnd::OnSysKeyUp(UINT, UINT, UINT) { Default(); }
void CWnd::OnSysChar(UINT, UINT, UINT) { Default(); }
void CWnd::OnSetFocus(CWnd*) { Default(); }
void CWnd::OnKillFocus(CWnd*) { Default(); }
void CWnd::OnCaptureChanged(CWnd*) { Default(); }
void CWnd::OnContextMenu(CWnd*, CPoint) { Default(); }
// The owner-drawing and colour messages of a control go back to the control first.
HBRUSH CWnd::OnCtlColor(CDC*, CWnd* pWnd, UINT) {
  LRESULT result = 0;
  // The brush chosen by the control wins, even a null one, once its handler has accepted the
  // message. Otherwise the default procedure picks the brush.
  if (pWnd != nullptr && ReflectLastMsg(pWnd->m_hWnd, &result)) return reinterpret_cast<HBRUSH>(result);
  return reinterpret_cast<HBRUSH>(Default());
}

void CWnd::OnDrawItem(int, LPDRAWITEMSTRUCT lpDrawItemStruct) {
  if (lpDrawItemStruct != nullptr && lpDrawItemStruct->CtlType == ODT_MENU) {
    // An owner-drawn menu item goes to the menu's own object.
    auto drawItem = compat::wnd::CurrentMenuHooks().drawItem;
    // Without a hook, or if the hook declines, the message falls through to Default().
    if (drawItem != nullptr && drawItem(lpDrawItemStruct)) return;
  } else if (lpDrawItemStruct != nullptr && ReflectLastMsg(lpDrawItemStruct->hwndItem)) {
    return;
  }
  Default();
}

void CWnd::OnMeasureItem(int, LPMEASUREITEMSTRUCT lpMeasureItemStruct) {
  if (lpMeasureItemStruct != nullptr && lpMeasureItemStruct->CtlType == ODT_MENU) {
    auto measureItem = compat::wnd::CurrentMenuHooks().measureItem;
    if (measureItem != nullptr && measureItem(lpMeasureItemStruct)) return;
  } else if (lpMeasureItemStruct != nullptr) {
    // Unlike the drawing structure, this one carries no window handle, so the control is found by
    // its id among this window's children.
    HWND control = ::GetDlgItem(m_hWnd, static_cast<int>(lpMeasureItemStruct->CtlID));
    if (control != nullptr && ReflectLastMsg(control)) return;
  }
  Default();
}
void CWnd::OnWindowPosChanging(WINDOWPOS*) { Default(); }
// In Win32 the default procedure derives WM_SIZE and WM_MOVE from this message, so an override
// that skips the base also silences OnSize and OnMove.
void CWnd::OnWindowPosChanged(WINDOWPOS*) { Default(); }
void CWnd::OnHScroll(UINT, UINT, CScrollBar* pScrollBar) {
  // A null scroll bar means the window's own bar, which has no control to reflect to. The cast
  // does not adjust the pointer, so it relies on the CWnd part lying at the start of CScrollBar.
  if (pScrollBar != nullptr && ReflectLastMsg(reinterpret_cast<CWnd*>(pScrollBar)->m_hWnd)) return;
  Default();
}

void CWnd::OnVScroll(UINT, UINT, CScrollBar* pScrollBar) {
  if (pScrollBar != nullptr && ReflectLastMsg(reinterpret_cast<CWnd*>(pScrollBar)->m_hWnd)) return;
  Default();
}
// The hit code is returned unchanged, at full width.
LRESULT CWnd::OnNcHitTest(CPoint) { return Default(); }
void CWnd::OnNcCalcSize(BOOL, NCCALCSIZE_PARAMS*) { Default(); }
void CWnd::OnNcMouseMove(UINT, CPoint) { Default(); }
void CWnd::OnNcLButtonDown(UINT, CPoint) { Default(); }
void CWnd::OnNcLButtonUp(UINT, CPoint) { Default(); }
void CWnd::OnNcLButtonDblClk(UINT, CPoint) { Default(); }
void CWnd::OnNcRButtonDown(UINT, CPoint) { Default(); }
BOOL CWnd::OnNcActivate(BOOL) { return static_cast<BOOL>(Default()); }
// System commands such as moving and closing are carried out by the default procedure, so an
// override must call the base for those it does not handle itself.
void CWnd::OnSysCommand(UINT, LPARAM) { Default(); }
void CWnd::OnGetMinMaxInfo(MINMAXINFO*) { Default(); }
void CWnd::OnShowWindow(BOOL, UINT) { Default(); }
void CWnd::OnActivate(UINT, CWnd*, BOOL) { Default(); }
void CWnd::OnEnable(BOOL) { Default(); }
void CWnd::OnParentNotify(UINT, LPARAM) { Default(); }
void CWnd::OnCancelMode() { Default(); }
UINT CWnd::OnGetDlgCode() { return static_cast<UINT>(Default()); }
void CWnd::OnStyleChanged(int, LPSTYLESTRUCT) { Default(); }
void CWnd::OnPaletteChanged(CWnd*) { Default(); }
void CWnd::OnInitMenu(CMenu*) { Default(); }
void CWnd::OnInitMenuPopup(CMenu*, UINT, BOOL) { Default(); }
void CWnd::OnMenuSelect(UINT, UINT, HMENU) { Default(); }
void CWnd::OnEnterMenuLoop(BOOL) { Default(); }
void CWnd::OnExitMenuLoop(BOOL) { Default(); }
