// Drawing outlines with the DC's pen: one-pixel pens pixel by pixel (each segment without its last
// pixel, styled ones with GDI's dash patterns and the background in the gaps when opaque), wide
// pens as cairo strokes turned into a coverage region.
#pragma once

#include "paint.h"

#include <vector>

namespace compat::gdi {

struct PenSpec {
  bool null = true;
  bool wide = false;
  double width = 1;  // device pixels
  UINT style = PS_SOLID;
  UINT cap = PS_ENDCAP_ROUND;
  UINT join = PS_JOIN_ROUND;
  bool insideFrame = false;
  std::vector<double> dashes;  // pixels; empty for solid
  bool geometric = false;
  COLORREF color = 0;
};

PenSpec ResolvePen(const DcObj& dc);

// figures are in surface coordinates. curves: the outline may revisit pixels, so each pixel is
// drawn once (XOR modes depend on it).
void StrokeFigures(const DcObj& dc, Painter& painter, const PenSpec& pen, const std::vector<PathFigure>& figures,
                   bool curves);

// The pixels of a wide stroke within clip (surface pixels): figures are cut to the clip first, so
// the work follows the visible part whatever the coordinates.
Region WideStrokeRegion(const PenSpec& pen, const std::vector<PathFigure>& figures, const RECT& clip);

}  // namespace compat::gdi
