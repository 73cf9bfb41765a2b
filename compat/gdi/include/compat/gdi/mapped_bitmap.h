// Bitmaps loaded with some colours replaced, as toolbar and menu pictures are: drawn once on the
// classic grey button face, they are mapped onto the current button colours when loaded.
#pragma once

#include "compat/gdi/constants.h"
#include "compat/gdi/records.h"

// One colour replaced by another when a bitmap is loaded mapped.
struct COLORMAP {
  COLORREF from;
  COLORREF to;
};
typedef COLORMAP* LPCOLORMAP;

// A registered bitmap with colours replaced as it is loaded: each pixel of a map entry's exact
// colour becomes its target. With no map, the standard button colours (black, dark grey, light
// grey, white) become the current button text, shadow, face and highlight colours. No flags are
// defined (0). Null when the bitmap cannot be loaded.
HBITMAP CreateMappedBitmap(HINSTANCE instance, INT_PTR id, UINT flags, LPCOLORMAP map, int mapSize);
