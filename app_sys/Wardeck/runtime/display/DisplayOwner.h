// What a display window, and a script run for it, asks of the view it belongs to, and nothing
// more: the view is the display window's one way up. The per-monitor view implements it; a window
// made without a view has none (a null owner), and then does without what only a view gives.
//
// The navigation and pop-up dialogs are the view's kinds: the window holds them by pointer and
// has the owner make, show and delete them.
#pragma once

#include <string>

#include "afxwin.h"
#include "compat/cstring.h"
#include "compat/geometry.h"

class CGWnd;
class CGraphGUI;
class CNaviDialog;
class CVGGraph;
class CVGPlugInCore;

class DisplayOwner {
 public:
  virtual ~DisplayOwner() = default;

  // ---- the view as a window and a screen ----
  // The view's own window: the parent of its display windows and the owner of the general menu.
  virtual CWnd* OwnerWnd() = 0;
  // The owner of screen n (null: none); the script library acts on other screens through it.
  virtual DisplayOwner* ScreenOwner(int n) = 0;
  virtual int ScreenIndex() const = 0;
  virtual CString GroupCode() const = 0;
  virtual void SetGroupCode(const char* code) = 0;
  virtual void SetBackgroundColor(COLORREF colour) = 0;
  // The hover colour of text objects, when the view asks for one.
  virtual bool HoverTextColor(COLORREF* colour) const = 0;

  // ---- the view's display windows ----
  // A window that goes away: the view forgets it as its base and drops it from its list.
  virtual void ForgetBase(CGWnd* wnd) = 0;
  virtual void RemoveDisplayWnd(CGWnd* wnd) = 0;
  virtual CGWnd* BaseWnd() const = 0;
  virtual CGraphGUI* BaseGraphGUI() = 0;
  // The resolved path of a display name (0: it does not resolve) and the open window of a path.
  virtual int ResolveDisplayPath(const char* name, char* path) = 0;
  virtual CGWnd* FindOpenDisplay(const char* path) = 0;

  // ---- opening, closing, navigating ----
  // Opens the display name as the operator's click or a hot link does: at the screen point at when
  // given, at the view mark when given.
  virtual int OpenDisplayAt(const char* name, int reuse, LPRECT rect, POINT* at, const char* viewMark) = 0;
  // A configured menu command naming a display ("画面名" or "画面名,屏号").
  virtual int OpenMenuDisplay(const char* text) = 0;
  // The display a hot link goes to, at its view mark when given: opened as OpenDisplayAt does and,
  // when it is an ordinary display, recorded in the history that 主页, 上幅图 and 下幅图 walk.
  virtual int GoToDisplay(const char* name, const char* viewMark) = 0;
  virtual void CloseDisplay(const char* name) = 0;
  virtual void RecordDisplayHistory(const CStringArray& names) = 0;
  virtual void GoHomeDisplay() = 0;
  virtual void GoBackDisplay() = 0;
  virtual void GoForwardDisplay() = 0;

  // ---- the pick mode the operator chose and the operation of the next click ----
  virtual int PickMode() const = 0;
  virtual int NextOperation() const = 0;
  virtual void SetNextOperation(int operation) = 0;
  // A named command (a menu's or a hot link's): the base window handles it first, else the view.
  virtual void RouteCommand(UINT id) = 0;
  // The big-screen host is told the view's current display set.
  virtual void PublishBigScreenState() = 0;

  // ---- plug-ins ----
  virtual void RegisterPlugIn(CGWnd* wnd, CVGPlugInCore* core, const char* name) = 0;
  virtual void UnregisterPlugIns(CGWnd* wnd) = 0;
  virtual void SetPlugInParam(const char* name, int code, const char* text, int last) = 0;
  virtual void NotifyPlugIns(int code, const char* text) = 0;

  // ---- the view's script runner ----
  // A click, value or periodic script of wnd; queued ones wait their turn on the runner's thread.
  virtual void RunScript(const char* text, CGWnd* wnd, bool queued) = 0;
  // A window's once-a-second script, queued; one waiting run per window, so that a script slower
  // than a second does not grow the queue.
  virtual void RunPeriodicScript(const char* text, CGWnd* wnd) = 0;
  // Load scripts are queued (never an operator's action); close scripts run at once.
  virtual void RunLoadScript(const char* text, CGWnd* wnd) = 0;
  virtual void RunCloseScript(const char* text, CGWnd* wnd) = 0;
  virtual void RemoveScriptRequests(CGWnd* wnd) = 0;
  // Holds the runner's periodic work while the operator drags or zooms.
  virtual void PauseScripts(bool pause) = 0;
  // A click script: it runs as the operator's action of the window clicked.
  virtual void RunOperatorScript(const char* text, CGWnd* wnd) = 0;
  // Set while a script's pause runs; the windows ignore mouse moves meanwhile.
  virtual bool ScriptPaused() const = 0;
  // For each message of wnd: true when it is held back while a script of wnd waits on its thread.
  virtual bool HoldForScript(CGWnd* wnd, UINT message) = 0;

  // ---- the pop-up dialog of a type-1 or type-2 window and the navigation window ----
  // A new pop-up dialog (own caption for type 1) to host a display window; null on failure.
  virtual CWnd* CreatePopupHost(int wndType) = 0;
  virtual void PlaceInPopupHost(CWnd* host, CGWnd* wnd, const CRect& rect) = 0;
  // The dialog deletes itself once its window is gone.
  virtual void DestroyPopupHost(CWnd* host) = 0;
  virtual CNaviDialog* CreateNaviDialog(CVGGraph* graph) = 0;
  // Shows the navigation window beside the cursor, or hides it.
  virtual void ShowNaviDialog(CNaviDialog* navi, BOOL show) = 0;
  virtual bool NaviClosed(CNaviDialog* navi) = 0;
  virtual void DeleteNaviDialog(CNaviDialog* navi) = 0;
};
