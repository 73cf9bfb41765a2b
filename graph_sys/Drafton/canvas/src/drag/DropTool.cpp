// The pick-up's drop: its presses, moves and leaving go to its own work on the drag's state
// (DragFeedback.cpp, DragCommit.cpp, DragSnap.cpp).
#include "DropTool.h"

#include "Drafton/CanvasHost.h"

void CDropTool::Press(UINT flags, CPoint point) {
  // A press outside the canvas (it holds the mouse) ends the pick-up: nothing moves.
  if (!m_Canvas.InsideClient(point)) {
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
  Commit(flags, point.x, point.y);
  if (CCanvasHost* host = GetCanvasHost()) host->RestoreTitle();
}

void CDropTool::Move(UINT flags, CPoint point) {
  if (!m_Ended) Feedback(flags, point);
}

void CDropTool::Release(UINT, CPoint) { m_Canvas.RefreshPropertyView(); }

void CDropTool::Cancel() {
  if (m_Ended) return;
  m_Ended = true;
  PutDown();
  if (CCanvasHost* host = GetCanvasHost()) host->RestoreTitle();
}

void CDropTool::RedrawFeedback(CDC* dc) {
  if (!m_Ended) RedrawOutline(dc);
}
