// Drag feedback: the XOR outline of what the drop will do.
#include "Drafton/ViewWnd.h"

void CViewWnd::DragFeedback(UINT, CPoint) {}
void CViewWnd::AutoPan() {}
void CViewWnd::DrawDragOutline(CDC*, CFPoint) {}
void CViewWnd::DrawMoveOutline(CDC*, CBaseObj*, CSize) {}
void CViewWnd::RedrawDragFeedback(const CRect&) {}
CFPoint CViewWnd::ConstrainDragPoint(UINT, CFPoint p) { return p; }
void CViewWnd::CancelDrag() {
  m_DragKind = 0;
  FreeMouse();
}
