// Rectangle arithmetic that the window manager's files share.
#pragma once

#include "compat/wintypes.h"

namespace compat::wnd {

inline int Width(const RECT& rect) { return rect.right - rect.left; }
inline int Height(const RECT& rect) { return rect.bottom - rect.top; }
// Whether the point lies in the rectangle (right and bottom edges excluded, as PtInRect).
inline bool Contains(const RECT& rect, POINT point) {
  return point.x >= rect.left && point.x < rect.right && point.y >= rect.top && point.y < rect.bottom;
}

}  // namespace compat::wnd
