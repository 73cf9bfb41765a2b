// The pick-up's drop: its presses, moves and leaving go to the canvas's drag (DragRoom.h).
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
  m_Canvas.CommitDrag(m_DragKind, flags, point.x, point.y);
  if (CCanvasHost* host = GetCanvasHost()) host->RestoreTitle();
}

void CDropTool::Move(UINT flags, CPoint point) {
  if (!m_Ended) m_Canvas.DragFeedback(m_DragKind, flags, point);
}

void CDropTool::Release(UINT, CPoint) { m_Canvas.RefreshPropertyView(); }

void CDropTool::Cancel() {
  if (m_Ended) return;
  m_Ended = true;
  m_Canvas.CancelDrag(m_DragKind);
  if (CCanvasHost* host = GetCanvasHost()) host->RestoreTitle();
}

void CDropTool::RedrawFeedback(CDC* dc) {
  if (!m_Ended) m_Canvas.RedrawDragOutline(dc, m_DragKind);
}
