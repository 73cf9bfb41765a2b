/*
 * Represents an area as horizontal bands from top to bottom, each holding spans from left to
 * right, with right and bottom edges excluded. Queries lean on that order to stop early or to read
 * extremes from the first and last items. Combine cuts two regions into strips at their band
 * edges, has CombineSpans merge the spans of each strip, and hands the result to AppendBand, which
 * joins equal neighbours. Code that adds bands must keep this order, or lookups and comparisons go
 * wrong.
 */
#include "region.h"

#include "compat/gdi/constants.h"

#include <algorithm>
#include <limits>

namespace compat::gdi {

// A rectangle with no width or height, or with swapped edges, gives the empty region.
Region Region::FromRect(int left, int top, int right, int bottom) {
  Region r;
  if (right > left && bottom > top) r.m_bands.push_back(Band{top, bottom, {Span{left, right}}});
  return r;
}

RECT Region::Bounds() const {
  if (m_bands.empty()) return RECT{0, 0, 0, 0};
  int l = std::numeric_limits<int>::max(), r = std::numeric_limits<int>::min();
  // The horizontal extremes can lie in different bands, so all are visited; the vertical ones come
  // from the first and last band.
  for (const Band& b : m_bands) {
    l = std::min(l, b.spans.front().x0);
    r = std::max(r, b.spans.back().x1);
  }
  return RECT{l, m_bands.front().y0, r, m_bands.back().y1};
}

int Region::Kind() const {
  if (m_bands.empty()) return NULLREGION;
  return (m_bands.size() == 1 && m_bands[0].spans.size() == 1) ? SIMPLEREGION : COMPLEXREGION;
}

// Finds the first band ending below y, then checks that it has begun. With bands 0-10 and 20-30, y
// = 10 finds the second, which starts at 20, so the result is null. The pointer goes stale when
// the bands change.
const Band* Region::BandAt(int y) const {
  auto it = std::upper_bound(m_bands.begin(), m_bands.end(), y, [](int v, const Band& b) { return v < b.y1; });
  if (it == m_bands.end() || y < it->y0) return nullptr;
  return &*it;
}

bool Region::Contains(int x, int y) const {
  const Band* b = BandAt(y);
  if (!b) return false;
  for (const Span& s : b->spans) {
    // Spans ascend, so x lies in a gap before this one and no later span can hold it.
    if (x < s.x0) return false;
    if (x < s.x1) return true;
  }
  return false;
}

bool Region::IntersectsRect(const RECT& r) const {
  if (r.right <= r.left || r.bottom <= r.top) return false;
  for (const Band& b : m_bands) {
    // Bands that only touch the rectangle's edge share no pixel with it.
    if (b.y1 <= r.top || b.y0 >= r.bottom) continue;
    for (const Span& s : b.spans)
      if (s.x0 < r.right && s.x1 > r.left) return true;
  }
  return false;
}

void Region::Offset(int dx, int dy) {
  // Saturating: a far offset pins the region at the end of the int range rather than wrapping it.
  auto add = [](int v, int d) {
    return static_cast<int>(std::clamp<long long>(static_cast<long long>(v) + d, std::numeric_limits<int>::min(),
                                                  std::numeric_limits<int>::max()));
  };
  for (Band& b : m_bands) {
    b.y0 = add(b.y0, dy);
    b.y1 = add(b.y1, dy);
    for (Span& s : b.spans) {
      s.x0 = add(s.x0, dx);
      s.x1 = add(s.x1, dx);
    }
  }
}

std::vector<RECT> Region::Rects() const {
  std::vector<RECT> out;
  for (const Band& b : m_bands)
    for (const Span& s : b.spans) out.push_back(RECT{s.x0, b.y0, s.x1, b.y1});
  return out;
}

// Compares the stored bands, not the area: the same area cut into different bands would be
// unequal. AppendBand's joining keeps Combine's results comparable.
bool Region::operator==(const Region& other) const {
  if (m_bands.size() != other.m_bands.size()) return false;
  for (size_t i = 0; i < m_bands.size(); ++i) {
    const Band& a = m_bands[i];
    const Band& b = other.m_bands[i];
    if (a.y0 != b.y0 || a.y1 != b.y1 || a.spans != b.spans) return false;
  }
  return true;
}

// Bands must arrive in ascending y. Rows 0-5 and then 5-9 with identical spans become one band
// 0-9.
void Region::AppendBand(int y0, int y1, const std::vector<Span>& spans) {
  if (spans.empty() || y1 <= y0) return;
  if (!m_bands.empty() && m_bands.back().y1 == y0 && m_bands.back().spans == spans) {
    m_bands.back().y1 = y1;
    return;
  }
  m_bands.push_back(Band{y0, y1, spans});
}

// Both lists must be sorted and free of overlaps. For RGN_DIFF of 0-10 and 4-6, the sweep opens at
// 0, closes at 4, reopens at 6 and closes at 10, giving 0-4 and 6-10.
std::vector<Span> CombineSpans(const std::vector<Span>& a, const std::vector<Span>& b, int mode) {
  std::vector<Span> out;
  if (mode == RGN_COPY) return a;
  size_t ia = 0, ib = 0;
  bool inA = false, inB = false;
  int start = 0;
  bool inOut = false;
  auto member = [mode](bool x, bool y) {
    switch (mode) {
      case RGN_AND: return x && y;
      case RGN_OR: return x || y;
      case RGN_XOR: return x != y;
      case RGN_DIFF: return x && !y;
      default: return x;
    }
  };
  // Sweep the boundaries of both lists in x order.
  while (ia < a.size() * 2 || ib < b.size() * 2) {
    // An even index is a span's left edge, an odd one its right. A used-up list yields the largest
    // int, so the other list's edges come first.
    int xa = ia < a.size() * 2 ? (ia % 2 ? a[ia / 2].x1 : a[ia / 2].x0) : std::numeric_limits<int>::max();
    int xb = ib < b.size() * 2 ? (ib % 2 ? b[ib / 2].x1 : b[ib / 2].x0) : std::numeric_limits<int>::max();
    int x = std::min(xa, xb);
    // When both lists have an edge at x, both flip before the test. RGN_OR of 0-5 and 5-9 thus
    // stays inside at 5 and yields one span.
    if (xa == x) {
      inA = !inA;
      ++ia;
    }
    if (xb == x) {
      inB = !inB;
      ++ib;
    }
    bool now = member(inA, inB);
    if (now && !inOut) {
      start = x;
    } else if (!now && inOut && x > start) {
      // Touching spans within one input close and reopen at the same x; this joins them again.
      if (!out.empty() && out.back().x1 == start)
        out.back().x1 = x;
      else
        out.push_back(Span{start, x});
    }
    inOut = now;
  }
  return out;
}

// No operand changes inside a strip, since every band edge is a cut. Bands 0-10 and 5-15 give
// strips 0-5, 5-10 and 10-15.
Region Region::Combine(const Region& a, const Region& b, int mode) {
  if (mode == RGN_COPY) return a;
  Region out;
  std::vector<int> ys;
  for (const Band& band : a.m_bands) {
    ys.push_back(band.y0);
    ys.push_back(band.y1);
  }
  for (const Band& band : b.m_bands) {
    ys.push_back(band.y0);
    ys.push_back(band.y1);
  }
  std::sort(ys.begin(), ys.end());
  ys.erase(std::unique(ys.begin(), ys.end()), ys.end());
  static const std::vector<Span> none;
  size_t ia = 0, ib = 0;
  for (size_t i = 0; i + 1 < ys.size(); ++i) {
    int y0 = ys[i], y1 = ys[i + 1];
    while (ia < a.m_bands.size() && a.m_bands[ia].y1 <= y0) ++ia;
    while (ib < b.m_bands.size() && b.m_bands[ib].y1 <= y0) ++ib;
    // The band found ends below y0; if it has not started yet, the operand has a gap here and
    // counts as empty.
    const std::vector<Span>& sa = (ia < a.m_bands.size() && a.m_bands[ia].y0 <= y0) ? a.m_bands[ia].spans : none;
    const std::vector<Span>& sb = (ib < b.m_bands.size() && b.m_bands[ib].y0 <= y0) ? b.m_bands[ib].spans : none;
    out.AppendBand(y0, y1, CombineSpans(sa, sb, mode));
  }
  return out;
}

}  // namespace compat::gdi
