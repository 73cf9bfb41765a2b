// What a canvas asks of the editor around it: the editing view that keeps the displays and the
// canvas list, the project document's modified mark, and the main frame's panes, overview and
// property view. The program installs one host; without it (or for what a host leaves out) the
// canvas skips the call, and a canvas shows the display its creator handed it.
#pragma once

#include "compat/wintypes.h"
#include "graph/FGeometry.h"

class CVGGraph;
class CViewWnd;

class CCanvasHost {
 public:
  virtual ~CCanvasHost() = default;
  // The editing view's display of a window index (the view makes one for a new index), or null
  // when the view keeps none for the canvas: the canvas then shows the display handed to it.
  virtual CVGGraph* GetGraph(int /*windowIndex*/) { return nullptr; }
  // The canvas took the keyboard focus: its display window is the current one of every command.
  virtual void CanvasFocused(CViewWnd* /*canvas*/) {}
  // The project document's modified mark.
  virtual void SetModifiedFlag() {}
  // The canvas's display holds an unsaved change (a recorded step): its own mark, and the document's.
  virtual void MarkDisplayModified(CViewWnd* /*canvas*/) { SetModifiedFlag(); }
  // The canvas's drawing tool changed: code is the shape code it was chosen with (0: none, or it
  // was used up or left), so that the palette shows the tool in use.
  virtual void DrawToolChanged(CViewWnd* /*canvas*/, int /*code*/) {}
  // Main frame.
  virtual void AttachGraph(CViewWnd* /*canvas*/) {}
  virtual void SetCoordText(const CFPoint& /*mapPoint*/) {}
  virtual void SetZoomText(double /*scale*/) {}
  virtual void SetSelCountText(int /*count*/) {}
  // colour -1: redraw the overview with its own background.
  virtual void UpdateOverview(COLORREF /*colour*/) {}
  virtual void RefreshPropertyView() {}
  // Full screen, the property bar, the graph bars and the main window's title (canvas input).
  virtual BOOL IsFullScreen() { return FALSE; }
  virtual void ToggleFullScreen() {}
  virtual void ExitFullScreen() {}
  virtual BOOL IsPropertyBarVisible() { return FALSE; }
  virtual void TogglePropertyBar() {}
  virtual void UpdateGraphBars(int /*mode*/) {}
  // The main window's title back to the project path (after a drop).
  virtual void RestoreTitle() {}
  // Every canvas of the editing view redrawn whole.
  virtual void RedrawAllCanvases() {}
  // The palette's current symbol: class id, symbol id and status, written only when all three are
  // 0 or more (the caller's values stay otherwise); and the feature code of its symbol class.
  virtual void GetCurSymbol(short* /*classId*/, short* /*symbolId*/, short* /*status*/) {}
  virtual short GetCurSymbolClass() { return 0; }
};

// The host in force (null: none).
void SetCanvasHost(CCanvasHost* host);
CCanvasHost* GetCanvasHost();
// Marks the host's document as changed (nothing without a host).
inline void MarkCanvasModified() {
  if (CCanvasHost* host = GetCanvasHost()) host->SetModifiedFlag();
}

