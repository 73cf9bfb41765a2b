// One line of text in the five text styles of text objects: plain, raised and sunken relief, an outline glow and a
// stepped shadow. Used by the text object and the live-data texts built on it.
#pragma once

#include "compat/wintypes.h"

class CDC;

enum TEXT_STYLE : unsigned {
  TEXT_STYLE_PLAIN = 0,
  TEXT_STYLE_RAISED = 1,   // black above-left, white below-right
  TEXT_STYLE_SUNKEN = 2,   // white above-left, black below-right
  TEXT_STYLE_OUTLINE = 3,  // strokes from the shadow colour (widest) to the text colour (1 pixel)
  TEXT_STYLE_SHADOW = 4,   // copies stepping in a direction from the shadow colour to the text colour
};

// The colour k steps of width from shadow toward text: per channel |s - (s - t) * k / width| in integer arithmetic.
// Step 0 is the shadow colour, step width the text colour; a width of 0 gives the shadow colour.
AFX_EXT_API COLORREF BlendShadowColor(COLORREF shadow, COLORREF text, int step, int width);

// Moves point one pixel in a shadow direction: 0 up-left, 1 up-right, 2 down-right, 3 down-left, 4 up, 5 down, 6 left,
// 7 right; any other direction leaves it.
AFX_EXT_API void ShiftShadowRect(POINT& point, int direction);

// Draws text (length bytes, GBK) as one line from the top-left of rect (client pixels) in font, in the given style.
// mode: for the shadow style its direction, for the outline style non-zero strokes the outlines only. width: the shadow
// or outline width in pixels. Any other style draws nothing. Every GDI object selected is put back and every one
// created is released.
AFX_EXT_API void DrawStyleText(CDC* dc, const RECT& rect, const LOGFONT& font, const char* text, int length,
                               COLORREF colour, unsigned style, COLORREF shadow, unsigned char mode,
                               unsigned char width);
