// Palettes: the surfaces are true colour, so palettes are kept and selected but change no pixel.
#include "dc.h"
#include "paint.h"

#include "compat/gdi/dc_functions.h"
#include "compat/gdi/object_functions.h"

#include <algorithm>

using namespace compat::gdi;

HPALETTE CreatePalette(const LOGPALETTE* lp) {
  // An empty table is refused, so a palette made here has at least one entry. The caller must
  // supply palNumEntries entries behind palPalEntry, since that many are read.
  if (!lp || lp->palNumEntries == 0 || lp->palNumEntries > 1024) return nullptr;
  auto* p = new PaletteObj();
  p->entries.assign(lp->palPalEntry, lp->palPalEntry + lp->palNumEntries);
  return static_cast<HPALETTE>(RegisterObject(p));
}

// The cube comes first, so colour (r, g, b) sits at index r * 36 + g * 6 + b: steps 1, 2, 3 give
// index 51, colour (51, 102, 153). With the greys there are 236 entries.
HPALETTE CreateHalftonePalette(HDC) {
  auto* p = new PaletteObj();
  // A 6x6x6 colour cube plus greys: the usual halftone set.
  for (int r = 0; r < 6; ++r)
    for (int g = 0; g < 6; ++g)
      for (int b = 0; b < 6; ++b)
        p->entries.push_back(PALETTEENTRY{static_cast<BYTE>(r * 51), static_cast<BYTE>(g * 51),
                                          static_cast<BYTE>(b * 51), 0});
  // Greys run from 12 to 240; black and white are already in the cube.
  for (int i = 1; i <= 20; ++i) {
    BYTE v = static_cast<BYTE>(i * 12);
    p->entries.push_back(PALETTEENTRY{v, v, v, 0});
  }
  return static_cast<HPALETTE>(RegisterObject(p));
}

HPALETTE SelectPalette(HDC dc, HPALETTE palette, BOOL) {
  // SelectObject takes other kinds of object too, so the handle's kind is checked first.
  if (!Find<PaletteObj>(palette, ObjKind::Palette)) return nullptr;
  return static_cast<HPALETTE>(SelectObject(dc, palette));
}

UINT RealizePalette(HDC dc) { return FindDc(dc) ? 0 : static_cast<UINT>(GDI_ERROR); }

UINT GetPaletteEntries(HPALETTE palette, UINT start, UINT count, LPPALETTEENTRY entries) {
  auto* p = Find<PaletteObj>(palette, ObjKind::Palette);
  if (!p) return 0;
  UINT size = static_cast<UINT>(p->entries.size());
  // A null buffer asks for the size, whatever start and count say.
  if (!entries) return size;
  if (start >= size) return 0;
  // Subtracting cannot wrap because start < size here, while start + count could. With 236
  // entries, start 230 and count 10 give 6.
  UINT n = std::min(count, size - start);
  std::copy(p->entries.begin() + start, p->entries.begin() + start + n, entries);
  return n;
}

UINT SetPaletteEntries(HPALETTE palette, UINT start, UINT count, const PALETTEENTRY* entries) {
  auto* p = Find<PaletteObj>(palette, ObjKind::Palette);
  if (!p || !entries) return 0;
  UINT size = static_cast<UINT>(p->entries.size());
  if (start >= size) return 0;
  // Clamped to the existing entries, so writing never grows the palette.
  UINT n = std::min(count, size - start);
  std::copy(entries, entries + n, p->entries.begin() + start);
  return n;
}

UINT GetNearestPaletteIndex(HPALETTE palette, COLORREF color) {
  auto* p = Find<PaletteObj>(palette, ObjKind::Palette);
  if (!p || p->entries.empty()) return CLR_INVALID;
  UINT best = 0;
  long bestDist = -1;
  for (UINT i = 0; i < p->entries.size(); ++i) {
    const PALETTEENTRY& e = p->entries[i];
    long dr = e.peRed - GetRValue(color), dg = e.peGreen - GetGValue(color), db = e.peBlue - GetBValue(color);
    long d = dr * dr + dg * dg + db * db;
    // The strict comparison keeps the lowest index on a tie; -1 means nothing has been measured
    // yet.
    if (bestDist < 0 || d < bestDist) {
      bestDist = d;
      best = i;
    }
  }
  return best;
}

UINT GetSystemPaletteEntries(HDC, UINT, UINT, LPPALETTEENTRY) { return 0; }

COLORREF GetNearestColor(HDC dc, COLORREF color) {
  DcObj* d = FindDc(dc);
  if (!d) return CLR_INVALID;
  if (d->Mono()) return compat::PixelToColorRef(ToMono(compat::ColorRefToPixel(color)));
  // Drops the high byte, leaving plain RGB.
  return color & 0xFFFFFF;
}
