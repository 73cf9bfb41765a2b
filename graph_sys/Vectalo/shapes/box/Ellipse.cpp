// The ellipse: its 360 outline points, hit test, and drawing with a plain or radial gradient fill.
#include <new>
#include <vector>

#include "graph/Ellipse.h"
#include "graph/ExtPen.h"
#include "graph/GeoFunctions.h"
#include "graph/Global.h"
#include "graph/GraphUtil.h"
#include "graph/TransDriver.h"
#include "shapes/box/BoxPaint.h"

namespace {
constexpr int kMaxPenWidth = 1024;

// The outline without the points that repeat the one before (a small ellipse has a few dozen
// distinct pixels among its 360 points); the figure drawn and filled is the same.
std::vector<POINT> WithoutRepeats(const std::vector<POINT>& points) {
  std::vector<POINT> kept;
  kept.reserve(points.size());
  for (const POINT& p : points) {
    if (kept.empty() || p.x != kept.back().x || p.y != kept.back().y) kept.push_back(p);
  }
  while (kept.size() > 1 && kept.back().x == kept.front().x && kept.back().y == kept.front().y) kept.pop_back();
  if (kept.size() < 3) return points;  // a dot or a dash: drawn from the points as they are
  return kept;
}
}  // namespace

CEllipse::CEllipse() : CRectObj() { m_nObjectShape = SHAPE_ELLIPSE; }

CEllipse::CEllipse(const CFRect& rect) : CRectObj(rect) { m_nObjectShape = SHAPE_ELLIPSE; }

CEllipse::~CEllipse() = default;

CBaseObj* CEllipse::Clone() {
  auto* copy = new (std::nothrow) CEllipse(CFRect(m_BaseInfo.rcPosition));
  if (copy) RectClone(copy);
  return copy;
}

void CEllipse::GetOutlinePts(CFPoint* out) {
  GetEllipsePointArray(GetObjectRect(), 0, 360, 1, out, kOutlinePoints);
  CalcRotatePointArray(out, nullptr, kOutlinePoints);
}

int CEllipse::PtInObject(CFPoint point) {
  CFPoint points[kOutlinePoints];
  GetOutlinePts(points);
  if (PointInPolygon(point, points, kOutlinePoints)) return 1;
  return PtNearHandle(point);
}

void CEllipse::Draw(CDC* dc, CTransDriver* driver) {
  if (dc == nullptr || driver == nullptr || !CanDrawNow()) return;
  const vectalo::ShapeColours colours = vectalo::PickShapeColours(*this, dc, m_LineStyle.m_color, m_BrushStyle.m_color);
  {
    vectalo::ShapeBrush brush;
    if (!brush.Make(dc, m_BrushStyle, colours.fill)) return;
    // Limited above but not raised: a width of 0 draws no outline around the gradient either.
    int width = vectalo::ZoomedPenWidth(*this, driver);
    if (width < 0) width = 0;
    if (width > kMaxPenWidth) width = kMaxPenWidth;
    CExtPen pen;
    pen.CreatePen(m_LineStyle.m_style, width, colours.pen);
    vectalo::ShapeDcState state(dc, pen, brush.Get(), m_LineStyle.m_style != 0);

    CFPoint outline[kOutlinePoints];
    GetOutlinePts(outline);
    const std::vector<POINT> d = vectalo::MapToDevice(driver, outline, kOutlinePoints);
    COLORREF overrideColour = 0;
    const bool plain = m_ShadowInfo.nType == 0 || GetFreshFlag() || GetRealSetColor(overrideColour) ||
                       (dc->IsPrinting() && !CGlobal::m_PrintGLFlag);
    if (plain) {
      vectalo::FillShape(dc, WithoutRepeats(d), m_LineStyle.m_width > 0, brush.Get());
    } else {
      if (width != 0) dc->Polygon(d.data(), kOutlinePoints);
      // The fan turns about the unrotated centre of the object's own box.
      const CFPoint centreWorld = GetObjectRect().CenterPoint();
      const POINT centre = vectalo::MapToDevice(driver, &centreWorld, 1)[0];
      for (int i = 0; i < kOutlinePoints; ++i) {
        POINT triangle[3] = {centre, d[i], d[(i + 1) % kOutlinePoints]};
        GradientTriangle(dc->m_hDC, triangle, 3, m_ShadowInfo.crColor1, m_ShadowInfo.crColor2, m_ShadowInfo.crColor2);
      }
    }
  }
  DrawHandle(dc, driver);
}
