/*
 * Decides which handle marks an object shows, without drawing anything. PlanHandles checks that
 * painting is possible and then goes by the object's status; for a selected object PlanSelected
 * picks the marks by parent, shape and handle count. Sizes and colours come from the shared
 * _objpaintinfo.
 */
#include "objects/HandlePlan.h"

#include "graph/BaseObj.h"
#include "graph/BaseObjPeers.h"
#include "graph/Global.h"
#include "graph/PaintInfo.h"
#include "graph/TransDriver.h"

namespace vectalo {
namespace {

// These shapes get a rectangle at each handle, whatever their handle count, so PlanSelected tests
// for them before it looks at the count.
bool IsLineFamily(int shape) {
  switch (shape) {
    case 1: case SHAPE_POLYLINE: case SHAPE_POLYGON: case SHAPE_LINKLINE: case SHAPE_BUSLINE:
    case SHAPE_POWERLINE: case SHAPE_DEVLINE: case SHAPE_ROADSECT:
      return true;
    default:
      return false;
  }
}

// Only the direct parent is looked at, not parents further up.
bool ParentHidesHandles(CBaseObj* parent) {
  if (!parent) return false;
  const int shape = parent->GetObjectShape();
  return shape == SHAPE_POINTDEVICE || shape == SHAPE_CONTAINER || shape == SHAPE_POINT;
}

// The handle's rectangle shrunk by one pixel on each side.
RECT HandleBox(CBaseObj& object, UINT index, CTransDriver* td) {
  CRect box = object.GetHandleRect(index, td);
  box.DeflateRect(1, 1);
  return box;
}

// A power line in a feeder line marks those of its ends that are the feeder line's ends.
COLORREF LineHandleColour(CBaseObj& object, UINT index, UINT count) {
  CBaseObj* parent = object.GetParent();
  const FeederEndTestCall isEnd = RegisteredFeederEndTest();
  // With 4 handles only indexes 0 and 3 are put to the registered test. Without a registered test,
  // every handle gets the ordinary colour.
  if (object.GetObjectShape() == SHAPE_POWERLINE && parent && parent->GetObjectShape() == SHAPE_DEVLINE && isEnd &&
      (index == 0 || index + 1 == count) && isEnd(parent, object.GetHandlePos(index)) != 0) {
    return _objpaintinfo.crMarkedHandle;
  }
  return _objpaintinfo.crHandle;
}

void PlanSelected(CBaseObj& object, CTransDriver* td, std::vector<HandleMark>& marks) {
  if (ParentHidesHandles(object.GetParent())) return;
  const UINT count = object.GetHandleCount();
  if (IsLineFamily(object.GetObjectShape())) {
    for (UINT i = 0; i < count; ++i) {
      marks.push_back({HandleMark::kFilledRect, HandleBox(object, i, td), LineHandleColour(object, i, count)});
    }
  } else if (count == 1) {
    marks.push_back({HandleMark::kFilledEllipse, HandleBox(object, 0, td), _objpaintinfo.crMarkedHandle});
  } else if (count == 0) {
    // An object without handles is outlined instead, one pixel outside its mapped rectangle. The
    // casts drop fractions: a left edge at 10.7 moves to 9.7 and is stored as 9.
    CFRect position = object.GetObjectRect();
    td->MapToClient(&position);
    position.InflateRect(1.0, 1.0);
    const RECT box = {static_cast<LONG>(position.left), static_cast<LONG>(position.top),
                      static_cast<LONG>(position.right), static_cast<LONG>(position.bottom)};
    marks.push_back({HandleMark::kOutlineRect, box, _objpaintinfo.crHandle});
  } else {
    for (UINT i = 0; i < count; ++i) {
      // With two or more handles, the one at index 4 is drawn as a marked ellipse; an object with
      // fewer than five gets rectangles only.
      if (i == 4) {
        marks.push_back({HandleMark::kFilledEllipse, HandleBox(object, i, td), _objpaintinfo.crMarkedHandle});
      } else {
        marks.push_back({HandleMark::kFilledRect, HandleBox(object, i, td), _objpaintinfo.crHandle});
      }
    }
  }
}

}  // namespace

std::vector<HandleMark> PlanHandles(CBaseObj& object, CTransDriver* td) {
  std::vector<HandleMark> marks;
  // Without a window nothing maps to client pixels.
  if (!td || !td->IsValidWnd() || !object.CanDrawNow() || !CGlobal::m_IsPaintFlag) return marks;
  if (object.GetObjectStatus() == OBJECT_STATUS_SELECTED) {
    PlanSelected(object, td, marks);
  } else if (object.GetObjectStatus() == OBJECT_STATUS_CIRCLES) {
    // In this status all handles are marked ellipses, and neither the parent nor the shape is
    // consulted.
    for (UINT i = 0; i < object.GetHandleCount(); ++i) {
      marks.push_back({HandleMark::kFilledEllipse, HandleBox(object, i, td), _objpaintinfo.crMarkedHandle});
    }
  }
  return marks;
}

}  // namespace vectalo
