// Layout, flips, moves and resizing of the line base: they work on the stored vertices.
#include <algorithm>
#include <cmath>

#include "compat/diag.h"
#include "graph/BaseLine.h"
#include "graph/PaintInfo.h"

namespace {

constexpr double kNoLineExtent = 1e-12;

// The factor that carries an extent `from` onto `to`; 0 (everything collapses onto the reference
// line) when `from` has no extent, so that no division by zero turns vertices into NaN.
double ExtentFactor(double to, double from) { return std::fabs(from) < kNoLineExtent ? 0.0 : to / from; }

}  // namespace

void CBaseLine::CalcLayout() {
  const int count = PointCount();
  if (count < 1 || !m_pPoints) return;
  CFRect box(m_pPoints[0].x, m_pPoints[0].y, m_pPoints[0].x, m_pPoints[0].y);
  for (int i = 1; i < count; ++i) {
    box.left = std::min(box.left, m_pPoints[i].x);
    box.right = std::max(box.right, m_pPoints[i].x);
    box.top = std::min(box.top, m_pPoints[i].y);
    box.bottom = std::max(box.bottom, m_pPoints[i].y);
  }
  m_BaseInfo.rcPosition = box;
}

void CBaseLine::HoriFlip() {
  const FRECT& r = m_BaseInfo.rcPosition;
  for (int i = 0; i < PointCount(); ++i) m_pPoints[i].x = (r.left + r.right) - m_pPoints[i].x;
}

void CBaseLine::VertFlip() {
  const FRECT& r = m_BaseInfo.rcPosition;
  for (int i = 0; i < PointCount(); ++i) m_pPoints[i].y = (r.top + r.bottom) - m_pPoints[i].y;
}

int CBaseLine::MoveObject(CFSize d) {
  ASSERT(m_pPoints != nullptr);
  for (int i = 0; i < PointCount(); ++i) m_pPoints[i] += d;
  CalcLayout();
  if (m_pParent) m_pParent->CalcLayout();
  return 1;
}

CFSize CBaseLine::ChangeSize(CFSize s) {
  ASSERT(m_pPoints != nullptr);
  CFRect r = GetObjectRect();
  r.NormalizeRect();
  const double kx = ExtentFactor(s.cx, r.Width());
  const double ky = ExtentFactor(s.cy, r.Height());
  for (int i = 0; i < PointCount(); ++i) {
    m_pPoints[i].x = r.left + (m_pPoints[i].x - r.left) * kx;
    m_pPoints[i].y = r.top + (m_pPoints[i].y - r.top) * ky;
  }
  CalcLayout();
  if (m_pParent) m_pParent->CalcLayout();
  return GetObjectRect().Size();
}

void CBaseLine::ChangeObjectPos(CFRect r) {
  const CFRect o = GetObjectRect();
  CBaseObj::ChangeObjectPos(r);
  const bool rFlat = std::fabs(r.Width()) < kNoLineExtent && std::fabs(r.Height()) < kNoLineExtent;
  const bool oFlat = std::fabs(o.Width()) < kNoLineExtent && std::fabs(o.Height()) < kNoLineExtent;
  if (rFlat || oFlat) return;
  const CFPoint rc = r.CenterPoint();
  const CFPoint oc = o.CenterPoint();
  // A horizontal or vertical target puts every vertex on its centre line; otherwise the vertices
  // are scaled about the old centre and moved to the new one.
  const bool horizontal = std::fabs(r.Height()) < kNoLineExtent;
  const bool vertical = !horizontal && std::fabs(r.Width()) < kNoLineExtent;
  const double kx = vertical ? 0.0 : ExtentFactor(r.Width(), o.Width());
  const double ky = horizontal ? 0.0 : ExtentFactor(r.Height(), o.Height());
  for (int i = 0; i < PointCount(); ++i) {
    m_pPoints[i].x = (m_pPoints[i].x - oc.x) * kx + rc.x;
    m_pPoints[i].y = (m_pPoints[i].y - oc.y) * ky + rc.y;
  }
}

void CBaseLine::SaveObjectInfo() {
  CBaseObj::SaveObjectInfo();
  if (PointCount() >= 2) {
    m_ptSaveStart = m_pPoints[0];
    m_ptSaveEnd = m_pPoints[PointCount() - 1];
  } else {
    m_ptSaveStart = GetNoPoint();
    m_ptSaveEnd = GetNoPoint();
  }
}

void CBaseLine::RestoreObjectInfo() {
  CBaseObj::RestoreObjectInfo();
  if (PointCount() >= 2) {
    m_pPoints[0] = m_ptSaveStart;
    m_pPoints[PointCount() - 1] = m_ptSaveEnd;
  }
}
