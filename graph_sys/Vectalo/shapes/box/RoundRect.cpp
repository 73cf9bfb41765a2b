// The rounded rectangle's corner size: setting, limiting, scaling on resize, and its handle.
#include <cmath>
#include <new>

#include "compat/wnd/cursor_api.h"
#include "graph/RoundRect.h"

namespace {

// Keeps the corner size of a rounded rectangle consistent with its box. m_ptRound holds the full
// width and height of the corner ellipse, while SetRoundCorner takes radii and handle 5 sits half
// of m_ptRound in from the top-right corner. Setting the corner or resizing the box ends in
// LimitCornerToBox, so the corner never stays larger than the box there.
int RoundRectCursorEntry(int handle) {
  if (handle >= 0 && handle <= 3) return handle;
  if (handle == 4) return 5;
  return 6;  // the corner handle: the cross
}

}  // namespace

CRoundRect::CRoundRect() : CRectObj(), m_ptRound(kDefaultCorner, kDefaultCorner) { m_nObjectShape = SHAPE_ROUNDRECT; }

CRoundRect::CRoundRect(const CFRect& rect) : CRectObj(rect), m_ptRound(kDefaultCorner, kDefaultCorner) {
  m_nObjectShape = SHAPE_ROUNDRECT;
}

CRoundRect::~CRoundRect() = default;

void CRoundRect::LimitCornerToBox() {
  const CFRect r = GetObjectRect();
  // With a box 10 wide and a corner 16 wide, the corner becomes 10 and the two arcs meet in the
  // middle.
  if (std::fabs(r.Width()) < std::fabs(m_ptRound.x)) m_ptRound.x = r.Width();
  if (std::fabs(r.Height()) < std::fabs(m_ptRound.y)) m_ptRound.y = r.Height();
}

void CRoundRect::SetRoundCorner(CFPoint radii) {
  // Radii of (5, 3) are stored as (10, 6); the sign is dropped.
  m_ptRound = CFPoint(2 * std::fabs(radii.x), 2 * std::fabs(radii.y));
  LimitCornerToBox();
}

CBaseObj* CRoundRect::Clone() {
  auto* copy = new (std::nothrow) CRoundRect(CFRect(m_BaseInfo.rcPosition));
  if (copy) {
    RectClone(copy);
    copy->m_ptRound = m_ptRound;
  }
  return copy;
}

int CRoundRect::SetObjectProp(CBaseObj* source) {
  if (!CRectObj::SetObjectProp(source)) return 0;
  // The corner is taken as it is, without limiting it to this box; Draw limits it before building
  // the outline.
  if (auto* round = dynamic_cast<CRoundRect*>(source)) m_ptRound = round->m_ptRound;
  return 1;
}

CFPoint CRoundRect::GetHandlePos(UINT index) {
  if (index != 5) return CRectObj::GetHandlePos(index);
  const CFRect r = GetObjectRect();
  // For right 100, top 20 and a corner of (16, 8) this gives (92, 24), which is then turned with
  // the object.
  CFPoint p(r.right - m_ptRound.x / 2, r.top + m_ptRound.y / 2);
  CalcRotatePointArray(&p, nullptr, 1);
  return p;
}

int CRoundRect::HitTestHandles(CFPoint point, CTransDriver* driver) {
  // With a corner size of 0, handle 5 lies exactly on the box's top-right corner, so its place at
  // the head of this order matters.
  static const UINT kOrder[] = {5, 0, 1, 2, 3, 4};
  return HitTestHandlesInOrder(point, driver, kOrder, 6);
}

int CRoundRect::SetCursor(CFPoint point, CTransDriver* driver) {
  return SetCursorWith(point, driver, RoundRectCursorEntry);
}

CFSize CRoundRect::ChangeSize(CFSize size) {
  if (m_BaseInfo.bLock) return CFSize(0, 0);
  const CFRect old = GetObjectRect();
  CFRect r = old;
  // A component of zero or less leaves that side as it was. Going from width 40 to 80 turns a
  // corner width of 16 into 32.
  if (size.cx > 0) r.right = r.left + size.cx;
  if (size.cy > 0) r.bottom = r.top + size.cy;
  r.NormalizeRect();
  m_BaseInfo.rcPosition = r;
  // A box that had no width or height gives no ratio: its corner size is only limited.
  if (old.Width() != 0) m_ptRound.x = m_ptRound.x * r.Width() / old.Width();
  if (old.Height() != 0) m_ptRound.y = m_ptRound.y * r.Height() / old.Height();
  LimitCornerToBox();
  return r.Size();
}
