// Drawing of the line base: the rotated vertices as an open polyline in the object's pen, then
// the handles.
#include <memory>

#include "afxgdi.h"
#include "graph/BaseLine.h"
#include "graph/Global.h"
#include "graph/PrintColor.h"
#include "graph/TransDriver.h"
#include "shapes/line/LineDrawing.h"

// Draws the line from a rotated copy of its vertices, which is mapped to client coordinates, so
// the stored points are not changed. The pen is settled first, then the polyline is drawn, and the
// handles come last.
void CBaseLine::Draw(CDC* dc, CTransDriver* td) {
  if (!dc || !td || !CanDrawNow()) return;
  const bool printing = dc->IsPrinting() != 0;
  const int count = PointCount();
  std::unique_ptr<CFPoint[]> v(NewRotatedCopy());
  if (!v) return;
  if (count > 0) td->MapToClient(v.get(), nullptr, count);

  // A local copy, so the selection colour never reaches the object's own style.
  CLineStyle style = m_LineStyle;
  if (m_nStatus == OBJECT_STATUS_SELECTED && !CGlobal::m_IsPaintFlag) style.m_color = CGlobal::slctLineStyle.m_color;
  const int width = vectalo::LinePenWidth(style, td);
  COLORREF colour = style.m_color;
  COLORREF overrideColour = 0;
  // The fresh colour wins over the override colour, and either replaces the selection colour;
  // printing then converts whichever was chosen.
  if (GetFreshFlag() == 1) {
    colour = CGlobal::m_FreshColor;
  } else if (GetRealSetColor(overrideColour)) {
    colour = overrideColour;
  }
  if (printing) colour = GetPrintColor(dc, colour, CGlobal::m_GrpBackColor);

  {
    vectalo::ScopedDashBackground background(dc, style.m_style);
    vectalo::ScopedLinePen pen(dc, style.m_style, width, colour);
    const std::vector<CPoint> device = vectalo::ToDevicePoints(v.get(), count);
    if (!device.empty()) {
      dc->MoveTo(device[0]);
      for (std::size_t i = 1; i < device.size(); ++i) dc->LineTo(device[i]);
    }
  }
  DrawHandle(dc, td);
}
