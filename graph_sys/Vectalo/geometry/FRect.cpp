/*
 * Holds arithmetic on rectangles with double edges, and conversions from double to int that clamp
 * instead of overflowing. The set operations copy both inputs before they write the result, so the
 * target may also be one of the inputs. Empty inputs are settled first, and the edge comparisons
 * then work on what is left. Touching edges count as contact in Overlaps but not in IntersectRect.
 */
#include "graph/FGeometry.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include "compat/diag.h"

int RoundHalfUpToInt(double value) {
  if (std::isnan(value)) return 0;
  double shifted = value + 0.5;
  // Casting a double outside the int range is undefined behaviour, so both limits are tested
  // before the cast. NaN fails every comparison and would slip through, hence the separate test
  // above.
  if (shifted >= static_cast<double>(std::numeric_limits<int>::max())) return std::numeric_limits<int>::max();
  if (shifted <= static_cast<double>(std::numeric_limits<int>::min())) return std::numeric_limits<int>::min();
  return static_cast<int>(shifted);  // truncation toward zero
}

// Drops the fraction, so 2.9 gives 2 and -2.9 gives -2. NaN gives 0, and values beyond the int
// range give the nearest limit.
int TruncateToInt(double value) {
  if (std::isnan(value)) return 0;
  if (value >= static_cast<double>(std::numeric_limits<int>::max())) return std::numeric_limits<int>::max();
  if (value <= static_cast<double>(std::numeric_limits<int>::min())) return std::numeric_limits<int>::min();
  return static_cast<int>(value);
}

// Reads through the pointer at once, so it must not be null.
CFRect::CFRect(RECT*& rect) { SetRect(rect->left, rect->top, rect->right, rect->bottom); }

void CFRect::SwapLeftRight(FRECT* rect) { std::swap(rect->left, rect->right); }

// True only when all four edges are within 1e-12 of zero. An empty rectangle elsewhere, such as 5,
// 5, 5, 5, is not null.
BOOL CFRect::IsRectNull() const {
  const double nearZero = 1e-12;
  return std::fabs(left) < nearZero && std::fabs(top) < nearZero && std::fabs(right) < nearZero &&
         std::fabs(bottom) < nearZero;
}

void CFRect::NormalizeRect() {
  if (left > right) std::swap(left, right);
  if (top > bottom) std::swap(top, bottom);
}

// Normalises both rectangles in place, so the caller's other may come back with its edges swapped.
// Spans 0 to 10 and 10 to 20 overlap, as they share an edge.
BOOL CFRect::Overlaps(CFRect* other) {
  ASSERT(other != nullptr);
  if (other == nullptr) return FALSE;
  NormalizeRect();
  other->NormalizeRect();
  return !(other->left > right || other->right < left || other->top > bottom || other->bottom < top);
}

BOOL CFRect::Overlaps(double px, double py) {
  NormalizeRect();
  return px >= left && px <= right && py >= top && py <= bottom;
}

BOOL CFRect::IntersectRect(const FRECT* a, const FRECT* b) {
  const CFRect first(a);
  const CFRect second(b);
  // Here a shared edge is not enough: 0 to 10 and 10 to 20 give an empty result and FALSE.
  if (first.IsRectEmpty() || second.IsRectEmpty() || first.left >= second.right || first.right <= second.left ||
      first.top >= second.bottom || first.bottom <= second.top) {
    SetRectEmpty();
    return FALSE;
  }
  SetRect(std::max(first.left, second.left), std::max(first.top, second.top), std::min(first.right, second.right),
          std::min(first.bottom, second.bottom));
  return TRUE;
}

BOOL CFRect::UnionRect(const FRECT* a, const FRECT* b) {
  const CFRect first(a);
  const CFRect second(b);
  const bool firstEmpty = first.IsRectEmpty();
  const bool secondEmpty = second.IsRectEmpty();
  if (firstEmpty && secondEmpty) {
    SetRectEmpty();
    return FALSE;
  }
  // An empty rectangle is left out, so its position does not stretch the union.
  if (firstEmpty) {
    CopyRect(&second);
  } else if (secondEmpty) {
    CopyRect(&first);
  } else {
    SetRect(std::min(first.left, second.left), std::min(first.top, second.top), std::max(first.right, second.right),
            std::max(first.bottom, second.bottom));
  }
  return TRUE;
}

// Trims a only where the remainder is still a rectangle. A cut through the middle or at one corner
// leaves a whole and still returns TRUE; FALSE means nothing remains.
BOOL CFRect::SubtractRect(const FRECT* a, const FRECT* b) {
  const CFRect from(a);
  const CFRect cut(b);
  if (from.IsRectEmpty()) {
    CopyRect(&from);
    return FALSE;
  }
  if (cut.IsRectEmpty()) {
    CopyRect(&from);
    return TRUE;
  }
  const bool spansVertically = cut.top <= from.top && from.bottom <= cut.bottom;
  const bool spansHorizontally = cut.left <= from.left && from.right <= cut.right;
  if (spansVertically && spansHorizontally) {
    SetRectEmpty();
    return FALSE;
  }
  CFRect rest(from);
  // The cut spans the full height and covers the left edge: 0 to 10 less -5 to 4 leaves 4 to 10.
  // The other branches do the same for the right, top and bottom edges.
  if (spansVertically && cut.left <= from.left && from.left < cut.right && cut.right < from.right) {
    rest.left = cut.right;
  } else if (spansVertically && from.left < cut.left && cut.left < from.right && from.right <= cut.right) {
    rest.right = cut.left;
  } else if (spansHorizontally && cut.top <= from.top && from.top < cut.bottom && cut.bottom < from.bottom) {
    rest.top = cut.bottom;
  } else if (spansHorizontally && from.top < cut.top && cut.top < from.bottom && from.bottom <= cut.bottom) {
    rest.bottom = cut.top;
  }
  CopyRect(&rest);
  return TRUE;
}

// Scales the coordinates about the origin, so the position moves along with the size: 10 to 20
// times 3 over 4 gives 7.5 to 15. A zero divisor gives the zero rectangle.
CFRect CFRect::MulDiv(double mul, double div) const {
  if (div == 0) return CFRect(0, 0, 0, 0);
  return CFRect(left * mul / div, top * mul / div, right * mul / div, bottom * mul / div);
}
