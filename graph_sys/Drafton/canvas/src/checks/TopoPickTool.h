// The topology pick, a tool of the canvas's input (CanvasTool.h): while the connection-check dialog
// is open (CDlgCheckTopo, DrawingChecks.h) it stands in for the selection tool. It selects, boxes
// and picks up as that tool does, and after each press that leaves one device selected the dialog
// shows that device's connections. The dialog turns it on when it opens and off when it goes
// (CViewWnd::EnableTopoCheckPick); the selection tool's mode goes on across the change.
#pragma once

#include "../select/SelectTool.h"

class CTopoPickTool : public CSelectTool {
 public:
  CTopoPickTool(CSelectCanvas& canvas, const CSelectTool& from) : CSelectTool(canvas, from) {}

  void Press(UINT flags, CPoint point) override;
};
