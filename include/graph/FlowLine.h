// Line art along polylines in client pixels: two-colour dashes that flow along a line as their
// phase advances (the special lines' animation), and a text spread along a path one character per
// position (dynamic labels of lines). Both restore the device context and release what they make.
#pragma once

#include "compat/gdi/records.h"
#include "compat/geometry.h"
#include "compat/wintypes.h"

class CDC;

// Draws the polyline as dashes of dashLength pixels, alternately in firstColour and secondColour,
// the dash boundaries lying at phase, phase + dashLength, ... from the first point (a phase of
// dashLength exchanges the colours, 2 * dashLength repeats the pattern). A dash that runs through
// vertices is drawn as one polyline, however many vertices it passes. Nothing is drawn for fewer
// than 2 points or a dash length below 1. The points are not changed.
AFX_EXT_API void DrawFlowLine(CDC* dc, CPoint* points, int count, int phase, int dashLength, COLORREF firstColour,
                              COLORREF secondColour, int penWidth);

// Draws text along the polyline (at least 2 points), one character (one byte, or two for a GBK
// double-byte character) per position, evenly spaced with a margin of one spacing at each end,
// upright and centred on its position, in the font made from font, the current text colour and a
// transparent background. A line running mostly leftwards (angle above 45 and below 235 degrees)
// is reversed in place first, so the text reads from its other end. Nothing is drawn when the path
// is 10 pixels long or less, or when 1.8 times its length is less than the font height times the
// text's length in bytes.
AFX_EXT_API void DrawPathText(HDC dc, const char* text, POINT* points, int count, LOGFONTA* font);
