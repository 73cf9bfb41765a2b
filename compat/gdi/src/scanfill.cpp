/*
 * Turns polygons into pixel spans, one row at a time. ScanPolygons collects the edges that reach
 * the box's rows, finds where they cross each row's sample line, sorts the crossings and pairs
 * them into spans under the fill mode, which go to a callback. FillPolygons gathers those rows
 * into a Region, relying on their arriving from top to bottom. AxisRectangleFill reaches the same
 * pixels for a lone upright rectangle by rounding its sides alone, so its rounding and clamping
 * must stay in step with the scan's.
 */
#include "scanfill.h"

#include "dc.h"
#include "paint.h"

#include "compat/gdi/constants.h"

#include <algorithm>
#include <cmath>

namespace compat::gdi {

namespace {

// The sample point of pixel (x, y) is (x + kSample, y + kSample).
constexpr double kSample = 1.0 / 512;

// One polygon side with y0 < y1; dir is 1 when the polygon ran down it and -1 when it ran up,
// which the winding count still needs after the ends are put in order.
struct Edge {
  double x0, y0, x1, y1;
  int dir;
};

struct Crossing {
  double x;
  int dir;
};

}  // namespace

// True with an empty out means a rectangle that covers nothing in box; false leaves the shape to
// the general scan, as for one without width or height.
bool AxisRectangleFill(const PointList& p, const RECT& box, RECT& out) {
  if (p.size() != 4) return false;
  for (const PointF& q : p)
    if (!std::isfinite(q.x) || !std::isfinite(q.y)) return false;
  bool across = p[0].y == p[1].y && p[1].x == p[2].x && p[2].y == p[3].y && p[3].x == p[0].x;
  bool down = p[0].x == p[1].x && p[1].y == p[2].y && p[2].x == p[3].x && p[3].y == p[0].y;
  if (!across && !down) return false;
  const double minX = std::min(p[0].x, p[2].x), maxX = std::max(p[0].x, p[2].x);
  const double minY = std::min(p[0].y, p[2].y), maxY = std::max(p[0].y, p[2].y);
  if (!(minX < maxX) || !(minY < maxY)) return false;
  out = RECT{0, 0, 0, 0};
  if (box.right <= box.left || box.bottom <= box.top) return true;
  // The same rows and columns the scan finds: two vertical edges crossing every sampled row.
  const double top = static_cast<double>(box.top), bottom = static_cast<double>(box.bottom) + 1;
  if (maxY < top || minY > bottom) return true;
  const double rowsFrom = std::max(minY, top), rowsTo = std::min(maxY, bottom);
  if (rowsFrom > rowsTo) return true;
  // ceil(v - kSample) is the first pixel whose sample point is at or past v. Sides at 3 and 7 give
  // 3 and 7, so rows 3 to 6 are filled; a side at 3.5 starts at 4.
  int yFirst = std::max(static_cast<int>(std::ceil(rowsFrom - kSample)), static_cast<int>(box.top));
  int yLast = std::min(static_cast<int>(std::ceil(rowsTo - kSample)) - 1, static_cast<int>(box.bottom) - 1);
  if (yLast < yFirst) return true;
  const double xLow = static_cast<double>(box.left) - 1, xHigh = static_cast<double>(box.right) + 1;
  // Clamping to one pixel outside the box comes before the cast, since converting a double beyond
  // the range of int is undefined.
  int x0 = std::max(static_cast<int>(std::ceil(std::clamp(minX, xLow, xHigh) - kSample)), static_cast<int>(box.left));
  int x1 = std::min(static_cast<int>(std::ceil(std::clamp(maxX, xLow, xHigh) - kSample)), static_cast<int>(box.right));
  if (x1 <= x0) return true;
  out = RECT{x0, yFirst, x1, yLast + 1};
  return true;
}

RECT DeviceRangeBox() { return RECT{kDeviceMin, kDeviceMin, kDeviceMax, kDeviceMax}; }

Region FillPolygons(const std::vector<PointList>& polygons, int fillMode, const RECT& box) {
  std::vector<const PointList*> list;
  list.reserve(polygons.size());
  for (const PointList& poly : polygons) list.push_back(&poly);
  Region out;
  ScanPolygons(list, fillMode, box, [&out](int y, const std::vector<Span>& spans) { out.AppendRow(y, spans); });
  return out;
}

void ScanPolygons(const std::vector<const PointList*>& polygons, int fillMode, const RECT& box,
                  const std::function<void(int, const std::vector<Span>&)>& row) {
  std::vector<Edge> edges;
  double minY = 1e300, maxY = -1e300;
  // Edges wholly above or below the box's rows never cross a scanned row.
  const double top = static_cast<double>(box.top), bottom = static_cast<double>(box.bottom) + 1;
  for (const PointList* list : polygons) {
    const PointList& poly = *list;
    size_t n = poly.size();
    if (n < 3) continue;
    for (size_t i = 0; i < n; ++i) {
      const PointF& a = poly[i];
      const PointF& b = poly[(i + 1) % n];
      if (!std::isfinite(a.x) || !std::isfinite(a.y) || !std::isfinite(b.x) || !std::isfinite(b.y)) continue;
      // Level sides add no crossing and would divide by zero in cross.
      if (a.y == b.y || std::max(a.y, b.y) < top || std::min(a.y, b.y) > bottom) continue;
      // Field by field where the edge goes (see AppendSpan).
      const PointF& upper = a.y < b.y ? a : b;
      const PointF& lower = a.y < b.y ? b : a;
      Edge& e = edges.emplace_back();
      e.x0 = upper.x;
      e.y0 = upper.y;
      e.x1 = lower.x;
      e.y1 = lower.y;
      e.dir = a.y < b.y ? 1 : -1;
      minY = std::min(minY, std::min(a.y, b.y));
      maxY = std::max(maxY, std::max(a.y, b.y));
    }
  }
  if (edges.empty() || box.right <= box.left || box.bottom <= box.top) return;
  minY = std::max(minY, static_cast<double>(box.top));
  maxY = std::min(maxY, static_cast<double>(box.bottom) + 1);
  if (minY > maxY) return;
  int yFirst = std::max(static_cast<int>(std::ceil(minY - kSample)), static_cast<int>(box.top));
  int yLast = std::min(static_cast<int>(std::ceil(maxY - kSample)) - 1, static_cast<int>(box.bottom) - 1);
  // Crossings beyond the box are pinned just outside it: the order of crossings, and so the
  // inside test, is kept, and no pixel column is computed from a coordinate out of range.
  const double xLow = static_cast<double>(box.left) - 1, xHigh = static_cast<double>(box.right) + 1;
  if (yLast < yFirst) return;
  CountRasterWork(static_cast<unsigned long long>(yLast - yFirst) + 1);
  // Only edges that cross the rows scanned take part.
  const double rowsTop = yFirst + kSample, rowsBottom = yLast + kSample;
  edges.erase(std::remove_if(edges.begin(), edges.end(),
                             [&](const Edge& e) { return e.y1 <= rowsTop || e.y0 > rowsBottom; }),
              edges.end());
  // The order by upper end lets the fast path add edges with one cursor and lets the other path
  // stop at the first edge starting below the row.
  std::sort(edges.begin(), edges.end(), [](const Edge& a, const Edge& b) { return a.y0 < b.y0; });
  std::vector<Crossing> crossings;
  std::vector<Span> spans;
  // The edges a row crosses, in the order of the sorted list: kept from row to row rather than
  // found again among all the edges above the row.
  const bool fast = FastPaths();
  std::vector<size_t> active;
  size_t nextEdge = 0;
  auto cross = [&](const Edge& e, double sy) {
    double x = e.x0 + (sy - e.y0) * (e.x1 - e.x0) / (e.y1 - e.y0);
    Crossing& c = crossings.emplace_back();
    c.x = std::clamp(x, xLow, xHigh);
    c.dir = e.dir;
  };
  for (int y = yFirst; y <= yLast; ++y) {
    double sy = y + kSample;
    crossings.clear();
    // An edge counts when y0 <= sy < y1, so a vertex on the sample line between two sides going
    // the same way counts once. Both paths list crossings in edge order, giving the sort the same
    // input.
    if (fast) {
      while (nextEdge < edges.size() && edges[nextEdge].y0 <= sy) active.push_back(nextEdge++);
      active.erase(std::remove_if(active.begin(), active.end(), [&](size_t i) { return sy >= edges[i].y1; }),
                   active.end());
      for (size_t i : active) cross(edges[i], sy);
    } else {
      for (size_t i = 0; i < edges.size(); ++i) {
        const Edge& e = edges[i];
        if (e.y0 > sy) break;
        if (sy >= e.y1) continue;
        cross(e, sy);
      }
    }
    if (crossings.size() < 2) continue;
    std::sort(crossings.begin(), crossings.end(), [](const Crossing& a, const Crossing& b) { return a.x < b.x; });
    spans.clear();
    int winding = 0;
    for (size_t i = 0; i + 1 < crossings.size(); ++i) {
      // Two squares drawn the same way over [0, 10) and [5, 15) cross at 0, 5, 10 and 15. WINDING
      // counts 1, 2, 1 and fills [0, 15); ALTERNATE counts 1, 2, 3 and fills [0, 5) and [10, 15).
      winding += (fillMode == WINDING) ? crossings[i].dir : 1;
      bool inside = (fillMode == WINDING) ? winding != 0 : (winding & 1) != 0;
      if (!inside) continue;
      int x0 = std::max(static_cast<int>(std::ceil(crossings[i].x - kSample)), static_cast<int>(box.left));
      int x1 = std::min(static_cast<int>(std::ceil(crossings[i + 1].x - kSample)), static_cast<int>(box.right));
      if (x1 <= x0) continue;
      // Touching or overlapping spans are joined, which keeps the row sorted and disjoint as
      // AppendBand requires.
      if (!spans.empty() && spans.back().x1 >= x0)
        spans.back().x1 = std::max(spans.back().x1, x1);
      else
        AppendSpan(spans, x0, x1);
    }
    // spans is reused for the next row, so the callback must copy what it wants to keep; rows
    // without coverage are not reported.
    if (!spans.empty()) row(y, spans);
  }
}

PointList EllipsePoints(double left, double top, double right, double bottom) {
  double cx = (left + right) / 2, cy = (top + bottom) / 2;
  double rx = std::fabs(right - left) / 2, ry = std::fabs(bottom - top) / 2;
  // The count follows the size: a box 100 by 60 has radii 50 and 30 and gets 160 points, with at
  // least 16 for small ones and at most 65536 for huge ones.
  int n = std::max(16, static_cast<int>(std::ceil((rx + ry) * 2)));
  n = std::min(n, 1 << 16);
  PointList pts;
  pts.reserve(n);
  for (int i = 0; i < n; ++i) {
    double a = 2 * M_PI * i / n;
    pts.push_back(PointF{cx + rx * std::cos(a), cy - ry * std::sin(a)});
  }
  return pts;
}

}  // namespace compat::gdi
