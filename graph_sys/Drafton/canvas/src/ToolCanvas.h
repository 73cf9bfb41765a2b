// What every tool of the canvas's input (CanvasTool.h) may ask of the canvas it acts on. A tool is
// handed the interface of its own room, which adds to this what that room alone asks:
// select/SelectCanvas.h, create/CreateCanvas.h, drag/DropCanvas.h, drag/VertexCanvas.h and
// zoom/ZoomCanvas.h. No tool is handed the canvas itself: it reads and changes the display through
// these calls, and records its change through them (or the step door a room's interface opens).
// The canvas's side of all of them is CViewWnd::CToolSide (ToolSide.h).
#pragma once

#include <functional>

#include "afxwin.h"

class CEasyList;
class CGraphGUI;

class CToolCanvas {
 public:
  // The transform between client pixels and the display's world units (and the renderer).
  virtual CGraphGUI& Transform() = 0;
  // Whether the canvas has its window yet (a canvas being made or going has none).
  virtual bool HasWindow() = 0;
  // The window's client rectangle (empty without a window).
  virtual CRect ClientRect() = 0;
  // Whether a client point is on the window: a press outside reaches a tool only while the canvas
  // holds the mouse.
  bool InsideClient(CPoint point) { return ClientRect().PtInRect(point) != 0; }
  // Draws on the window as it shows now (the tools' XOR feedback); nothing without a window.
  virtual void DrawOnWindow(const std::function<void(CDC&)>& draw) = 0;
  // The feedback's pen.
  virtual COLORREF RubberColor() = 0;
  // The mouse let go: no capture, the pointer free.
  virtual void FreeMouse() = 0;

  // A client rectangle rendered again and shown.
  virtual void RedrawRect(CRect* rect, BOOL erase) = 0;
  // The overview and the property grid follow what a gesture changed.
  virtual void UpdateOverview() = 0;
  virtual void RefreshPropertyView() = 0;
  // The selection's list: read; each room changes it through its own calls.
  virtual CEasyList& Selection() = 0;

 protected:
  ~CToolCanvas() = default;
};
