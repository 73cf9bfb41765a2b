// The GDI calls the library's styles and settings make, in one place: pens for line styles, the
// release of cached GDI objects and the colour count of a device.
#pragma once

#include "compat/wintypes.h"

class CDC;

namespace vectalo {

// A plain pen of the given style, width and colour; none on failure.
HPEN MakePlainPen(int style, int width, COLORREF colour);
// A geometric extended pen: style | PS_GEOMETRIC, width, a solid brush of the colour, no custom
// dashes; none on failure.
HPEN MakeGeometricPen(int style, int width, COLORREF colour);
void ReleaseGdiObject(HGDIOBJ object);
// The device's answer to NUMCOLORS.
int DeviceColourCount(CDC* dc);

}  // namespace vectalo
