// The vertex and link-break tool: its clicks go to the canvas's vertex and break edits.
#include "VertexTool.h"

#include "Drafton/ViewWnd.h"

void CVertexTool::Press(UINT flags, CPoint point) {
  // A press outside the window changes nothing; the tool stays chosen.
  if (!InsideClient(m_Canvas, point)) return;
  switch (m_VertexKind) {
    case kAddVertex:
      m_Canvas.AddVertexClick(point);
      m_Canvas.UpdateOverview();
      return;
    case kDeleteVertex:
      m_VertexDone = m_Canvas.DeleteVertexClick(point);
      m_Canvas.UpdateOverview();
      return;
    case kBreakLink: m_VertexDone = m_Canvas.BreakLinkClick(flags, point); return;
  }
}

void CVertexTool::Release(UINT, CPoint) { m_Canvas.RefreshPropertyView(); }

bool CVertexTool::Cursor() {
  ::SetCursor(::LoadCursor(AfxGetInstanceHandle(), MAKEINTRESOURCE(167)));
  return true;
}
