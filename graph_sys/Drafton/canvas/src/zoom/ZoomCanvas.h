// What the zoom and pan tool (ZoomTool.h) asks of the canvas, besides what every tool asks
// (ToolCanvas.h): the mouse held while the view is dragged, and the view step a zoom records.
#pragma once

#include "../ToolCanvas.h"

class CURCommand;

class CZoomCanvas : public virtual CToolCanvas {
 public:
  // The mouse captured, without confining the pointer (panning); FreeMouse lets it go.
  virtual void HoldMouse() = 0;
  // A change of the view on the history (it does not modify the display).
  virtual void RecordViewStep(CURCommand* command) = 0;

 protected:
  ~CZoomCanvas() = default;
};
