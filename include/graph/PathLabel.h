// The dynamic label drawn along a path: the label text follows each run of the path that lies in
// the visible area, once per run. Shared by the objects that label a chain of points (special lines, road
// sections, feeder lines).
#pragma once

#include "compat/wintypes.h"
#include "graph/FGeometry.h"

class CDC;
class CTransDriver;

namespace vectalo {

// Draws text along the runs of path (n points, world units) inside area: the window's client
// area mapped to the world when clip is non-zero, else fallback. font must be a usable font;
// nothing is drawn for an empty text, fewer than 2 points or a window the driver lacks.
AFX_EXT_API void DrawPathLabel(CDC* dc, CTransDriver* driver, const CFPoint* path, int n, int clip,
                               const CFRect& fallback, const char* text, LOGFONTA* font, COLORREF colour);

}  // namespace vectalo
