// Vertex and link-breaking tools, the terminal object of a device.
#include "Drafton/ViewWnd.h"

void CViewWnd::BeginVertexMode(BOOL) {}
void CViewWnd::ArmBreakLink() {}
void CViewWnd::AddVertexClick(CPoint) {}
void CViewWnd::DeleteVertexClick(CPoint) {}
void CViewWnd::BreakLinkClick(UINT, CPoint) {}
void CViewWnd::OnTermMeasure() {}
