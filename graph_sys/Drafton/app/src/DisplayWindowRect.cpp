/*
 * Works out where a display's window opens: a stored rectangle with an area is returned as it is,
 * otherwise the drawn extent, then the paper size, then a default size is used, fitted to the
 * screen from the stored corner.
 */
#include "Drafton/DisplayWindowRect.h"

#include <algorithm>
#include <cmath>

#include "afxwin.h"
#include "graph/VGGraph.h"

namespace drafton {

namespace {

int Side(double wanted, int screen) {
  // Keeps the upper bound of clamp from falling below its lower bound.
  const double most = std::max(screen, kSmallestWindowSide);
  return static_cast<int>(std::clamp(std::ceil(wanted), static_cast<double>(kSmallestWindowSide), most));
}

}  // namespace

CRect OpeningWindowRect(const CRect& stored, CVGGraph* graph) {
  if (stored.left < stored.right && stored.top < stored.bottom) return stored;
  double width = kDefaultWindowWidth, height = kDefaultWindowHeight;
  if (graph != nullptr) {
    CFRect bound = graph->GetMapBound();
    bound.NormalizeRect();
    const CSize paper = graph->GetMapSize();
    if (bound.right > 0 && bound.bottom > 0) {
      width = bound.right;
      height = bound.bottom;
    } else if (paper.cx > 0 && paper.cy > 0) {
      width = paper.cx;
      height = paper.cy;
    }
  }
  const int w = Side(width, ::GetSystemMetrics(SM_CXSCREEN));
  const int h = Side(height, ::GetSystemMetrics(SM_CYSCREEN));
  return CRect(stored.left, stored.top, stored.left + w, stored.top + h);
}

}  // namespace drafton
