// Drawing the rounded rectangle: its rounded outline filled with the brush, outlined with a plain
// pen unless its line width is 0.
#include "graph/GeoFunctions.h"
#include "graph/RoundRect.h"
#include "graph/TransDriver.h"
#include "shapes/box/BoxPaint.h"

namespace {
constexpr int kOutlineCapacity = 364;
}

void CRoundRect::DrawRoundRectOutline(CDC* dc, CTransDriver* /*driver*/, CPoint* points, int count) {
  if (dc == nullptr || points == nullptr || count < 1) return;
  dc->MoveTo(points[0]);
  for (int i = 1; i < count; ++i) dc->LineTo(points[i]);
  dc->LineTo(points[0]);
}

void CRoundRect::Draw(CDC* dc, CTransDriver* driver) {
  if (dc == nullptr || driver == nullptr || !CanDrawNow()) return;
  const vectalo::ShapeColours colours = vectalo::PickShapeColours(*this, dc, m_LineStyle.m_color, m_BrushStyle.m_color);
  {
    vectalo::ShapeBrush brush;
    if (!brush.Make(dc, m_BrushStyle, colours.fill)) return;
    const int width = vectalo::LimitPenWidth(vectalo::ZoomedPenWidth(*this, driver));
    CPen pen;
    if (!pen.CreatePen(m_LineStyle.m_style, width, colours.pen)) return;
    vectalo::ShapeDcState state(dc, static_cast<HPEN>(pen.GetSafeHandle()), brush.Get(), m_LineStyle.m_style != 0);

    // The object keeps the limited corner size.
    LimitCornerToBox();
    CFPoint points[kOutlineCapacity];
    const int n = GetRoundRectPointArray(GetObjectRect(), m_ptRound, points, kOutlineCapacity);
    CalcRotatePointArray(points, nullptr, n);
    vectalo::FillShape(dc, vectalo::MapToDevice(driver, points, n), m_LineStyle.m_width > 0, brush.Get());
  }
  DrawHandle(dc, driver);
}
