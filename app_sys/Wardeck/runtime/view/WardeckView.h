// The per-monitor view: one per screen, in its own child frame. It draws only its background; every
// display on the screen is a display window (CGWnd) that the view creates, lists and deletes. It
// keeps the screen's base display, current display set and navigation history (at most 16
// entries), the screen's group code, the registry of plug-in windows its display windows made,
// the selected dispatch operation and one script runner.
//
// Display names resolve under KVROOT\graph (upper case, "%GROUP%" replaced, ".SVM" added); the
// resolved path is the key of an open display, compared without regard to case.
#pragma once

#include <string>
#include <vector>

#include "afxframe.h"
#include "compat/collections.h"
#include "compat/cstring.h"
#include "compat/maps.h"
#include "display/DisplayOwner.h"
#include "script/ScriptRunner.h"

class CEasyList;
class CGWnd;
class CGraphGUI;
class CVGGraph;
class CVGPlugInCore;

// One entry of the plug-in registry: the owning display window's handle and the plug-in's name.
struct STRUCT_PLUGINREG {
  HWND hOwner;
  char name[40];
};

class CWardeckView : public CView, public DisplayOwner {
  DECLARE_DYNCREATE(CWardeckView)

 public:
  static constexpr int kHistoryCapacity = 16;
  static constexpr int kDisplayWndIdBase = 4000;

  CWardeckView();
  ~CWardeckView() override;

  // ---- display windows ----
  CGWnd* CreateDisplayWnd();
  void RemoveDisplayWnd(CGWnd* wnd) override;
  CGWnd* FindDisplayWnd(const char* name, int byTitle);
  CVGGraph* GetBaseGraph();
  CGraphGUI* GetBaseGraphGUI();
  CGWnd* GetBaseWnd() const { return m_pBaseWnd; }
  // A display window that goes away clears the base pointer when it is the base.
  void ClearBaseWnd(CGWnd* wnd) {
    if (m_pBaseWnd == wnd) m_pBaseWnd = nullptr;
  }
  // Display windows in creation order.
  int GetDisplayWndCount() const { return static_cast<int>(m_DisplayWnds.GetCount()); }
  CGWnd* GetDisplayWnd(int index) const;

  // ---- group code, plug-ins, tags ----
  CString GetGroupCode() const { return m_strGroupCode; }
  void SetGroupCode(const char* code) override;
  void RegisterPlugIn(CGWnd* ownerWnd, CVGPlugInCore* plugin, const char* name) override;
  void UnregisterPlugIns(CGWnd* ownerWnd) override;
  void NotifyPlugIns(int code, const char* text) override;
  void SetPlugInParam(const char* name, int code, const char* text, int ignored) override;
  int GetPlugInCount() const { return static_cast<int>(m_PlugIns.GetCount()); }
  BOOL LookupPlugIn(CVGPlugInCore* plugin, STRUCT_PLUGINREG& entry) const { return m_PlugIns.Lookup(plugin, entry); }
  void AddTagSign(const char* code, int type, int value);
  void RemoveTagSign(const char* code, int type);

  // ---- opening, closing, navigating ----
  int ResolveDisplayPath(const char* name, char* out) override;
  static CString SearchDisplayFile(const char* folder, const char* file);
  int OpenDisplay(const char* name, int ignored, int reuse, LPRECT rect, POINT* point, const char* viewMark);
  int OpenDisplayCommand(const char* text, int record);
  void CloseDisplay(const char* name) override;
  void RecordDisplayHistory(const CStringArray& names) override;
  void ClearHistory();
  void GoHomeDisplay() override;
  void GoBackDisplay() override;
  void GoForwardDisplay() override;
  int GetHistoryCount() const { return static_cast<int>(m_History.GetCount()); }
  int GetHistoryIndex() const { return m_nHistoryIndex; }
  // A copy of history entry i (empty outside the history).
  std::vector<CString> GetHistoryEntry(int i) const;
  const CStringArray& GetCurDisplays() const { return m_CurDisplays; }

  // ---- big-screen publication (BigScreen.cpp) ----
  // Sends the current display set and its button states to the big-screen host.
  void PublishBigScreenState() override;
  // The message it sends: whole entries only, at most 2048 bytes with the NUL.
  std::string BuildBigScreenMessage();
  // The button entries of one display at position index: buttons whose event script holds both
  // "setlayervisible" and "setbtncolor", in layer order.
  static CString CollectButtonStates(CEasyList* layers, int index);

  // ---- state read by display windows ----
  int GetScreen() const { return m_nScreen; }
  int GetOperMode() const { return m_nOperMode; }
  void SetOperMode(int mode) { m_nOperMode = mode; }
  int GetCurOperation() const { return m_nCurOperation; }
  void SetCurOperation(int operation) { m_nCurOperation = operation; }
  CScriptRunner& GetScriptRunner() { return m_ScriptRunner; }
  COLORREF GetBackgroundColor() const { return m_crBackground; }
  // Display scripts: the background colour setwndbkcolor sets (no redraw).
  void SetBackgroundColor(COLORREF colour) override { m_crBackground = colour; }
  int IsSelTextColor() const { return m_bSelTextColor; }
  COLORREF GetSelTextColor() const { return m_crSelText; }

  // ---- what its display windows and their scripts ask of it (ViewOwner.cpp) ----
  CWnd* OwnerWnd() override { return this; }
  DisplayOwner* ScreenOwner(int n) override;
  int ScreenIndex() const override { return m_nScreen; }
  CString GroupCode() const override { return m_strGroupCode; }
  bool HoverTextColor(COLORREF* colour) const override;
  void ForgetBase(CGWnd* wnd) override { ClearBaseWnd(wnd); }
  CGWnd* BaseWnd() const override { return m_pBaseWnd; }
  CGraphGUI* BaseGraphGUI() override { return GetBaseGraphGUI(); }
  CGWnd* FindOpenDisplay(const char* path) override { return FindDisplayWnd(path, 0); }
  int OpenDisplayAt(const char* name, int reuse, LPRECT rect, POINT* at, const char* viewMark) override {
    return OpenDisplay(name, 1, reuse, rect, at, viewMark);
  }
  int OpenMenuDisplay(const char* text) override { return OpenDisplayCommand(text, 1); }
  int GoToDisplay(const char* name, const char* viewMark) override;
  int PickMode() const override { return m_nOperMode; }
  int NextOperation() const override { return m_nCurOperation; }
  void SetNextOperation(int operation) override { m_nCurOperation = operation; }
  void RunScript(const char* text, CGWnd* wnd, bool queued) override;
  void RunPeriodicScript(const char* text, CGWnd* wnd) override;
  void RunLoadScript(const char* text, CGWnd* wnd) override;
  void RunCloseScript(const char* text, CGWnd* wnd) override;
  void RemoveScriptRequests(CGWnd* wnd) override;
  void PauseScripts(bool pause) override;
  void RunOperatorScript(const char* text, CGWnd* wnd) override;
  bool ScriptPaused() const override;
  bool HoldForScript(CGWnd* wnd, UINT message) override;
  void RouteCommand(UINT id) override;
  CWnd* CreatePopupHost(int wndType) override;
  void PlaceInPopupHost(CWnd* host, CGWnd* wnd, const CRect& rect) override;
  void DestroyPopupHost(CWnd* host) override;
  CNaviDialog* CreateNaviDialog(CVGGraph* graph) override;
  void ShowNaviDialog(CNaviDialog* navi, BOOL show) override;
  bool NaviClosed(CNaviDialog* navi) override;
  void DeleteNaviDialog(CNaviDialog* navi) override;

  // ---- operator commands (ViewCommands*.cpp) ----
  // The commands of the context menus: their rules enable the menu items, and a command with a
  // rule checks it again when it runs; a refused one is logged and shown as the message tip.
  BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;
  // Disturbance-recall groups still to start, paced by a timer of the view: group number and the
  // seconds to wait after it.
  struct PendingRecallGroup {
    int group;
    int period;
  };
  int GetPendingRecallCount() const { return static_cast<int>(m_PendingRecall.size()); }
  BOOL OnPreparePrinting(CPrintInfo* pInfo) override;
  void OnBeginPrinting(CDC* pDC, CPrintInfo* pInfo) override;
  void OnPrint(CDC* pDC, CPrintInfo* pInfo) override;
  void OnEndPrinting(CDC* pDC, CPrintInfo* pInfo) override;

  void OnDraw(CDC* pDC) override;
  void OnInitialUpdate() override;
  BOOL PreCreateWindow(CREATESTRUCT& cs) override;
  BOOL PreTranslateMessage(MSG* pMsg) override;

 protected:
  afx_msg int OnCreate(LPCREATESTRUCT lpcs);
  afx_msg void OnDestroy();
  afx_msg BOOL OnEraseBkgnd(CDC* pDC);
  afx_msg void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
  afx_msg void OnRButtonDown(UINT nFlags, CPoint point);
  afx_msg LRESULT OnIdleUpdateCmdUI(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnClearOperMode(WPARAM wParam, LPARAM lParam);
  afx_msg void OnToolbarDropDown(NMHDR* pNotify, LRESULT* pResult);
  afx_msg void OnToolbarRClick(NMHDR* pNotify, LRESULT* pResult);
  DECLARE_MESSAGE_MAP()

 private:
  // Calls visit(plugin, entry) for each registered plug-in whose owner window still lives.
  template <typename Visit>
  void ForEachLivePlugIn(Visit visit);

  void PushHistory();
  void OpenHistoryEntry(int index);
  void ApplyDisplaySettings();
  // One OpenDisplay request with the paths already opening in it (the guard against link loops).
  int OpenDisplayGuarded(const char* name, int reuse, LPRECT rect, POINT* point, const char* viewMark,
                         std::vector<std::string>& opening);
  void CloseDisplayWnd(CGWnd* wnd);
  bool HasDisplayWnd(CGWnd* wnd) const;
  std::vector<CGWnd*> DisplayWndsNewestFirst() const;

  // ---- operator commands ----
  bool RunViewCommand(UINT id);
  bool UpdateViewCommand(UINT id, CCmdUI* ui);
  void OpenDisplayFileCommand();
  void ExitCommand();
  void SequenceControlCommand();
  void ProtectionCommand(UINT id);
  void StationCommand(int code);
  void DisturbanceRecallCommand();
  void StartNextRecallGroup();
  static void CALLBACK RecallTimerProc(HWND hwnd, UINT message, UINT_PTR id, DWORD time);
  void StartProgram(const char* commandLine, const char* what);
  void PrintCommand(UINT id);
  std::vector<PendingRecallGroup> m_PendingRecall;

  int m_nOperMode = 0;      // the pick mode chosen (0: none)
  int m_nCurOperation = 0;  // what the next click on a display window does
  CScriptRunner m_ScriptRunner;
  int m_bSelTextColor = 1;
  COLORREF m_crSelText = RGB(107, 32, 49);
  int m_nScreen = 0;
  CPtrList m_DisplayWnds{10};
  CPtrList m_History{10};
  CStringArray m_CurDisplays;
  int m_nHistoryIndex = -1;
  CString m_strGroupCode;
  CMap<CVGPlugInCore*, CVGPlugInCore*, STRUCT_PLUGINREG, const STRUCT_PLUGINREG&> m_PlugIns;
  COLORREF m_crBackground = RGB(192, 192, 192);
  CGWnd* m_pBaseWnd = nullptr;
};
