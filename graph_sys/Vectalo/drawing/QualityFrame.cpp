/*
 * Draws a rectangular outline around a position that the driver first maps to client coordinates.
 * The margin of 2 is added after the mapping, so it does not scale with the view.
 */
#include "graph/QualityFrame.h"

#include "graph/TransDriver.h"

namespace vectalo {

void DrawQualityFrame(CDC* dc, CTransDriver* driver, CFRect position, int penWidth, COLORREF colour,
                      FrameRightEdge rightEdge) {
  driver->MapToClient(&position);
  position.InflateRect(2, 2);
  const int left = static_cast<int>(position.left + 0.5);
  const int top = static_cast<int>(position.top + 0.5);
  const int bottom = static_cast<int>(position.bottom + 0.5);
  // Beyond adds a full 1 before truncation: 10.2 becomes 11 instead of 10.
  const int right = static_cast<int>(position.right + (rightEdge == FrameRightEdge::Beyond ? 1 : 0.5));
  CPen pen(PS_SOLID, penWidth, colour);
  CPen* previous = dc->SelectObject(&pen);
  dc->MoveTo(left, top);
  dc->LineTo(right, top);
  dc->LineTo(right, bottom);
  dc->LineTo(left, bottom);
  dc->LineTo(left, top);
  // The local pen must be deselected before it is destroyed on return.
  dc->SelectObject(previous);
}

}  // namespace vectalo
