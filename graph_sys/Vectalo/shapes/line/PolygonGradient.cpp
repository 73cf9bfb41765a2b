// The polygon's gradient: the rectangle object's gradient over the polygon's position, cut to the
// polygon's region.
#include "afxgdi.h"
#include "graph/Polygon.h"
#include "graph/RectObj.h"

void CPolygon::DrawGradient(CDC* dc, CTransDriver* td, CRgn& region) {
  if (m_ShadowInfo.nType == 0) return;
  // A rectangle with the polygon's whole record (position, angle, display mode) and gradient, but
  // the line style, brush and flags of a new rectangle; it turns with the polygon's containers.
  CRectObj shade(GetPosition(0));
  shade.SetParent(m_pParent);
  shade.SetBaseInfo(GetBaseInfo());
  shade.SetShadowColor1(m_ShadowInfo.crColor1);
  shade.SetShadowColor2(m_ShadowInfo.crColor2);
  shade.SetShadowColor3(m_ShadowInfo.crColor3);
  shade.SetShadowDirection(m_ShadowInfo.nDirection);
  shade.SetShadowType(m_ShadowInfo.nType);
  const int saved = dc->SaveDC();
  dc->SelectObject(&region);
  shade.Draw(dc, td);
  dc->RestoreDC(saved);
}
