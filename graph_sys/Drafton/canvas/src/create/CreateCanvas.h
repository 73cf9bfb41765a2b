// What the creation tool (CreateTool.h) asks of the canvas, besides what every tool asks
// (ToolCanvas.h): the drawing options, grid snap, the snap search and its mark, the link room's
// joins of a new line or device, making objects in the display with their step, and the terminal
// tool's selection click.
#pragma once

#include "../ToolCanvas.h"
#include "graph/FGeometry.h"

class CBaseObj;
class CSelectTool;
class CVGGraph;
class CWnd;

class CCreateCanvas : public virtual CToolCanvas {
 public:
  // The display drawn on (null before one is attached).
  virtual CVGGraph* Display() = 0;
  // The window a plug-in object's own window goes in.
  virtual CWnd* PluginParent() = 0;
  // The mouse held while points are entered: captured and the pointer kept on the window.
  virtual void ConfineMouse() = 0;
  // A client point onto the grid when the grid is on.
  virtual void SnapToGrid(CPoint* point) = 0;
  // The drawing options: the rounded corner's size (pixels), orthogonal drawing, and half the side
  // of a new link node (world units).
  virtual double RubberSize() = 0;
  virtual bool OrthoDrawing() = 0;
  virtual double SnapHalf() = 0;
  // The feature type a new object of a shape gets.
  virtual int ShapeFeatureType(int shape) = 0;
  // The end of a line nearer a point: 0 or 1, -1 for none.
  virtual int NearerLineEnd(CFPoint* point, CBaseObj* line) = 0;
  virtual void RedrawAll() = 0;

  // The target a point snaps to (the point moved onto it), null for none; the mark shown where a
  // point will snap, or taken away.
  virtual CBaseObj* SearchSnapTarget(CFPoint* point, int featureType, CBaseObj* exclude) = 0;
  virtual void ShowSnapMark(BOOL show, CFPoint* point) = 0;
  virtual BYTE IsLineEndFreeAt(CBaseObj* line, CFPoint* point) = 0;
  // Connections of a new line or device, each noted for the step under way.
  virtual BYTE LinkLineToObject(CBaseObj* obj, CBaseObj* line, CFPoint* point) = 0;
  virtual BYTE LinkLinkLineToObject(CBaseObj* line, CFPoint* point, CBaseObj* obj, BOOL moveEnd) = 0;
  virtual BYTE LinkLineEndTo(CBaseObj* line, CFPoint* point, CBaseObj* target) = 0;
  virtual void InitLinkRecords(CBaseObj* obj) = 0;
  virtual void LinkNewLinkLine(CBaseObj* line) = 0;
  virtual void LinkNewPowerLine(CBaseObj* line) = 0;

  // Making objects: added to the work layer as objects of the action under way. AddNewObject adds
  // only; PlaceNewObject also gives the editor's defaults (when asked), selects and binds it, and
  // deletes one the display refuses.
  virtual BOOL AddNewObject(CBaseObj* obj) = 0;
  virtual BOOL PlaceNewObject(CBaseObj* obj, BOOL defaults) = 0;
  virtual void BindNewObject(CBaseObj* obj) = 0;
  virtual void SelectSingleObject(CBaseObj* obj) = 0;
  // The text tool's in-place box at a client point (world p).
  virtual void StartTextEntry(int x, int y, CFPoint p) = 0;
  // Records what the action added and removed as one step ("ADD_Macro").
  virtual void PushAddRmCommand() = 0;

  // The terminal tool: the selection emptied (the rectangle it covered), a selection click (1 when
  // it found nothing), a terminal measurement object for the selected device at a world point, and
  // the selection tool that takes the press once the terminal tool is used up.
  virtual CRect RemoveListFromSelection(CEasyList* objects) = 0;
  virtual int SelectByClick(UINT flags, CPoint point) = 0;
  virtual void MeasureTerminalAt(CFPoint at, int termId) = 0;
  virtual CSelectTool& SelectionTool() = 0;

 protected:
  ~CCreateCanvas() = default;
};
