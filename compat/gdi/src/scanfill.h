// Scan conversion of polygons with GDI's fill convention: a pixel (x, y) is inside when the point
// just right of and below (x, y) is inside, so left and top edges are filled and right and bottom
// edges are not, and two polygons sharing an edge never both fill it.
#pragma once

#include "region.h"

#include <functional>
#include <vector>

namespace compat::gdi {

struct PointF {
  double x;
  double y;
};
using PointList = std::vector<PointF>;

// Every polygon is closed implicitly. fillMode is ALTERNATE or WINDING. Only the pixels within box
// are produced, and only its rows are scanned, so the work follows what can show, not the size of
// the polygon.
Region FillPolygons(const std::vector<PointList>& polygons, int fillMode, const RECT& box);

// The same pixels handed to row(y, spans) a row at a time, top to bottom, without building a region.
void ScanPolygons(const std::vector<const PointList*>& polygons, int fillMode, const RECT& box,
                  const std::function<void(int, const std::vector<Span>&)>& row);

// When poly is an axis-aligned rectangle: the pixels FillPolygons would give for it alone within
// box, as the rectangle out (possibly empty), without scanning; false for any other shape.
bool AxisRectangleFill(const PointList& poly, const RECT& box, RECT& out);

// The whole device range: for regions not tied to a drawing surface.
RECT DeviceRangeBox();

// A closed ellipse outline through the box [left, right] x [top, bottom] (pixel centres), with
// enough points that neighbours are at most about one pixel apart.
PointList EllipsePoints(double left, double top, double right, double bottom);

}  // namespace compat::gdi
