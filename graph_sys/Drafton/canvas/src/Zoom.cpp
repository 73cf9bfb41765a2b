// Zoom and pan modes and the view commands, each zoom a view-extent undo step.
#include "Drafton/ViewWnd.h"

void CViewWnd::ToggleZoomMode(int mode) { m_ZoomMode = m_ZoomMode == mode ? 0 : mode; }
void CViewWnd::ZoomModeClick(CPoint*) {}
void CViewWnd::OnZoomAll() {}
void CViewWnd::OnZoomActual() {}
void CViewWnd::OnPanStep(UINT) {}
void CViewWnd::OnUpdateZoomWindow(CCmdUI*) {}
void CViewWnd::OnUpdateZoomIn(CCmdUI*) {}
void CViewWnd::OnUpdateZoomOut(CCmdUI*) {}
void CViewWnd::OnUpdatePanMode(CCmdUI*) {}
