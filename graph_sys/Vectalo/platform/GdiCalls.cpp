/*
 * Thin wrappers that create and delete GDI pens and query a device's colours.
 */
#include "common/GdiCalls.h"

#include "afxgdi.h"

namespace vectalo {

HPEN MakePlainPen(int style, int width, COLORREF colour) { return ::CreatePen(style, width, colour); }

// The caller owns the pen and frees it with ReleaseGdiObject. A negative width counts as 0.
HPEN MakeGeometricPen(int style, int width, COLORREF colour) {
  LOGBRUSH brush{BS_SOLID, colour, 0};
  return ::ExtCreatePen(static_cast<DWORD>(style) | PS_GEOMETRIC, static_cast<DWORD>(width < 0 ? 0 : width), &brush,
                        0, nullptr);
}

void ReleaseGdiObject(HGDIOBJ object) { ::DeleteObject(object); }

int DeviceColourCount(CDC* dc) { return dc != nullptr ? dc->GetDeviceCaps(NUMCOLORS) : 0; }

}  // namespace vectalo
