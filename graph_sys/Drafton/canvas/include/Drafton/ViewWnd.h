// The canvas: the child window in which one display window of the project is drawn and edited.
// It owns its renderer, its undo history and the lists from which undo steps are built; the
// display is the editing view's (CCanvasHost), or the one its creator handed it.
//
// Painting only copies the renderer's picture (and the grid); the redraw operations re-render the
// changed rectangle. Every change of the display that can be taken back is recorded as one step:
// the canvas keeps, from the first change of an action on, what the step needs to give back the
// display exactly (NoteChange, the pending lists and the places of removed objects), and turns it
// into one command at PushAddRmCommand or RecordModifyAttr, recorded by RecordEdit, which marks the
// display modified. The history and the pending lists are private: a change made outside the canvas
// is one named step through the step door (CCanvasStep), and what others read of the canvas has a
// named accessor. The definitions live in src/ (the window)
// and its rooms, each with a header saying what it offers: select/, create/, drag/, zoom/, links/,
// history/, commands/ and checks/.
#pragma once

#include <map>
#include <memory>
#include <vector>

#include "Drafton/ObjectImage.h"
#include "Drafton/URCmdStack.h"
#include "EasyList.h"
#include "afxwin.h"
#include "compat/collections.h"
#include "graph/FGeometry.h"
#include "graph/GraphGUI.h"
#include "graph/ObjectPlace.h"

class CCanvasStep;
class CCanvasTool;
class CCreateTool;
class CDropTool;
class CSelectTool;
class CTemplateArea;
class CURCommand;
namespace canvas_object_commands {
struct ObjectCommand;
}
class CURCommandList;
class CBaseObj;
class CFeatureLayer;
class CVGGraph;
class CVGLayer;
enum class ObjectPageKind;

// What the common-symbol dialog answers: class and type names, the state chosen and the highest
// state the symbol has (-1 for none).
struct CSymbolBoxChoice {
  CString className;
  CString typeName;
  int state = 0;
  int highestState = -1;
};
// Runs the dialog; FALSE for a cancel. Until a dialog is installed every run is a cancel.
using SymbolBoxRunner = BOOL (*)(CSymbolBoxChoice& choice);
void SetSymbolBoxRunner(SymbolBoxRunner runner);
BOOL RunSymbolBox(CSymbolBoxChoice& choice);

// The terminal measurement dialog for a new terminal object: non-zero keeps it. Until a dialog is
// installed every run is a cancel.
class CViewWnd;
using TerminalDialogRunner = int (*)(CViewWnd* canvas, CBaseObj* term);
void SetTerminalDialogRunner(TerminalDialogRunner runner);

class CViewWnd : public CWnd {
  DECLARE_DYNCREATE(CViewWnd)
  // Tests set up and look into the canvas's own bookkeeping through this peer alone.
  friend class CViewWndTestPeer;
  // The step door records through the canvas's own bookkeeping.
  friend class CCanvasStep;
  // The canvas's own rooms: the undo commands give the display back through it, and the drawing
  // checks' dialogs locate and pick on it.
  friend class CURModifyAttrCommand;
  friend class CURAddRmCommand;
  friend class CURGroupCommand;
  friend class CURRestackCommand;
  friend class CDlgCheckTopo;
  friend class CDlgDupDevice;

 public:
  static constexpr int kWndNameSize = 64;
  static constexpr int kMinGridPixels = 2;

  CViewWnd();
  ~CViewWnd() override;

  // Life and binding ---------------------------------------------------------------------------
  BOOL Create(const char* name, const RECT& rect, CWnd* parent, int windowIndex);
  void Init(CVGGraph*) {}
  int AttachWndMap(int index);
  CVGGraph* GetWndMap();
  CGraphGUI* GetGraphGUI() { return &m_GraphGUI; }
  void SetWndName(const char* name);
  const char* GetWndName() const { return m_szWndName; }
  void SetWndIndex(int index) { m_WndIndex = index; }
  void ShowWnd(BOOL show);
  void SetTemplateMode(int mode);
  void UpdateOverview();
  // Redraws ------------------------------------------------------------------------------------------
  void RedrawAll();
  void RedrawSelection(CRect rect);
  // Selection -----------------------------------------------------------------------------------------
  void SelectionChanged();
  CRect GetSelectionBound();
  void DeselectAll();
  CEasyList* GetSelection() { return m_SelList.GetListLen() > 0 ? &m_SelList : nullptr; }
  // Adding and removing --------------------------------------------------------------------------------
  // As AddNewObject, into a given feature layer of the display (which must take objects: neither
  // frozen nor closed to editing) rather than the work layer.
  BOOL AddNewObjectToLayer(CBaseObj* obj, CFeatureLayer* layer);
  void GetFeatureLayers(int firstOnly, CEasyList* out, BOOL all, int ignored);
  static int GetShapeFeatureType(int shape, int deviceFeatureType);

  // The undo door -------------------------------------------------------------------------------------
  // The history and the pending lists are the canvas's own: a change made outside the canvas is one
  // named step through the step door (CCanvasStep, CanvasStep.h).
  bool CanUndo() { return m_URCmdStack.CanUndo() != 0; }
  bool CanRedo() { return m_URCmdStack.CanRedo() != 0; }
  // Forgets every step (the commands are freed); the display is left as it stands.
  void ClearHistory() { m_URCmdStack.Clear(); }

  // What the app, the property view and the binding read -------------------------------------------
  int SelectedCount() const { return m_SelList.GetListLen(); }
  CBaseObj* SelectedAt(int index) { return static_cast<CBaseObj*>(m_SelList.GetNth(index)); }
  // Puts the selection in drawing order (the copy buffer keeps that order).
  void SortSelectionByDrawOrder() { SortByDrawOrder(&m_SelList); }
  // Takes every entry of obj out of the selection, without a redraw (its layer is going).
  void DropFromSelection(CBaseObj* obj);
  BOOL IsGridShown() const { return m_ShowGrid; }
  void ShowGrid(BOOL show) { m_ShowGrid = show; }
  // Zoom and pan mode (see ToggleZoomMode; 0 while the zoom and pan tool is not current) and
  // whether the display lets itself be zoomed.
  int GetZoomMode() const;
  BOOL IsMapZoomable() const { return m_MapZoomable; }
  // Whether the add-vertex or the delete-vertex tool is current.
  BOOL IsAddVertexMode() const;
  BOOL IsDeleteVertexMode() const;
  // The template area's two corners (world) as the selection box marked them.
  CFPoint TemplateCornerFirst() const;
  CFPoint TemplateCornerSecond() const;
  BOOL IsShown() const { return m_bShown; }

  // Services for the property view, the overview and the layer tree ------------------------------------
  void NotifySelectionChanged() { SelectionChanged(); }
  void RefreshPropertyView();
  void ZoomToExtent(CFRect rect);
  void UpdateOverviewBkColor(COLORREF colour);
  void EnableLayer(CVGLayer* layer);
  int IsObjectNameUnique(CBaseObj* self, const char* name);
  // A layer is about to be deleted: the undo history, the pending, hit and cycle lists and the
  // selection forget every object (objects the canvas owns are freed).
  void ForgetObjects();

  // Creating objects: the drawing tools and the objects they make ---------------------------------------
  // Makes the creation tool for the shape code current (0: the selection tool); ignored while copies
  // of a group symbol are being placed.
  void SetDrawTool(int code);
  // A made object into the display as a new object of the action under way (selected, bound when
  // the editor option asks); defaults: the editor's defaults first. FALSE when the display refused
  // it (the object is then deleted).
  BOOL PlaceNewObject(CBaseObj* obj, BOOL defaults);
  // Undo and redo whatever tool is chosen: a point entry or a drag under way is given up first
  // (the tool stays chosen) and what an earlier action left pending becomes its own step. 1 when
  // a step was taken back or done again.
  int UndoStep();
  int RedoStep();
  void UpdateSymbolDefaultRect(CBaseObj* obj, CFRect* rect);
  // Selecting and editing the selection ------------------------------------------------------------
  void DeleteSelection();
  void NudgeSelection(UINT key, int repeat);
  // The copy buffer's objects with their left and upper edge at the client point, recorded in
  // m_PendingAddList for the caller's step.
  void PasteObjects(int x, int y);
  // layerSelector, for symbols and devices only: -1 or 0 all layers, positive the first, else none.
  void CollectObjectsByShape(int shape, int layerSelector, CEasyList* out);
  void SelectAll();

  // Hot link and scripts of one object ------------------------------------------------------------
  // mode 1: the hot-link dialog on the object; mode 2: its event, run and point scripts. Nothing
  // without an object or a display, or for another mode. Marks the project modified on a change;
  // no undo step, no redraw.
  void EditObjectLink(CBaseObj* object, int mode);
  // Arranging the selection; the object selected last is the reference. Each arrangement is one
  // step; the line ends joined to what moves follow it.
  enum { kAlignLeft, kAlignRight, kAlignTop, kAlignBottom, kAlignHorizontal, kAlignVertical, kAlignCenter };
  enum { kSameWidth, kSameHeight, kSameBoth };
  enum { kToTop, kToBottom, kUpOne, kDownOne };
  void AlignLeft() { Align(kAlignLeft); }
  void AlignRight() { Align(kAlignRight); }
  void AlignTop() { Align(kAlignTop); }
  void AlignBottom() { Align(kAlignBottom); }
  void AlignHorizontal() { Align(kAlignHorizontal); }
  void AlignVertical() { Align(kAlignVertical); }
  void AlignCenter() { Align(kAlignCenter); }
  void SpaceEvenlyHorz() { SpaceEvenly(1); }
  void SpaceEvenlyVert() { SpaceEvenly(0); }
  void SameWidth() { ResizeToReference(kSameWidth); }
  void SameHeight() { ResizeToReference(kSameHeight); }
  void SameSize() { ResizeToReference(kSameBoth); }
  void BringToTop() { Restack(kToTop); }
  void SendToBottom() { Restack(kToBottom); }
  void MoveUpOne() { Restack(kUpOne); }
  void MoveDownOne() { Restack(kDownOne); }
  void FlipHorizontal() { Flip(1); }
  void FlipVertical() { Flip(0); }
  // Grouping: basic shapes and unconnected link nodes, not turned. A grouping is one "Composite"
  // step; each dissolved group is one "DeComposite" step.
  int CanGroup(CEasyList* selection);
  void GroupSelection();
  void Ungroup() { UngroupSelection(); }
  // Stores a copy of the selected group as a symbol state of the common library and saves it.
  void AddToSymbolLib();
  // Power-network connections: link records on both partners, joins, hit search and snapping ------
  int GetLinkedObjects(CBaseObj* obj, CBaseObj**& out);
  static int IsLinkableShape(int shape);
  static int GetNearerLineEnd(CFPoint* point, CBaseObj* line);
  static void ClampToSegmentEnds(CFPoint* a, CFPoint* b, CFPoint* p);
  // Where segments a-b and c-d meet (ends included); parallel segments never meet.
  static int IntersectLineSegment(const CFPoint& a, const CFPoint& b, const CFPoint& c, const CFPoint& d,
                                  CFPoint* out);
  static void ApplyOrtho(CFPoint* p0, CFPoint* p1);
  static int IsNearLineEnd(CBaseObj* line, CFPoint* point);
  static void ReversePoints(CFPoint* points, int count);
  void AdjustLinkedObjects(CEasyList* moved, CBaseObj* obj);
  // Mouse and keys, zoom and pan, the context menu and view commands ---------------------------------
  // Zoom and pan modes: 0 none, 1 pan, 2 zoom window, 3 zoom in, 4 zoom out. A command makes the
  // zoom and pan tool current with its mode, or drops it when that mode is already on.
  void ToggleZoomMode(int mode);
  void ZoomAll() { OnZoomAll(); }
  void ZoomActualSize() { OnZoomActual(); }
  // Pans the object's centre to the middle of the view (CentreOnObject.cpp); select makes it the
  // whole selection. ShowNamedView shows the display's view of that name (nothing for none).
  void CentreOnObject(CBaseObj* obj, int select);
  void ShowNamedView(const char* name);
  void SetSelectableTypes();
  // Selection tools and their button states.
  void SelectTool();
  void TogglePolySelect();
  int IsSelectTool();
  int IsPolySelect();
  void ToggleOrthoDraw();
  bool IsOrthoDraw() { return m_OrthoMode == 2; }
  void CycleSelect();
  int CanCycleSelect();

  // Drawing checks --------------------------------------------------------------------------------
  void CheckConnections();
  void CheckDuplicateDevices();
  void CheckDeviceData();

  // Object commands of the context menus (menu 168, a popup per kind) -------------------------------
  // Each changes the selected objects its command serves as one undo step under its name; Cancel in
  // its dialog changes nothing. The commands, the kinds they serve and their update rules are one
  // table (ObjectCommands.cpp), which OnCmdMsg consults before the message map.
  BOOL OnCmdMsg(UINT id, int code, void* extra, AFX_CMDHANDLERINFO* handlerInfo) override;
  void OnTerminalMeasures();
  void OnTerminalFont();
  void OnGridSetup();
  // The popup of menu 168 that a right click on obj shows (1 to 23; 1 for kinds without their own).
  static int ObjectPopupOf(CBaseObj* obj);



 protected:
  afx_msg void OnPaint();
  afx_msg BOOL OnEraseBkgnd(CDC* dc);
  afx_msg void OnSetFocus(CWnd* oldWnd);
  afx_msg void OnKillFocus(CWnd* newWnd);
  DECLARE_MESSAGE_MAP()

 private:

  // What only the canvas and its rooms call (tests through CViewWndTestPeer), by theme.

  // Life and binding ---------------------------------------------------------------------------
  // The display shown while no editing view keeps one for this canvas (not owned).
  void SetDisplay(CVGGraph* graph) { m_pDisplay = graph; }
  int GetWndIndex() const { return m_WndIndex; }
  // The connection-check dialog's pick on or off: the topology pick (checks/TopoPickTool.h) stands
  // in for the selection tool while it is on.
  void EnableTopoCheckPick(BOOL on);

  // Painting and the grid -------------------------------------------------------------------------
  void DrawGrid(CDC* dc);
  void SnapToGrid(CPoint* pt);

  // Redraws ------------------------------------------------------------------------------------------
  void RedrawRect(CRect* rect, BOOL erase);
  void RedrawObject(CBaseObj* obj, BOOL erase);
  void RedrawObjects(CEasyList* objects, BOOL erase);
  CRect GetObjectBound(CBaseObj* obj);
  CRect GetObjListBound(CEasyList* objects);
  // An object's position in client pixels: mapped, truncated toward zero, normalised.
  CRect DeviceRect(CBaseObj* obj, bool widenThin = false);

  // Selection -----------------------------------------------------------------------------------------
  void AddToSelection(CBaseObj* obj);
  void AddListToSelection(CEasyList* objects);
  CRect RemoveFromSelection(CBaseObj* obj);
  CRect ClearSelection();
  CRect RemoveListFromSelection(CEasyList* objects);
  void ShowSelectionCount();
  void SelectSingleObject(CBaseObj* obj);
  void SelectObjectList(CEasyList* objects);

  // Adding and removing --------------------------------------------------------------------------------
  int CanAddObject(CBaseObj* obj);
  int AddObjectToMap(CBaseObj* obj);
  int CanRemoveObject(CBaseObj* obj);
  int RemoveObjectFromMap(CBaseObj* obj);
  int RemoveObject(CBaseObj* obj, BOOL keep);
  int RemoveObjectsFromMap(CEasyList* objects);
  BOOL AddNewObject(CBaseObj* obj);
  void AddNewObjects(CEasyList* objects, BOOL redraw);
  void UpdateMapBound(CFRect* rect);
  // Before an object that stays in the display changes within the current action (a partner whose
  // connection entries change, a line that is cut): keeps its image for the step.
  void NoteChange(CBaseObj* obj);

  // Creating objects: the creation tool (create/CreateTool.h) and the in-place text ---------------------
  // The shape code of the creation tool while it is current, else 0.
  int DrawToolCode() const;
  // The shape code the creation tool was chosen with while it is current (the device tool through
  // its link lines), else 0.
  int ChosenDrawTool() const;
  // The in-place text box ended (WM_APP+12): obj is the typed text object, or null when abandoned.
  void OnTextEditEnd(CBaseObj* obj);
  // The in-place text box while a text is typed, else null.
  CWnd* GetTextBox();
  // Esc: the current tool is left (the selection tool then is current), or the selection tool's
  // own Esc (CSelectTool::Escape).
  void EndOperation();
  // After a paint: draws again, inside clip, the feedback the window showed before it.
  void RedrawFeedback(const CRect& clip);

  // Selecting and editing the selection ------------------------------------------------------------
  // Box and polygon searches: m_HitList gets what the display finds, less the barred kinds.
  void SearchInBox(CFRect box);
  void SearchInPolygon(CFPoint* points, int count);
  void FilterUnselectable(CEasyList* list);
  int AreAllUnlocked(CEasyList* list);
  // Whether the selection lets its object at index be dragged by a handle.
  int CanHandleDrag(CEasyList* selection, int index);
  void PrepareMoveSelection(CEasyList* selection, CEasyList* out);
  // A selection click (client point; the selection tool's, once its pick-up took nothing, and the
  // terminal tool's): the top object under it selected, Shift adding or taking it away; 1 when it
  // found nothing (the selection tool starts a box there).
  int OnSelectClick(UINT flags, int x, int y);
  // Applies m_HitList after a box or polygon completes; a polygon of fewer than 3 vertices selects
  // nothing.
  void ApplyAreaHits(UINT flags);
  void SelectByPolygonPoints(UINT flags, CFPoint* points, int count);
  void RemoveObjectList(CEasyList* list, BOOL redraw);
  // One object into the pending removals, network objects through the link family; the caller
  // records the step.
  void RemoveOneObject(CBaseObj* obj, BOOL redraw);
  void SortByDrawOrder(CEasyList* list);

  // Arranging the selection ------------------------------------------------------------------------
  void GetArrangeList(CEasyList* out, int minimum);
  void Align(int how);
  void SortByCentre(CEasyList* list, int byX);
  void SpaceEvenly(int horizontal);
  void ResizeToReference(int which);
  void Restack(int how);
  void Flip(int horizontal);
  void UngroupSelection();

  // Power-network connections: link records on both partners, joins, hit search and snapping ------
  // Arrays handed out by the two queries are allocated with new[] and freed by the caller (delete[]).
  int GetLinkedObjectsAt(CBaseObj* obj, CBaseObj**& out, int point);
  void AddLinkRecord(CBaseObj* obj, CBaseObj* partner, int point);
  void RemoveLinksTo(CBaseObj** objects, int count, CBaseObj* partner);
  void RemoveLinksAtPoint(CBaseObj* obj, int point);
  // Ends the connections of one link point on both sides: the object's records at that point go,
  // and each partner keeps the records that answer the object's other connections to it (a line
  // whose two ends are joined to one object keeps the other end's record there).
  void RemovePointLinks(CBaseObj* obj, int point);
  int IsLinkPointFree(int point, CBaseObj* obj);
  int AreLineEndsOnSameObject(CBaseObj* line);
  int IsLinkedToDeviceSymbol(CBaseObj* obj);
  int AllLinkedInList(CEasyList* list, CBaseObj* obj);
  int HasLinkOutside(CEasyList* list, CBaseObj* obj);
  void InitLinkRecords(CBaseObj* obj);
  BYTE IsLineEndFreeAt(CBaseObj* line, CFPoint* point);
  int FindLinkIndexAt(CFPoint* point, CBaseObj* obj);
  int NearestLinkPoint(CFPoint* point, CBaseObj* device);
  // The line's vertex under the point; with insert, a vertex put into the first segment within
  // 4.0 units of it (the point moves onto it). -1 when there is none.
  int HitOrInsertVertex(CFPoint* point, CBaseObj* line, BOOL insert);
  int FindLinkPointOnTarget(CBaseObj* line, int end, CBaseObj* target, CFPoint* out);
  int LinkPointNearLineEnd(CBaseObj* line, CBaseObj* device, BOOL second);
  int CanLinkAt(CBaseObj* obj, CFPoint* point);
  int CanLinkPowerLineTo(CBaseObj* line, CBaseObj* target, CFPoint* point, BOOL atEnd);
  BYTE LinkPowerLineTo(CBaseObj* line, CFPoint* point, CBaseObj* target, BOOL moveLine);
  BYTE LinkLineEndTo(CBaseObj* line, CFPoint* point, CBaseObj* target);
  void InsertLinkNodeAt(CBaseObj* line, CFPoint* point, int end, CBaseObj* target);
  BYTE UnlinkAtPoint(CFPoint* point, CBaseObj* obj);
  void LinkLinkLineEndAt(CBaseObj* line, CFPoint* point);
  void LinkPowerLineEndAt(CBaseObj* line, CFPoint* point);
  void LinkNewLinkLine(CBaseObj* line);
  BYTE LinkLineToObject(CBaseObj* obj, CBaseObj* line, CFPoint* point);
  void LinkDeviceToCutLinkLine(CBaseObj* device, CBaseObj* line);
  // A device dropped where FindDeviceSnap found target: its connection point at joins it.
  void LinkMovedDevice(CBaseObj* device, CBaseObj* target, CFPoint at);
  // obj's connection records replaced by records, its image kept for the step under way first.
  void RewriteLinks(CBaseObj* obj, const std::vector<STRUCT_LINKINFO>& records);
  void RelinkDraggedVertex(CBaseObj* line, int vertex);
  void PickTopObject(CFPoint point);
  void LinkNewPowerLine(CBaseObj* line);
  // Cuts a link line at the point into two new pieces handed to the display (pending adds).
  BOOL SplitLinkLine(CBaseObj* line, CFPoint* point, CBaseObj** first, CBaseObj** second);
  // Splits the line, carries its end connections to the pieces' outer ends and takes it out.
  BOOL BreakLinkLine(CBaseObj* line, CFPoint* point, CBaseObj** first, CBaseObj** second);
  void MoveLineEnd(CBaseObj* line, CFPoint* point, int k, BYTE whole);
  void MoveSymbolToLinkPoint(CBaseObj* obj, int k, CFPoint* point);
  void GetLinkPosition(CBaseObj* line, CFPoint* point, int end, CBaseObj* obj, int index, BOOL moveEnd);
  BYTE LinkLinkLineToObject(CBaseObj* line, CFPoint* point, CBaseObj* obj, BOOL moveEnd);
  // The object a point snaps to (the point moved onto it), null for none.
  CBaseObj* SearchSnapTarget(CFPoint* point, int featureType, CBaseObj* exclude);
  void CircleSearch(CFPoint point, double radius);
  void RemoveUnselectable(CEasyList* list);
  int IsFilteredShape(int shape);
  void ShowSnapMark(BOOL show, CFPoint* point);
  void DrawSnapMark(CFPoint point);
  double SnapRadius();
  // Hands the connection of from's end to to's end: the partner's record is turned, in place, to
  // name to, and to gets the record back. A partner the display lacks: the record is copied when
  // copyMissing, else to's end stays unlinked.
  void CarryEndLink(CBaseObj* from, int fromEnd, CBaseObj* to, int toEnd, bool copyMissing);
  // Deleting with the network kept whole (all removals go to the pending removals). Each checks
  // what can refuse first: a refused delete changes nothing and answers 0.
  BYTE DeleteObjectWithLinks(CBaseObj* obj, BOOL keep, BOOL tidyNodes);
  int DetachForDelete(CBaseObj* obj, CEasyList* list);
  int DeleteLinkNode(CBaseObj* node);
  int DetachDevice(CBaseObj* dev);
  int MergeLinkLines(CBaseObj* a, CFPoint* point, CBaseObj* b, CBaseObj** out);
  CBaseObj* JoinLinkLinePoints(CBaseObj* a, int ia, CBaseObj* b, int ib);
  void DeselectDanglingLinkLines(CEasyList* list);
  // Connected ends follow moved or reshaped objects (records are neither made nor broken).
  CBaseObj* FindLinkPartner(const STRUCT_LINKINFO& record);
  void AdjustLinksAfterReshape(CEasyList* selection, CBaseObj* obj);
  void FollowLinkedPoints(CBaseObj* line);

  // Moving, nudging and arranging with the network kept joined ----------------------------------------
  // Runs the link adjustment for every object of the list after a geometric command's exchange;
  // nothing is recorded (the command already gave back every line that followed).
  void ReadjustLinkedObjects(CEasyList* objects);
  // Moves the objects of moving by d, each noted for the pending attribute step, with the lines
  // connected to them following; the area touched (client pixels) grows to cover them.
  void MoveWithLinks(CEasyList* moving, CFSize d, CRect* area);
  // The client rectangle of the objects connected to obj, widened by 8 pixels; empty for none.
  CRect GetLinkedObjectsBound(CBaseObj* obj);

  // Mouse and keys, zoom and pan, the context menu and view commands ---------------------------------
  // The handlers only route to the current tool (CurrentTool); the keys it does not take and the
  // double click's properties are the canvas's own.
  afx_msg void OnLButtonDown(UINT flags, CPoint point);
  afx_msg void OnLButtonUp(UINT flags, CPoint point);
  afx_msg void OnRButtonDown(UINT flags, CPoint point);
  afx_msg void OnMouseMove(UINT flags, CPoint point);
  afx_msg BOOL OnMouseWheel(UINT flags, short delta, CPoint point);
  afx_msg void OnKeyDown(UINT key, UINT repeat, UINT flags);
  afx_msg void OnLButtonDblClk(UINT flags, CPoint point);
  afx_msg BOOL OnSetCursor(CWnd* wnd, UINT hitTest, UINT message);
  void OnZoomWindow() { ToggleZoomMode(2); }
  void OnZoomIn() { ToggleZoomMode(3); }
  void OnZoomOut() { ToggleZoomMode(4); }
  void OnPanMode() { ToggleZoomMode(1); }
  void OnZoomAll();
  void OnZoomActual();
  void OnPanStep(UINT id);
  void OnUpdateZoomWindow(CCmdUI* ui);
  void OnUpdateZoomIn(CCmdUI* ui);
  void OnUpdateZoomOut(CCmdUI* ui);
  void OnUpdatePanMode(CCmdUI* ui);
  // The context menu (menu 168, popup 0) at a client point; none over a selected object.
  void ShowContextMenu(CPoint point);
  void OnEditOptions();
  void OnSubDisplays();
  void OnDrawStyle();
  void OnNamedViews();
  void OnFullScreen();
  void OnPropertyBar();
  // id: 33060 load, 33062 run, 33061 close script of the display.
  void OnEditWindowScript(UINT id);
  void OnFind();
  void ShowViewExtent(CFRect* rect);
  // "动作设置..." on the one selected object (ActionSettings.cpp).
  void OnActionSettings();
  void OnNewGroup() { GroupSelection(); }
  void OnUpdateNewGroup(CCmdUI* ui);

  // Drawing checks --------------------------------------------------------------------------------
  // With one device selected, the connection-check dialog shows its connections: 1.
  int PickForTopoCheck(UINT flags, int x, int y);
  int IsTopoCheckPickOn() const;
  // The connection-check dialog tells the canvas it is going (the canvas forgets it).
  void TopoCheckDialogGone(CWnd* dialog);
  // Closes the connection-check dialog if one is open (the canvas going, too).
  void CloseTopoCheckDialog();

  // Track-edge queries of the property pages (WM_USER+0x1F5): code in wParam, record or id in lParam.
  afx_msg LRESULT OnAtsLinkMessage(WPARAM code, LPARAM data);

  // Dragging: outlines while the selection is carried, the drop, vertex and break tools, locating ----
  // The drag is the pick-up's drop (CDropTool, drag/DropTool.h), made by the selection tool's press
  // and current while it goes on: it keeps the drag's state and does its work (feedback, drop,
  // put-down, outline, snapping), asking the canvas what drag/DropCanvas.h offers.
  // Snapping while one object is dragged: the mark shown or taken away; the target a dragged line
  // vertex snaps to (the mark shown there), null for none (the mark gone).
  void SetSnapMark(BOOL show, CFPoint* point);
  CBaseObj* SnapLineVertex(CBaseObj* line, CFPoint* point, int handle);
  // Vertex and break tools (commands arm them with one object selected; their clicks are the
  // tool's own, drag/VertexTool.h).
  void BeginVertexMode(BOOL add);
  void ArmBreakLink();
  // A terminal measurement object for the selected device at m_MenuPoint, kept when the terminal
  // dialog answers OK.
  void OnTermMeasure();
  int EditTerminalMeasurements(CBaseObj* term);
  // Pans the objects' centre to the view's centre and flashes them (the list stays the caller's).
  void LocateObject(CEasyList* objects, UINT count);
  void StopLocate();
  BOOL IsLinkedToDevice(CBaseObj* obj, const char* code);

  // Object commands of the context menus (menu 168, a popup per kind) -------------------------------
  void OnShowObjects();
  void OnHideObjects();
  void OnBorderStyle();
  void OnRotateAngle();
  void OnObjectSize();
  void OnHotLink();
  void OnScriptLink();
  void OnBackground();
  void OnGradient();
  void OnArcAngles() {}
  void OnPieProperties();
  void OnTextEdit();
  void OnTextFont();
  void OnTextColor();
  void OnPictureFile();
  void OnPictureSize();
  void OnPictureLockAspect();
  void OnPictureUnlockAspect();
  void OnClockSetup();
  void OnClockForeColor();
  void OnClockShadowColor();
  void OnUngroupMenu();
  void OnDataLink();
  void OnDecimalPlaces() {}
  void OnPointState();
  void OnPointLockAspect();
  void OnPointUnlockAspect();
  void OnCurveProperties();
  void OnBarProperties();
  void OnPowerLineProperties() {}
  void OnConvertToWire();
  void OnReverseVertices();
  void OnAddVertex() { BeginVertexMode(TRUE); }
  void OnDeleteVertex() { BeginVertexMode(FALSE); }
  void OnBreakLink() { ArmBreakLink(); }
  void OnAtsSetup();
  // The undo history: reached through the undo door alone.
  CURCmdStack m_URCmdStack;

  // The tool chosen over the selection tool (CanvasTool.h: creation, zoom and pan, the vertex and
  // break tool, the pick-up's drop), or none. The selection tool (select/SelectTool.h) is always
  // there and current while no other is chosen. The input goes to the current tool alone.
  // What the tools may ask of the canvas (ToolCanvas.h and each room's interface): each tool is
  // handed its room's interface of Tools(), not the canvas; their side is this nested class
  // (ToolSide.h), made before any tool.
  class CToolSide;
  std::unique_ptr<CToolSide> m_pToolSide;
  CToolSide& Tools();
  std::unique_ptr<CCanvasTool> m_pTool;
  std::unique_ptr<CSelectTool> m_pSelectTool;
  CCanvasTool& CurrentTool() const;
  // The tool chosen over the selection tool when it is a Tool, else null (where Tool is complete).
  template <class Tool>
  Tool* ChosenToolAs() const {
    return dynamic_cast<Tool*>(m_pTool.get());
  }
  // Whether the selection tool's buttons show: it is current, or a pick-up it began is.
  bool IsSelectionCurrent() const;
  // Makes tool current (null: the selection tool). Switching tools is the one reset: the tool that
  // was current is cancelled (its gesture ends, its feedback is erased, nothing is recorded).
  void SetTool(std::unique_ptr<CCanvasTool> tool);
  // A tool starting another (the selection tool's press picks up the selection, whose drop then
  // takes the input) asks for the switch: made once the press that asked has returned, so no tool
  // is cancelled while its own press runs; at once outside a press.
  void RequestTool(std::unique_ptr<CCanvasTool> tool);
  // The press routed to the current tool, then the switch it asked for.
  void RoutePress(UINT flags, CPoint point);
  std::unique_ptr<CCanvasTool> m_pRequestedTool;
  bool m_bToolRequested = false;
  bool m_bInPress = false;
  // Makes the zoom and pan tool current with mode; 0 leaves it for the selection tool.
  void PutZoomTool(int mode);
  // The vertex and break tool's kind (CVertexTool::Kind; 0 while it is not current), and the tool
  // made current with a kind (0: the selection tool).
  int VertexToolKind() const;
  void PutVertexTool(int kind);
  // After a gesture the current tool may be used up: it goes.
  void DropFinishedTool();
  // Tells the host which drawing tool is in use after the tool changed (ChosenDrawTool).
  void AnnounceDrawTool();

  // The canvas's own state, in its order.
  CRect m_ClientRect;
  int m_WndIndex = 0;
  BOOL m_ShowGrid = 1;
  CGraphGUI m_GraphGUI;
  CEasyList m_SelList;
  CEasyList m_AttrCopyList;
  CEasyList m_ChangedList;
  CEasyList m_PendingRemoveList;
  CEasyList m_PendingAddList;
  BOOL m_MapZoomable = 0;
  BOOL m_MapPanOnly = 0;
  int m_MenuTermId = 0;
  CFPoint m_MenuPoint;
  COLORREF m_RubberColor;
  double m_RubberSize = 32.0;
  double m_SnapHalf = 3.2;
  CEasyList m_HitList;
  CEasyList m_CycleList;
  int m_SelectRule = 1;
  int m_OrthoMode = 0;
  BOOL m_SnapLinks = 1;
  BOOL m_SnapMarkShown = 0;
  CFPoint m_SnapMarkPoint;
  CWnd* m_TopoDlg = nullptr;
  std::unique_ptr<CTemplateArea> m_pTemplateArea;
  CUIntArray m_NoSelectShapes;
  BOOL m_bShown = 0;
  char m_szWndName[kWndNameSize] = {};
  BOOL m_bTextPending = 0;  // an in-place text is being typed

  // Recording steps ----------------------------------------------------------------------------------
  // Every change of the display recorded goes on the history here, which marks the display modified.
  void RecordEdit(CURCommand* command);
  // Records what the action added and removed as one step; first, when given, is the step's first
  // command (undone last), and name the step's name ("ADD_Macro" when none is given).
  void PushAddRmCommand(CURCommand* first = nullptr, const char* name = nullptr);
  // The step PushAddRmCommand records, taken out of the pending lists (null when nothing is there).
  CURCommand* TakeAddRemoveCommand(CURCommand* first, const char* name);
  // For the attribute protocol: appends obj to m_ChangedList and its clone to m_AttrCopyList, and
  // keeps its exact image for the step.
  void NoteAttrChange(CBaseObj* obj);
  // Records the noted attribute changes as one step: mode 1 for geometric changes (moves, nudges,
  // arrangement: undo and redo run the link adjustment again for the objects), 2 for attributes.
  void RecordModifyAttr(const char* name, int mode = 2);
  CURCommand* TakeAttrCommand(const char* name, int mode);
  // Records what an earlier action left pending (attribute copies, then additions and removals) as
  // its own steps; an action starts with empty pending lists.
  void RecordPendingSteps();
  // Attribute changes pended and never recorded are forgotten (their copies freed): after a dialog's
  // Cancel.
  void DiscardPendingAttr();
  // The step door's side (CanvasStep.h): a note, whether anything is pending, the record, the
  // give-back of a step let go.
  void NoteOutsideChange(CBaseObj* obj);
  bool HasPendingEntries() const;
  bool RecordOutsideStep(CURCommand* lead, const char* name, int mode);
  bool RecordDragStep(CURCommand* lead, const char* name);
  void GiveBackOutsideStep();
  CCanvasStep* m_pOpenStep = nullptr;  // the outside step open on this canvas (not owned)

  // Moves the pending remove and add lists into macro as "DEL" then "ADD". context, when given, holds
  // the action's other edits; without it another command of the macro gives them back.
  void MovePendingInto(CURCommandList* macro, const std::shared_ptr<CStepContext>& context);
  // The step under way: begun at the first change of an action, ended when it is recorded.
  CStepContext& Step();
  void DropStep();
  // Names obj after its window, layer and id and lists it as added by the action under way.
  void TakeNewObject(CBaseObj* obj, CFeatureLayer* layer);
  void ShowInfo(const char* text);
  // The mouse held while a figure is drawn: captured and the pointer kept on the window.
  void ConfineMouse();
  void FreeMouse();
  // Creating objects.
  void StartTextEntry(int x, int y, CFPoint p);
  void BindNewObject(CBaseObj* obj);
  // Snapping new objects.
  void DrawSnapFigure(CDC* dc, CFPoint point);
  afx_msg LRESULT OnTextBoxEnded(WPARAM text, LPARAM);
  void DropEndedTexts();
  HWND m_hTextBox = nullptr;  // the in-place text box while a text is typed; it deletes itself
  CVGGraph* m_pDisplay = nullptr;  // handed by the creator, not owned
  std::shared_ptr<CStepContext> m_pStep;
  std::map<CBaseObj*, CObjectPlace> m_PendingPlaces;  // where pending removed objects stood
  std::vector<CBaseObj*> m_Dropped;  // added and removed again within the action: freed at its end
  std::map<CBaseObj*, CObjectImage> m_AttrImages;    // exact images for the attribute protocol
  BOOL m_LocateRunning = 0;  // a flash of LocateObject may still run on this view
  // Dragging: where a device moved by offset would connect, shared by the drop's feedback and its
  // drop, so the outline shows what the drop does.
  CBaseObj* FindDeviceSnap(CBaseObj* obj, CFSize offset, CFPoint* at);
  // Selecting and editing the selection.
  int LinkedObjects(CBaseObj* obj, std::vector<CBaseObj*>& out);
  bool AllLinkedIn(CEasyList* list, CBaseObj* obj);
  void StopEntryForHistory();

  // The object command of a menu id (the table of ObjectCommands.cpp), null for none.
  static const canvas_object_commands::ObjectCommand* FindObjectCommand(UINT id);
  // Arranging: one object moved by d for the step under way, its joined lines following.
  void MoveArranged(CEasyList* list, CBaseObj* obj, CFSize d);

  // Object commands: the selected objects a command serves, in selection order; a step over some of
  // them begun (pending entries recorded, copies taken; the area they cover returned) and ended.
  std::vector<CBaseObj*> SelectedServed(bool (*serves)(CBaseObj*));
  CRect BeginObjectsStep(const std::vector<CBaseObj*>& objects);
  void EndObjectsStep(const std::vector<CBaseObj*>& objects, const char* name, int mode, CRect before);
  // A command without a dialog: change(obj, value) for every selected object it serves, one step.
  void ChangeServed(bool (*serves)(CBaseObj*), void (*change)(CBaseObj*, int), int value, const char* name, int mode);
  // One page of the property dialog over objects (preset from the first) as the step name.
  void RunPageStep(ObjectPageKind page, const std::vector<CBaseObj*>& objects, const char* name);
};
