// What DrawHandle paints for an object, worked out apart from the device context: a list of filled
// rectangles, filled ellipses and outlined rectangles in client pixels, each with its colour.
#pragma once

#include <vector>

#include "compat/geometry.h"
#include "compat/wintypes.h"

class CBaseObj;
class CTransDriver;

namespace vectalo {

struct HandleMark {
  enum Kind { kFilledRect, kFilledEllipse, kOutlineRect };
  Kind kind;
  RECT rect;  // as passed to Rectangle/Ellipse: right and bottom exclusive
  COLORREF colour;
};

// Empty when the object shows no handles (not drawable now, not editing, a member of a device
// symbol, group or symbol object, a status other than 2 or 3).
std::vector<HandleMark> PlanHandles(CBaseObj& object, CTransDriver* td);

}  // namespace vectalo
