// Zoom and pan: the room of the canvas that changes which part of the display the window shows.
//
// Offers: the zoom and pan tool (CZoomTool), current on the canvas while one of its modes is
// chosen (CViewWnd::ToggleZoomMode): 1 pan (drag the view; the wheel pans), 2 zoom window (two
// clicks give the box; used once per choice), 3 zoom in and 4 zoom out (a click zooms about its
// point; the wheel zooms about the centre). The whole-display and 1:1 views and the pan steps
// (Zoom.cpp). Every zoom a click or command makes is a view-extent undo step holding the view
// before it; panning and the wheel record nothing.
#pragma once

#include "../CanvasTool.h"
#include "ZoomCanvas.h"

class CGraphGUI;

class CZoomTool : public CCanvasTool {
 public:
  CZoomTool(CZoomCanvas& canvas, int mode) : m_Canvas(canvas), m_ZoomMode(mode) {}
  int Mode() const { return m_ZoomMode; }
  // The status bar's zoom percentage for the view as it stands.
  static void ShowZoom(CGraphGUI& gui);

  void Press(UINT flags, CPoint point) override;
  void Move(UINT flags, CPoint point) override;
  void Release(UINT flags, CPoint point) override;
  void Wheel(UINT flags, short delta) override;
  void Cancel() override;
  bool Cursor() override;
  void RedrawFeedback(CDC* dc) override;
  bool Finished() const override { return m_Used; }

 private:
  void ZoomAt(CPoint point);
  void DrawZoomBox(CPoint corner);
  void MoveZoomBox(CPoint corner);
  void EraseZoomBox();

  CZoomCanvas& m_Canvas;
  const int m_ZoomMode;
  int m_ZoomClicks = 0;     // the zoom window's first corner is given
  CPoint m_ZoomStart, m_ZoomEnd;
  BOOL m_ZoomBoxShown = FALSE;  // the zoom box to m_ZoomEnd is on the window
  bool m_Used = false;
};
