// What the vertex and break tool (VertexTool.h) asks of the canvas, besides what every tool asks
// (ToolCanvas.h): the step door its edits record through, the link room's questions and the break,
// and the selection shown again after an edit.
#pragma once

#include <memory>

#include "../ToolCanvas.h"
#include "Drafton/CanvasStep.h"
#include "graph/FGeometry.h"

class CBaseObj;

class CVertexCanvas : public virtual CToolCanvas {
 public:
  // The step door on this canvas: one named step (CanvasStep.h).
  virtual std::unique_ptr<CCanvasStep> OpenStep(const char* name, CCanvasStep::Kind kind) = 0;
  // Whether a link line's end (0 first, 1 last) is joined to nothing.
  virtual int IsLinkPointFree(int point, CBaseObj* obj) = 0;
  // Cuts a link line at the point into two pieces that carry its end connections; it goes.
  virtual BOOL BreakLinkLine(CBaseObj* line, CFPoint* point, CBaseObj** first, CBaseObj** second) = 0;

  // The selection: its client bounds, emptied (the rectangle it covered), an object added, shown
  // again within the rectangle it covered before an edit, changed in place.
  virtual CRect GetSelectionBound() = 0;
  virtual CRect ClearSelection() = 0;
  virtual void AddToSelection(CBaseObj* obj) = 0;
  virtual void RedrawSelection(CRect before) = 0;
  virtual void SelectionChanged() = 0;

 protected:
  ~CVertexCanvas() = default;
};
