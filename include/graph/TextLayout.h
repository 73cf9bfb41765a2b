// The arithmetic of text-object boxes: sizing a box to its measured text, the font height that fills a box, and the
// escapement and orientation of the glyphs for a rotation angle.
#pragma once

#include "compat/wintypes.h"
#include "graph/FGeometry.h"

// Values of the text format that layout recognises (single line, vertically centred).
constexpr unsigned TEXT_FORMAT_LEFT = 0x24;
constexpr unsigned TEXT_FORMAT_CENTER = 0x25;
constexpr unsigned TEXT_FORMAT_RIGHT = 0x26;

// Sizes box to a text measured as cx x cy pixels at scale (world units per pixel): 0x25 keeps the centre, 0x26 the
// right edge, any other format the left edge; the top edge stays. Styles other than plain and relief add the shadow
// width on the right and at the bottom.
AFX_EXT_API void LayoutTextBox(CFRect& box, unsigned format, unsigned style, unsigned shadowWidth, int cx, int cy,
                               double scale);

// The font height that makes a text measured as cx x cy pixels fill box at scale; false when the measure or the scale
// gives no height (height is then unchanged).
AFX_EXT_API bool FittedFontHeight(const CFRect& box, int cx, int cy, double scale, LONG& height);

// Escapement and orientation (tenths of a degree) of text drawn at angleSum degrees (the object's angle plus its
// groups'). The sum is brought into 0..360 (360 itself stays); flipped text is turned upside down by its orientation.
struct TEXTANGLES {
  LONG escapement;
  LONG orientation;
};
AFX_EXT_API TEXTANGLES TextAngles(int angleSum, int flip);
