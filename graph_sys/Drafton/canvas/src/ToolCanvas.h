// What a tool of the canvas's input (CanvasTool.h) may ask of the canvas it acts on. The canvas
// hands each tool this interface, not itself: a tool reads and changes the display through the
// canvas's public face (Window) and the services below, never through the canvas's fields, and
// records its change through the step door (CCanvasStep) or the calls under "Recording".
// The canvas's side is CViewWnd::CToolSide (ToolSide.h).
#pragma once

#include <vector>

#include "afxwin.h"
#include "graph/FGeometry.h"

class CBaseObj;
class CEasyList;
class CGraphGUI;
class CSelectTool;
class CTemplateArea;
class CURCommand;
class CViewWnd;
struct STRUCT_LINKINFO;

class CToolCanvas {
 public:
  // The window and its public face: the display, the selection's queries, redraws, messages,
  // the client rectangle, device contexts and the mouse capture.
  virtual CViewWnd& Window() = 0;
  // The transform between client pixels and the display's world units (and the renderer).
  virtual CGraphGUI& Transform() = 0;
  // A client point onto the grid when the grid is on.
  virtual void SnapToGrid(CPoint* point) = 0;
  // The mouse held while a figure is drawn: captured and kept on the window; and let go.
  virtual void ConfineMouse() = 0;
  virtual void FreeMouse() = 0;

  // The feedback's pen and the drawing options.
  virtual COLORREF RubberColor() const = 0;
  virtual double RubberSize() const = 0;
  virtual bool OrthoDrawing() const = 0;
  // Half the side of a new link node (world units); a resized node sets the next one's.
  virtual double SnapHalf() const = 0;
  virtual void SetSnapHalf(double half) = 0;

  // Redrawing: a client rectangle rendered again; the client rectangle objects cover.
  virtual void RedrawRect(CRect* rect, BOOL erase) = 0;
  virtual CRect GetObjListBound(CEasyList* objects) = 0;
  // The display's bounds grown to take a world rectangle.
  virtual void UpdateMapBound(CFRect* rect) = 0;

  // The selection: the list (read; changed through the calls below), clicks, boxes and polygons.
  virtual CEasyList& Selection() = 0;
  virtual int OnSelectClick(UINT flags, int x, int y) = 0;
  virtual void SelectSingleObject(CBaseObj* obj) = 0;
  virtual void AddToSelection(CBaseObj* obj) = 0;
  virtual CRect ClearSelection() = 0;
  virtual CRect RemoveListFromSelection(CEasyList* objects) = 0;
  virtual void SearchInBox(CFRect box) = 0;
  virtual void ApplyAreaHits(UINT flags) = 0;
  virtual void SelectByPolygonPoints(UINT flags, CFPoint* points, int count) = 0;
  virtual CTemplateArea& TemplateArea() = 0;
  // The selection tool, for a press a used-up tool passes on to it.
  virtual CSelectTool& SelectionTool() = 0;
  virtual void ShowContextMenu(CPoint point) = 0;
  virtual int PickForTopoCheck(UINT flags, int x, int y) = 0;

  // Hit tests and snapping (world points). The target a point snaps to, the point moved onto it;
  // null for none.
  virtual CBaseObj* SearchSnapTarget(CFPoint* point, int featureType, CBaseObj* exclude) = 0;
  // Where a device moved by offset would connect: the target, at set to the connection point.
  virtual CBaseObj* FindDeviceSnap(CBaseObj* obj, CFSize offset, CFPoint* at) = 0;
  // The target a dragged line vertex snaps to (the mark shown there), or null (the mark gone).
  virtual CBaseObj* SnapLineVertex(CBaseObj* line, CFPoint* point, int handle) = 0;
  virtual BYTE IsLineEndFreeAt(CBaseObj* line, CFPoint* point) = 0;
  virtual int IsLinkPointFree(int point, CBaseObj* obj) = 0;
  // The snap mark: ShowSnapMark while a figure is entered, SetSnapMark while one object is dragged.
  virtual void ShowSnapMark(BOOL show, CFPoint* point) = 0;
  virtual void SetSnapMark(BOOL show, CFPoint* point) = 0;

  // Connections, each noted for the step under way.
  virtual BYTE LinkLineToObject(CBaseObj* obj, CBaseObj* line, CFPoint* point) = 0;
  virtual BYTE LinkLinkLineToObject(CBaseObj* line, CFPoint* point, CBaseObj* obj, BOOL moveEnd) = 0;
  virtual BYTE LinkLineEndTo(CBaseObj* line, CFPoint* point, CBaseObj* target) = 0;
  virtual void LinkMovedDevice(CBaseObj* device, CBaseObj* target, CFPoint at) = 0;
  virtual void LinkNewLinkLine(CBaseObj* line) = 0;
  virtual void LinkNewPowerLine(CBaseObj* line) = 0;
  virtual void InitLinkRecords(CBaseObj* obj) = 0;
  virtual void RelinkDraggedVertex(CBaseObj* line, int vertex) = 0;
  // An object's connection records replaced by records (its image kept for the step first).
  virtual void RewriteLinks(CBaseObj* obj, const std::vector<STRUCT_LINKINFO>& records) = 0;
  virtual void MoveWithLinks(CEasyList* moving, CFSize d, CRect* area) = 0;
  virtual void AdjustLinksAfterReshape(CEasyList* selection, CBaseObj* obj) = 0;
  virtual BOOL BreakLinkLine(CBaseObj* line, CFPoint* point, CBaseObj** first, CBaseObj** second) = 0;

  // Making objects: added to the work layer as objects of the action under way.
  virtual BOOL AddNewObject(CBaseObj* obj) = 0;
  virtual void BindNewObject(CBaseObj* obj) = 0;
  virtual void StartTextEntry(int x, int y, CFPoint p) = 0;
  // A terminal measurement object for the selected device at a world point.
  virtual void MeasureTerminalAt(CFPoint at, int termId) = 0;

  // Recording: what the action added and removed as one step ("ADD_Macro"); a change of the view
  // on the history (it does not modify the display).
  virtual void PushAddRmCommand() = 0;
  virtual void RecordViewStep(CURCommand* command) = 0;

 protected:
  ~CToolCanvas() = default;
};
