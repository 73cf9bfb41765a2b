// The rectangle a display window opens in. A display or project record may carry an empty window
// rectangle (older files, or one written without it); its canvas would then be made without width
// or height and show nothing, so such a window opens at its drawing's size instead.
#pragma once

#include "compat/geometry.h"

class CVGGraph;

namespace drafton {

// Without a drawing or a paper size a window opens at this size.
constexpr int kDefaultWindowWidth = 800;
constexpr int kDefaultWindowHeight = 600;
// Nor is a window made smaller than this on a side, or larger than the screen.
constexpr int kSmallestWindowSide = 100;

// `stored` when it has width and height. Otherwise a rectangle at the stored top-left corner that
// holds the drawing from the world origin to its bounds' far corner (a canvas at scale 1 shows the
// origin at its bottom-left), else the display's paper size, else the default size; each side at
// least kSmallestWindowSide and at most the screen's.
CRect OpeningWindowRect(const CRect& stored, CVGGraph* graph);

}  // namespace drafton
