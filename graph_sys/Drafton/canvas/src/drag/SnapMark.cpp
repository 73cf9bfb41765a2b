// Snapping aids: the XOR snap mark, orthogonal drawing and the near-end test.
#include <cmath>
#include <vector>

#include "DragRoom.h"
#include "afxwin.h"
#include "compat/diag.h"
#include "graph/BaseLine.h"
#include "graph/BaseObj.h"

namespace {
// Draws the snap mark, a circle with a cross, in XOR mode and does the point geometry of line
// drawing. ShowSnapMark owns the shown flag and the mark's map point, and draws through
// DrawSnapMark and DrawSnapFigure. The orthogonal, line-end and clamping helpers work on their
// arguments alone.
constexpr int kSnapPixels = 7;
}

double CViewWnd::SnapRadius() {
  double radius = kSnapPixels;
  m_GraphGUI.ClientToMap(&radius);
  return radius;
}

void CViewWnd::DrawSnapFigure(CDC* dc, CFPoint point) {
  CPoint at;
  m_GraphGUI.MapToClient(&point, &at);
  // RestoreDC puts the old pen back before the local pen is destroyed; GDI does not delete a pen
  // still selected.
  const int saved = dc->SaveDC();
  dc->SetROP2(R2_XORPEN);
  CPen pen(PS_SOLID, 2, 0xFFFF00);
  dc->SelectObject(&pen);
  dc->SelectStockObject(HOLLOW_BRUSH);
  dc->Ellipse(at.x - kSnapPixels, at.y - kSnapPixels, at.x + kSnapPixels, at.y + kSnapPixels);
  dc->MoveTo(at.x - kSnapPixels, at.y);
  dc->LineTo(at.x + kSnapPixels, at.y);
  dc->MoveTo(at.x, at.y - kSnapPixels);
  dc->LineTo(at.x, at.y + kSnapPixels);
  dc->RestoreDC(saved);
}

void CViewWnd::DrawSnapMark(CFPoint point) {
  if (!m_hWnd) return;
  CClientDC dc(this);
  DrawSnapFigure(&dc, point);
}

void CViewWnd::ShowSnapMark(BOOL show, CFPoint* point) {
  if (show && !point) return;  // nothing to show it at: the mark stays as it is
  // Erasing uses the stored point, since XOR only cancels on the same pixels; showing twice at one
  // point therefore leaves the mark visible.
  if (m_SnapMarkShown) {
    DrawSnapMark(m_SnapMarkPoint);  // XOR again erases it
    m_SnapMarkShown = 0;
    TRACE("%s", "Draw Snap1\n");
  }
  if (show) {
    m_SnapMarkPoint = *point;
    DrawSnapMark(m_SnapMarkPoint);
    m_SnapMarkShown = 1;
    TRACE("%s", "Draw SNAP2\n");
  }
}

void CViewWnd::ApplyOrtho(CFPoint* p0, CFPoint* p1) {
  if (!p0 || !p1) return;
  const double dx = std::fabs(p1->x - p0->x);
  const double dy = std::fabs(p1->y - p0->y);
  // Already vertical, and the ratio below would divide by zero.
  if (dx < 1e-12) return;
  const double r = dy / dx;
  const double low = std::tan(M_PI / 6);
  const double high = std::tan(M_PI / 3);
  // Within 30 degrees of an axis the line snaps to that axis: from (0,0), (10,3) has r = 0.3 and
  // becomes (10,0).
  if (r <= low || r >= high) {
    if (dx <= dy) {
      p1->x = p0->x;
      p1->y = p1->y <= p0->y ? p0->y - dy : p0->y + dy;
    } else {
      p1->y = p0->y;
      p1->x = p1->x <= p0->x ? p0->x - dx : p0->x + dx;
    }
  } else {
    // In between it becomes a diagonal that keeps its x: (10,8) becomes (10,10).
    p1->y = p1->y - p0->y <= 0 ? p0->y - dx : p0->y + dx;
  }
}

int CViewWnd::IsNearLineEnd(CBaseObj* line, CFPoint* point) {
  if (!line || !point) return 0;
  const int n = line->GetOutlinePtNums();
  if (n < 2) return 0;
  std::vector<CFPoint> pts(static_cast<size_t>(n));
  line->GetOutlinePts(pts.data());
  const auto near = [&](const CFPoint& p) { return std::hypot(p.x - point->x, p.y - point->y) < kSnapPixels; };
  return near(pts.front()) || near(pts.back()) ? 1 : 0;
}

void CViewWnd::ClampToSegmentEnds(CFPoint* a, CFPoint* b, CFPoint* p) {
  if (!a || !b || !p) return;
  // A negative product means p lies strictly between the ends in x or y, and it stays.
  if ((p->x - a->x) * (p->x - b->x) < 0 || (p->y - a->y) * (p->y - b->y) < 0) return;
  const double da = std::hypot(p->x - a->x, p->y - a->y);
  const double db = std::hypot(p->x - b->x, p->y - b->y);
  *p = da <= db ? *a : *b;
}
