// The vertex and link-break tool: its clicks go to its vertex and break edits (VertexTools.cpp).
#include "VertexTool.h"

#include "Drafton/ViewWnd.h"

void CVertexTool::Press(UINT flags, CPoint point) {
  // A press outside the window changes nothing; the tool stays chosen.
  if (!InsideClient(m_Canvas.Window(), point)) return;
  switch (m_VertexKind) {
    case kAddVertex:
      AddVertex(point);
      m_Canvas.Window().UpdateOverview();
      return;
    case kDeleteVertex:
      m_VertexDone = DeleteVertex(point);
      m_Canvas.Window().UpdateOverview();
      return;
    case kBreakLink: m_VertexDone = BreakLink(flags, point); return;
  }
}

void CVertexTool::Release(UINT, CPoint) { m_Canvas.Window().RefreshPropertyView(); }

bool CVertexTool::Cursor() {
  ::SetCursor(::LoadCursor(AfxGetInstanceHandle(), MAKEINTRESOURCE(167)));
  return true;
}
