// The drawing side of compat::SetSurfaceWatch.
#pragma once

#include "dc.h"

namespace compat::gdi {

// True when the DC is watched: EndWatchedDraw must follow once the drawing is done.
bool BeginWatchedDraw(const DcObj& dc);
void EndWatchedDraw(const PixelSurface* surface, const RECT& bounds);

}  // namespace compat::gdi
