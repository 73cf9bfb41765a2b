/*
 * Draws rows of pixels on a DC's surface through its clip, a brush or solid colour first being
 * turned into an Ink. A Painter takes surface, clip and monochrome flag from the DC when it is
 * made; its drawing calls cut the shape to the clip and combine ink with the old pixels by a
 * binary raster operation. RawSpan does this for one clipped row piece, while plain solid fills
 * can go straight to the surface. Each painter tallies its work and adds it to a shared counter
 * when destroyed. The fast-path switch selects shortcuts that are meant to give the same pixels.
 */
#include "paint.h"
#include "surface_watch.h"

#include "compat/gdi/device.h"
#include "compat/gdi/drawing_speed.h"

#include <algorithm>
#include <atomic>

namespace compat::gdi {

// Relaxed ordering is enough for this counter and the switch below, as no other data is published
// through them.
std::atomic<unsigned long long> g_rasterWork{0};
std::atomic<bool> g_fastPaths{true};

namespace {

// 8x8 hatch cells: whether (x, y) inside the cell lies on the hatch line.
bool HatchBit(int hatch, int x, int y) {
  switch (hatch) {
    case HS_HORIZONTAL: return y == 7;
    case HS_VERTICAL: return x == 7;
    case HS_FDIAGONAL: return x == y;
    case HS_BDIAGONAL: return x == 7 - y;
    case HS_CROSS: return x == 7 || y == 7;
    case HS_DIAGCROSS: return x == y || x == 7 - y;
    default: return false;
  }
}

// The remainder in C++ takes the sign of a, so it is lifted into 0 .. m - 1: -3 with m = 8 gives
// -3, then 5. This lets a pattern continue evenly to the left of and above its anchor.
int Mod(int a, int m) {
  int r = a % m;
  return r < 0 ? r + m : r;
}

}  // namespace

bool Ink::At(int x, int y, std::uint32_t& out) const {
  switch (kind) {
    case Solid: out = fg; return true;
    case Hatch:
      if (HatchBit(hatch, Mod(x - anchorX, 8), Mod(y - anchorY, 8))) {
        out = fg;
        return true;
      }
      // out receives the background even when the result is false, so callers must go by the
      // result.
      out = bg;
      return bgOpaque;
    case Pattern: {
      int w = pattern->Width(), h = pattern->Height();
      if (w <= 0 || h <= 0) return false;
      std::uint32_t p = pattern->GetPixel(Mod(x - anchorX, w), Mod(y - anchorY, h));
      // In a monochrome pattern set pixels take the background and zero pixels the foreground,
      // which BrushInk has filled from the DC's text colour.
      out = patternMono ? (p ? bg : fg) : p;
      return true;
    }
  }
  return false;
}

void CountRasterWork(unsigned long long n) { g_rasterWork.fetch_add(n, std::memory_order_relaxed); }

bool FastPaths() { return g_fastPaths.load(std::memory_order_relaxed); }

namespace {

template <class Op>
void RowLoop(std::uint32_t* row, int count, Op op) {
  // Operations with a complement also set the top byte, so the mask brings each result back to 24
  // bits: ~0x0000FF is 0xFFFFFF00 and is stored as 0xFFFF00.
  for (int i = 0; i < count; ++i) row[i] = op(row[i]) & 0xFFFFFF;
}

}  // namespace

// Must give the same pixels as Rop2 with the 24-bit mask, because RawSpan picks one or the other
// by the fast-path switch. Operations without a case of their own reach Rop2 through the default.
void Rop2Row(int rop, std::uint32_t p, std::uint32_t* row, int count) {
  switch (rop) {
    case R2_BLACK: std::fill(row, row + count, 0u); return;
    case R2_WHITE: std::fill(row, row + count, 0xFFFFFFu); return;
    case R2_NOP: return;
    case R2_COPYPEN: std::fill(row, row + count, p & 0xFFFFFF); return;
    case R2_NOTCOPYPEN: std::fill(row, row + count, ~p & 0xFFFFFF); return;
    case R2_XORPEN: RowLoop(row, count, [p](std::uint32_t d) { return p ^ d; }); return;
    case R2_NOT: RowLoop(row, count, [](std::uint32_t d) { return ~d; }); return;
    case R2_NOTXORPEN: RowLoop(row, count, [p](std::uint32_t d) { return ~(p ^ d); }); return;
    case R2_MASKPEN: RowLoop(row, count, [p](std::uint32_t d) { return p & d; }); return;
    case R2_MERGEPEN: RowLoop(row, count, [p](std::uint32_t d) { return p | d; }); return;
    default: RowLoop(row, count, [rop, p](std::uint32_t d) { return Rop2(rop, p, d); }); return;
  }
}

Ink SolidInk(COLORREF color) {
  Ink ink;
  ink.fg = ColorRefToPixel(color);
  return ink;
}

bool PenInk(const DcObj& dc, COLORREF color, Ink& ink) {
  (void)dc;
  ink = SolidInk(color);
  return true;
}

bool BrushInk(const DcObj& dc, const BrushObj* brush, Ink& ink) {
  if (!brush || brush->style == BS_NULL) return false;
  // Starts from a fresh ink, so nothing from an earlier brush survives in a reused one.
  ink = Ink();
  ink.fg = ColorRefToPixel(brush->color);
  // The anchor is in surface pixels: with a DC origin of 100 and a brush origin of 3 it is 103, so
  // surface column 105 reads pattern column 2.
  ink.anchorX = dc.origin.x + dc.st.brushOrg.x;
  ink.anchorY = dc.origin.y + dc.st.brushOrg.y;
  if (brush->style == BS_HATCHED) {
    ink.kind = Ink::Hatch;
    ink.hatch = brush->hatch;
    ink.bg = ColorRefToPixel(dc.st.bkColor);
    ink.bgOpaque = dc.st.bkMode == OPAQUE;
  } else if ((brush->style == BS_PATTERN || brush->style == BS_DIBPATTERN || brush->style == BS_DIBPATTERNPT) &&
             brush->pattern) {
    ink.kind = Ink::Pattern;
    ink.pattern = brush->pattern.get();
    ink.patternMono = brush->patternMono;
    // Ink::At uses these two colours just for monochrome patterns; a coloured pattern supplies its
    // own pixels.
    ink.fg = ColorRefToPixel(dc.st.textColor);
    ink.bg = ColorRefToPixel(dc.st.bkColor);
  }
  return true;
}

// The bounds and the simple flag are computed from m_clip, so that member must stay declared
// before them. The clip and flag are fixed here: a later change to the DC's clip or to the
// fast-path switch does not alter them for this painter.
Painter::Painter(const DcObj& dc)
    : m_surface(dc.Surface()), m_clip(dc.EffectiveClip()), m_bounds(m_clip.Bounds()), m_mono(dc.Mono()),
      m_simple(FastPaths() && m_clip.Kind() == SIMPLEREGION), m_watched(BeginWatchedDraw(dc)) {}

// Adding the tally once here spares an atomic operation per span. A watched drawing is closed with
// the clip's bounding box, not the exact area touched.
Painter::~Painter() {
  CountRasterWork(m_work);
  if (m_watched) EndWatchedDraw(m_surface, m_bounds);
}

// Expects a non-null surface and a range already cut to the clip, since it checks neither.
void Painter::RawSpan(int y, int x0, int x1, const Ink& ink, int rop) {
  std::uint32_t* row = m_surface->WriteRow(y);
  if (ink.kind == Ink::Solid) {
    // The ink turns black or white before the raster operation, so the operation combines two
    // monochrome values.
    std::uint32_t src = m_mono ? ToMono(ink.fg) : ink.fg;
    if (rop == R2_COPYPEN) {
      FillPixels(row + x0, x1 - x0, src);
      return;
    }
    if (FastPaths()) {
      Rop2Row(rop, src, row + x0, x1 - x0);
      return;
    }
    for (int x = x0; x < x1; ++x) row[x] = Rop2(rop, src, row[x]) & 0xFFFFFF;
    return;
  }
  for (int x = x0; x < x1; ++x) {
    std::uint32_t src;
    // A transparent hatch gap leaves the old pixel alone, whatever the raster operation.
    if (!ink.At(x, y, src)) continue;
    if (m_mono) src = ToMono(src);
    row[x] = Rop2(rop, src, row[x]) & 0xFFFFFF;
  }
}

// Covers x0 up to but not including x1. With clip pieces [0, 4) and [6, 8), a span from 2 to 10 is
// drawn as [2, 4) and [6, 8).
void Painter::Span(int y, int x0, int x1, const Ink& ink, int rop) {
  if (!m_surface || x1 <= x0) return;
  if (m_simple) {
    if (y < m_bounds.top || y >= m_bounds.bottom) return;
    int a = std::max(x0, static_cast<int>(m_bounds.left)), b = std::min(x1, static_cast<int>(m_bounds.right));
    if (a < b) {
      ++m_work;
      RawSpan(y, a, b, ink, rop);
    }
    return;
  }
  const Band* band = m_clip.BandAt(y);
  if (!band) return;
  for (const gdi::Span& s : band->spans) {
    // The pieces are sorted from left to right, so the first one starting at or beyond x1 ends the
    // search.
    if (s.x0 >= x1) break;
    int a = std::max(x0, s.x0), b = std::min(x1, s.x1);
    if (a < b) {
      ++m_work;
      RawSpan(y, a, b, ink, rop);
    }
  }
}

void Painter::Spans(int y, const gdi::Span* spans, size_t count, const Ink& ink, int rop) {
  if (!m_surface) return;
  if (m_simple && ink.kind == Ink::Solid && rop == R2_COPYPEN) {
    // The common case without a call per span: one row, one colour, one rectangle of clip.
    if (y < m_bounds.top || y >= m_bounds.bottom) return;
    std::uint32_t* row = m_surface->WriteRow(y);
    const std::uint32_t src = m_mono ? ToMono(ink.fg) : ink.fg;
    for (size_t i = 0; i < count; ++i) {
      const gdi::Span& s = spans[i];
      int a = std::max(s.x0, static_cast<int>(m_bounds.left)), b = std::min(s.x1, static_cast<int>(m_bounds.right));
      if (a < b) {
        ++m_work;
        FillPixels(row + a, b - a, src);
      }
    }
    return;
  }
  for (size_t i = 0; i < count; ++i) Span(y, spans[i].x0, spans[i].x1, ink, rop);
}

// Walks the bands of coverage and clip together, both running downwards. The clip index ci is not
// reset between bands, so each clip band is passed once.
void Painter::Fill(const Region& coverage, const Ink& ink, int rop) {
  if (!m_surface) return;
  const auto& clipBands = m_clip.Bands();
  size_t ci = 0;
  unsigned long long spans = 0;
  for (const Band& band : coverage.Bands()) {
    // Rows are visited only where the band and the clip overlap: a band may reach far off the surface.
    int y = std::max(band.y0, m_bounds.top);
    // A band from row -1000 to 1000 over a clip of rows 0 to 50 visits 50 rows.
    int yEnd = std::min(band.y1, m_bounds.bottom);
    while (y < yEnd) {
      while (ci < clipBands.size() && clipBands[ci].y1 <= y) ++ci;
      if (ci >= clipBands.size()) break;
      if (clipBands[ci].y0 > y) {
        // Jumps over the gap to the next clip band instead of testing each row in it.
        y = clipBands[ci].y0;
        continue;
      }
      const auto& clipSpans = clipBands[ci].spans;
      size_t k = 0;
      for (const gdi::Span& s : band.spans) {
        while (k < clipSpans.size() && clipSpans[k].x1 <= s.x0) ++k;
        // j runs ahead while k stays, because one clip piece may also overlap the next coverage
        // span.
        for (size_t j = k; j < clipSpans.size() && clipSpans[j].x0 < s.x1; ++j) {
          int a = std::max(s.x0, clipSpans[j].x0), b = std::min(s.x1, clipSpans[j].x1);
          if (a < b) {
            ++spans;
            RawSpan(y, a, b, ink, rop);
          }
        }
      }
      ++y;
    }
    // No clip rows remain below this point, so the later bands cannot draw anything.
    if (ci >= clipBands.size()) break;
  }
  m_work += spans;
}

void Painter::Column(int x, int y0, int y1, std::uint32_t color, int rop) {
  if (!m_surface) return;
  y0 = std::max(y0, static_cast<int>(m_bounds.top));
  y1 = std::min(y1, static_cast<int>(m_bounds.bottom));
  if (y0 >= y1 || x < m_bounds.left || x >= m_bounds.right) return;
  // Counts every row within the bounds, even those that Pixel then rejects under a complex clip.
  m_work += static_cast<unsigned long long>(y1 - y0);
  if (!m_simple) {
    for (int y = y0; y < y1; ++y) Pixel(x, y, color, rop);
    return;
  }
  if (m_mono) color = ToMono(color);
  for (int y = y0; y < y1; ++y) {
    std::uint32_t& d = m_surface->WriteRow(y)[x];
    d = Rop2(rop, color, d) & 0xFFFFFF;
  }
}

void Painter::FillRect(int left, int top, int right, int bottom, const Ink& ink, int rop) {
  if (!m_surface || right <= left || bottom <= top) return;
  if (!m_simple) {
    Fill(Region::FromRect(left, top, right, bottom), ink, rop);
    return;
  }
  int x0 = std::max(left, static_cast<int>(m_bounds.left)), x1 = std::min(right, static_cast<int>(m_bounds.right));
  int y0 = std::max(top, static_cast<int>(m_bounds.top)), y1 = std::min(bottom, static_cast<int>(m_bounds.bottom));
  if (x0 >= x1 || y0 >= y1) return;
  // One unit per row, the same tally Fill reaches for a single rectangle, so both paths report
  // equal work.
  m_work += static_cast<unsigned long long>(y1 - y0);
  if (ink.kind == Ink::Solid && rop == R2_COPYPEN) {
    const std::uint32_t colour = m_mono ? ToMono(ink.fg) : ink.fg;
    if (x0 == 0 && y0 == 0 && x1 == m_surface->Width() && y1 == m_surface->Height()) {
      // The whole surface in one colour (a window's background): a blank surface stays without pixels.
      m_surface->Fill(colour);
    } else {
      m_surface->FillBox(x0, y0, x1, y1, colour);
    }
    return;
  }
  for (int y = y0; y < y1; ++y) RawSpan(y, x0, x1, ink, rop);
}

}  // namespace compat::gdi

namespace compat {

// A painter already at work keeps its simple-clip choice, but RawSpan reads the switch afresh for
// solid inks with operations other than a plain copy.
void SetDrawingFastPaths(bool on) { gdi::g_fastPaths.store(on, std::memory_order_relaxed); }
bool DrawingFastPaths() { return gdi::g_fastPaths.load(std::memory_order_relaxed); }

// The work of a painter that still exists is missing from this total until its destructor runs.
unsigned long long RasterWorkCount() { return gdi::g_rasterWork.load(std::memory_order_relaxed); }

}  // namespace compat
