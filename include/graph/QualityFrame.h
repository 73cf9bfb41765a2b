// The frame that live objects draw around themselves on screen to show a point's quality or a
// chosen colour: two pixels outside the object's mapped position, in a solid pen.
#pragma once

#include "afxgdi.h"
#include "graph/FGeometry.h"

class CTransDriver;

namespace vectalo {

// How the right edge is rounded: device symbols and measured values reach one pixel further
// right than status symbols.
enum class FrameRightEdge { Nearest, Beyond };

void DrawQualityFrame(CDC* dc, CTransDriver* driver, CFRect position, int penWidth, COLORREF colour,
                      FrameRightEdge rightEdge);

}  // namespace vectalo
