// Arrow heads of the special line, in client pixels.
#include <cmath>

#include "afxgdi.h"
#include "common/Angles.h"
#include "graph/Global.h"
#include "graph/PrintColor.h"
#include "graph/SpecialLine.h"

namespace {

// Fills first and outlines after, so the fill does not cover the outline. The outline uses the pen
// already selected in dc and is drawn even if the region cannot be made. There must be at least
// one point.
void FillAndOutline(CDC* dc, const POINT* points, int n, COLORREF colour) {
  CRgn region;
  if (region.CreatePolygonRgn(points, n, WINDING)) {
    CBrush brush;
    if (brush.CreateSolidBrush(colour)) dc->FillRgn(&region, &brush);
  }
  dc->MoveTo(points[0]);
  for (int i = 1; i < n; ++i) dc->LineTo(points[i]);
  dc->LineTo(points[0]);
}

}  // namespace

// The head lies between tip and base, a point on the shaft. The length goes unused because Draw
// has already worked it into base.
int CSpecialLine::DrawArrow(CDC* dc, unsigned long colour, ARROW_TYPE type, CPoint tip, CPoint base,
                            unsigned short degree, unsigned short) {
  if (!dc || type < ARROW_TRIANGLE || type > ARROW_CIRCLE) return 0;
  COLORREF fill = static_cast<COLORREF>(colour);
  if (dc->IsPrinting() && type != ARROW_OPEN) fill = GetPrintColor(dc, fill, CGlobal::m_GrpBackColor);

  const double a = std::atan2(static_cast<double>(base.y - tip.y), static_cast<double>(base.x - tip.x));
  const double d = std::hypot(static_cast<double>(base.x - tip.x), static_cast<double>(base.y - tip.y));
  // The degree is the angle between the shaft and one side, so the full opening is twice as wide.
  // With tip (0,0), base (10,0) and 30 degrees, half is 5.77, hx 0 and hy 6, which puts the wings
  // at (10,6) and (10,-6).
  const double half = std::tan(vectalo::DegreesToRadians(degree)) * d;
  const int hx = RoundHalfUpToInt(std::sin(a) * half);
  const int hy = RoundHalfUpToInt(std::cos(a) * half);
  const CPoint w1(base.x - hx, base.y + hy);
  const CPoint w2(base.x + hx, base.y - hy);
  const CPoint m(RoundHalfUpToInt((tip.x + base.x) / 2.0), RoundHalfUpToInt((tip.y + base.y) / 2.0));

  switch (type) {
    case ARROW_TRIANGLE: {
      // The base lies on the line between the wings, so these four points still make a triangle.
      const POINT head[] = {tip, w1, base, w2};
      FillAndOutline(dc, head, 4, fill);
      break;
    }
    case ARROW_OPEN:
      dc->MoveTo(w1);
      dc->LineTo(tip);
      dc->LineTo(w2);
      break;
    case ARROW_SWALLOW: {
      // Using the midpoint m instead of the base cuts a notch into the rear.
      const POINT head[] = {tip, w1, m, w2};
      FillAndOutline(dc, head, 4, fill);
      break;
    }
    case ARROW_DIAMOND: {
      // The same half width is set off at the midpoint: the example above gives side corners (5,6)
      // and (5,-6).
      const POINT head[] = {tip, CPoint(m.x - hx, m.y + hy), base, CPoint(m.x + hx, m.y - hy)};
      FillAndOutline(dc, head, 4, fill);
      break;
    }
    case ARROW_CIRCLE: {
      const int r = RoundHalfUpToInt(d / 2);
      CRect circle(m.x - r, m.y - r, m.x + r, m.y + r);
      circle.NormalizeRect();
      if (m_LineStyle.m_width > 0) {
        dc->Ellipse(&circle);
      } else {
        CRgn region;
        CBrush brush;
        if (region.CreateEllipticRgnIndirect(&circle) && brush.CreateSolidBrush(fill)) dc->FillRgn(&region, &brush);
      }
      break;
    }
    default:
      return 0;
  }
  return 1;
}
