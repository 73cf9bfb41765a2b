#include "figures.h"

#include "stroke.h"

#include <cmath>

namespace compat::gdi {

void OutputFigures(DcObj& dc, std::vector<PathFigure> figures, bool fill, int fillMode, bool curves) {
  if (dc.pathOpen) {
    for (PathFigure& f : figures) dc.path.push_back(std::move(f));
    return;
  }
  for (PathFigure& f : figures)
    for (PointF& p : f.points) p = DeviceToSurface(dc, p);
  Painter painter(dc);
  if (!painter.Ready()) return;
  Ink ink;
  if (fill && BrushInk(dc, dc.st.brush, ink)) {
    PenSpec pen = ResolvePen(dc);
    RECT rect;
    if (FastPaths() && figures.size() == 1 && figures[0].closed &&
        AxisRectangleFill(figures[0].points, painter.Bounds(), rect)) {
      // A plain box: its rows are filled straight, with no scan.
      painter.FillRect(rect.left, rect.top, rect.right, rect.bottom, ink, dc.st.rop2);
      if (!pen.null) StrokeFigures(dc, painter, pen, figures, curves);
      return;
    }
    if (FastPaths()) {
      // Rows straight to the surface as they are scanned: each pixel is still painted once.
      std::vector<const PointList*> polygons;
      for (const PathFigure& f : figures)
        if (f.closed) polygons.push_back(&f.points);
      const int rop = dc.st.rop2;
      ScanPolygons(polygons, fillMode, painter.Bounds(), [&](int y, const std::vector<Span>& spans) {
        painter.Spans(y, spans.data(), spans.size(), ink, rop);
      });
      if (!pen.null) StrokeFigures(dc, painter, pen, figures, curves);
      return;
    }
    std::vector<PointList> polygons;
    for (PathFigure& f : figures)
      if (f.closed) {
        // Without an outline to draw, the points move rather than copy.
        if (pen.null) polygons.push_back(std::move(f.points));
        else polygons.push_back(f.points);
      }
    painter.Fill(FillPolygons(polygons, fillMode, painter.Bounds()), ink, dc.st.rop2);
    if (pen.null) return;
  }
  StrokeFigures(dc, painter, ResolvePen(dc), figures, curves);
}

PointList ArcPoints(const DcObj& dc, double left, double top, double right, double bottom, PointF start, PointF end) {
  double cx = (left + right) / 2, cy = (top + bottom) / 2;
  double rx = std::fabs(right - left) / 2, ry = std::fabs(bottom - top) / 2;
  PointList pts;
  if (rx <= 0 && ry <= 0) return pts;
  double sx = rx > 0 ? rx : 1, sy = ry > 0 ? ry : 1;
  double t1 = std::atan2(-(start.y - cy) / sy, (start.x - cx) / sx);
  double t2 = std::atan2(-(end.y - cy) / sy, (end.x - cx) / sx);
  bool ccw = dc.st.arcDirection == AD_COUNTERCLOCKWISE;
  double sweep = ccw ? t2 - t1 : t1 - t2;
  while (sweep <= 1e-9) sweep += 2 * M_PI;
  int n = std::max(4, static_cast<int>(std::ceil((rx + ry) * sweep)));
  n = std::min(n, 1 << 16);
  pts.reserve(static_cast<size_t>(n) + 1);
  for (int i = 0; i <= n; ++i) {
    double t = t1 + (ccw ? 1 : -1) * sweep * i / n;
    pts.push_back(PointF{cx + rx * std::cos(t), cy - ry * std::sin(t)});
  }
  return pts;
}

PointList FlattenBeziers(const PointF* p, size_t count) {
  PointList out;
  if (count == 0) return out;
  out.push_back(p[0]);
  for (size_t i = 0; i + 3 < count + 0 && i + 3 <= count - 1; i += 3) {
    const PointF &a = p[i], &b = p[i + 1], &c = p[i + 2], &d = p[i + 3];
    double len = std::hypot(b.x - a.x, b.y - a.y) + std::hypot(c.x - b.x, c.y - b.y) + std::hypot(d.x - c.x, d.y - c.y);
    int n = std::max(2, std::min(1024, static_cast<int>(std::ceil(len / 2))));
    for (int k = 1; k <= n; ++k) {
      double t = static_cast<double>(k) / n, u = 1 - t;
      out.push_back(PointF{u * u * u * a.x + 3 * u * u * t * b.x + 3 * u * t * t * c.x + t * t * t * d.x,
                           u * u * u * a.y + 3 * u * u * t * b.y + 3 * u * t * t * c.y + t * t * t * d.y});
    }
  }
  return out;
}

}  // namespace compat::gdi
