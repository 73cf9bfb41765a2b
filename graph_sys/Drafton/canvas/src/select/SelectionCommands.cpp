// The selection tool as the editor's commands choose it and its buttons show it, and the template
// area the editor marks with the selection box.
#include "../CanvasTool.h"
#include "Drafton/ViewWnd.h"
#include "SelectTool.h"
#include "TemplateArea.h"

void CViewWnd::SelectTool() {
  SetTool(nullptr);
  m_pSelectTool->Choose(CSelectTool::kPick);
}

void CViewWnd::TogglePolySelect() {
  SetTool(nullptr);
  m_pSelectTool->TogglePolygon();
}

// The selection tool's buttons show while it is current, a pick-up it began included.
bool CViewWnd::IsSelectionCurrent() const { return !m_pTool || m_pTool->IsSelectionGesture(); }

int CViewWnd::IsSelectTool() {
  const int mode = m_pSelectTool->Mode();
  return (mode == CSelectTool::kPick || mode == CSelectTool::kBox) && IsSelectionCurrent() ? 1 : 0;
}

int CViewWnd::IsPolySelect() {
  return m_pSelectTool->Mode() == CSelectTool::kPolygon && IsSelectionCurrent() ? 1 : 0;
}

void CViewWnd::SetTemplateMode(int mode) { m_pTemplateArea->SetMode(mode); }

CFPoint CViewWnd::TemplateCornerFirst() const { return m_pTemplateArea->FirstCorner(); }

CFPoint CViewWnd::TemplateCornerSecond() const { return m_pTemplateArea->SecondCorner(); }
