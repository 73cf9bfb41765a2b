// Snapping while one object is dragged.
#include "Drafton/ViewWnd.h"

void CViewWnd::SetSnapMark(BOOL show, CFPoint* point) {
  ShowSnapMark(show, point);
  // Only hiding clears m_HitObject, while showing leaves this assignment out; EndOperation calls
  // ShowSnapMark directly and so does not pass through this reset.
  if (!show) m_HitObject = nullptr;
}
BYTE CViewWnd::SnapDeviceLinkPoints(CBaseObj*, CFPoint*) { return 0; }
BYTE CViewWnd::snapOnEdgeMove(CBaseObj*, CFPoint, CFPoint) { return 0; }
BYTE CViewWnd::snapOnNodeMove(CBaseObj*, CFPoint*) { return 0; }
BYTE CViewWnd::SnapLineVertex(CBaseObj*, CFPoint*, int) { return 0; }
