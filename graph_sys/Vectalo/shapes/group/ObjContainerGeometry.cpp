// The group's geometry: its rectangle from the children, moving, resizing, flipping, drawing and
// the styles it hands down.
#include <cmath>

#include "compat/diag.h"
#include "graph/GeoFunctions.h"
#include "graph/ObjContainer.h"

namespace {

constexpr double kNoExtent = 1e-12;

// The bounding box of r turned by angle degrees about its centre.
CFRect RotatedBounds(CFRect r, int angle) {
  CFPoint corners[4] = {CFPoint(r.left, r.top), CFPoint(r.right, r.top), CFPoint(r.right, r.bottom),
                        CFPoint(r.left, r.bottom)};
  RotatePointArray(corners, nullptr, 4, angle, r.CenterPoint());
  CFRect box(corners[0].x, corners[0].y, corners[0].x, corners[0].y);
  for (int i = 1; i < 4; ++i) {
    if (corners[i].x < box.left) box.left = corners[i].x;
    if (corners[i].x > box.right) box.right = corners[i].x;
    if (corners[i].y < box.top) box.top = corners[i].y;
    if (corners[i].y > box.bottom) box.bottom = corners[i].y;
  }
  return box;
}

// Children whose box a free fifth handle would distort.
bool KeepsItsOwnExtent(OBJECT_SHAPE shape) {
  switch (shape) {
    case SHAPE_IMAGE:
    case SHAPE_CURVE:
    case SHAPE_BAR:
    case SHAPE_GRID:
    case SHAPE_CLOCK:
    case SHAPE_PLUGIN:
    case SHAPE_ATS:
    case SHAPE_YAOKONG:
      return true;
    default:
      return false;
  }
}

// Texts and pictures keep their own look when the group is styled.
bool TakesGroupStyle(CBaseObj* child) {
  const OBJECT_SHAPE shape = child->GetObjectShape();
  return !child->IsSelfDispMode() && shape != SHAPE_TEXT && shape != SHAPE_IMAGE;
}

}  // namespace

void CObjContainer::CalcLayout() {
  const int count = m_ObjectList.GetListLen();
  if (count == 0) return;
  CFRect united(0, 0, 0, 0);
  for (int i = 0; i < count; ++i) {
    CBaseObj* child = ChildAt(i);
    if (!child) continue;
    CFRect r = child->GetObjectRect();
    // Only the child's own angle counts: the group's turns the whole union.
    if (child->GetRotateAngle() != 0) r = RotatedBounds(r, child->GetRotateAngle());
    if (united.IsRectNull()) {
      united = r;
    } else {
      if (r.left < united.left) united.left = r.left;
      if (r.top < united.top) united.top = r.top;
      if (r.right > united.right) united.right = r.right;
      if (r.bottom > united.bottom) united.bottom = r.bottom;
    }
  }
  united.NormalizeRect();
  m_BaseInfo.rcPosition = united;
}

int CObjContainer::CanRotate() {
  for (int i = 0; i < m_ObjectList.GetListLen(); ++i) {
    CBaseObj* child = ChildAt(i);
    if (child && child->CanRotate() != 1) return 0;
  }
  return 1;
}

UINT CObjContainer::GetHandleCount() {
  for (int i = 0; i < m_ObjectList.GetListLen(); ++i) {
    CBaseObj* child = ChildAt(i);
    if (child && KeepsItsOwnExtent(child->GetObjectShape())) return 4;
  }
  return 5;
}

void CObjContainer::Draw(CDC* dc, CTransDriver* driver) {
  if (!CanDrawNow()) return;
  for (int i = 0; i < m_ObjectList.GetListLen(); ++i) {
    CBaseObj* child = ChildAt(i);
    if (child) child->Draw(dc, driver);
  }
  DrawHandle(dc, driver);
}

int CObjContainer::MoveObject(CFSize offset) {
  if (IsLock()) return 0;
  for (int i = 0; i < m_ObjectList.GetListLen(); ++i) {
    CBaseObj* child = ChildAt(i);
    if (child) child->MoveObject(offset);
  }
  CalcLayout();
  return 1;
}

CFSize CObjContainer::ChangeSize(CFSize size) {
  // Taken once: a child's change may lay its group out again while the loop runs.
  const CFRect group = GetObjectRect();
  const CFPoint centre = group.CenterPoint();
  const double sx = std::fabs(group.Width()) < kNoExtent ? 0 : size.cx / group.Width();
  const double sy = std::fabs(group.Height()) < kNoExtent ? 0 : size.cy / group.Height();
  for (int i = 0; i < m_ObjectList.GetListLen(); ++i) {
    CBaseObj* child = ChildAt(i);
    if (!child) continue;
    const CFRect r = child->GetObjectRect();
    const CFPoint c = r.CenterPoint();
    // Resized first, then placed: each kind keeps its own anchor when resized (top-left, centre),
    // so only placing afterwards puts the child's centre at its scaled distance from the group's.
    child->ChangeSize(CFSize(r.Width() * sx, r.Height() * sy));
    const CFPoint resized = child->GetObjectRect().CenterPoint();
    const CFPoint target(centre.x + (c.x - centre.x) * sx, centre.y + (c.y - centre.y) * sy);
    child->MoveObject(CFSize(target.x - resized.x, target.y - resized.y));
  }
  CalcLayout();
  return GetObjectRect().Size();
}

void CObjContainer::ChangeSize(CFRect oldRect, CFRect newRect) {
  const double oldWidth = oldRect.Width();
  const double oldHeight = oldRect.Height();
  // Without an extent there is no scale to map by.
  if (std::fabs(oldWidth) < kNoExtent || std::fabs(oldHeight) < kNoExtent) {
    TRACE("CObjContainer::ChangeSize:原矩形无宽度或高度!\n");
    return;
  }
  const double newWidth = newRect.Width();
  const double newHeight = newRect.Height();
  for (int i = 0; i < m_ObjectList.GetListLen(); ++i) {
    CBaseObj* child = ChildAt(i);
    if (!child) continue;
    CFRect r = child->GetObjectRect();
    r.NormalizeRect();
    const double dx = (r.left - oldRect.left) * newWidth / oldWidth + newRect.left - r.left;
    const double dy = (r.top - oldRect.top) * newHeight / oldHeight + newRect.top - r.top;
    const double w = r.Width() * newWidth / oldWidth;
    const double h = r.Height() * newHeight / oldHeight;
    child->MoveObject(CFSize(dx, dy));
    auto* nested = child->GetObjectShape() == SHAPE_CONTAINER ? dynamic_cast<CObjContainer*>(child) : nullptr;
    if (nested) {
      const CFRect from = nested->GetObjectRect();
      const CFRect to(from.left, from.top, from.left + w, from.top + h);
      nested->ChangeSize(from, to);
    } else {
      // Point devices and every other kind take the plain size change.
      child->ChangeSize(CFSize(w, h));
    }
  }
  CalcLayout();
}

void CObjContainer::HoriFlip() {
  const CFRect group = GetObjectRect();
  for (int i = 0; i < m_ObjectList.GetListLen(); ++i) {
    CBaseObj* child = ChildAt(i);
    if (!child) continue;
    const CFRect r = child->GetObjectRect();
    child->MoveObject(CFSize(group.Width() - 2 * (r.left - group.left) - r.Width(), 0));
    child->HoriFlip();
  }
}

void CObjContainer::VertFlip() {
  const CFRect group = GetObjectRect();
  for (int i = 0; i < m_ObjectList.GetListLen(); ++i) {
    CBaseObj* child = ChildAt(i);
    if (!child) continue;
    const CFRect r = child->GetObjectRect();
    child->MoveObject(CFSize(0, group.Height() - 2 * (r.top - group.top) - r.Height()));
    child->VertFlip();
  }
}

void CObjContainer::SetLineStyle(CLineStyle style) {
  for (int i = 0; i < m_ObjectList.GetListLen(); ++i) {
    CBaseObj* child = ChildAt(i);
    if (child && TakesGroupStyle(child)) child->SetLineStyle(style);
  }
}

void CObjContainer::SetBrushStyle(CBrushStyle style) {
  for (int i = 0; i < m_ObjectList.GetListLen(); ++i) {
    CBaseObj* child = ChildAt(i);
    if (child && TakesGroupStyle(child)) child->SetBrushStyle(style);
  }
}
