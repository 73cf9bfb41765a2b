// Free geometry functions on points, segments, rectangles and polygons, used by the display
// objects for drawing, rotation, hit tests and region selection, and by the editor for snapping
// and rotating by mouse.
//
// Angles are whole degrees counter-clockwise from +x in the y-up world (in client coordinates,
// where y grows downward, the same numbers turn clockwise on the screen). Integer results are
// truncated toward zero. Segment tests use closed bounds: touching an end point counts. Functions
// with a count or a capacity refuse impossible requests with their "nothing" result (0 points, 0,
// 0.0) instead of writing outside the arrays.
#pragma once

#include "compat/geometry.h"
#include "compat/wintypes.h"
#include "graph/FGeometry.h"

// Ellipse and rounded-rectangle outlines --------------------------------------------------------

// The point of the ellipse inscribed in rc at angle; the integer form uses integer half sizes.
AFX_EXT_API CPoint EllipsePoint(CRect rc, int angle);
AFX_EXT_API CFPoint EllipsePoint(CFRect rc, int angle);

// Points along the ellipse inscribed in rc, from start in steps of step degrees over sweep
// degrees, the end not repeated: (0, 360, 1) gives 360 points at 0..359 degrees. A sweep of 0
// counts as 1; a negative sweep covers the complementary arc in the positive direction. Returns
// the number of points written, or 0 (writing nothing) when they do not fit in capacity.
AFX_EXT_API int GetEllipsePointArray(CFRect rc, int start, int sweep, int step, CFPoint* pts, int capacity);
AFX_EXT_API int GetEllipsePointArray(CRect rc, int start, int sweep, int step, CFPoint* pts, int capacity);
AFX_EXT_API int GetEllipsePointArray(CRect rc, int start, int sweep, int step, CPoint* pts, int capacity);

// The closed outline of a rounded rectangle whose corner ellipse is corner.x wide and corner.y
// high: always 40 points (four arcs of 10 points each, the last closing the right side), or 0
// when capacity is below 40.
AFX_EXT_API int GetRoundRectPointArray(CFRect rc, CFPoint corner, CFPoint* pts, int capacity);
AFX_EXT_API int GetRoundRectPointArray(CRect rc, CPoint corner, CFPoint* pts, int capacity);
AFX_EXT_API int GetRoundRectPointArray(CRect rc, CPoint corner, CPoint* pts, int capacity);

// Rotation and angles ----------------------------------------------------------------------------

// Rotates n points about centre into dst, or in place without dst. Returns 1.
AFX_EXT_API int RotatePointArray(CFPoint* src, CFPoint* dst, int n, int angle, CFPoint centre);
AFX_EXT_API int RotatePointArray(CPoint* src, CPoint* dst, int n, int angle, CPoint centre);
AFX_EXT_API CFPoint RotatePoint(CFPoint p, int angle, CFPoint centre);
// The direction of the vector from p2 to p1, 0..360 (just below +x gives 360).
AFX_EXT_API int GetLineXAngle(CFPoint p1, CFPoint p2);
// The turn from vertex->a to vertex->b, -360..360, not normalised.
AFX_EXT_API int GetP3Angle(CFPoint vertex, CFPoint a, CFPoint b);

// Distances, feet and intersections ---------------------------------------------------------------

// Distance from p to the segment a-b.
AFX_EXT_API double distancePointLine(CFPoint& p, CFPoint& a, CFPoint& b);
// Distance between the segments a1-a2 and b1-b2; 0 when they cross.
AFX_EXT_API double distanceLineLine(CFPoint& a1, CFPoint& a2, CFPoint& b1, CFPoint& b2);
// 1 when the segments meet, the meeting point in out when given. Parallel and collinear segments
// never meet.
AFX_EXT_API int LineIntersectLine(CFPoint a1, CFPoint a2, CFPoint b1, CFPoint b2, CFPoint* out);
// The points (at most 2, in out) where the segment meets the rectangle's sides, tested left, top,
// right, bottom; a segment through a corner reports it twice. 1 when count > 0.
AFX_EXT_API int LineIntersectRect(CFPoint p1, CFPoint p2, CFRect rc, CFPoint* out, int& count);
// 1 when the segment meets a side of rc, or with inside set when an end point lies in rc.
AFX_EXT_API int LineIntersectRect(CFPoint p1, CFPoint p2, CFRect rc, int inside);
// The foot of the perpendicular from p on the line through a and b (a when a equals b).
AFX_EXT_API CFPoint GetVerticalFootToLine(CFPoint a, CFPoint b, CFPoint p);
// The two points where the line through a and b meets the circle (c, r), equal when it touches.
// 0 when they do not meet, r < 0, a equals b or out is missing.
AFX_EXT_API int GetInterPtsOfLineAndCircle(CFPoint a, CFPoint b, CFPoint c, double r, CFPoint* out);
// 1 when the segment a-b comes nearer than r to c (inside only allows an early answer).
AFX_EXT_API int LineIntersectCircle(CFPoint a, CFPoint b, CFPoint c, double r, int inside);

// Polygons and polylines ----------------------------------------------------------------------------

// The crossing test; an edge's lower end counts and its upper does not. Needs n >= 3.
AFX_EXT_API int PointInPolygon(CFPoint p, CFPoint* pts, int n);
// 1 when the segment meets an edge (the closing edge included), or with inside set when an end
// point lies in the polygon. Needs n >= 3.
AFX_EXT_API int LineIntersectPolygon(CFPoint a, CFPoint b, CFPoint* pts, int n, int inside);
// 1 when the rectangle and the polygon share any point: a side meets an edge, a corner lies in
// the polygon or a vertex in the rectangle. Normalises rc in place.
AFX_EXT_API int RectIntersectPolygon(CFRect& rc, CFPoint* pts, int n);
// Length of the open polyline; 0 for fewer than 2 points.
AFX_EXT_API double GetPlineLength(CFPoint* pts, int n);
// Minus the signed area: positive for clockwise vertices in the y-up world; 0 below 3 points.
AFX_EXT_API double GetRegionArea(CFPoint* pts, int n);
