// The gradient accessors of polygons and rectangle objects.
#include "Drafton/Gradient.h"

#include "graph/Polygon.h"
#include "graph/RectObj.h"

// Sets at most one of the two pointers. The accessors below go straight to rect_ when polygon_ is
// null, so they may be called only when one of the casts succeeded.
GradientOf::GradientOf(CBaseObj* obj) {
  if (!obj) return;
  if (obj->GetObjectShape() == SHAPE_POLYGON) {
    polygon_ = dynamic_cast<CPolygon*>(obj);
  } else {
    rect_ = dynamic_cast<CRectObj*>(obj);
  }
}

BYTE GradientOf::type() const { return polygon_ ? polygon_->GetShadowType() : rect_->GetShadowType(); }

BYTE GradientOf::direction() const { return polygon_ ? polygon_->GetShadowDirection() : rect_->GetShadowDirection(); }

// Index 0 is the first colour and 1 the second; any other index, not just 2, gives the third.
COLORREF GradientOf::colour(int i) const {
  if (polygon_) {
    return static_cast<COLORREF>(i == 0   ? polygon_->GetShadowColor1()
                                 : i == 1 ? polygon_->GetShadowColor2()
                                          : polygon_->GetShadowColor3());
  }
  return static_cast<COLORREF>(i == 0 ? rect_->GetShadowColor1() : i == 1 ? rect_->GetShadowColor2() : rect_->GetShadowColor3());
}

void GradientOf::setType(BYTE type) const {
  if (polygon_) {
    polygon_->SetShadowType(type);
  } else {
    rect_->SetShadowType(type);
  }
}

void GradientOf::setDirection(BYTE direction) const {
  if (polygon_) {
    polygon_->SetShadowDirection(direction);
  } else {
    rect_->SetShadowDirection(direction);
  }
}

// Maps the index as colour() does, so a colour read at i goes back to the same place. The setters
// can be const because they change the object pointed to, not this accessor.
void GradientOf::setColour(int i, COLORREF colour) const {
  if (polygon_) {
    if (i == 0) polygon_->SetShadowColor1(colour);
    else if (i == 1) polygon_->SetShadowColor2(colour);
    else polygon_->SetShadowColor3(colour);
  } else {
    if (i == 0) rect_->SetShadowColor1(colour);
    else if (i == 1) rect_->SetShadowColor2(colour);
    else rect_->SetShadowColor3(colour);
  }
}
