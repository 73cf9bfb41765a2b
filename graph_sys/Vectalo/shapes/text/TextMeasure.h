// Measuring a text object's text in its own font on the screen's device context, as layout does whatever device the
// object is drawn on.
#pragma once

#include "compat/wintypes.h"

namespace vectalo {

// The extent of text (length bytes, one line) in font on the screen; false without a screen.
bool MeasureOnScreen(const LOGFONT& font, const char* text, int length, SIZE& extent);

}  // namespace vectalo
