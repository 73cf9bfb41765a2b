// Putting pixels on a DC's surface: the ink of a pen, brush or text (solid, hatched or patterned),
// the sixteen binary raster operations, and clipping to the DC's drawable region.
#pragma once

#include "dc.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace compat::gdi {

struct Ink {
  enum Kind { Solid, Hatch, Pattern } kind = Solid;
  std::uint32_t fg = 0;  // pixel value
  std::uint32_t bg = 0;
  bool bgOpaque = false;
  int hatch = 0;
  const PixelSurface* pattern = nullptr;
  bool patternMono = false;
  int anchorX = 0;  // surface pixel where the pattern starts
  int anchorY = 0;
  // The colour of pixel (x, y); false where a transparent hatch background leaves it alone.
  bool At(int x, int y, std::uint32_t& out) const;
};

inline std::uint32_t Rop2(int rop, std::uint32_t p, std::uint32_t d) {
  switch (rop) {
    case R2_BLACK: return 0;
    case R2_NOTMERGEPEN: return ~(p | d);
    case R2_MASKNOTPEN: return ~p & d;
    case R2_NOTCOPYPEN: return ~p;
    case R2_MASKPENNOT: return p & ~d;
    case R2_NOT: return ~d;
    case R2_XORPEN: return p ^ d;
    case R2_NOTMASKPEN: return ~(p & d);
    case R2_MASKPEN: return p & d;
    case R2_NOTXORPEN: return ~(p ^ d);
    case R2_NOP: return d;
    case R2_MERGENOTPEN: return ~p | d;
    case R2_MERGEPEN: return p | d;
    case R2_MERGEPENNOT: return p | ~d;
    case R2_WHITE: return 0xFFFFFF;
    default: return p;  // R2_COPYPEN
  }
}

// A ternary raster operation: bit (P << 2 | S << 1 | D) of the code's third byte gives the result.
inline std::uint32_t Rop3(DWORD rop, std::uint32_t p, std::uint32_t s, std::uint32_t d) {
  unsigned table = (rop >> 16) & 0xFF;
  switch (table) {
    case 0xCC: return s;
    case 0xF0: return p;
    case 0xAA: return d;
    case 0x00: return 0;
    case 0xFF: return 0xFFFFFF;
    case 0x88: return s & d;
    case 0xEE: return s | d;
    case 0x66: return s ^ d;
    case 0x33: return ~s;
    case 0x55: return ~d;
    case 0x5A: return p ^ d;
    default: break;
  }
  std::uint32_t r = 0;
  for (unsigned i = 0; i < 8; ++i) {
    if (!((table >> i) & 1)) continue;
    r |= ((i & 4) ? p : ~p) & ((i & 2) ? s : ~s) & ((i & 1) ? d : ~d);
  }
  return r;
}
// Whether the operation reads the source or the pattern.
inline bool RopUsesSource(DWORD rop) {
  unsigned t = (rop >> 16) & 0xFF;
  return (((t >> 2) ^ t) & 0x33) != 0;
}
inline bool RopUsesPattern(DWORD rop) {
  unsigned t = (rop >> 16) & 0xFF;
  return (((t >> 4) ^ t) & 0x0F) != 0;
}

// Black or white for monochrome targets, by brightness.
inline std::uint32_t ToMono(std::uint32_t pixel) {
  unsigned r = (pixel >> 16) & 0xFF, g = (pixel >> 8) & 0xFF, b = pixel & 0xFF;
  return (r * 30 + g * 59 + b * 11) >= 128 * 100 ? 0xFFFFFF : 0;
}

// count pixels from row on set to colour. Short runs (the edges of a wide line, a glyph's strokes)
// are the common ones: four to eight pixels take two overlapping stores of four, fewer one each;
// longer runs take the library's fill.
inline void FillPixels(std::uint32_t* row, long long count, std::uint32_t colour) {
  if (count > 8) {
    std::fill(row, row + count, colour);
  } else if (count >= 4) {
    const std::uint32_t four[4] = {colour, colour, colour, colour};
    std::memcpy(row, four, sizeof four);
    std::memcpy(row + count - 4, four, sizeof four);
  } else {
    for (long long i = 0; i < count; ++i) row[i] = colour;
  }
}

// Adds to the count behind compat::RasterWorkCount.
void CountRasterWork(unsigned long long n);

// Whether the shortcuts are on (compat::SetDrawingFastPaths).
bool FastPaths();

// One row of pixels through a raster operation with a solid source; the operation is chosen once
// per row, not per pixel.
void Rop2Row(int rop, std::uint32_t src, std::uint32_t* row, int count);

class Painter {
 public:
  explicit Painter(const DcObj& dc);
  ~Painter();
  Painter(const Painter&) = delete;
  Painter& operator=(const Painter&) = delete;
  bool Ready() const { return m_surface != nullptr && !m_clip.Empty(); }
  PixelSurface* Surface() const { return m_surface; }
  const Region& Clip() const { return m_clip; }
  // The clip's bounding box (surface pixels); empty when nothing is drawable.
  const RECT& Bounds() const { return m_bounds; }
  bool Mono() const { return m_mono; }

  // Whether the clip is one rectangle (then Bounds() is the whole of it).
  bool SimpleClip() const { return m_simple; }

  void Span(int y, int x0, int x1, const Ink& ink, int rop);
  // Sorted, disjoint spans of row y, as Span of each.
  void Spans(int y, const gdi::Span* spans, size_t count, const Ink& ink, int rop);
  void Pixel(int x, int y, std::uint32_t color, int rop) {
    if (!m_surface || !Visible(x, y)) return;
    std::uint32_t& d = m_surface->WriteRow(y)[x];
    if (m_mono) color = ToMono(color);
    d = Rop2(rop, color, d) & 0xFFFFFF;
  }
  // Adds to the work this painter reports.
  void AddWork(unsigned long long n) { m_work += n; }
  // Pixels (x, y0) .. (x, y1 - 1), as Pixel of each.
  void Column(int x, int y0, int y1, std::uint32_t color, int rop);
  void Fill(const Region& coverage, const Ink& ink, int rop);
  // The rectangle [left, right) x [top, bottom) within the clip: as Fill of that region.
  void FillRect(int left, int top, int right, int bottom, const Ink& ink, int rop);
  // Whether (x, y) is within the clip.
  bool Visible(int x, int y) const {
    if (m_simple) return x >= m_bounds.left && x < m_bounds.right && y >= m_bounds.top && y < m_bounds.bottom;
    return m_clip.Contains(x, y);
  }

 private:
  void RawSpan(int y, int x0, int x1, const Ink& ink, int rop);
  PixelSurface* m_surface = nullptr;
  Region m_clip;
  RECT m_bounds{0, 0, 0, 0};
  bool m_mono = false;
  bool m_simple = false;
  unsigned long long m_work = 0;  // spans and rows drawn, added to the shared count once
  bool m_watched = false;         // the window layer hears of this drawing (surface_watch.h)
};

// Inks of the DC's current objects; false for a null pen or brush.
bool PenInk(const DcObj& dc, COLORREF color, Ink& ink);
bool BrushInk(const DcObj& dc, const BrushObj* brush, Ink& ink);
Ink SolidInk(COLORREF color);

}  // namespace compat::gdi
