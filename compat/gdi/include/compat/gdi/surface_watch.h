// Lets the window layer see drawing into surfaces that DCs of the surface kind draw on (window and
// screen DCs; memory bitmaps and printers are never watched). While a watch is set, the outermost
// drawing call on a thread calls begin before it touches pixels and finish when it is done; every
// drawing call reports the bounds of what it could have changed (its clip's bounding box, surface
// pixels) through damaged just before. Without a watch, drawing pays one atomic load.
#pragma once

#include "compat/gdi/surface.h"
#include "compat/wintypes.h"

namespace compat {

struct SurfaceWatch {
  void (*begin)();
  void (*damaged)(const PixelSurface* surface, const RECT& bounds);
  void (*finish)();
};

// The watch must outlive its use; null stops watching.
void SetSurfaceWatch(const SurfaceWatch* watch);

}  // namespace compat
