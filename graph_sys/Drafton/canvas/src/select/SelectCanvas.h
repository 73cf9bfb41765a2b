// What the selection tool (SelectTool.h) and the topology pick that stands in for it ask of the
// canvas, besides what every tool asks (ToolCanvas.h): the searches and changes of the selection,
// the mouse held while a figure is drawn, the template area, the context menu, and what the
// pick-up needs to hand the selection to its drop (drag/DropTool.h).
#pragma once

#include <memory>

#include "../ToolCanvas.h"
#include "graph/FGeometry.h"

class CBaseObj;
class CCanvasTool;
class CDropCanvas;
class CTemplateArea;

class CSelectCanvas : public virtual CToolCanvas {
 public:
  // The mouse held while a figure is drawn: captured and the pointer kept on the window.
  virtual void ConfineMouse() = 0;
  // Where the pointer is, in client points.
  virtual CPoint PointerInClient() = 0;

  // A click's search (client point): the object under it selected, Shift adding or taking away;
  // 1 when it found nothing (a box may start there).
  virtual int SelectByClick(UINT flags, CPoint point) = 0;
  // A box or polygon (world points) applied to the selection by the keys' rule; a polygon of fewer
  // than 3 vertices selects nothing.
  virtual void SelectByBox(UINT flags, CFRect box) = 0;
  virtual void SelectByPolygon(UINT flags, CFPoint* points, int count) = 0;
  virtual CTemplateArea& TemplateArea() = 0;
  virtual void ShowContextMenu(CPoint point) = 0;
  // The connection-check dialog shows the one device a press selected (the topology pick).
  virtual void PickForTopoCheck(UINT flags, CPoint point) = 0;

  // The pick-up. Shift on a selected object takes it out of the selection (the rectangle it
  // covered, to redraw).
  virtual CRect RemoveFromSelection(CBaseObj* obj) = 0;
  // Whether no selected object is locked; whether the object at index may be dragged by a handle
  // with the rest of the selection.
  virtual bool SelectionUnlocked() = 0;
  virtual bool CanHandleDrag(int index) = 0;
  // A move carries the lines and devices joined to the selection: they join it (a link line whose
  // partners do not all move leaves it).
  virtual void PrepareSelectionMove() = 0;
  // What the pick-up's drop asks of the canvas, and the switch to it once the press that picked up
  // has returned; the canvas holds the mouse, without confining it, until the drop.
  virtual CDropCanvas& DropSide() = 0;
  virtual void RequestTool(std::unique_ptr<CCanvasTool> tool) = 0;
  virtual void HoldMouse() = 0;

 protected:
  ~CSelectCanvas() = default;
};
