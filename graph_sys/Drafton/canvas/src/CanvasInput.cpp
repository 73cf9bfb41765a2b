// The canvas under the mouse and keys: which mode a press, release, move, wheel turn or key goes to.
#include "Drafton/CanvasDialogs.h"
#include "Drafton/ViewWnd.h"

namespace {
CCanvasDialogs g_CanvasDialogs;
}  // namespace

void SetCanvasDialogs(const CCanvasDialogs& dialogs) { g_CanvasDialogs = dialogs; }
const CCanvasDialogs& GetCanvasDialogs() { return g_CanvasDialogs; }

void CViewWnd::OnLButtonDown(UINT, CPoint) {}
void CViewWnd::OnLButtonUp(UINT, CPoint) {}
void CViewWnd::OnRButtonDown(UINT, CPoint) {}
void CViewWnd::OnMouseMove(UINT, CPoint) {}
BOOL CViewWnd::OnMouseWheel(UINT, short, CPoint) { return FALSE; }
void CViewWnd::OnKeyDown(UINT, UINT, UINT) {}
void CViewWnd::OnLButtonDblClk(UINT, CPoint) {}
BOOL CViewWnd::OnSetCursor(CWnd*, UINT, UINT) { return FALSE; }
void CViewWnd::BeginBoxSelect(CPoint) {}
void CViewWnd::AddPolygonSelectPoint(CPoint) {}
void CViewWnd::TerminalToolClick(UINT, int, int) {}
