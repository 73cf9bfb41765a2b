// The pie: the arc closed through the centre into a sector, filled with the brush.
#include <algorithm>
#include <new>

#include "graph/ExtPen.h"
#include "graph/GeoFunctions.h"
#include "graph/Pie.h"
#include "graph/TransDriver.h"
#include "shapes/box/BoxPaint.h"

CPie::CPie() : CEllipseArc() { m_nObjectShape = SHAPE_PIE; }

CPie::CPie(const CFRect& rect) : CEllipseArc(rect) { m_nObjectShape = SHAPE_PIE; }

CPie::~CPie() = default;

// The centre goes in as the last point, and closing the polygon then draws both straight sides:
// from the arc's end to the centre and from there to its start. It is rotated separately because
// ArcPoints has already rotated the others.
std::vector<CFPoint> CPie::SectorPoints() {
  std::vector<CFPoint> points = ArcPoints();
  CFPoint centre = GetObjectRect().CenterPoint();
  CalcRotatePointArray(&centre, nullptr, 1);
  points.push_back(centre);
  return points;
}

// The centre counts towards the extent, which therefore reaches beyond the arc itself when the
// sweep is small.
CFRect CPie::GetPosition(int bare) { return BoundsOf(SectorPoints(), bare); }

CBaseObj* CPie::Clone() {
  auto* copy = new (std::nothrow) CPie(CFRect(m_BaseInfo.rcPosition));
  if (copy) {
    RectClone(copy);
    copy->m_nStartDegree = m_nStartDegree;
    copy->m_nEndDegree = m_nEndDegree;
  }
  return copy;
}

int CPie::PtInObject(CFPoint point) {
  std::vector<CFPoint> points = SectorPoints();
  // The centre is always present, so an arc without points leaves a single point here, too few for
  // a polygon.
  if (points.size() >= 3 && PointInPolygon(point, points.data(), static_cast<int>(points.size()))) return 1;
  return PtNearHandle(point);
}

// One more than the arc's count, for the centre; GetOutlinePts fills exactly this many.
int CPie::GetOutlinePtNums() { return static_cast<int>(SectorPoints().size()); }

void CPie::GetOutlinePts(CFPoint* out) {
  const std::vector<CFPoint> points = SectorPoints();
  std::copy(points.begin(), points.end(), out);
}

void CPie::Draw(CDC* dc, CTransDriver* driver) {
  if (dc == nullptr || driver == nullptr || !CanDrawNow()) return;
  const vectalo::ShapeColours colours = vectalo::PickShapeColours(*this, dc, m_LineStyle.m_color, m_BrushStyle.m_color);
  {
    vectalo::ShapeBrush brush;
    if (!brush.Make(dc, m_BrushStyle, colours.fill)) return;
    CExtPen pen;
    pen.CreatePen(m_LineStyle.m_style, ArcPenWidth(driver), colours.pen);
    // Declared after the brush and pen, so it is destroyed first and both are out of the device
    // context when they are deleted.
    vectalo::ShapeDcState state(dc, pen, brush.Get(), m_LineStyle.m_style != 0);
    const std::vector<CFPoint> sector = SectorPoints();
    // With a stored line width of 0 the sector is filled without an outline, whatever width the
    // pen was given.
    vectalo::FillShape(dc, vectalo::MapToDevice(driver, sector.data(), static_cast<int>(sector.size())),
                       m_LineStyle.m_width > 0, brush.Get());
  }
  DrawHandle(dc, driver);
}
