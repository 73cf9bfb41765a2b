// What the display windows ask of the main frame, the view, the pop-up dialog and the script
// runner, in one place: the settings they read and the operations they call.
#pragma once

#include <string>

#include "compat/geometry.h"
#include "afxwin.h"

class CGWnd;
class CNaviDialog;
class CPopWndDlg;
class CGraphGUI;
class CRdbSubScibe;
class CScriptRunner;
class CVGGraph;
class CVGPlugInCore;
class CWardeckView;
class CWnd;


namespace wardeck_display {

// Main frame settings (defaults when there is no main frame).
int AnimationInterval();          // [全局定义] 动画刷新间隔, 500
bool RunDisplayScripts();         // [全局定义] 执行图形脚本, on
bool ProportionalRoaming();       // [全局定义] 漫游等比显示, off
int MoveStep();                   // [界面设置] 移动步长, 0
// The adaptive flag and the scales (screen size over the configured resolution).
bool AdaptiveScaling(double* xScale, double* yScale);
// The display bound to a key in [单键调图], or empty.
std::string FindHotKeyDisplay(UINT virtualKey);
CRdbSubScibe* Subscription();
CWnd* MainFrameWnd();
std::string IniPath();
// Hands a message to the main frame's tip window before dispatch.
void RelayToTip(MSG* msg);

// The view.
CWnd* ViewWnd(CWardeckView* view);
int ViewScreenIndex(CWardeckView* view);
std::string ViewGroupCode(CWardeckView* view);
void ViewForgetBase(CWardeckView* view, CGWnd* wnd);
void ViewRegisterPlugIn(CWardeckView* view, CGWnd* wnd, CVGPlugInCore* core, const char* name);
void ViewUnregisterPlugIns(CWardeckView* view, CGWnd* wnd);
void ViewRemoveDisplayWnd(CWardeckView* view, CGWnd* wnd);
CGraphGUI* ViewBaseGraphGUI(CWardeckView* view);

// The view's script runner (null without a view): queued for load scripts (never an operator's action), at once for
// close scripts.
CScriptRunner* ViewScriptRunner(CWardeckView* view);
void RunScriptQueued(CWardeckView* view, const char* text, CGWnd* wnd);
void RunScriptNow(CWardeckView* view, const char* text, CGWnd* wnd);
void RemoveScriptRequests(CWardeckView* view, CGWnd* wnd);

// Pop-up dialogs: a new dialog (own caption for type 1) hosting the window; null on failure.
CPopWndDlg* CreatePopup(int wndType);
void PopupSetDisplayWnd(CPopWndDlg* popup, CGWnd* wnd, const CRect& rect, int screen);
void DestroyPopup(CPopWndDlg* popup);

// The navigation window of a display.
CNaviDialog* CreateNaviDialog(CVGGraph* graph, CWardeckView* view);
void NaviAttach(CNaviDialog* navi, CWardeckView* view, BOOL show);
int NaviClosed(CNaviDialog* navi);
void DeleteNaviDialog(CNaviDialog* navi);

}  // namespace wardeck_display
