// The gradient fill of polygons and of rectangle objects (rectangles, ellipses, bar graphs, ...),
// through each class's own accessors: type, direction and colours 1 to 3. Other objects have none.
#pragma once

#include "compat/wintypes.h"

class CBaseObj;
class CPolygon;
class CRectObj;

class GradientOf {
 public:
  explicit GradientOf(CBaseObj* obj);
  bool ok() const { return polygon_ || rect_; }
  BYTE type() const;
  BYTE direction() const;
  // i: 0 to 2.
  COLORREF colour(int i) const;
  void setType(BYTE type) const;
  void setDirection(BYTE direction) const;
  void setColour(int i, COLORREF colour) const;

 private:
  CPolygon* polygon_ = nullptr;
  CRectObj* rect_ = nullptr;
};
