// Pixel sets as y-bands of sorted, disjoint x-spans (half-open): clip regions, region objects and the
// coverage of every drawn figure. Bands are sorted, disjoint and never empty; equal neighbours merge.
#pragma once

#include "compat/wintypes.h"

#include <vector>

namespace compat::gdi {

struct Span {
  int x0;
  int x1;
  bool operator==(const Span& o) const { return x0 == o.x0 && x1 == o.x1; }
};

// Adds the span [x0, x1) to a row. Its fields are written where it goes: a Span built apart and
// copied in is read back as one word straight after its halves were stored, which stalls.
inline void AppendSpan(std::vector<Span>& spans, int x0, int x1) {
  spans.emplace_back();
  Span& span = spans.back();
  span.x0 = x0;
  span.x1 = x1;
}

struct Band {
  int y0;
  int y1;
  std::vector<Span> spans;
};

class Region {
 public:
  Region() = default;
  static Region FromRect(int left, int top, int right, int bottom);
  static Region FromRect(const RECT& r) { return FromRect(r.left, r.top, r.right, r.bottom); }

  bool Empty() const { return m_bands.empty(); }
  // (0,0,0,0) when empty.
  RECT Bounds() const;
  // NULLREGION, SIMPLEREGION or COMPLEXREGION.
  int Kind() const;
  bool Contains(int x, int y) const;
  bool IntersectsRect(const RECT& r) const;
  void Offset(int dx, int dy);
  std::vector<RECT> Rects() const;
  const std::vector<Band>& Bands() const { return m_bands; }
  // The band holding row y, or null.
  const Band* BandAt(int y) const;
  bool operator==(const Region& other) const;

  // Builds row by row: y must grow from call to call; spans sorted and disjoint.
  void AppendRow(int y, const std::vector<Span>& spans) { AppendBand(y, y + 1, spans); }
  void AppendBand(int y0, int y1, const std::vector<Span>& spans);

  // RGN_AND, RGN_OR, RGN_XOR, RGN_DIFF (a minus b), RGN_COPY (a).
  static Region Combine(const Region& a, const Region& b, int mode);
  Region Intersect(const Region& b) const { return Combine(*this, b, 1); }

 private:
  std::vector<Band> m_bands;
};

// Sorted, disjoint spans of one row combined by a region mode.
std::vector<Span> CombineSpans(const std::vector<Span>& a, const std::vector<Span>& b, int mode);

}  // namespace compat::gdi
