// The pick-up's drop: its presses, moves and leaving go to the drag room's work on the canvas
// (DragRoom.h), which keeps the drag's state in this tool.
#include "DropTool.h"

#include "Drafton/CanvasHost.h"
#include "Drafton/ViewWnd.h"

void CDropTool::Press(UINT flags, CPoint point) {
  // A press outside the canvas (it holds the mouse) ends the pick-up: nothing moves.
  if (!InsideClient(m_Canvas, point)) {
    Cancel();
    return;
  }
  m_Canvas.SnapToGrid(&point);
  Drop(flags, point);
  m_Canvas.UpdateOverview();
}

void CDropTool::Drop(UINT flags, CPoint point) {
  if (m_Ended) return;
  m_Ended = true;
  m_Canvas.CommitDrag(*this, flags, point.x, point.y);
  if (CCanvasHost* host = GetCanvasHost()) host->RestoreTitle();
}

void CDropTool::Move(UINT flags, CPoint point) {
  if (!m_Ended) m_Canvas.DragFeedback(*this, flags, point);
}

void CDropTool::Release(UINT, CPoint) { m_Canvas.RefreshPropertyView(); }

void CDropTool::Cancel() {
  if (m_Ended) return;
  m_Ended = true;
  m_Canvas.CancelDrag(*this);
  if (CCanvasHost* host = GetCanvasHost()) host->RestoreTitle();
}

void CDropTool::RedrawFeedback(CDC* dc) {
  if (!m_Ended) m_Canvas.RedrawDragOutline(dc, *this);
}
