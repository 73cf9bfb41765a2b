// The vertex and link-break tool: its clicks go to its vertex and break edits (VertexTools.cpp).
#include "VertexTool.h"

void CVertexTool::Press(UINT flags, CPoint point) {
  // A press outside the window changes nothing; the tool stays chosen.
  if (!m_Canvas.InsideClient(point)) return;
  switch (m_VertexKind) {
    case kAddVertex:
      AddVertex(point);
      m_Canvas.UpdateOverview();
      return;
    case kDeleteVertex:
      m_VertexDone = DeleteVertex(point);
      m_Canvas.UpdateOverview();
      return;
    case kBreakLink: m_VertexDone = BreakLink(flags, point); return;
  }
}

void CVertexTool::Release(UINT, CPoint) { m_Canvas.RefreshPropertyView(); }

bool CVertexTool::Cursor() {
  ::SetCursor(::LoadCursor(AfxGetInstanceHandle(), MAKEINTRESOURCE(167)));
  return true;
}
