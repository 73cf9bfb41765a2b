// Box, font height and glyph angles of text objects.
#include "graph/TextLayout.h"

#include <algorithm>
#include <limits>

#include "graph/StyleText.h"

namespace {

// Truncates toward zero like a plain cast, but keeps the value within LONG.
LONG TruncatedLong(double value) {
  constexpr LONG kLowest = std::numeric_limits<LONG>::min();
  constexpr LONG kHighest = std::numeric_limits<LONG>::max();
  if (value != value) return 0;
  if (value <= kLowest) return kLowest;
  if (value >= kHighest) return kHighest;
  return static_cast<LONG>(value);
}

}  // namespace

void LayoutTextBox(CFRect& box, unsigned format, unsigned style, unsigned shadowWidth, int cx, int cy, double scale) {
  const double width = cx * scale;
  if (format == TEXT_FORMAT_CENTER) {
    box.left = box.CenterPoint().x - width / 2;
  } else if (format == TEXT_FORMAT_RIGHT) {
    box.left = box.right - width;
  }
  box.right = box.left + width;
  box.bottom = box.top + cy * scale;
  if (style != TEXT_STYLE_PLAIN && style != TEXT_STYLE_RAISED && style != TEXT_STYLE_SUNKEN) {
    box.right += shadowWidth * scale;
    box.bottom += shadowWidth * scale;
  }
}

bool FittedFontHeight(const CFRect& box, int cx, int cy, double scale, LONG& height) {
  if (cx <= 0 || !(scale > 0)) return false;
  const LONG byWidth = TruncatedLong(box.Width() * cy / cx * scale);
  const LONG byHeight = TruncatedLong(box.Height());
  height = std::min(byWidth, byHeight);
  return true;
}

TEXTANGLES TextAngles(int angleSum, int flip) {
  int a = angleSum % 360;  // same result as adding or subtracting 360 one turn at a time
  if (a < 0) a += 360;
  if (a == 0 && angleSum > 0) a = 360;  // a whole number of turns above 0 stays 360
  int orientation = 0;
  if (flip) orientation = a > 180 ? a - 180 : a + 180;
  return TEXTANGLES{static_cast<LONG>(a) * 10, static_cast<LONG>(orientation) * 10};
}
