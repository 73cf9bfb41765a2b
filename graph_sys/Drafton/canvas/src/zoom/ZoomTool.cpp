// The zoom and pan tool: presses, moves, the wheel and the zoom box of its four modes.
#include "ZoomTool.h"

#include "../XorPen.h"
#include "Drafton/CanvasHost.h"
#include "Drafton/EditorDefaults.h"
#include "Drafton/URCommand.h"
#include "graph/GraphGUI.h"

void CZoomTool::ShowZoom(CGraphGUI& gui) {
  if (CCanvasHost* host = GetCanvasHost()) host->SetZoomText(gui.GetCurScale());
}

void CZoomTool::Press(UINT /*flags*/, CPoint point) {
  // A press outside the window (it holds the mouse while panning) ends the gesture: nothing zooms.
  if (!m_Canvas.InsideClient(point)) {
    Cancel();
    return;
  }
  ZoomAt(point);
  m_Canvas.UpdateOverview();
}

void CZoomTool::ZoomAt(CPoint point) {
  CGraphGUI& gui = m_Canvas.Transform();
  if (!gui.GetAttachedMap()) return;
  const double scale = gui.GetCurScale();
  // A percentage: scale 0.5 gives 200. A scale of zero or less gives 0 instead of dividing by it.
  const double zoom = scale > 0 ? 100.0 / scale : 0.0;
  CFPoint centre;
  // Centre and scale are read before anything changes, because the undo step that record adds must
  // hold the old view.
  gui.GetCurPos(&centre);
  const double maxZoom = g_EditorDefaults.m_dMaxZoom;
  const double minZoom = g_EditorDefaults.m_dMinZoom;
  auto record = [&]() {
    ShowZoom(gui);
    m_Canvas.RecordViewStep(new CURViewExtentCommand(centre, scale, &gui, ""));
  };
  switch (m_ZoomMode) {
    case 1:
      m_ZoomEnd = m_ZoomStart = point;
      m_Canvas.HoldMouse();
      return;
    case 2: {
      if (m_ZoomClicks == 0) {
        m_ZoomEnd = m_ZoomStart = point;
        m_ZoomClicks = 1;
        return;
      }
      // Must come before m_ZoomEnd changes: the XOR outline is erased by drawing it again to the
      // corner it was last drawn to.
      EraseZoomBox();
      m_ZoomEnd = point;
      // The zoom window is used once per choice of the command.
      m_Used = true;
      m_ZoomClicks = 0;
      CRect box(m_ZoomStart, m_ZoomEnd);
      box.NormalizeRect();
      const bool inward = m_ZoomStart.x < m_ZoomEnd.x;
      const bool outward = m_ZoomStart.x > m_ZoomEnd.x;
      // Only a zoom already out of range is limited, and only in the direction leading further
      // out. With limits 10 and 400, a zoom of 500 refuses a left-to-right box but takes a
      // right-to-left one. A refused box still uses up the tool, as m_Used is already set.
      if ((zoom < minZoom || zoom > maxZoom) && ((inward && zoom > minZoom) || (outward && zoom < maxZoom))) {
        CRect area = box;
        area.InflateRect(1, 1);
        m_Canvas.RedrawRect(&area, TRUE);
        return;
      }
      if (inward) {
        gui.ZoomBox(box, true);
      } else if (outward) {
        gui.ZoomBox(box, false);
      }
      record();
      return;
    }
    case 3:
    case 4: {
      // Tested before the zoom, so a click at exactly the limit still goes through.
      if (m_ZoomMode == 3 ? zoom > maxZoom : zoom < minZoom) return;
      CRect client = m_Canvas.ClientRect();
      gui.SetPage(&client);
      CFPoint p;
      gui.ClientToMap(&point, &p);
      // Zooming in shrinks the scale (the percentage is 100 / scale).
      if (m_ZoomMode == 3) {
        gui.ZoomOut(&p);
      } else {
        gui.ZoomIn(&p);
      }
      record();
      return;
    }
    default: return;
  }
}

// While panning, m_ZoomEnd is the last point handled, so each move pans by its own step: a press
// at x 100 and moves to 110 and 115 pan by 10, then 5. The zoom box follows the pointer with no
// button held, since it is made by two clicks.
void CZoomTool::Move(UINT flags, CPoint point) {
  if (m_ZoomMode == 1 && (flags & MK_LBUTTON)) {
    CPoint from = m_ZoomEnd;
    m_Canvas.Transform().Pan(from, point, 0);
    m_ZoomEnd = point;
  } else if (m_ZoomMode == 2 && m_ZoomClicks == 1) {
    MoveZoomBox(point);
  }
}

void CZoomTool::Release(UINT /*flags*/, CPoint /*point*/) {
  if (m_ZoomMode != 1) return;
  m_Canvas.FreeMouse();
  // The overview is brought up to date once, when the drag ends, not on each move.
  m_Canvas.UpdateOverview();
}

void CZoomTool::Wheel(UINT flags, short delta) {
  if (delta == 0) return;
  CGraphGUI& gui = m_Canvas.Transform();
  if (m_ZoomMode == 3 || m_ZoomMode == 4) {
    // The wheel zooms about the view's centre, unlimited and unrecorded.
    if (delta > 0) {
      gui.ZoomIn(nullptr);
    } else {
      gui.ZoomOut(nullptr);
    }
    ShowZoom(gui);
    m_Canvas.UpdateOverview();
  } else if (m_ZoomMode == 1) {
    CPoint from(0, 0);
    // The wheel delta is used directly as the pan distance: a notch of 120 pans 120 vertically, or
    // horizontally with Shift.
    CPoint to = (flags & MK_SHIFT) ? CPoint(delta, 0) : CPoint(0, delta);
    gui.Pan(from, to, 0);
    m_Canvas.UpdateOverview();
  }
}

// Leaves m_Used alone, so a box given up after its first click does not finish the tool.
void CZoomTool::Cancel() {
  EraseZoomBox();
  m_ZoomClicks = 0;
  m_Canvas.FreeMouse();
}

bool CZoomTool::Cursor() {
  // Keeps the table index within 0 to 3.
  if (m_ZoomMode < 1 || m_ZoomMode > 4) return false;
  static const int kZoomCursors[] = {161, 164, 165, 166};
  ::SetCursor(::LoadCursor(AfxGetInstanceHandle(), MAKEINTRESOURCE(kZoomCursors[m_ZoomMode - 1])));
  return true;
}

void CZoomTool::RedrawFeedback(CDC* dc) {
  if (!m_ZoomBoxShown || m_ZoomMode != 2) return;
  XorPen xorPen(dc, m_Canvas.RubberColor());
  XorOutline(dc, m_ZoomStart, m_ZoomEnd);
}

// The same call draws and erases, being XOR; the callers keep m_ZoomBoxShown in step with it.
void CZoomTool::DrawZoomBox(CPoint corner) {
  if (m_ZoomMode != 2) return;
  m_Canvas.DrawOnWindow([this, corner](CDC& dc) {
    XorPen xorPen(&dc, m_Canvas.RubberColor());
    XorOutline(&dc, m_ZoomStart, corner);
  });
}

void CZoomTool::MoveZoomBox(CPoint corner) {
  if (m_ZoomMode != 2) return;
  EraseZoomBox();
  m_ZoomEnd = corner;
  DrawZoomBox(corner);
  m_ZoomBoxShown = TRUE;
}

// Erased where it was drawn, not at the cursor's present place.
void CZoomTool::EraseZoomBox() {
  // Without the flag, a second erase would draw the box again.
  if (m_ZoomBoxShown) DrawZoomBox(m_ZoomEnd);
  m_ZoomBoxShown = FALSE;
}
