// What the pick-up's drop (DropTool.h) asks of the canvas, besides what every tool asks
// (ToolCanvas.h): the display, the pointer for auto-pan, the constraints, the snap mark and the
// searches that answer what a dragged object snaps to, the link room's work at the drop, and the
// step door the drop records through.
#pragma once

#include <memory>
#include <vector>

#include "../ToolCanvas.h"
#include "Drafton/CanvasStep.h"
#include "graph/FGeometry.h"

class CBaseObj;
class CVGGraph;
struct STRUCT_LINKINFO;

class CDropCanvas : public virtual CToolCanvas {
 public:
  virtual CVGGraph* Display() = 0;
  // A client point onto the grid when the grid is on; where the pointer is, in client points.
  virtual void SnapToGrid(CPoint* point) = 0;
  virtual CPoint PointerInClient() = 0;
  // Orthogonal drawing, and p1 moved so that p0-p1 runs horizontal, vertical or diagonal.
  virtual bool OrthoDrawing() = 0;
  virtual void ApplyOrtho(CFPoint* p0, CFPoint* p1) = 0;

  // The snap mark while one object is dragged: shown or taken away.
  virtual void SetSnapMark(BOOL show, CFPoint* point) = 0;
  // Where a device moved by offset would connect: the target, at set to the connection point.
  virtual CBaseObj* FindDeviceSnap(CBaseObj* obj, CFSize offset, CFPoint* at) = 0;
  // The target a dragged line vertex snaps to (the mark shown there), or null (the mark gone).
  virtual CBaseObj* SnapLineVertex(CBaseObj* line, CFPoint* point, int handle) = 0;

  // The drop's work, each change noted for the step under way: objects moved with their joined
  // lines following, connection records rewritten (the object's image kept first), a device or a
  // vertex joined where it lies, joined ends following a reshape.
  virtual void MoveWithLinks(CEasyList* moving, CFSize d, CRect* area) = 0;
  virtual void RewriteLinks(CBaseObj* obj, const std::vector<STRUCT_LINKINFO>& records) = 0;
  virtual void LinkMovedDevice(CBaseObj* device, CBaseObj* target, CFPoint at) = 0;
  virtual void RelinkDraggedVertex(CBaseObj* line, int vertex) = 0;
  virtual BYTE LinkLineToObject(CBaseObj* obj, CBaseObj* line, CFPoint* point) = 0;
  virtual void AdjustLinksAfterReshape(CEasyList* selection, CBaseObj* obj) = 0;
  // A resized node sets the side of the next one (half of it, world units); a resized symbol the
  // default rectangle of its class.
  virtual void SetSnapHalf(double half) = 0;
  virtual void UpdateSymbolDefaultRect(CBaseObj* obj, CFRect* rect) = 0;

  // The client rectangle objects cover; the display's bounds grown to take a world rectangle; the
  // selection's objects changed in place (their handles and the property grid follow).
  virtual CRect GetObjListBound(CEasyList* objects) = 0;
  virtual void UpdateMapBound(CFRect* rect) = 0;
  virtual void SelectionChanged() = 0;
  // The step door on this canvas: one named step (CanvasStep.h).
  virtual std::unique_ptr<CCanvasStep> OpenStep(const char* name, CCanvasStep::Kind kind) = 0;

 protected:
  ~CDropCanvas() = default;
};
