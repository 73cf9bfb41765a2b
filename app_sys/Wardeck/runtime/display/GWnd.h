// The runtime's window for one open display. The view of a monitor creates one per display, hands
// it a subscription slot and asks it to load a display file; the window owns the document and the
// view controller that draws it, the tables that bind its objects to the real-time database and
// the companion dialogs. It lives on the user-interface thread; script threads reach it only
// through GetLiveView and FindScriptObject, which ask g_LiveWndMap whether it is still live.
//
// The view owns and deletes the window (RemoveDisplayWnd, called from PostNcDestroy); nothing
// else deletes it.
#pragma once

#include <cstdint>
#include <functional>
#include <set>
#include <vector>

#include "AutoMalloc.h"
#include "afxwin.h"
#include "compat/collections.h"
#include "compat/cstring.h"
#include "compat/geometry.h"
#include "compat/maps.h"
#include "compat/sys/critical_section.h"
#include "command/OperatorCommandTable.h"
#include "command/OperatorCommands.h"
#include "command/OperatorWindow.h"
#include "display/DisplayOwner.h"
#include "host/DisplayHost.h"
#include "host/HotRecord.h"
#include "host/LiveData.h"
#include "display/LiveWndMap.h"
#include "graph/GraphGUI.h"
#include "graph/PowerBase.h"
#include "graph/VGGraph.h"
#include "VGInterfaceCtrl.h"

class CBaseObj;
class CButtonObj;
class CEasyList;
class CCurverObj;
class CSignObj;
class CVGRegion;
struct STRUCT_ONECUR_INFO;
class CDlgLayerControl;
class CNaviDialog;
class CVGPlugInCore;

// WM_USER+20: an object notification from a script function or another window.
constexpr UINT WM_GWND_OBJECT_NOTIFY = WM_USER + 20;
// First view-mark command: this + n shows view mark n.
constexpr UINT ID_VIEWMARK_FIRST = wardeck::command::IdOf(wardeck::command::OperatorCommand::FirstViewMark);
// Window id = subscription slot + this.
constexpr int kDisplayWndIdBase = 4000;
// Timer 1 ticks every second; timer 2 drives animation at the configured interval.
constexpr UINT_PTR kSecondTimer = 1;
constexpr UINT_PTR kAnimationTimer = 2;

// The record of WM_USER+20 (lParam).
#pragma pack(push, 4)
struct STRUCT_OBJNOTIFY {
  uint8_t kind;   // 1 gif run, 2 object flash, 3 redraw two world rectangles, 4 train ids
  int32_t value;
};
#pragma pack(pop)

class CGWnd : public CWnd, public COperatorWindow {
  // Tests set up and look into the window's own bookkeeping through this peer alone.
  friend class CGWndTestPeer;

 public:
  CGWnd(int id, DisplayOwner* view);
  ~CGWnd() override;
  CGWnd(const CGWnd&) = delete;
  CGWnd& operator=(const CGWnd&) = delete;

  // Loading ---------------------------------------------------------------------------------------
  // Loads the display at path into the window and creates or moves the window. rect is in the
  // parent's coordinates ((0,0,0,0) or null: the document's), point a screen point for pop-ups,
  // viewMark the initial view. 1 when loaded and the window exists, else 0.
  int LoadDisplay(const char* path, LPRECT rect = nullptr, POINT* point = nullptr, const char* viewMark = nullptr);
  // The window rectangle of a load.
  CRect CalcWindowRect(LPRECT rect, POINT* point);
  // Creates the window (inside a new pop-up dialog for types 1 and 2) or moves it.
  BOOL CreateOrMoveWindow(const CRect& rect);
  void CreatePlugIns();
  void ShowNaturalScale(BOOL redraw);
  void ShowNaviDialog(BOOL show);
  void ShowLayerDialog(BOOL show);

  // Lookups and accessors -------------------------------------------------------------------------
  CVGGraph* GetGraph() { return &m_Graph; }
  CGraphGUI* GetGraphGUI() { return &m_GraphGUI; }
  int GetWndType() const { return m_nWndType; }
  const char* GetDisplayName() const { return m_szDisplayName; }
  const char* GetFilePath() const { return m_szFilePath; }
  int GetWndId() const { return m_nWndId; }
  // A number this window alone ever has in the process (from 1 up, never handed out again), so
  // that a window later made at this one's address is never taken for it.
  uint64_t GetSerial() const { return m_nSerial; }
  void GetWndRect(LPRECT rect) const;
  int GetMouseMode() const { return m_nMouseMode; }
  DisplayOwner* GetView() const { return m_pView; }
  CDlgLayerControl* GetLayerDialog() const { return m_pLayerDlg; }
  CNaviDialog* GetNaviDialog() const { return m_pNaviDlg; }
  void SetDataMode(int mode) { m_nDataMode = mode; }
  int GetDataMode() const { return m_nDataMode; }
  void SetAnalogFormat(int format) { m_nAnalogFormat = format; }
  // The view's close mark: set before the view sends WM_CLOSE.
  int IsClosing() const { return m_bClosing; }
  void SetClosing(int closing) { m_bClosing = closing; }
  // Mouse state: the button under the cursor, the text highlighted under it, the object pressed.
  CBaseObj* GetHoverButton() const { return m_pHoverButton; }
  CBaseObj* GetHoverText() const { return m_pHoverText; }
  CBaseObj* GetPressedObject() const { return m_pPressedObj; }
  // Live values: the subscription units (SRDB_PARAINFO) and their value-cache records
  // (STRUCT_LIVEVALUE, same index), the tag signs shown and the objects whose frames flash.
  const CAutoMalloc& GetObjectTable() const { return m_ObjTable; }
  const CAutoMalloc& GetValueCache() const { return m_ValueCache; }
  const CArray<STRUCT_TAGSIGN, const STRUCT_TAGSIGN&>& GetTagSigns() const { return m_TagSigns; }
  const CArray<CBaseObj*, CBaseObj*>& GetFlashList() const { return m_FlashList; }
  // Redraws by news: whole-view recompositions so far, rectangles of the last redraw by region.
  int GetFullRedrawCount() const { return m_nFullRedraws; }
  int GetRegionRectCount() const { return m_nRegionRects; }
  // The data-source check: whether it is on, its line, the objects it marked with the kind of
  // each mark (same index) and the tips it shows.
  bool IsCheckingDataSource() const { return m_bCheckMode != 0; }
  const CString& GetCheckResult() const { return m_strCheckResult; }
  const CPtrArray& GetCheckObjects() const { return m_CheckObjects; }
  const CDWordArray& GetCheckKinds() const { return m_CheckKinds; }
  const CPtrArray& GetCheckTips() const { return m_CheckTips; }

  // The owning view while this window is live, else null. Safe from any thread.
  DisplayOwner* GetLiveView();
  // The object a script names: null name gives this window's script object; "display.object"
  // looks in another live window of the view. wnd receives the window searched (null on failure).
  CBaseObj* FindScriptObject(const char* name, CGWnd** wnd);
  CArray<CBaseObj*, CBaseObj*>& GetObjectsByShape(int shape);
  // Shows a view mark by name, or by position when name is null; 1 when found.
  int GotoViewMark(const char* name, int index);
  void OnViewMarkCommand(UINT id);
  void MarkScriptFrame(CBaseObj* obj, BOOL on);
  void ClearCheckMarks();
  COLORREF GetTipBorderColor();
  COLORREF GetTipTextColor();

  // Redraws the window area covering a world rectangle, or the union of two.
  void InvalidateMapRect(CFRect* rect, CFRect* second = nullptr);

  // Hooks of the live-data, tag, flash, recall and data-source parts ----------------------------------
  void BuildSubscription();
  void ResetLiveData();
  void StartFlash(CBaseObj* obj);
  void StopFlash(CBaseObj* obj);
  void AddTagSign(const char* code, int type, int value);
  void RemoveTagSign(const char* code, int type);
  void CheckDataSource(int flag);
  void ApplyRecallValues(void* values, int count);

  // Live values: subscription, appliers, timers, tag signs, trains and trend curves ----------------
  // Appends one subscription unit and its value-cache record at the same index, to be applied by
  // the next pass; the index of both.
  int AddLiveUnit(const SRDB_PARAINFO& unit, const STRUCT_LIVEVALUE& record);
  // Reads one point list of obj (script 1: its script links, 0: its expression links); the number
  // of points it counted.
  int ParsePointLinks(const char* text, int length, CBaseObj* obj, int script);
  // Applies the value cache to the objects: full applies every record and recomposes the view
  // once, otherwise every record marked changed, redrawn by region.
  void ApplyChangedValues(int full);
  // The region pass over the given units only, those of them still marked changed: a news
  // handler knows which units it marked, so a tick costs what changed, not what the cache holds.
  void RedrawChangedUnits(std::vector<int> units);
  // Applies one record; an object script runs once per pass (scriptsRun holds those that ran).
  void ApplyOnce(STRUCT_LIVEVALUE& record, int index, std::set<CBaseObj*>& scriptsRun);
  // The applier of one record.
  void ApplyRecord(STRUCT_LIVEVALUE& record, int index);
  // Shows one value of the given kind on obj through the entry of its shape (LiveBinders.h); a
  // kind the shape does not show is left alone.
  void ApplyValue(CBaseObj* obj, LiveKind kind, const SREALDB_VAR& value, int subIndex = -1);
  void ApplyAnalogValue(CBaseObj* obj, const SREALDB_VAR& value) { ApplyValue(obj, LiveKind::AnalogValue, value); }
  void ApplyAnalogQuality(CBaseObj* obj, const SREALDB_VAR& value) { ApplyValue(obj, LiveKind::AnalogQuality, value); }
  void ApplyStatus(CBaseObj* obj, const SREALDB_VAR& value) { ApplyValue(obj, LiveKind::Status, value); }
  void ApplyDigitalQuality(CBaseObj* obj, const SREALDB_VAR& value) { ApplyValue(obj, LiveKind::DigitalQuality, value); }
  // The window's own kinds.
  void ApplyDeviceColor(CBaseObj* obj, const SREALDB_VAR& value);
  void ApplyTagChange(CBaseObj* obj, const SREALDB_VAR& value);
  void ApplyExpression(CBaseObj* obj);
  void ApplyTrain(CBaseObj* obj, const SREALDB_VAR& value, int index);
  // Starts or stops the frame flashing of obj (StartFlash, StopFlash).
  void SetFlashing(CBaseObj* obj, bool on);
  // Whether a script has set the frame colour of obj (MarkScriptFrame).
  bool HasScriptFrame(CBaseObj* obj);
  // The script of obj with its linked values in front; false when it has no run script or a
  // linked record is missing.
  bool BuildObjectScript(CBaseObj* obj, CString& text);
  void RunObjectScript(CBaseObj* obj);
  // The quality and colouring switches of the runtime settings.
  static bool IsAnalogQualityOn();
  static bool IsDigitalQualityOn();
  static bool IsColorSchemeOn();
  // Timer steps.
  void OnSecondTick();
  void OnAnimationTick();
  // Notes the objects the timers visit, once per display (see m_TimedObjects).
  void CollectTimedObjects();
  void RefreshClocksAndLines(CVGRegion& region);
  void BlinkFrames(CVGRegion& region);
  void CheckMetaLinks(CVGRegion& region);
  void TickCounters(CVGRegion& region);
  // Tag signs.
  void ReloadTagSigns();
  CBaseObj* FindObjectByCode(const char* code, CFeatureLayer** layer);
  CSignObj* CreateTagSign(STRUCT_TAGSIGN& record, CBaseObj* device);
  // Trains and trend curves.
  void BuildTrainLayer();
  void LoadCurveInterval(STRUCT_ONECUR_INFO* info, int curve, CCurverObj* obj);
  void LoadCurveHistory(STRUCT_ONECUR_INFO* info, int curve, CCurverObj* obj);
  void SampleCurves(CVGRegion& region);

  // Mouse, hit and context menus --------------------------------------------------------------------
  // The hot record of the objects under a client point, made afresh, and their feedback for the
  // mouse event kind (its overText says whether a move is over a text the highlight applies to).
  // A move reads no database.
  HotRecord ProcessHit(UINT flags, int x, int y, HitKind kind);
  // What the walk of ProcessHit does after an object's fill: go on, stop after its hot link, stop
  // without it, or leave at once with the record as it stands (the window was replaced).
  enum class HitWalk { Next, Stop, EndWalk, Left };
  int IsClickAllowed(int x, int y);
  // Description of a model point into a 40-byte buffer; 1 found, 0 not ("查无此点").
  BYTE LookupPointDesc(const char* code, char* desc, int digital);
  void ActivateButtonInGroup(const char* name, int group);
  void EnableObjectsOfShape(int shape, int enable);
  // The context-menu definition a right click on hot opens; null for the general menu.
  static const char* ChooseContextMenu(const HotRecord& hot, bool hasUser);
  // The configured menu of the hot link of hit (its note names the menu, its target the font), at
  // a client point beside the linked object, or at a screen point; the window keeps hit for the
  // menu's commands.
  void ShowHotLinkMenu(const HotRecord& hit, int x, int y);
  void TrackConfigMenu(const HotRecord& hit, int x, int y);
  void OnConfigMenuCommand(UINT id);
  // Mouse modes: 0 normal, 1 zoom-out click, 2 zoom-in click, 3 zoom box, 4 pan.
  void OnViewCommand(UINT id);
  void OnUpdateViewCommand(CCmdUI* pCmdUI);
  // Whether the display's file lets it be zoomed (its zoom flag); one that may not keeps its scale.
  bool MayZoom();
  void SetZoomBoxMode();
  void SetPanMode();
  void SetNormalMode();
  // Draws the box outline so that drawing it again erases it.
  void DrawZoomBox(CRect box);
  // Data-source check: one blink step, called by the window's second timer while the check is on.
  void BlinkDataSourceMarks();
  void CollectObjectsOfShape(int shape, CArray<CBaseObj*, CBaseObj*>& list);
  // The check's line is painted over the picture where the window is painted: its strip at the
  // top is painted again whenever its text changes or the check starts or ends.
  void InvalidateCheckLine();

  // Operator commands (command/OperatorCommands.h) ---------------------------------------------------
  // The window's operator commands, bound to the host in force. The menu commands and the mouse
  // clicks of the window route to them, each with the record of the click that asked.
  COperatorCommands& Commands();
  // The records the window keeps (read-only: what the real mouse messages left): the click whose
  // menu is open, whose commands arrive later, and the last move, which the cursor follows.
  const HotRecord& MenuHit() const { return m_MenuHit; }
  const HotRecord& MoveHit() const { return m_MoveHit; }
  // What the commands ask of the window (COperatorWindow; display/CommandWindow.cpp).
  CWnd* CommandOwner() override { return this; }
  CPoint LastClickPoint() override { return m_ptLast; }
  void NoteClickPoint(CPoint client) override { m_ptLast = client; }
  void ForEachFlashingPoint(const std::function<void(const FlashingPoint&)>& visit) override;
  bool HasView() override { return m_pView != nullptr; }
  int PickMode() override { return m_pView ? m_pView->PickMode() : -1; }
  void SelectNextOperation(int operation) override {
    if (m_pView) m_pView->SetNextOperation(operation);
  }
  void RouteCommand(UINT id) override {
    if (m_pView) m_pView->RouteCommand(id);
  }
  bool ClearBaseFlashing() override;
  void OpenDisplay(const char* name, POINT* at, const char* viewMark) override {
    if (m_pView) m_pView->OpenDisplayAt(name, 0, nullptr, at, viewMark);
  }
  void GoToDisplay(const char* name, const char* viewMark) override {
    if (m_pView) m_pView->GoToDisplay(name, viewMark);
  }
  void PublishBigScreen() override {
    if (m_pView) m_pView->PublishBigScreenState();
  }
  void ForEachLiveRecord(const std::function<void(const STRUCT_LIVEVALUE&, const SRDB_PARAINFO*)>& visit) override;
  BYTE DescribePoint(const char* code, char* desc, int digital) override { return LookupPointDesc(code, desc, digital); }
  void ShowLinkMenu(const HotRecord& hit, CPoint client) override { ShowHotLinkMenu(hit, client.x, client.y); }
  int ShowViewMark(const char* name) override { return GotoViewMark(name, 0); }

  // The plug-in cores this window created, for the view's registry.
  int GetPlugInCount() const { return static_cast<int>(m_PlugIns.GetSize()); }

 protected:
  BOOL PreCreateWindow(CREATESTRUCT& cs) override;
  BOOL PreTranslateMessage(MSG* pMsg) override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  void PostNcDestroy() override;

  afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
  afx_msg void OnDestroy();
  afx_msg void OnPaint();
  afx_msg BOOL OnEraseBkgnd(CDC* pDC);
  afx_msg void OnSize(UINT nType, int cx, int cy);
  afx_msg void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
  afx_msg void OnTimer(UINT_PTR nIDEvent);
  afx_msg LRESULT OnRealDataNews(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnObjectNotify(WPARAM wParam, LPARAM lParam);
  // Mouse, hit and context menus.
  afx_msg void OnMouseMove(UINT nFlags, CPoint point);
  afx_msg LRESULT OnMouseLeave(WPARAM wParam, LPARAM lParam);
  afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
  afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
  afx_msg void OnLButtonDblClk(UINT nFlags, CPoint point);
  afx_msg void OnRButtonDown(UINT nFlags, CPoint point);
  afx_msg void OnUpdatePointCommand(CCmdUI* pCmdUI);
  afx_msg void OnUpdateProtectionCommand(CCmdUI* pCmdUI);
  afx_msg void OnProtectionQuery();
  // The operator commands of the menus, on the record of the click that opened the menu.
  afx_msg void OnPointCommand(UINT id);
  // A pick mode chosen from this window's point menu acts at once on the point of the right click;
  // the same number arriving any other way goes on to the view, which picks the mode (FALSE).
  afx_msg BOOL OnPointMenuPick(UINT id);
  afx_msg void OnUpdatePointMenuPick(CCmdUI* pCmdUI);
  afx_msg void OnProtectionCommand(UINT id);
  afx_msg void OnQueryDevicePoints();
  afx_msg void OnQueryHistory();
  afx_msg void OnDeviceRealData();
  afx_msg void OnInitMenuPopup(CMenu* pPopupMenu, UINT nIndex, BOOL bSysMenu);
  afx_msg void OnRButtonUp(UINT nFlags, CPoint point);
  afx_msg BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message);
  // The mode part of the mouse handlers; true when the mode took the event.
  bool ModePress(CPoint point);
  void ModeMove(CPoint point);
  void ModeRelease();
  void ModeDoubleClick();
  bool CancelModes();
  void SetMouseMode(int mode);
  DECLARE_MESSAGE_MAP()

 private:
  // The steps of ProcessHit (MouseHit.cpp).
  CEasyList* ObjectsUnderPoint(const CFPoint& world);
  void ReleaseHitFeedback(UINT flags, CPoint client);
  // False when the object's event script closed the window or loaded another display into it.
  bool GiveHitFeedback(CBaseObj* obj, HitKind kind, UINT flags, CPoint client, bool linked, HotRecord& hot);
  void ButtonFeedback(CButtonObj* button, HitKind kind, UINT flags, CPoint client);
  void PressFeedback(CBaseObj* obj, HitKind kind, HotRecord& hot);
  bool RunEventScript(CBaseObj* obj, HitKind kind, HotRecord& hot);
  HitWalk FillHitRecord(CBaseObj* obj, HitKind kind, const CFPoint& world, HotRecord& hot);
  void NoteHotDevice(HitKind kind, const HotRecord& hot);
  HitWalk FillBusLineHit(CBaseObj* obj, HitKind kind, HotRecord& hot);
  HitWalk FillLineHit(CBaseObj* obj, HitKind kind, HotRecord& hot);
  HitWalk FillPictureHit(CBaseObj* obj, HitKind kind, HotRecord& hot);
  HitWalk FillTrainHit(CBaseObj* obj, HitKind kind, HotRecord& hot);
  void FinishHitRecord(HotRecord& hot, CBaseObj* last);

  // Empties everything an earlier display left bound to the window before another is read.
  void ResetBeforeLoad();
  void CancelSubscription();
  void DeleteTagSigns();
  void UnregisterPlugIns();

  // Members, in the order the window keeps them --------------------------------------------------
  CPoint m_ptLast;                         // client point of the last tip or right click
  CVGGraph m_Graph;                        // the loaded display
  CGraphGUI m_GraphGUI;                    // draws m_Graph into this window
  CNaviDialog* m_pNaviDlg = nullptr;       // owned
  CDlgLayerControl* m_pLayerDlg = nullptr; // owned
  CBaseObj* m_pScriptObj = nullptr;        // set only while an object script runs
  CBaseObj* m_pPressedObj = nullptr;       // press and hover state: not owned
  CBaseObj* m_pHoverButton = nullptr;
  CBaseObj* m_pHoverText = nullptr;
  COLORREF m_crHoverText = 0;
  DisplayOwner* m_pView;                   // not owned; null for a window of no view
  int m_nWndId;                            // slot + 4000
  const uint64_t m_nSerial;
  CRect m_rcWnd{0, 0, 600, 600};           // in the parent's coordinates
  int m_nWndType = 0;                      // 0 child, 1 pop-up with own caption, 2 pop-up
  CAutoMalloc m_ObjTable;                  // SRDB_PARAINFO units
  CAutoMalloc m_ValueCache;                // STRUCT_LIVEVALUE records, same index
  // Records were marked changed other than by the news being applied (building the cache, news
  // held back during recall): the next pass walks the whole cache for them.
  bool m_bCacheWalkDue = false;
  int m_nMouseMode = 0;                    // 3 zoom box
  int m_nPrevMouseMode = 0;
  char m_szFilePath[260] = {};
  char m_szDisplayName[260] = {};
  CArray<STRUCT_TAGSIGN, const STRUCT_TAGSIGN&> m_TagSigns;
  CArray<CBaseObj*, CBaseObj*> m_ShapeList;
  CCriticalSection m_RegionLock;
  CArray<CBaseObj*, CBaseObj*> m_FlashList;
  // The objects the timers visit, in layer order: a walk over every object each second would cost
  // what the display holds. Noted when the subscription is built, forgotten before a load.
  struct TimedObjects {
    std::vector<CBaseObj*> clocksAndLines;
    std::vector<CBaseObj*> counters;
    std::vector<CBaseObj*> pointDevices;
  } m_TimedObjects;
  int m_nDataMode = 0;                     // 0 live, 9 accident recall
  int m_nLastDataMode = 0;
  int m_bButtonHeld = 0;                   // drag state
  CPoint m_ptPress;
  CPoint m_ptCurrent;
  int m_bTracking = 0;
  CVGInterfaceCtrl m_TeacherMenu;          // "普通右键菜单_教员"
  CVGInterfaceCtrl m_GeneralMenu;          // "普通右键菜单"
  int m_nTickCount = 0;
  int m_nTagReloadTicks = 0;
  CStringArray m_MenuCommands;
  CMap<CBaseObj*, CBaseObj*, int, int> m_ExprLinkMap;
  CWordArray m_ExprLinkIndexes;
  CMap<CBaseObj*, CBaseObj*, int, int> m_ScriptLinkMap;
  CStringArray m_ScriptLinkNames;
  CWordArray m_ScriptLinkIndexes;
  CMap<CBaseObj*, CBaseObj*, int, int> m_MetaLinkMap;
  CArray<STRUCT_METALINK, const STRUCT_METALINK&> m_MetaLinks;
  int m_bClosing = 0;                      // close mark
  int m_nBlinkPhase = 0;
  CMap<CBaseObj*, CBaseObj*, int, int> m_ScriptFrames;
  // Data-source check.
  int m_bCheckMode = 0;
  int m_nCheckBlink = 0;
  CPtrArray m_CheckObjects;
  CStringArray m_CheckCodes;
  CDWordArray m_CheckKinds;
  CDWordArray m_CheckResults;
  CPtrArray m_CheckTips;
  CString m_strCheckResult;
  int m_nAnalogFormat = 0;
  int m_nUncheckedCount = 0;               // data-source check: objects whose select failed

  // Live values.
  int m_bAnimationStopped = 0;             // timer 2 found nothing to move
  int m_nFullRedraws = 0;                  // whole-view recompositions by news
  int m_nRegionRects = 0;                  // rectangles of the last redraw by region

  // The record of the click whose menu is open, and of the last move (see MenuHit, MoveHit).
  HotRecord m_MenuHit;
  // A point menu of this window was shown and its command may still come (it arrives after the
  // menu has gone): a click or a configured menu ends the wait.
  bool m_bPointMenuCommandDue = false;
  HotRecord m_MoveHit;
  // Forgets the kept records (a load), or their links to obj (an object deleted).
  void ForgetKeptHits();
  void ForgetKeptHitsOn(CBaseObj* obj);
  // The operator commands of this window (see Commands).
  COperatorCommands m_Commands{DisplayHost(), *this};
  // Plug-in cores created by CreatePlugIns; the objects own them.
  CPtrArray m_PlugIns;
};
