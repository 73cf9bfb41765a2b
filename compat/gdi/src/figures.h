// Output of figures built by the drawing calls: recorded into the open path, or filled with the
// brush and outlined with the pen.
#pragma once

#include "dc.h"

#include <vector>

namespace compat::gdi {

// figures in device coordinates. fill: closed figures are filled with the brush by fillMode.
// curves: outlines that may revisit a pixel draw it once.
void OutputFigures(DcObj& dc, std::vector<PathFigure> figures, bool fill, int fillMode, bool curves);

// Points of an elliptic arc through the box (pixel centres) from the ray through start to the ray
// through end, in the DC's arc direction; equal rays give the whole ellipse.
PointList ArcPoints(const DcObj& dc, double left, double top, double right, double bottom, PointF start, PointF end);

// The points of EllipsePoints for an outline drawn on dc, less those that cannot show (as
// ArcPoints leaves them out).
PointList EllipseOutline(const DcObj& dc, double left, double top, double right, double bottom);

// The outline of a rectangle with elliptic corners of radii rx, ry (a quarter each, counter-clockwise
// from the top right), less the points that cannot show.
PointList RoundRectOutline(const DcObj& dc, double left, double top, double right, double bottom, double rx,
                           double ry);

// Cubic Bezier pieces (1 + 3k points) as a polyline.
PointList FlattenBeziers(const PointF* points, size_t count);

}  // namespace compat::gdi
