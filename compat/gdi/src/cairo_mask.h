// Turning what cairo drew into an A8 mask into a region: the pixels covered at least half.
#pragma once

#include <cairo.h>

#include "region.h"

namespace compat::gdi {

// Appends to out the covered pixels of an A8 surface whose top-left pixel stands at (left, top).
// Consumes cr and surface (both are destroyed).
void TakeCoveredRows(cairo_t* cr, cairo_surface_t* surface, int left, int top, Region& out);

}  // namespace compat::gdi
