// The display windows' calls into the main frame, the view, the pop-up dialog, the navigation
// window and the script runner.
#include "display/ShellAccess.h"

#include "afxwin.h"

namespace wardeck_display {

int AnimationInterval() { return 500; }
bool RunDisplayScripts() { return true; }
bool ProportionalRoaming() { return false; }
int MoveStep() { return 0; }
bool AdaptiveScaling(double* xScale, double* yScale) {
  if (xScale) *xScale = 1.0;
  if (yScale) *yScale = 1.0;
  return false;
}
std::string FindHotKeyDisplay(UINT) { return std::string(); }
CRdbSubScibe* Subscription() { return nullptr; }
CWnd* MainFrameWnd() { return nullptr; }
std::string IniPath() { return std::string(); }
void RelayToTip(MSG*) {}
void SetDeviceWndIdle() {}

CWnd* ViewWnd(CWardeckView*) { return nullptr; }
int ViewScreenIndex(CWardeckView*) { return 0; }
std::string ViewGroupCode(CWardeckView*) { return std::string(); }
void ViewForgetBase(CWardeckView*, CGWnd*) {}
void ViewRegisterPlugIn(CWardeckView*, CGWnd*, CVGPlugInCore*, const char*) {}
void ViewUnregisterPlugIns(CWardeckView*, CGWnd*) {}
void ViewRemoveDisplayWnd(CWardeckView*, CGWnd*) {}
CGraphGUI* ViewBaseGraphGUI(CWardeckView*) { return nullptr; }

void RunScriptQueued(CWardeckView*, const char*, CGWnd*) {}
void RunScriptNow(CWardeckView*, const char*, CGWnd*) {}
void RemoveScriptRequests(CWardeckView*, CGWnd*) {}

CPopWndDlg* CreatePopup(int) { return nullptr; }
void PopupSetDisplayWnd(CPopWndDlg*, CGWnd*, const CRect&, int) {}
void DestroyPopup(CPopWndDlg*) {}

CNaviDialog* CreateNaviDialog(CVGGraph*, CWardeckView*) { return nullptr; }
void NaviAttach(CNaviDialog*, CWardeckView*, BOOL) {}
int NaviClosed(CNaviDialog*) { return 1; }
void DeleteNaviDialog(CNaviDialog*) {}

}  // namespace wardeck_display
