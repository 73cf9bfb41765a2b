#include "stroke.h"

#include <cairo.h>

#include "cairo_mask.h"

#include <algorithm>
#include <cmath>
#include <unordered_set>

namespace compat::gdi {

namespace {

std::vector<double> CosmeticDashes(UINT style, const std::vector<DWORD>& user) {
  switch (style & PS_STYLE_MASK) {
    case PS_DASH: return {18, 6};
    case PS_DOT: return {3, 3};
    case PS_DASHDOT: return {9, 6, 3, 6};
    case PS_DASHDOTDOT: return {9, 3, 3, 3, 3, 3};
    case PS_ALTERNATE: return {1, 1};
    case PS_USERSTYLE: {
      std::vector<double> d(user.begin(), user.end());
      return d;
    }
    default: return {};
  }
}

std::vector<double> GeometricDashes(UINT style, double width, const std::vector<DWORD>& user) {
  std::vector<double> unit;
  switch (style & PS_STYLE_MASK) {
    case PS_DASH: unit = {3, 1}; break;
    case PS_DOT: unit = {1, 1}; break;
    case PS_DASHDOT: unit = {3, 1, 1, 1}; break;
    case PS_DASHDOTDOT: unit = {3, 1, 1, 1, 1, 1}; break;
    case PS_USERSTYLE: return std::vector<double>(user.begin(), user.end());
    default: return {};
  }
  for (double& d : unit) d *= width;
  return unit;
}

// Walks a dash pattern pixel by pixel.
class DashWalker {
 public:
  explicit DashWalker(const std::vector<double>& dashes) : m_dashes(dashes) {
    double total = 0;
    for (double d : m_dashes) total += d;
    if (total <= 0) m_dashes.clear();
  }
  // True for a pixel of a dash, false for a gap; then moves one pixel on.
  bool Next() {
    if (m_dashes.empty()) return true;
    while (m_left <= 0) {
      m_index = (m_index + 1) % m_dashes.size();
      m_left = m_dashes[m_index];
    }
    bool on = (m_index % 2) == 0;
    m_left -= 1;
    return on;
  }

 private:
  std::vector<double> m_dashes;
  size_t m_index = 0;
  double m_left = m_dashes.empty() ? 0 : m_dashes[0];
};

template <class Plot>
void Bresenham(int x0, int y0, int x1, int y1, Plot plot) {
  int dx = std::abs(x1 - x0), dy = std::abs(y1 - y0);
  int sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1;
  int err = dx - dy;
  int x = x0, y = y0;
  while (x != x1 || y != y1) {  // the end pixel is left out
    plot(x, y);
    int e2 = 2 * err;
    if (e2 > -dy) {
      err -= dy;
      x += sx;
    }
    if (e2 < dx) {
      err += dx;
      y += sy;
    }
  }
}

POINT Round(const PointF& p) {
  return POINT{static_cast<LONG>(std::floor(p.x + 0.5)), static_cast<LONG>(std::floor(p.y + 0.5))};
}

}  // namespace

PenSpec ResolvePen(const DcObj& dc) {
  PenSpec spec;
  const PenObj* pen = dc.st.pen;
  if (!pen || (pen->style & PS_STYLE_MASK) == PS_NULL) return spec;
  spec.null = false;
  spec.color = pen->color;
  spec.style = pen->style & PS_STYLE_MASK;
  spec.cap = pen->style & PS_ENDCAP_MASK;
  spec.join = pen->style & PS_JOIN_MASK;
  spec.geometric = (pen->style & PS_TYPE_MASK) == PS_GEOMETRIC;
  spec.insideFrame = spec.style == PS_INSIDEFRAME;
  double w = pen->width * std::fabs(ScaleX(dc));
  if (!spec.geometric && pen->extended) w = 1;  // extended cosmetic pens are one pixel wide
  spec.width = std::max(1.0, std::round(w));
  spec.wide = spec.width > 1;
  if (!spec.wide) {
    spec.dashes = CosmeticDashes(pen->style, pen->userStyle);
  } else if (spec.geometric) {
    spec.dashes = GeometricDashes(pen->style, spec.width, pen->userStyle);
  }
  // A wide pen from CreatePen draws solid whatever its style.
  return spec;
}

Region WideStrokeRegion(const PenSpec& pen, const std::vector<PathFigure>& figures) {
  double minX = 1e300, minY = 1e300, maxX = -1e300, maxY = -1e300;
  for (const PathFigure& f : figures)
    for (const PointF& p : f.points) {
      minX = std::min(minX, p.x);
      minY = std::min(minY, p.y);
      maxX = std::max(maxX, p.x);
      maxY = std::max(maxY, p.y);
    }
  Region out;
  if (minX > maxX) return out;
  double margin = pen.width * 2 + 2;  // room for mitred corners
  int bx = static_cast<int>(std::floor(minX - margin)), by = static_cast<int>(std::floor(minY - margin));
  int bw = static_cast<int>(std::ceil(maxX + margin)) - bx, bh = static_cast<int>(std::ceil(maxY + margin)) - by;
  if (bw <= 0 || bh <= 0 || static_cast<long long>(bw) * bh > (1LL << 28)) return out;
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_A8, bw, bh);
  cairo_t* cr = cairo_create(surface);
  cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
  // Pixel (x, y) is sampled at its centre, with a nudge so that ties fall one way.
  cairo_translate(cr, -bx + 0.5 - 1.0 / 512, -by + 0.5 - 1.0 / 512);
  cairo_set_line_width(cr, pen.width);
  cairo_set_line_cap(cr, pen.cap == PS_ENDCAP_FLAT     ? CAIRO_LINE_CAP_BUTT
                         : pen.cap == PS_ENDCAP_SQUARE ? CAIRO_LINE_CAP_SQUARE
                                                       : CAIRO_LINE_CAP_ROUND);
  cairo_set_line_join(cr, pen.join == PS_JOIN_BEVEL   ? CAIRO_LINE_JOIN_BEVEL
                          : pen.join == PS_JOIN_MITER ? CAIRO_LINE_JOIN_MITER
                                                      : CAIRO_LINE_JOIN_ROUND);
  if (!pen.dashes.empty()) cairo_set_dash(cr, pen.dashes.data(), static_cast<int>(pen.dashes.size()), 0);
  for (const PathFigure& f : figures) {
    if (f.points.empty()) continue;
    cairo_move_to(cr, f.points[0].x, f.points[0].y);
    for (size_t i = 1; i < f.points.size(); ++i) cairo_line_to(cr, f.points[i].x, f.points[i].y);
    if (f.closed) cairo_close_path(cr);
  }
  cairo_set_source_rgba(cr, 0, 0, 0, 1);
  cairo_stroke(cr);
  TakeCoveredRows(cr, surface, bx, by, out);
  return out;
}

void StrokeFigures(const DcObj& dc, Painter& painter, const PenSpec& pen, const std::vector<PathFigure>& figures,
                   bool curves) {
  if (pen.null || !painter.Ready()) return;
  int rop = dc.st.rop2;
  if (pen.wide) {
    painter.Fill(WideStrokeRegion(pen, figures), SolidInk(pen.color), rop);
    return;
  }
  std::uint32_t on = ColorRefToPixel(pen.color);
  std::uint32_t off = ColorRefToPixel(dc.st.bkColor);
  bool opaqueGaps = dc.st.bkMode == OPAQUE && !pen.dashes.empty();
  std::unordered_set<std::uint64_t> seen;
  for (const PathFigure& f : figures) {
    DashWalker dash(pen.dashes);
    size_t n = f.points.size();
    if (n == 0) continue;
    auto plot = [&](int x, int y) {
      if (curves) {
        std::uint64_t key = (static_cast<std::uint64_t>(static_cast<std::uint32_t>(x)) << 32) |
                            static_cast<std::uint32_t>(y);
        if (!seen.insert(key).second) return;
      }
      bool isOn = dash.Next();
      if (isOn)
        painter.Pixel(x, y, on, rop);
      else if (opaqueGaps)
        painter.Pixel(x, y, off, rop);
    };
    size_t segments = f.closed ? n : n - 1;
    for (size_t i = 0; i < segments; ++i) {
      POINT a = Round(f.points[i]);
      POINT b = Round(f.points[(i + 1) % n]);
      Bresenham(a.x, a.y, b.x, b.y, plot);
    }
  }
}

}  // namespace compat::gdi
