/*
 * Measures a line in a temporary font on the screen's device context, falling back to the
 * context's own font, and deselects the temporary one before deleting it.
 */
#include "shapes/text/TextMeasure.h"

#include "afxgdi.h"

namespace vectalo {

bool MeasureOnScreen(const LOGFONT& font, const char* text, int length, SIZE& extent) {
  const HDC screen = ::GetDC(nullptr);
  if (!screen) return false;
  const HFONT made = ::CreateFontIndirect(&font);
  const HGDIOBJ old = made ? ::SelectObject(screen, made) : nullptr;
  extent = SIZE{0, 0};
  ::GetTextExtentPoint32(screen, text, length, &extent);
  if (old) ::SelectObject(screen, old);
  if (made) ::DeleteObject(made);
  ::ReleaseDC(nullptr, screen);
  return true;
}

}  // namespace vectalo
