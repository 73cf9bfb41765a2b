// XOR feedback while a figure is entered: the creation tool's rubber band. The tool keeps which
// figure is on the window (m_RubberShown with m_RubberCur) so that every erase draws exactly what is
// there, and a paint, which wipes the XOR pixels, can put the figure back.
#include <cmath>
#include <memory>

#include "CreateTool.h"
#include "Drafton/EditorDefaults.h"
#include "../XorPen.h"
#include "../drag/DragGeometry.h"
#include "graph/EllipseArc.h"
#include "graph/GraphGUI.h"
#include "graph/Pie.h"
#include "graph/ObjectTypes.h"

namespace {

bool IsLineTool(int tool) {
  switch (tool) {
    case 1:
    case SHAPE_POLYLINE:
    case SHAPE_POLYGON:
    case SHAPE_LINKLINE:
    case SHAPE_ATSEDGE:
    case SHAPE_BUSLINE:
    case SHAPE_POWERLINE: return true;
    default: return false;
  }
}

bool IsBoxOutlineTool(int tool) {
  switch (tool) {
    case SHAPE_RECT:
    case SHAPE_IMAGE:
    case SHAPE_CLOCK:
    case SHAPE_GRID:
    case SHAPE_PLUGIN:
    case SHAPE_ATS:
    case SHAPE_BUTTON:
    case SHAPE_METER:
    case SHAPE_ATSNODE:
    case SHAPE_COUNTER:
    case SHAPE_CURVE: case SHAPE_BAR: case SHAPE_PIEGRP: case SHAPE_YAOKONG: return true;
    default: return false;
  }
}

}  // namespace

void CCreateTool::DrawRubberFigure(CDC* dc, CFPoint cursor) {
  CGraphGUI& gui = m_Canvas.Transform();
  XorPen xorPen(dc, m_Canvas.RubberColor());
  CPoint b;
  gui.MapToClient(&cursor, &b);
  auto client = [&gui](CFPoint p) {
    CPoint at;
    gui.MapToClient(&p, &at);
    return at;
  };
  // The entered chain and the moving segment, drawn as one polyline so no pixel is drawn twice.
  auto chain = [&]() {
    m_RubberPrev = m_PolyHead->pt;
    const CPoint first = client(m_RubberPrev);
    dc->MoveTo(first.x, first.y);
    for (POLYPOINTNODE* node = m_PolyHead->next; node; node = node->next) {
      m_RubberPrev = node->pt;
      const CPoint at = client(m_RubberPrev);
      dc->LineTo(at.x, at.y);
    }
    dc->LineTo(b.x, b.y);
  };
  if (m_DrawTool == 0) return;
  const CPoint a = client(m_RubberPrev);
  if (IsLineTool(m_DrawTool)) {
    if (m_PolyHead) {
      chain();
    } else {
      dc->MoveTo(a.x, a.y);
      dc->LineTo(b.x, b.y);
    }
    return;
  }
  if (IsBoxOutlineTool(m_DrawTool)) {
    XorOutline(dc, a, b);
    return;
  }
  switch (m_DrawTool) {
    case SHAPE_ROUNDRECT: {
      const int corner = static_cast<int>(m_Canvas.RubberSize());
      dc->RoundRect(a.x, a.y, b.x, b.y, corner, corner);
      break;
    }
    case SHAPE_ELLIPSE: dc->Ellipse(a.x, a.y, b.x, b.y); break;
    case SHAPE_ELLIPSEARC:
    case SHAPE_PIE: {
      // The arc or pie the click would make, with the editor's arc angles: the band shows what the
      // object takes and changes no setting.
      CFRect box(m_RubberPrev.x, m_RubberPrev.y, cursor.x, cursor.y);
      box.NormalizeRect();
      const std::unique_ptr<CEllipseArc> shown =
          m_DrawTool == SHAPE_PIE ? std::make_unique<CPie>(box) : std::make_unique<CEllipseArc>(box);
      shown->SetStartDegree(g_EditorDefaults.m_nArcStart);
      shown->SetEndDegree(g_EditorDefaults.m_nArcEnd);
      drag_geometry::DrawMoveOutline(dc, gui, shown.get(), CFSize(0, 0));
      break;
    }
    default: break;
  }
}

void CCreateTool::DrawRubberBand(CFPoint cursor) {
  if (!m_Canvas.Transform().GetAttachedMap()) return;
  m_Canvas.DrawOnWindow([this, cursor](CDC& dc) { DrawRubberFigure(&dc, cursor); });
}

void CCreateTool::HideRubberBand() {
  if (!m_RubberShown) return;
  m_RubberShown = FALSE;
  DrawRubberBand(m_RubberCur);
}

void CCreateTool::MoveRubberBand(CFPoint p) {
  HideRubberBand();
  m_RubberCur = p;
  DrawRubberBand(p);
  m_RubberShown = TRUE;
}

void CCreateTool::FreeEntryPoints() {
  delete[] m_RubberPts;
  m_RubberPts = nullptr;
  while (m_PolyHead) {
    POLYPOINTNODE* next = m_PolyHead->next;
    delete m_PolyHead;
    m_PolyHead = next;
  }
  m_PolyTail = nullptr;
  m_RubberMax = 0;
  m_CreateStep = 0;
}

void CCreateTool::RedrawFeedback(CDC* dc) {
  if (m_RubberShown && m_Canvas.Transform().GetAttachedMap()) DrawRubberFigure(dc, m_RubberCur);
}
