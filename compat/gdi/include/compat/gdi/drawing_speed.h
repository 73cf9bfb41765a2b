// Switches and figures of the rasterisers' shortcuts and caches.
#pragma once

#include <cstddef>

namespace compat {

// The rasterisers' shortcuts (straight row fills, span-wise lines, cached glyphs, plain copies) are
// on by default. Turned off, every primitive takes the general per-pixel route; the pixels are the
// same either way, which is what the tests that turn it off check.
void SetDrawingFastPaths(bool on);
bool DrawingFastPaths();

// Glyphs are drawn once per font, size and character and kept for reuse, up to a bound in bytes
// (8 MiB unless set); past it the cache starts again. Setting the bound empties the cache.
std::size_t GlyphCacheBytes();
std::size_t GlyphCacheLimit();
void SetGlyphCacheLimit(std::size_t bytes);

}  // namespace compat
