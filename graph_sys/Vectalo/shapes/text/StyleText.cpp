// Text in the five text styles, drawn with the GDI text, pen and path calls.
#include "graph/StyleText.h"

#include <cstdlib>

#include "afxgdi.h"

// Moves each colour channel from shadow toward text by step/width in whole numbers: 192 toward 0
// at step 1 of 2 gives 96. Step 0 gives the shadow colour, step equal to width the text colour. A
// width of 0 returns early because it is the divisor.
COLORREF BlendShadowColor(COLORREF shadow, COLORREF text, int step, int width) {
  if (width == 0) return shadow;
  auto channel = [&](int shift) {
    const int s = static_cast<int>((shadow >> shift) & 0xFF);
    const int t = static_cast<int>((text >> shift) & 0xFF);
    return static_cast<COLORREF>(std::abs(s - (s - t) * step / width) & 0xFF) << shift;
  };
  return channel(0) | channel(8) | channel(16);
}

// Moves the point one pixel. Directions 0 to 3 are the diagonals, clockwise from up-left; 4 to 7
// are up, down, left and right. Any other value leaves the point where it is.
void ShiftShadowRect(POINT& point, int direction) {
  static const int kSteps[8][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}, {0, -1}, {0, 1}, {-1, 0}, {1, 0}};
  if (direction < 0 || direction > 7) return;
  point.x += kSteps[direction][0];
  point.y += kSteps[direction][1];
}

namespace {

void OutputAt(CDC* dc, int x, int y, COLORREF colour, const char* text, int length) {
  dc->SetTextColor(colour);
  dc->TextOut(x, y, text, length);
}

// Strokes the outlines W times, the widest pen first, from the shadow colour to the text colour; outlineOnly leaves the
// letters unfilled.
void DrawOutlineGlow(CDC* dc, POINT at, const char* text, int length, COLORREF colour, COLORREF shadow,
                     bool outlineOnly, int width) {
  CBrush fill;
  const bool haveBrush = fill.CreateSolidBrush(colour) != FALSE;
  CBrush* oldBrush = haveBrush ? dc->SelectObject(&fill) : nullptr;
  // The plain text goes down first, so the letters show even when width is 0 or no pen can be
  // made.
  OutputAt(dc, at.x, at.y, colour, text, length);
  for (int j = 1; j <= width; ++j) {
    // For width 3 the pens are 3, 2 and 1 pixels wide, blended at 1/3, 2/3 and 3/3, so each
    // narrower stroke leaves a rim of the one before.
    CPen pen;
    if (!pen.CreatePen(PS_SOLID, width - j + 1, BlendShadowColor(shadow, colour, j, width))) continue;
    CPen* oldPen = dc->SelectObject(&pen);
    // The path is built and used within a saved state; the state goes back before the pen is released, so it never
    // holds a deleted pen.
    const int saved = dc->SaveDC();
    dc->BeginPath();
    dc->TextOut(at.x, at.y, text, length);
    dc->EndPath();
    if (outlineOnly)
      dc->StrokePath();
    else
      dc->StrokeAndFillPath();
    dc->RestoreDC(saved);
    dc->SelectObject(oldPen);
  }
  if (haveBrush) dc->SelectObject(oldBrush);
}

}  // namespace

void DrawStyleText(CDC* dc, const RECT& rect, const LOGFONT& font, const char* text, int length, COLORREF colour,
                   unsigned style, COLORREF shadow, unsigned char mode, unsigned char width) {
  if (!dc || !text || length <= 0) return;
  CFont made;
  // If the font cannot be made, the text is drawn in the font dc already has, and there is nothing
  // to put back at the end.
  CFont* oldFont = made.CreateFontIndirect(&font) ? dc->SelectObject(&made) : nullptr;
  // Without this, each shifted copy would paint its background over the copies below it.
  const int oldBkMode = dc->SetBkMode(TRANSPARENT);
  const COLORREF oldTextColour = dc->GetTextColor();
  const int x = rect.left;
  const int y = rect.top;

  switch (style) {
    case TEXT_STYLE_PLAIN:
      OutputAt(dc, x, y, colour, text, length);
      break;
    case TEXT_STYLE_RAISED:
      OutputAt(dc, x, y, 0x000000, text, length);
      OutputAt(dc, x + 2, y + 2, 0xFFFFFF, text, length);
      // The text colour comes last, between the two shifted copies, so only their edges show
      // around it. The sunken style swaps black and white.
      OutputAt(dc, x + 1, y + 1, colour, text, length);
      break;
    case TEXT_STYLE_SUNKEN:
      OutputAt(dc, x, y, 0xFFFFFF, text, length);
      OutputAt(dc, x + 2, y + 2, 0x000000, text, length);
      OutputAt(dc, x + 1, y + 1, colour, text, length);
      break;
    case TEXT_STYLE_OUTLINE:
      // The widest pen reaches half its width outside the letters, so the text moves in by that
      // much to stay right of and below the corner.
      DrawOutlineGlow(dc, POINT{x + width / 2, y + width / 2}, text, length, colour, shadow, mode != 0, width);
      break;
    case TEXT_STYLE_SHADOW: {
      // For a width of 1 or more the point moves width times in all, and the text itself lands on
      // the last step, on top of its trail. With width 2 and direction 0, the shadow is at x+1,
      // y+1 and the text at x, y.
      POINT at{x + width, y + width};
      for (int i = 0; i + 2 <= width; ++i) {
        ShiftShadowRect(at, mode);
        OutputAt(dc, at.x, at.y, BlendShadowColor(shadow, colour, i, width), text, length);
      }
      ShiftShadowRect(at, mode);
      OutputAt(dc, at.x, at.y, colour, text, length);
      break;
    }
    default:
      break;
  }

  dc->SetTextColor(oldTextColour);
  dc->SetBkMode(oldBkMode);
  // The font must leave dc before made is destroyed at the end of the function.
  if (oldFont) dc->SelectObject(oldFont);
}
