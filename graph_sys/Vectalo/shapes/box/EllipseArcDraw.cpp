// Drawing the arc as an open line of its points.
#include "graph/EllipseArc.h"
#include "graph/ExtPen.h"
#include "graph/TransDriver.h"
#include "shapes/box/BoxPaint.h"

namespace {
constexpr int kMaxArcPenWidth = 1024;
}

// Limited above only; a width of 0 passes through. The pie's Draw uses it as well.
int CEllipseArc::ArcPenWidth(CTransDriver* driver) {
  const int width = vectalo::ZoomedPenWidth(*this, driver);
  return width > kMaxArcPenWidth ? kMaxArcPenWidth : width;
}

void CEllipseArc::Draw(CDC* dc, CTransDriver* driver) {
  if (dc == nullptr || driver == nullptr || !CanDrawNow()) return;
  const vectalo::ShapeColours colours = vectalo::PickShapeColours(*this, dc, m_LineStyle.m_color, m_BrushStyle.m_color);
  {
    CExtPen pen;
    pen.CreatePen(m_LineStyle.m_style, ArcPenWidth(driver), colours.pen);
    // No brush is selected because Polyline fills nothing. The block ends before DrawHandle, so
    // the handles are drawn with the device context already restored.
    vectalo::ShapeDcState state(dc, pen, nullptr, m_LineStyle.m_style != 0);
    const std::vector<CFPoint> arc = ArcPoints();
    const std::vector<POINT> d = vectalo::MapToDevice(driver, arc.data(), static_cast<int>(arc.size()));
    // The stored width decides whether there is a line at all, not the zoomed one.
    if (m_LineStyle.m_width > 0 && d.size() >= 2) dc->Polyline(d.data(), static_cast<int>(d.size()));
  }
  DrawHandle(dc, driver);
}
