// XOR feedback while a figure is entered: the rubber band of the creation tools and of the box and
// polygon selections, and the zoom box. The canvas keeps which figure is on the window
// (m_RubberShown with m_RubberCur, m_ZoomBoxShown with m_ZoomEnd) so that every erase draws exactly
// what is there, and a paint, which wipes the XOR pixels, can put the figure back.
#include <cmath>

#include "Drafton/EditorDefaults.h"
#include "CreateRoom.h"
#include "graph/ObjectTypes.h"

namespace {

// The dc's state for XOR feedback, restored when it goes.
class XorPen {
 public:
  XorPen(CDC* dc, COLORREF colour) : dc_(dc), pen_(PS_SOLID, 1, colour) {
    LOGBRUSH hollow = {BS_NULL, 0, 0};
    brush_.CreateBrushIndirect(&hollow);
    oldPen_ = dc_->SelectObject(&pen_);
    oldBrush_ = dc_->SelectObject(&brush_);
    oldRop_ = dc_->SetROP2(R2_XORPEN);
    oldBk_ = dc_->SetBkMode(OPAQUE);
  }
  ~XorPen() {
    dc_->SetBkMode(oldBk_);
    dc_->SetROP2(oldRop_);
    dc_->SelectObject(oldBrush_);
    dc_->SelectObject(oldPen_);
  }
  XorPen(const XorPen&) = delete;
  XorPen& operator=(const XorPen&) = delete;

 private:
  CDC* dc_;
  CPen pen_;
  CBrush brush_;
  CPen* oldPen_;
  CBrush* oldBrush_;
  int oldRop_;
  int oldBk_;
};

void Outline(CDC* dc, CPoint a, CPoint b) {
  dc->MoveTo(a.x, a.y);
  dc->LineTo(b.x, a.y);
  dc->LineTo(b.x, b.y);
  dc->LineTo(a.x, b.y);
  dc->LineTo(a.x, a.y);
}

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

void CViewWnd::DrawRubberFigure(CDC* dc, CFPoint cursor) {
  XorPen xorPen(dc, m_RubberColor);
  CPoint b;
  m_GraphGUI.MapToClient(&cursor, &b);
  auto client = [this](CFPoint p) {
    CPoint at;
    m_GraphGUI.MapToClient(&p, &at);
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
  if (m_DrawTool == 0) {
    if (m_SelectMode == 2 && m_RubberPts) {
      m_RubberPrev = m_RubberPts[0];
      Outline(dc, client(m_RubberPrev), b);
    } else if (m_SelectMode == 3 && m_PolyHead) {
      chain();
    }
    return;
  }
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
    Outline(dc, a, b);
    return;
  }
  CRect r(a, b);
  r.NormalizeRect();
  const CPoint start(r.right, (r.top + r.bottom) / 2);
  const CPoint end((r.left + r.right) / 2, r.bottom);
  switch (m_DrawTool) {
    case SHAPE_ROUNDRECT: {
      const int corner = static_cast<int>(m_RubberSize);
      dc->RoundRect(a.x, a.y, b.x, b.y, corner, corner);
      break;
    }
    case SHAPE_ELLIPSE: dc->Ellipse(a.x, a.y, b.x, b.y); break;
    case SHAPE_ELLIPSEARC:
    case SHAPE_PIE:
      // The new arc or pie starts with the angles the band shows.
      g_EditorDefaults.m_nArcStart = 0;
      g_EditorDefaults.m_nArcEnd = 270;
      if (m_DrawTool == SHAPE_ELLIPSEARC) {
        dc->Arc(&r, start, end);
      } else {
        dc->Pie(&r, start, end);
      }
      break;
    default: break;
  }
}

void CViewWnd::DrawRubberBand(CFPoint cursor) {
  if (!m_hWnd || !m_GraphGUI.GetAttachedMap()) return;
  CClientDC dc(this);
  DrawRubberFigure(&dc, cursor);
}

void CViewWnd::HideRubberBand() {
  if (!m_RubberShown) return;
  m_RubberShown = FALSE;
  DrawRubberBand(m_RubberCur);
}

void CViewWnd::MoveRubberBand(CFPoint p) {
  HideRubberBand();
  m_RubberCur = p;
  DrawRubberBand(p);
  m_RubberShown = TRUE;
}

void CViewWnd::FreeEntryPoints() {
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

void CViewWnd::ClearRubberBand() {
  HideRubberBand();
  if (m_SelectMode != 0) m_SelectMode = 1;
  FreeEntryPoints();
}

void CViewWnd::DrawZoomBox(CPoint corner) {
  if (m_ZoomMode != 2 || !m_hWnd) return;
  CClientDC dc(this);
  XorPen xorPen(&dc, m_RubberColor);
  Outline(&dc, m_ZoomStart, corner);
}

void CViewWnd::MoveZoomBox(CPoint corner) {
  if (m_ZoomMode != 2) return;
  if (m_ZoomBoxShown) DrawZoomBox(m_ZoomEnd);
  m_ZoomEnd = corner;
  DrawZoomBox(corner);
  m_ZoomBoxShown = TRUE;
}

void CViewWnd::RedrawFeedback(const CRect& clip) {
  if (!m_hWnd || (!m_RubberShown && !m_ZoomBoxShown && !m_SnapMarkShown)) return;
  CClientDC dc(this);
  CRgn region;
  region.CreateRectRgnIndirect(&clip);
  dc.SelectClipRgn(&region);
  if (m_RubberShown && m_GraphGUI.GetAttachedMap()) DrawRubberFigure(&dc, m_RubberCur);
  if (m_ZoomBoxShown && m_ZoomMode == 2) {
    XorPen xorPen(&dc, m_RubberColor);
    Outline(&dc, m_ZoomStart, m_ZoomEnd);
  }
  if (m_SnapMarkShown && m_GraphGUI.GetAttachedMap()) DrawSnapFigure(&dc, m_SnapMarkPoint);
  dc.SelectClipRgn(nullptr);
}
