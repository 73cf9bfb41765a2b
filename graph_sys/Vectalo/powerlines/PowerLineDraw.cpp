// Drawing of the bus bar (a band of its pen width) and of the power line (the special line with
// cable terminals), and the power line's position.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <vector>

#include "afxgdi.h"
#include "graph/DevPowerLine.h"
#include "graph/GeoFunctions.h"
#include "graph/Global.h"
#include "graph/PrintColor.h"
#include "graph/TransDriver.h"
#include "shapes/line/LineDrawing.h"

namespace {

// Caps the width that sets the arrow size, so an arrow is at most 60 pixels long.
constexpr int kMaxTerminalWidth = 10;

// x + 0.5 truncated toward zero.
int Round(double x) { return static_cast<int>(x + 0.5); }

// A magnitude rounded, then given the sign of direction.
int Signed(double magnitude, double direction) {
  // The magnitude is rounded before the sign is applied, since Round truncates toward zero:
  // Round(-1.6) would give -1, while this gives -2.
  const int r = Round(magnitude);
  return direction < 0 ? -r : r;
}

}  // namespace

namespace vectalo {

COLORREF PowerLineColour(CBaseObj& obj, CDC* dc, bool busBar) {
  // The selection colour is left out while the paint flag is set.
  COLORREF colour = obj.GetObjectStatus() == OBJECT_STATUS_SELECTED && !CGlobal::m_IsPaintFlag
                        ? CGlobal::slctLineStyle.m_color
                        : obj.GetLineStyle().m_color;
  // Power lines stop here: the fresh colour, the override and the print conversion apply to bus
  // bars only.
  if (!busBar) return colour;
  COLORREF overrideColour = 0;
  // The fresh colour wins over an override, which is not even asked for then.
  if (obj.GetFreshFlag() == 1) {
    colour = CGlobal::m_FreshColor;
  } else if (obj.GetRealSetColor(overrideColour)) {
    colour = overrideColour;
  }
  // Comes last, so it converts whichever colour was chosen above.
  if (dc && dc->IsPrinting()) colour = GetPrintColor(dc, colour, CGlobal::m_GrpBackColor);
  return colour;
}

}  // namespace vectalo

void CDevBusLine::Draw(CDC* dc, CTransDriver* td) {
  if (!dc || !td || !CanDrawNow() || PointCount() < 2) return;
  // Only the two outermost vertices are drawn; any between them are ignored.
  CFPoint ends[2] = {m_pPoints[0], m_pPoints[PointCount() - 1]};
  CalcRotatePointArray(ends, nullptr, 2);
  td->MapToClient(ends, nullptr, 2);
  const std::vector<CPoint> p = vectalo::ToDevicePoints(ends, 2);
  const COLORREF colour = vectalo::PowerLineColour(*this, dc, true);
  const int w = vectalo::LinePenWidth(m_LineStyle, td);

  {
    vectalo::ScopedDashBackground background(dc, m_LineStyle.m_style);
    // Thin bars and printed ones are a single pen stroke; wider ones on screen are built from
    // filled polygons.
    if (w < 3 || dc->IsPrinting()) {
      vectalo::ScopedLinePen pen(dc, m_LineStyle.m_style, w, colour);
      dc->MoveTo(p[0]);
      dc->LineTo(p[1]);
    } else {
      const int x0 = p[0].x, y0 = p[0].y, x1 = p[1].x, y1 = p[1].y;
      // These values suit a vertical bar, whose band grows in x only. They also avoid the division
      // by zero in the slope.
      double u = 1, v = 0;
      if (x0 != x1) {
        // Turns the slope into a unit offset (-u, v) at right angles to the bar. A run of 4 and a
        // rise of 3 give g = 0.75, h = 1.25, v = 0.8 and u = 0.6, and -0.6 * 4 + 0.8 * 3 is 0.
        const double g = static_cast<double>(y1 - y0) / (x1 - x0);
        const double h = std::sqrt(g * g + 1);
        v = 1 / h;
        u = g / h;
        if (y1 - y0 < 0) {
          u = -u;
          v = -v;
        }
      }
      // Both objects are destroyed at the end of this block, so the previous ones must be selected
      // back before it closes.
      CPen pen(PS_SOLID, 1, colour);
      CBrush brush(colour);
      // By handle: the previous objects need no wrappers of their own.
      HGDIOBJ oldPen = ::SelectObject(dc->GetSafeHdc(), pen.GetSafeHandle());
      HGDIOBJ oldBrush = ::SelectObject(dc->GetSafeHdc(), brush.GetSafeHandle());
      // From the outside in: each polygon spans i pixels on one side of the centre line and i, or
      // i - 1 for an even width, on the other.
      for (int i = w / 2; i >= 1; --i) {
        const int s = Signed(std::fabs(u) * i, u);
        const int t = Signed(std::fabs(v) * i, v);
        // With the centre line's own pixel, width 5 gives 2 + 1 + 2, and width 4 gives 2 + 1 + 1.
        const int j = w % 2 ? i : i - 1;
        const int y = Signed(std::fabs(u) * j, u);
        const int z = Signed(std::fabs(v) * j, v);
        POINT band[4] = {{x0 - s, y0 + t}, {x1 - s, y1 + t}, {x1 + y, y1 - z}, {x0 + y, y0 - z}};
        dc->Polygon(band, 4);
      }
      dc->MoveTo(p[0]);
      dc->LineTo(p[1]);
      ::SelectObject(dc->GetSafeHdc(), oldBrush);
      ::SelectObject(dc->GetSafeHdc(), oldPen);
    }
  }
  DrawHandle(dc, td);
}

void CDevPowerLine::Draw(CDC* dc, CTransDriver* td) {
  if (!dc || !td) return;
  CSpecialLine::Draw(dc, td);
  if (m_nLayMode != LAYMODE_MARKER && CanDrawNow()) DrawTerminal(dc, td);
}

void CDevPowerLine::DrawTerminal(CDC* dc, CTransDriver* td) {
  const int n = PointCount();
  if (!dc || !td || n < 2) return;
  const COLORREF colour = vectalo::PowerLineColour(*this, dc, false);
  const int w = std::min(vectalo::LinePenWidth(m_LineStyle, td), kMaxTerminalWidth);
  const int length = 6 * w;
  // Too short on screen for two arrows: none.
  if (GetPlineLength(m_pPoints, n) / 2 < length * td->GetCurScale()) return;

  // Mapping to the screen overwrites its points, so it works on a copy and leaves m_pPoints alone.
  std::unique_ptr<CFPoint[]> v(NewRotatedCopy());
  if (!v) return;
  td->MapToClient(v.get(), nullptr, n);
  const std::vector<CPoint> p = vectalo::ToDevicePoints(v.get(), n);

  auto drawEnd = [&](CPoint p0, CPoint p1, unsigned short degree, unsigned short arrowLength) {
    const double a = std::atan2(static_cast<double>(p1.y - p0.y), static_cast<double>(p1.x - p0.x));
    // The arrow starts 4 pixels in from the end vertex. For a horizontal line from (100,50) to the
    // right with w = 2, the base is (104,50) and the tip (116,50).
    const CPoint base(p0.x + static_cast<int>(4 * std::cos(a) + 0.5), p0.y + static_cast<int>(4 * std::sin(a) + 0.5));
    CPoint tip(base.x + static_cast<int>(length * std::cos(a) + 0.5),
               base.y + static_cast<int>(length * std::sin(a) + 0.5));
    // Never past the next vertex.
    if (static_cast<long long>(tip.x - p0.x) * (tip.x - p1.x) > 0 ||
        static_cast<long long>(tip.y - p0.y) * (tip.y - p1.y) > 0) {
      // With the next vertex at (110,50), that tip gives 16 * 6 > 0, meaning it lies outside the
      // stretch, and it is pulled back to (110,50).
      tip = p1;
    }
    DrawArrow(dc, colour, ARROW_TRIANGLE, base, tip, degree, arrowLength);
  };
  drawEnd(p[0], p[1], m_SpecialInfo.nFrontDegree, m_SpecialInfo.nFrontLength);
  // The vertices are passed in reverse, so this arrow also points into the line.
  drawEnd(p[n - 1], p[n - 2], m_SpecialInfo.nRearDegree, m_SpecialInfo.nRearLength);
}

CFRect CDevPowerLine::GetPosition(int flag) {
  CFRect r = CBaseObj::GetPosition(1);
  const int w = m_LineStyle.m_width;
  if (flag == 0 && w > 1) {
    // Flag 0 asks for room for the drawn width. At width 2 a cable grows by 6 * basescale on every
    // side, other modes by 2 * basescale.
    const double e = (m_nLayMode == LAYMODE_CABLE ? 3.0 * w : w) * CGlobal::basescale;
    r.InflateRect(e, e);
  }
  r.NormalizeRect();
  return r;
}
