#include "figures.h"

#include "stroke.h"

#include <algorithm>
#include <cmath>
#include <vector>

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

namespace {

// Where the points of a curve can be thinned without changing what is drawn: a device-space box
// around the drawable area such that a chord between two points beyond the same side of it draws
// nothing, as none of the curve between them does. False when every point must stay: the figure
// goes into a path, the shortcuts are off, or the pen's dashes would lose their phase.
bool ThinningBox(const DcObj& dc, double& left, double& top, double& right, double& bottom) {
  if (!FastPaths() || dc.pathOpen || !dc.Surface()) return false;
  const PenSpec pen = ResolvePen(dc);
  if (!pen.null && !pen.dashes.empty()) return false;
  const RECT clip = dc.EffectiveClip().Bounds();
  if (clip.right <= clip.left || clip.bottom <= clip.top) return false;
  // Filled edges beyond it are dropped or pinned outside the scanned columns; one-pixel lines
  // round to pixels outside the clip; wide strokes lie beyond the box they are cut to.
  const double margin = 2.25 + (pen.null || !pen.wide ? 0 : std::min(pen.width, 65536.0) * 6 + 6);
  left = clip.left - dc.origin.x - margin;
  top = clip.top - dc.origin.y - margin;
  right = clip.right - dc.origin.x + margin;
  bottom = clip.bottom - dc.origin.y + margin;
  return true;
}

// Points 0..count of a curve, given by point(i), with every run of points beyond one side of the
// box cut down to its first and last. turns: the indices (not whole) near which the curve's x or
// y stops growing or shrinking; between them each side test flips at most once, so the flips are
// found by bisection and only the points within the box are made.
template <class Point>
PointList ThinnedPoints(int count, const std::vector<double>& turns, double left, double top, double right,
                        double bottom, Point point) {
  auto side = [&](const PointF& p) { return p.x < left ? 1 : p.x > right ? 2 : p.y < top ? 3 : p.y > bottom ? 4 : 0; };
  auto tests = [&](const PointF& p) {
    return (p.x < left ? 1 : 0) | (p.x > right ? 2 : 0) | (p.y < top ? 4 : 0) | (p.y > bottom ? 8 : 0);
  };
  // Points kept one by one: the ends and a few around each turn.
  std::vector<int> singles{0, count};
  for (double t : turns) {
    if (!(t > -2 && t < count + 2)) continue;
    for (int i = static_cast<int>(std::floor(t)) - 1; i <= static_cast<int>(std::ceil(t)) + 1; ++i)
      if (i >= 0 && i <= count) singles.push_back(i);
  }
  std::sort(singles.begin(), singles.end());
  singles.erase(std::unique(singles.begin(), singles.end()), singles.end());
  PointList out;
  auto run = [&](int from, int to) {  // from..to, every side test the same throughout
    const PointF first = point(from);
    if (side(first) == 0) {
      for (int i = from; i <= to; ++i) out.push_back(i == from ? first : point(i));
      return;
    }
    out.push_back(first);
    if (to > from) out.push_back(point(to));
  };
  for (size_t k = 0; k < singles.size(); ++k) {
    out.push_back(point(singles[k]));
    if (k + 1 == singles.size()) break;
    const int a = singles[k] + 1, b = singles[k + 1] - 1;
    if (a > b) continue;
    // Between turns every test is monotonic: its flip, if any, by bisection.
    const int testsA = tests(point(a)), testsB = tests(point(b));
    std::vector<int> cuts{a};
    for (int bit = 1; bit <= 8; bit <<= 1) {
      if ((testsA & bit) == (testsB & bit)) continue;
      int lo = a, hi = b;  // the test at lo is as at a, at hi as at b
      while (hi - lo > 1) {
        const int mid = lo + (hi - lo) / 2;
        if ((tests(point(mid)) & bit) == (testsA & bit)) lo = mid;
        else hi = mid;
      }
      cuts.push_back(hi);
    }
    std::sort(cuts.begin(), cuts.end());
    cuts.push_back(b + 1);
    for (size_t c = 0; c + 1 < cuts.size(); ++c)
      if (cuts[c] < cuts[c + 1]) run(cuts[c], cuts[c + 1] - 1);
  }
  return out;
}

}  // namespace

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
  auto point = [&](int i) {
    double t = t1 + (ccw ? 1 : -1) * sweep * i / n;
    return PointF{cx + rx * std::cos(t), cy - ry * std::sin(t)};
  };
  double boxLeft, boxTop, boxRight, boxBottom;
  if (n > 64 && ThinningBox(dc, boxLeft, boxTop, boxRight, boxBottom)) {
    // A large arc: only the points that can show are made. Its x and y turn at the quarter angles.
    std::vector<double> turns;
    const double from = std::min(t1, t1 + (ccw ? 1 : -1) * sweep), to = std::max(t1, t1 + (ccw ? 1 : -1) * sweep);
    for (double k = std::floor(from / (M_PI / 2)); k * (M_PI / 2) <= to + 1e-9; k += 1)
      turns.push_back((k * (M_PI / 2) - t1) / ((ccw ? 1 : -1) * sweep) * n);
    return ThinnedPoints(n, turns, boxLeft, boxTop, boxRight, boxBottom, point);
  }
  pts.reserve(static_cast<size_t>(n) + 1);
  for (int i = 0; i <= n; ++i) pts.push_back(point(i));
  return pts;
}

PointList EllipseOutline(const DcObj& dc, double left, double top, double right, double bottom) {
  double cx = (left + right) / 2, cy = (top + bottom) / 2;
  double rx = std::fabs(right - left) / 2, ry = std::fabs(bottom - top) / 2;
  int n = std::max(16, static_cast<int>(std::ceil((rx + ry) * 2)));
  n = std::min(n, 1 << 16);
  double boxLeft, boxTop, boxRight, boxBottom;
  if (n <= 64 || !ThinningBox(dc, boxLeft, boxTop, boxRight, boxBottom))
    return EllipsePoints(left, top, right, bottom);
  // The points EllipsePoints makes, only those that can show; x and y turn at the quarters.
  auto point = [&](int i) {
    double a = 2 * M_PI * i / n;
    return PointF{cx + rx * std::cos(a), cy - ry * std::sin(a)};
  };
  const std::vector<double> turns{n / 4.0, n / 2.0, n * 3 / 4.0};
  return ThinnedPoints(n - 1, turns, boxLeft, boxTop, boxRight, boxBottom, point);
}

PointList RoundRectOutline(const DcObj& dc, double left, double top, double right, double bottom, double rx,
                           double ry) {
  const double cxs[4] = {right - rx, left + rx, left + rx, right - rx};
  const double cys[4] = {top + ry, top + ry, bottom - ry, bottom - ry};
  const int steps = std::clamp(static_cast<int>(std::ceil((rx + ry) * M_PI / 4)), 2, 1 << 14);
  double boxLeft, boxTop, boxRight, boxBottom;
  const bool thin = steps > 16 && ThinningBox(dc, boxLeft, boxTop, boxRight, boxBottom);
  PointList pts;
  for (int corner = 0; corner < 4; ++corner) {
    auto point = [&](int i) {
      double a = (corner + static_cast<double>(i) / steps) * M_PI / 2;
      return PointF{cxs[corner] + rx * std::cos(a), cys[corner] - ry * std::sin(a)};
    };
    if (thin) {
      // Within a quarter x and y only grow or only shrink: no turns.
      PointList quarter = ThinnedPoints(steps, {}, boxLeft, boxTop, boxRight, boxBottom, point);
      pts.insert(pts.end(), quarter.begin(), quarter.end());
      continue;
    }
    for (int i = 0; i <= steps; ++i) pts.push_back(point(i));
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
