// Taking the geometry of a group of the same structure, child by child (the symbol pictures are
// fitted this way from the library's own copy).
#include "graph/BaseLine.h"
#include "graph/EllipseArc.h"
#include "graph/ObjContainer.h"
#include "graph/RoundRect.h"

namespace {

// The shape-specific geometry beyond rectangle and angle; false when the two do not match.
bool CopyShapeGeometry(CBaseObj* own, CBaseObj* source) {
  switch (source->GetObjectShape()) {
    case SHAPE_POLYLINE:
    case SHAPE_POLYGON: {
      auto* line = dynamic_cast<CBaseLine*>(own);
      auto* from = dynamic_cast<CBaseLine*>(source);
      // Vertices are copied index by index, so both lines need the same number of points.
      if (!line || !from || line->GetPointCount() != from->GetPointCount()) return false;
      for (int j = 0; j < static_cast<int>(from->GetPointCount()); ++j) {
        CFPoint point = from->GetPointPos(j);
        line->SetPointPos(j, point);
      }
      return true;
    }
    case SHAPE_ROUNDRECT: {
      auto* box = dynamic_cast<CRoundRect*>(own);
      auto* from = dynamic_cast<CRoundRect*>(source);
      if (!box || !from) return false;
      const CFPoint corner = from->GetRoundCorner();
      // SetRoundCorner takes radii and doubles them, hence the halving: a corner of (16, 8) is
      // passed as (8, 4) and stored as (16, 8) again, if the box is large enough.
      box->SetRoundCorner(CFPoint(corner.x / 2, corner.y / 2));
      return true;
    }
    case SHAPE_ELLIPSEARC:
    case SHAPE_PIE: {
      auto* arc = dynamic_cast<CEllipseArc*>(own);
      auto* from = dynamic_cast<CEllipseArc*>(source);
      if (!arc || !from) return false;
      arc->SetStartDegree(from->GetStartDegree());
      arc->SetEndDegree(from->GetEndDegree());
      return true;
    }
    default:
      return true;
  }
}

}  // namespace

int CObjContainer::ResetObject(CBaseObj* source) {
  auto* group = source && source->GetObjectShape() == SHAPE_CONTAINER ? dynamic_cast<CObjContainer*>(source) : nullptr;
  // The child counts are compared before anything is changed, because children are paired by
  // position.
  if (!group || group->m_ObjectList.GetListLen() != m_ObjectList.GetListLen()) return 0;
  for (int i = 0; i < m_ObjectList.GetListLen(); ++i) {
    CBaseObj* own = ChildAt(i);
    CBaseObj* from = group->ChildAt(i);
    // A mismatch stops the loop midway: if the third pair differs, the first two children already
    // have their new geometry while the group's rectangle is still the old one.
    if (!own || !from || own->GetObjectShape() != from->GetObjectShape()) return 0;
    // The rectangle has to come before the shape's own geometry, since SetRoundCorner limits the
    // corner to the box the child has at that moment.
    own->SetObjectRect(from->GetObjectRect());
    own->SetRotateAngle(static_cast<short>(from->GetRotateAngle()));
    if (!CopyShapeGeometry(own, from)) return 0;
  }
  // Taken from the source directly, not worked out from the children by CalcLayout.
  m_BaseInfo.rcPosition = group->GetObjectRect();
  return 1;
}
