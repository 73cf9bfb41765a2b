// The box of a size change: each positive extent replaces the old one, about the centre for a
// rotated object (so it stays where it turns) and from the top-left corner otherwise.
#pragma once

#include "graph/FGeometry.h"

inline CFRect ResizedBox(CFRect box, const CFSize& size, bool aboutCentre) {
  const CFPoint centre = box.CenterPoint();
  if (size.cx > 0) {
    if (aboutCentre) {
      box.left = centre.x - size.cx / 2;
      box.right = centre.x + size.cx / 2;
    } else {
      box.right = box.left + size.cx;
    }
  }
  if (size.cy > 0) {
    if (aboutCentre) {
      box.top = centre.y - size.cy / 2;
      box.bottom = centre.y + size.cy / 2;
    } else {
      box.bottom = box.top + size.cy;
    }
  }
  return box;
}
