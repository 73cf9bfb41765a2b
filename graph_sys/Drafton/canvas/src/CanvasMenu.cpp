// The canvas's context menu and view commands, the selection tools and their button states.
#include "Drafton/ViewWnd.h"

void CViewWnd::ShowContextMenu(CPoint) {}
void CViewWnd::OnEditOptions() {}
void CViewWnd::OnSubDisplays() {}
void CViewWnd::OnDrawStyle() {}
void CViewWnd::OnNamedViews() {}
void CViewWnd::OnFullScreen() {}
void CViewWnd::OnPropertyBar() {}
void CViewWnd::OnEditWindowScript(UINT) {}
void CViewWnd::OnFind() {}
void CViewWnd::ShowViewExtent(CFRect*) {}
void CViewWnd::SetSelectableTypes() {}
void CViewWnd::SelectTool() {}
void CViewWnd::TogglePolySelect() {}
int CViewWnd::IsSelectTool() { return 0; }
int CViewWnd::IsPolySelect() { return 0; }
void CViewWnd::ToggleOrthoDraw() { m_OrthoMode = m_OrthoMode == 2 ? 0 : 2; }
void CViewWnd::CycleSelect() {}
int CViewWnd::CanCycleSelect() { return 0; }
void CViewWnd::OnUpdateNewGroup(CCmdUI*) {}
