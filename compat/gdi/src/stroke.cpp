#include "stroke.h"

#include <cairo.h>

#include "cairo_mask.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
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

// A set of pixels kept between calls: cleared by moving to a new generation, so a stroke pays for
// the pixels it visits, not for the table.
class PixelSet {
 public:
  void Clear() {
    if (++m_generation == 0) {
      std::fill(m_stamps.begin(), m_stamps.end(), 0u);
      m_generation = 1;
    }
    m_count = 0;
  }
  // True when key was not in the set yet.
  bool Insert(std::uint64_t key) {
    if ((m_count + 1) * 2 > m_keys.size()) Grow();
    size_t mask = m_keys.size() - 1;
    for (size_t i = Hash(key) & mask;; i = (i + 1) & mask) {
      if (m_stamps[i] != m_generation) {
        m_stamps[i] = m_generation;
        m_keys[i] = key;
        ++m_count;
        return true;
      }
      if (m_keys[i] == key) return false;
    }
  }

 private:
  static size_t Hash(std::uint64_t k) {
    k ^= k >> 29;
    k *= 0xBF58476D1CE4E5B9ULL;
    k ^= k >> 32;
    return static_cast<size_t>(k);
  }
  void Grow() {
    std::vector<std::uint64_t> keys;
    keys.swap(m_keys);
    std::vector<std::uint32_t> stamps;
    stamps.swap(m_stamps);
    size_t size = std::max<size_t>(1024, keys.size() * 2);
    m_keys.assign(size, 0);
    m_stamps.assign(size, 0);
    const std::uint32_t generation = m_generation;
    m_count = 0;
    for (size_t i = 0; i < keys.size(); ++i)
      if (stamps[i] == generation) Insert(keys[i]);
  }
  std::vector<std::uint64_t> m_keys;
  std::vector<std::uint32_t> m_stamps;
  std::uint32_t m_generation = 1;
  size_t m_count = 0;
};

// Walks a dash pattern pixel by pixel.
class DashWalker {
 public:
  explicit DashWalker(const std::vector<double>& dashes) : m_dashes(dashes) {
    double total = 0;
    for (double d : m_dashes) total += std::ceil(std::max(d, 0.0));
    if (total <= 0) m_dashes.clear();
    m_period = total > 0 ? static_cast<unsigned long long>(total) : 1;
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

  // Moves n pixels on without drawing them (the part of a line outside the clip).
  void Skip(unsigned long long n) {
    if (m_dashes.empty() || n == 0) return;
    n %= m_period;
    while (n > 0) {
      while (m_left <= 0) {
        m_index = (m_index + 1) % m_dashes.size();
        m_left = m_dashes[m_index];
      }
      double take = std::min(static_cast<double>(n), std::ceil(m_left));
      m_left -= take;
      n -= static_cast<unsigned long long>(take);
    }
  }

 private:
  std::vector<double> m_dashes;
  size_t m_index = 0;
  unsigned long long m_period = 1;  // pixels in one round of the pattern
  double m_left = m_dashes.empty() ? 0 : m_dashes[0];
};

// A one-pixel line from (x0, y0) towards (x1, y1), the end pixel left out. Step k of the
// max(dx, dy) steps stands on the major axis at k and on the minor axis at
// floor((2 k dminor + dmajor - 1) / (2 dmajor)), which is what the classic error-stepping walk
// gives; with it only the steps whose pixels can fall in clip are visited. skip(n) is told about
// the steps passed over so that dash patterns keep their phase. All arithmetic is 64-bit: the
// ends may lie anywhere in the int range. Returns the number of steps visited.
template <class Plot, class Skip>
unsigned long long ClippedLine(int x0, int y0, int x1, int y1, const RECT& clip, Plot plot, Skip skip) {
  const long long dx = std::llabs(static_cast<long long>(x1) - x0), dy = std::llabs(static_cast<long long>(y1) - y0);
  const long long n = std::max(dx, dy);
  if (n == 0) return 0;
  const bool xMajor = dx >= dy;
  const long long major0 = xMajor ? x0 : y0, minor0 = xMajor ? y0 : x0;
  const int majorStep = (xMajor ? x0 < x1 : y0 < y1) ? 1 : -1;
  const int minorStep = (xMajor ? y0 < y1 : x0 < x1) ? 1 : -1;
  const long long dMajor = n, dMinor = xMajor ? dy : dx;
  const long long lowMajor = xMajor ? clip.left : clip.top, highMajor = (xMajor ? clip.right : clip.bottom) - 1LL;
  const long long lowMinor = xMajor ? clip.top : clip.left, highMinor = (xMajor ? clip.bottom : clip.right) - 1LL;
  // Steps whose major coordinate lies within the clip.
  long long kLo = majorStep > 0 ? lowMajor - major0 : major0 - highMajor;
  long long kHi = majorStep > 0 ? highMajor - major0 : major0 - lowMajor;
  // Minor offsets m within the clip, then the steps with such an m (m grows with k).
  long long mLo = minorStep > 0 ? lowMinor - minor0 : minor0 - highMinor;
  long long mHi = minorStep > 0 ? highMinor - minor0 : minor0 - lowMinor;
  if (mHi < 0) mHi = -1;
  if (dMinor == 0) {
    if (mLo > 0 || mHi < 0) kHi = -1;
  } else {
    mLo = std::max(mLo, 0LL);
    // m(k) >= mLo  <=>  2 k dMinor >= 2 dMajor mLo - dMajor + 1
    long long need = 2 * dMajor * std::min(mLo, dMinor + 1) - dMajor + 1;
    kLo = std::max(kLo, need <= 0 ? 0 : (need + 2 * dMinor - 1) / (2 * dMinor));
    // m(k) <= mHi  <=>  2 k dMinor <= 2 dMajor (mHi + 1) - dMajor
    long long room = 2 * dMajor * (std::min(mHi, dMinor + 1) + 1) - dMajor;
    kHi = std::min(kHi, room < 0 ? -1 : room / (2 * dMinor));
  }
  kLo = std::max(kLo, 0LL);
  kHi = std::min(kHi, n - 1);
  if (kHi < kLo) {
    skip(static_cast<unsigned long long>(n));
    return 0;
  }
  skip(static_cast<unsigned long long>(kLo));
  for (long long k = kLo; k <= kHi; ++k) {
    long long m = dMinor == 0 ? 0 : (2 * k * dMinor + dMajor - 1) / (2 * dMajor);
    long long major = major0 + majorStep * k, minor = minor0 + minorStep * m;
    if (xMajor)
      plot(static_cast<int>(major), static_cast<int>(minor));
    else
      plot(static_cast<int>(minor), static_cast<int>(major));
  }
  skip(static_cast<unsigned long long>(n - 1 - kHi));
  return static_cast<unsigned long long>(kHi - kLo + 1);
}

POINT Round(const PointF& p) {
  auto r = [](double v) {
    if (std::isnan(v)) return 0;
    return static_cast<int>(std::clamp(std::floor(v + 0.5), -536870912.0, 536870912.0));
  };
  return POINT{r(p.x), r(p.y)};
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

namespace {

struct BoxF {
  double left, top, right, bottom;
};

// Liang-Barsky: the part [t0, t1] of a + t (b - a) inside box; false when none.
bool ClipSegment(const PointF& a, const PointF& b, const BoxF& box, double& t0, double& t1) {
  t0 = 0;
  t1 = 1;
  const double dx = b.x - a.x, dy = b.y - a.y;
  const double p[4] = {-dx, dx, -dy, dy};
  const double q[4] = {a.x - box.left, box.right - a.x, a.y - box.top, box.bottom - a.y};
  for (int i = 0; i < 4; ++i) {
    if (p[i] == 0) {
      if (q[i] < 0) return false;
      continue;
    }
    double t = q[i] / p[i];
    if (p[i] < 0)
      t0 = std::max(t0, t);
    else
      t1 = std::min(t1, t);
    if (t0 > t1) return false;
  }
  return true;
}

struct SubPath {
  PointList points;
  bool closed = false;
  double offset = 0;  // distance along the figure where it starts (dash phase)
};

// The parts of a figure within box, joined where the figure runs on inside it, so that joins
// near the visible area stay joins and only ends far outside become caps. measure: the parts' dash
// phases are wanted (lengths along the figure cost a square root per segment).
std::vector<SubPath> ClipFigure(const PathFigure& f, const BoxF& box, bool measure) {
  std::vector<SubPath> out;
  const size_t n = f.points.size();
  if (n == 0) return out;
  if (n == 1) {
    const PointF& p = f.points[0];
    if (p.x >= box.left && p.x <= box.right && p.y >= box.top && p.y <= box.bottom) out.push_back({{p}, false, 0});
    return out;
  }
  const size_t segments = f.closed ? n : n - 1;
  struct Piece {
    bool visible;
    double t0, t1, start, length;
  };
  std::vector<Piece> pieces(segments);
  double along = 0;
  bool whole = true;
  for (size_t i = 0; i < segments; ++i) {
    const PointF &a = f.points[i], &b = f.points[(i + 1) % n];
    Piece& pc = pieces[i];
    pc.visible = ClipSegment(a, b, box, pc.t0, pc.t1);
    pc.start = along;
    pc.length = measure ? std::hypot(b.x - a.x, b.y - a.y) : 0;
    along += pc.length;
    if (!pc.visible || pc.t0 > 0 || pc.t1 < 1) whole = false;
  }
  if (whole) {
    out.push_back({f.points, f.closed, 0});
    return out;
  }
  // A closed figure is walked from a segment that follows a cut, so no run is split at point 0.
  size_t first = 0;
  if (f.closed) {
    for (size_t i = 0; i < segments; ++i) {
      const Piece& prev = pieces[(i + segments - 1) % segments];
      if (!prev.visible || prev.t1 < 1) {
        first = i;
        break;
      }
    }
  }
  bool open = false;
  for (size_t j = 0; j < segments; ++j) {
    size_t i = (first + j) % segments;
    const Piece& pc = pieces[i];
    if (!pc.visible) {
      open = false;
      continue;
    }
    const PointF &a = f.points[i], &b = f.points[(i + 1) % n];
    PointF p{a.x + pc.t0 * (b.x - a.x), a.y + pc.t0 * (b.y - a.y)};
    PointF q{a.x + pc.t1 * (b.x - a.x), a.y + pc.t1 * (b.y - a.y)};
    if (!open || pc.t0 > 0) {
      out.push_back({{p}, false, pc.start + pc.t0 * pc.length});
      open = true;
    }
    out.back().points.push_back(q);
    if (pc.t1 < 1) open = false;
  }
  return out;
}

// Pixels [0, n) (n <= 64) of an A8 row as bits, set where covered at least half; the pixels are
// cleared for the next stroke, and runs of eight empty ones are left alone.
std::uint64_t TakeCoveredBits(unsigned char* pixels, int n) {
  constexpr std::uint64_t kHalf = 0x8080808080808080ULL;
  std::uint64_t bits = 0;
  int i = 0;
  for (; i + 8 <= n; i += 8) {
    std::uint64_t word;
    std::memcpy(&word, pixels + i, 8);
    if (word == 0) continue;
    std::memset(pixels + i, 0, 8);
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
    // Each byte's top bit gathered into one byte, first pixel lowest.
    bits |= ((((word & kHalf) >> 7) * 0x0102040810204080ULL) >> 56) << i;
#else
    unsigned char bytes[8];
    std::memcpy(bytes, &word, 8);
    for (int k = 0; k < 8; ++k)
      if (bytes[k] >= 128) bits |= 1ULL << (i + k);
#endif
  }
  for (; i < n; ++i) {
    if (pixels[i] >= 128) bits |= 1ULL << i;
    pixels[i] = 0;
  }
  return bits;
}

// An A8 surface and context kept for the thread's strokes. Begin hands out the context with its
// state reset and drawing clipped to [0, w) x [0, h); Take reads those pixels and clears them.
class ScratchMask {
 public:
  static constexpr long long kMaxPixels = 1 << 22;
  ~ScratchMask() { Release(); }
  // clipped: false when the caller knows nothing is drawn outside [0, w) x [0, h).
  cairo_t* Begin(int w, int h, bool clipped) {
    if (w > m_width || h > m_height) {
      // Grown to hold this stroke and every earlier one, so that strokes of mixed shapes settle on one.
      const int width = std::max(w, m_width), height = std::max(h, m_height);
      Release();
      m_width = width;
      m_height = height;
      if (static_cast<long long>(m_width) * m_height > kMaxPixels) {
        m_width = w;
        m_height = h;
      }
      m_surface = cairo_image_surface_create(CAIRO_FORMAT_A8, m_width, m_height);
      m_cr = cairo_create(m_surface);
      if (cairo_status(m_cr) != CAIRO_STATUS_SUCCESS) {
        Release();
        return nullptr;
      }
      // Kept by every stroke: set once, beneath the state each stroke saves and restores.
      cairo_set_antialias(m_cr, CAIRO_ANTIALIAS_NONE);
      cairo_set_source_rgba(m_cr, 0, 0, 0, 1);
    }
    if (m_saved) cairo_restore(m_cr);  // back to the state before the previous stroke
    cairo_save(m_cr);
    m_saved = true;
    cairo_new_path(m_cr);
    if (clipped) {
      cairo_rectangle(m_cr, 0, 0, w, h);
      cairo_clip(m_cr);
    }
    return m_cr;
  }
  // Hands out(y, spans, count) the covered runs of each row, top to bottom.
  template <class Row>
  void Take(int w, int h, int left, int top, Row out) {
    cairo_new_path(m_cr);
    cairo_surface_flush(m_surface);
    unsigned char* data = cairo_image_surface_get_data(m_surface);
    const int stride = cairo_image_surface_get_stride(m_surface);
    // A row has at most one run per two pixels. Runs are written field by field: a whole Span built
    // on the stack and copied in stalls on the store.
    if (m_spans.size() < static_cast<size_t>(w) / 2 + 1) m_spans.resize(static_cast<size_t>(w) / 2 + 1);
    Span* spans = m_spans.data();
    for (int y = 0; y < h; ++y) {
      const int end = w;
      size_t count = 0;
      unsigned char* row = data + static_cast<size_t>(y) * stride;
      int start = -1;  // where the run being read began, or -1
      // 64 pixels at a time as bits: the runs come from bit scans, with no branch per pixel.
      for (int x = 0; x < end; x += 64) {
        const int n = std::min(64, end - x);
        const std::uint64_t on = TakeCoveredBits(row + x, n);
        int i = 0;
        while (i < n) {
          if (start < 0) {
            const std::uint64_t rest = on >> i;
            if (rest == 0) break;
            i += __builtin_ctzll(rest);
            start = x + i;
          }
          // Bits past n read as uncovered, so a run still open at the row's end closes there.
          const std::uint64_t gaps = ~on >> i;
          if (gaps == 0) break;  // the run goes on into the next 64
          i += __builtin_ctzll(gaps);
          spans[count].x0 = left + start;
          spans[count].x1 = left + x + i;
          ++count;
          start = -1;
        }
      }
      if (start >= 0) {
        spans[count].x0 = left + start;
        spans[count].x1 = left + end;
        ++count;
      }
      if (count > 0) out(top + y, spans, count);
    }
    cairo_surface_mark_dirty(m_surface);
  }

 private:
  void Release() {
    if (m_cr) cairo_destroy(m_cr);
    if (m_surface) cairo_surface_destroy(m_surface);
    m_cr = nullptr;
    m_surface = nullptr;
    m_width = m_height = 0;
    m_saved = false;
  }
  cairo_surface_t* m_surface = nullptr;
  cairo_t* m_cr = nullptr;
  int m_width = 0, m_height = 0;
  bool m_saved = false;
  std::vector<Span> m_spans;
};

// Out of line, so that the thread's mask is looked up once per stroke, not at every use.
[[gnu::noinline]] ScratchMask& ThreadScratch() {
  static thread_local ScratchMask scratch;
  return scratch;
}

}  // namespace

namespace {

// The rows of a wide stroke within clip, handed to row(y, spans, count) top to bottom.
template <class Row>
void WideStrokeRows(const PenSpec& pen, const std::vector<PathFigure>& figures, const RECT& clip, Row row) {
  if (clip.right <= clip.left || clip.bottom <= clip.top) return;
  // Absurd widths cover everything near the line anyway; the cap keeps cairo's coordinates small.
  const double width = std::min(pen.width, 65536.0);
  const double margin = width * 6 + 4;  // room for caps and mitred corners (cairo's mitre limit is 10)
  const BoxF box{clip.left - margin, clip.top - margin, clip.right + margin, clip.bottom + margin};
  std::vector<SubPath> parts;
  double minX = 1e300, minY = 1e300, maxX = -1e300, maxY = -1e300;
  for (const PathFigure& f : figures)
    for (SubPath& part : ClipFigure(f, box, !pen.dashes.empty())) {
      for (const PointF& p : part.points) {
        minX = std::min(minX, p.x);
        minY = std::min(minY, p.y);
        maxX = std::max(maxX, p.x);
        maxY = std::max(maxY, p.y);
      }
      parts.push_back(std::move(part));
    }
  if (parts.empty()) return;
  // Only the pixels within the clip are rendered.
  const double reach = width + 2;
  int bx = static_cast<int>(std::max<double>(clip.left, std::floor(minX - reach)));
  int by = static_cast<int>(std::max<double>(clip.top, std::floor(minY - reach)));
  int ex = static_cast<int>(std::min<double>(clip.right, std::ceil(maxX + reach)));
  int ey = static_cast<int>(std::min<double>(clip.bottom, std::ceil(maxY + reach)));
  int bw = ex - bx, bh = ey - by;
  if (bw <= 0 || bh <= 0 || static_cast<long long>(bw) * bh > (1LL << 28)) return;
  // Small strokes (the usual case) are drawn on a scratch mask kept between calls, clipped to
  // their box: the pixels inside a pixel-aligned clip are the same as on a mask of that size.
  ScratchMask& scratch = ThreadScratch();
  const bool reuse = FastPaths() && static_cast<long long>(bw) * bh <= ScratchMask::kMaxPixels;
  // Without mitres a stroke stays within reach of its points (caps and joins reach at most
  // width / 2 times the square root of 2), so a box that was not cut by the clip holds all of it.
  const bool cut = std::floor(minX - reach) < clip.left || std::floor(minY - reach) < clip.top ||
                   std::ceil(maxX + reach) > clip.right || std::ceil(maxY + reach) > clip.bottom;
  cairo_t* cr = reuse ? scratch.Begin(bw, bh, cut || pen.join == PS_JOIN_MITER) : nullptr;
  cairo_surface_t* surface = nullptr;
  if (!cr) {
    surface = cairo_image_surface_create(CAIRO_FORMAT_A8, bw, bh);
    cr = cairo_create(surface);
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
    cairo_set_source_rgba(cr, 0, 0, 0, 1);
  }
  // Pixel (x, y) is sampled at its centre, with a nudge so that ties fall one way.
  cairo_translate(cr, -bx + 0.5 - 1.0 / 512, -by + 0.5 - 1.0 / 512);
  cairo_set_line_width(cr, width);
  cairo_set_line_cap(cr, pen.cap == PS_ENDCAP_FLAT     ? CAIRO_LINE_CAP_BUTT
                         : pen.cap == PS_ENDCAP_SQUARE ? CAIRO_LINE_CAP_SQUARE
                                                       : CAIRO_LINE_CAP_ROUND);
  cairo_set_line_join(cr, pen.join == PS_JOIN_BEVEL   ? CAIRO_LINE_JOIN_BEVEL
                          : pen.join == PS_JOIN_MITER ? CAIRO_LINE_JOIN_MITER
                                                      : CAIRO_LINE_JOIN_ROUND);
  double period = 0;
  for (double d : pen.dashes) period += d;
  for (const SubPath& part : parts) {
    cairo_new_path(cr);
    cairo_move_to(cr, part.points[0].x, part.points[0].y);
    for (size_t i = 1; i < part.points.size(); ++i) cairo_line_to(cr, part.points[i].x, part.points[i].y);
    if (part.closed) cairo_close_path(cr);
    if (!pen.dashes.empty() && period > 0)
      cairo_set_dash(cr, pen.dashes.data(), static_cast<int>(pen.dashes.size()), std::fmod(part.offset, period));
    cairo_stroke(cr);
  }
  CountRasterWork(static_cast<unsigned long long>(bh));
  if (surface) {
    Region covered;
    TakeCoveredRows(cr, surface, bx, by, covered);
    for (const Band& band : covered.Bands())
      for (int y = band.y0; y < band.y1; ++y) row(y, band.spans.data(), band.spans.size());
  } else {
    scratch.Take(bw, bh, bx, by, row);
  }
}

}  // namespace

Region WideStrokeRegion(const PenSpec& pen, const std::vector<PathFigure>& figures, const RECT& clip) {
  Region out;
  std::vector<Span> row;
  WideStrokeRows(pen, figures, clip, [&](int y, const Span* spans, size_t count) {
    row.assign(spans, spans + count);
    out.AppendRow(y, row);
  });
  return out;
}

void StrokeFigures(const DcObj& dc, Painter& painter, const PenSpec& pen, const std::vector<PathFigure>& figures,
                   bool curves) {
  if (pen.null || !painter.Ready()) return;
  int rop = dc.st.rop2;
  if (pen.wide) {
    const Ink ink = SolidInk(pen.color);
    if (FastPaths()) {
      // Each row's pixels straight to the surface: every pixel of the stroke is still drawn once.
      WideStrokeRows(pen, figures, painter.Bounds(),
                     [&](int y, const Span* spans, size_t count) { painter.Spans(y, spans, count, ink, rop); });
      return;
    }
    painter.Fill(WideStrokeRegion(pen, figures, painter.Bounds()), ink, rop);
    return;
  }
  std::uint32_t on = ColorRefToPixel(pen.color);
  std::uint32_t off = ColorRefToPixel(dc.st.bkColor);
  bool opaqueGaps = dc.st.bkMode == OPAQUE && !pen.dashes.empty();
  const bool fast = FastPaths();
  // A solid pen in a mode where painting a pixel twice leaves what painting it once does needs no
  // record of the pixels drawn.
  const bool idempotent = rop == R2_COPYPEN || rop == R2_NOTCOPYPEN || rop == R2_BLACK || rop == R2_WHITE ||
                          rop == R2_NOP || rop == R2_MASKPEN || rop == R2_MERGEPEN;
  const bool once = curves && !(fast && idempotent && pen.dashes.empty());
  std::unordered_set<std::uint64_t> seen;
  static thread_local PixelSet seenFast;
  if (once && fast) seenFast.Clear();
  // A solid pen's level runs are whole spans: each of their pixels is drawn once either way.
  const bool levelSpans = fast && !curves && pen.dashes.empty();
  const Ink onInk = SolidInk(pen.color);
  for (const PathFigure& f : figures) {
    DashWalker dash(pen.dashes);
    size_t n = f.points.size();
    if (n == 0) continue;
    auto plot = [&](int x, int y) {
      if (once) {
        std::uint64_t key = (static_cast<std::uint64_t>(static_cast<std::uint32_t>(x)) << 32) |
                            static_cast<std::uint32_t>(y);
        if (fast ? !seenFast.Insert(key) : !seen.insert(key).second) return;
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
      if (levelSpans && a.y == b.y && a.x != b.x) {
        // The end pixel is left out, as for every segment.
        if (a.x < b.x)
          painter.Span(a.y, a.x, b.x, onInk, rop);
        else
          painter.Span(a.y, b.x + 1, a.x + 1, onInk, rop);
        continue;
      }
      if (levelSpans && a.x == b.x && a.y != b.y) {
        if (a.y < b.y)
          painter.Column(a.x, a.y, b.y, on, rop);
        else
          painter.Column(a.x, b.y + 1, a.y + 1, on, rop);
        continue;
      }
      painter.AddWork(
          ClippedLine(a.x, a.y, b.x, b.y, painter.Bounds(), plot, [&](unsigned long long skipped) { dash.Skip(skipped); }));
    }
  }
}

}  // namespace compat::gdi
