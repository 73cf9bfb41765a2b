// A text spread evenly along a polyline, one upright character per position.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "afxgdi.h"
#include "compat/diag.h"
#include "graph/FlowLine.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

int RoundHalfUp(double v) { return static_cast<int>(v + 0.5); }

double SegmentLength(const POINT& a, const POINT& b) {
  const double dx = static_cast<double>(b.x) - a.x;
  const double dy = static_cast<double>(b.y) - a.y;
  return std::sqrt(dx * dx + dy * dy);
}

// Byte lengths of the characters: two for a GBK lead byte followed by its trail byte, else one.
std::vector<int> CharacterLengths(const char* text, size_t bytes) {
  std::vector<int> lengths;
  for (size_t i = 0; i < bytes;) {
    // A high byte at the very end of the text has no trail byte and counts as one, so the lengths
    // add up exactly to the byte count.
    const bool doubleByte = (static_cast<unsigned char>(text[i]) & 0x80) != 0 && i + 1 < bytes;
    lengths.push_back(doubleByte ? 2 : 1);
    i += lengths.back();
  }
  return lengths;
}

}  // namespace

// Walks the polyline and centres one character on each evenly spaced position. The points may be
// reversed in the caller's own array, so a caller that needs the old order must keep a copy.
void DrawPathText(HDC dc, const char* text, POINT* points, int count, LOGFONTA* font) {
  ASSERT(points != nullptr && count >= 2);
  if (points == nullptr || count < 2 || text == nullptr || font == nullptr) return;

  double total = 0;
  for (int i = 0; i + 1 < count; ++i) total += SegmentLength(points[i], points[i + 1]);
  if (total <= 10) return;

  // Text reads from the end that keeps it running rightwards (or upwards on the screen).
  double angle = std::atan2(static_cast<double>(points[0].y) - points[count - 1].y,
                            static_cast<double>(points[count - 1].x) - points[0].x) *
                 180.0 / kPi;
  while (angle < 0) angle += 360;
  // The angle was taken with y flipped, since screen y grows downwards. A path running straight
  // left has angle 180 and is turned round.
  if (angle > 45 && angle < 235) std::reverse(points, points + count);

  const size_t bytes = std::strlen(text);
  // Skips a text too dense for its path. With length 100 and font height 20 the limit is 180, so 9
  // bytes are drawn and 10 are not; a double-byte character counts twice.
  if (total * 1.8 < static_cast<double>(font->lfHeight) * static_cast<double>(bytes)) return;
  const std::vector<int> characters = CharacterLengths(text, bytes);
  const int n = static_cast<int>(characters.size());
  if (n == 0) return;

  // Dividing by n + 1 leaves the same gap before the first character and after the last: 4
  // characters on a length of 100 sit at 20, 40, 60 and 80.
  const double spacing = total / (n + 1);
  std::vector<POINT> positions;
  positions.reserve(static_cast<size_t>(n) + 1);
  double carried = 0;
  // The distance left over from one segment counts towards the next. With segments of 30 and 70
  // and spacing 20, the first position lies 20 into segment one, 10 is carried over, and the next
  // lies 10 into segment two.
  for (int s = 0; s + 1 < count && static_cast<int>(positions.size()) < n; ++s) {
    const double length = SegmentLength(points[s], points[s + 1]);
    carried += length;
    while (carried >= spacing && static_cast<int>(positions.size()) < n) {
      carried -= spacing;
      const double t = length > 0 ? (length - carried) / length : 0;
      positions.push_back(POINT{RoundHalfUp(points[s].x + (points[s + 1].x - points[s].x) * t),
                                RoundHalfUp(points[s].y + (points[s + 1].y - points[s].y) * t)});
    }
  }

  const int previousMode = SetBkMode(dc, TRANSPARENT);
  HFONT made = CreateFontIndirect(font);
  HGDIOBJ previousFont = made ? SelectObject(dc, made) : nullptr;
  const char* at = text;
  // Counts the positions rather than n, because rounding in the walk may leave the last one
  // unplaced.
  for (size_t j = 0; j < positions.size(); ++j) {
    SIZE extent{0, 0};
    GetTextExtentPoint32(dc, at, characters[j], &extent);
    TextOut(dc, static_cast<int>(positions[j].x - extent.cx / 2.0 + 0.5),
            static_cast<int>(positions[j].y - extent.cy / 2.0 + 0.5), at, characters[j]);
    at += characters[j];
  }
  if (made) {
    // The font must be out of the device context before it is deleted. If it could not be created,
    // the text was drawn in the font already selected.
    SelectObject(dc, previousFont);
    DeleteObject(made);
  }
  SetBkMode(dc, previousMode);
}
