// Drawing the rectangle: plain, hatched or picture fill with or without outline, or one of five
// gradient layouts over the rotated corners.
#include "graph/ExtPen.h"
#include "graph/Global.h"
#include "graph/GraphUtil.h"
#include "graph/RectObj.h"
#include "graph/TransDriver.h"
#include "shapes/box/BoxPaint.h"

namespace {

// The sum is taken in 64 bits: corners far out would overflow an int.
POINT Mid(POINT a, POINT b) {
  return POINT{static_cast<LONG>((static_cast<long long>(a.x) + b.x) / 2),
               static_cast<LONG>((static_cast<long long>(a.y) + b.y) / 2)};
}

COLORREF MeanColour(COLORREF a, COLORREF b) {
  return RGB((GetRValue(a) + GetRValue(b)) / 2, (GetGValue(a) + GetGValue(b)) / 2, (GetBValue(a) + GetBValue(b)) / 2);
}

void Triangle(CDC* dc, POINT a, POINT b, POINT c, COLORREF ca, COLORREF cb, COLORREF cc) {
  POINT points[3] = {a, b, c};
  GradientTriangle(dc->m_hDC, points, 3, ca, cb, cc);
}

}  // namespace

void CRectObj::DrawGradient(CDC* dc, const POINT d[4]) {
  const COLORREF c1 = m_ShadowInfo.crColor1;
  const COLORREF c2 = m_ShadowInfo.crColor2;
  const COLORREF c3 = m_ShadowInfo.crColor3;
  const bool twoColours = m_ShadowInfo.nType == 1;
  switch (m_ShadowInfo.nDirection) {
    case 0:  // colour 2 (three colours: 3, then 2 across the middle) along D0-D1, colour 1 along D3-D2
      if (twoColours) {
        Triangle(dc, d[0], d[1], d[3], c2, c2, c1);
        Triangle(dc, d[1], d[2], d[3], c2, c1, c1);
      } else {
        const POINT m = Mid(d[1], d[2]);
        const POINT n = Mid(d[0], d[3]);
        Triangle(dc, d[1], d[0], m, c3, c3, c2);
        Triangle(dc, d[0], m, n, c3, c2, c2);
        Triangle(dc, m, n, d[2], c2, c2, c1);
        Triangle(dc, n, d[2], d[3], c2, c1, c1);
      }
      break;
    case 1:  // colour 1 along D0-D3, colour 2 (three colours: 2 across the middle, then 3) along D1-D2
      if (twoColours) {
        Triangle(dc, d[0], d[1], d[3], c1, c2, c1);
        Triangle(dc, d[1], d[2], d[3], c2, c2, c1);
      } else {
        const POINT m = Mid(d[0], d[1]);
        const POINT n = Mid(d[2], d[3]);
        Triangle(dc, d[3], d[0], m, c1, c1, c2);
        Triangle(dc, d[3], m, n, c1, c2, c2);
        Triangle(dc, m, n, d[1], c2, c2, c3);
        Triangle(dc, n, d[1], d[2], c2, c3, c3);
      }
      break;
    case 2:
    case 3: {
      const COLORREF middle = twoColours ? MeanColour(c1, c2) : c2;
      const COLORREF far = twoColours ? c2 : c3;
      if (m_ShadowInfo.nDirection == 2) {  // colour 1 at D3, the middle along D0-D2, far at D1
        Triangle(dc, d[0], d[1], d[2], middle, far, middle);
        Triangle(dc, d[2], d[3], d[0], middle, c1, middle);
      } else {  // colour 1 at D2, the middle along D1-D3, far at D0
        Triangle(dc, d[0], d[1], d[3], far, middle, middle);
        Triangle(dc, d[2], d[3], d[1], c1, middle, middle);
      }
      break;
    }
    case 4: {  // colour 1 at the centre out to the edges
      const POINT o = Mid(d[0], d[2]);
      for (int k = 0; k < 4; ++k) {
        const POINT a = d[k];
        const POINT b = d[(k + 1) % 4];
        if (twoColours) {
          Triangle(dc, o, a, b, c1, c2, c2);
        } else {
          const POINT inA = Mid(o, a);
          const POINT inB = Mid(o, b);
          Triangle(dc, o, inA, inB, c1, c2, c2);
          Triangle(dc, inA, inB, a, c2, c2, c3);
          Triangle(dc, a, b, inB, c3, c3, c2);
        }
      }
      break;
    }
    default:  // an unknown direction from a file fills nothing
      break;
  }
}

void CRectObj::Draw(CDC* dc, CTransDriver* driver) {
  if (dc == nullptr || driver == nullptr || !CanDrawNow()) return;
  const vectalo::ShapeColours colours = vectalo::PickShapeColours(*this, dc, m_LineStyle.m_color, m_BrushStyle.m_color);
  {
    vectalo::ShapeBrush brush;
    if (!brush.Make(dc, m_BrushStyle, colours.fill)) return;
    CExtPen pen;
    pen.CreatePen(m_LineStyle.m_style, vectalo::LimitPenWidth(vectalo::ZoomedPenWidth(*this, driver)), colours.pen);
    vectalo::ShapeDcState state(dc, pen, brush.Get(), m_LineStyle.m_style != 0);

    CFPoint corners[4];
    GetRotatedCorners(corners);
    const std::vector<POINT> d = vectalo::MapToDevice(driver, corners, 4);
    // Hatches and pictures are anchored at the corner (left, bottom).
    const CPoint oldOrigin = dc->SetBrushOrg(d[3]);
    COLORREF overrideColour = 0;
    const bool plain = m_ShadowInfo.nType == 0 || GetFreshFlag() || GetRealSetColor(overrideColour) ||
                       (dc->IsPrinting() && !CGlobal::m_PrintGLFlag);
    if (plain) {
      vectalo::FillShape(dc, d, m_LineStyle.m_width > 0, brush.Get());
    } else {
      DrawGradient(dc, d.data());
    }
    dc->SetBrushOrg(oldOrigin);
  }
  // The trend curve draws its handles itself.
  if (m_nObjectShape != SHAPE_CURVE) DrawHandle(dc, driver);
}
