// Pens, brushes, palettes and the stock objects; deleting objects and reading their records;
// the system colours.
#pragma once

#include "compat/gdi/constants.h"
#include "compat/gdi/records.h"

#include <cstddef>

HPEN CreatePen(int style, int width, COLORREF color);
HPEN CreatePenIndirect(const LOGPEN* pen);
HPEN ExtCreatePen(DWORD style, DWORD width, const LOGBRUSH* brush, DWORD styleCount, const DWORD* styles);
HBRUSH CreateSolidBrush(COLORREF color);
HBRUSH CreateHatchBrush(int hatch, COLORREF color);
HBRUSH CreateBrushIndirect(const LOGBRUSH* brush);
HBRUSH CreatePatternBrush(HBITMAP bitmap);
// packedDib: a BITMAPINFO followed by its colour table and pixels.
// The caller vouches for a whole packed DIB, as GDI's own call does.
HBRUSH CreateDIBPatternBrushPt(const void* packedDib, UINT usage);
namespace compat {
// The same for a packed DIB read from outside: null unless the header, colour table, masks and
// every pixel row lie within the size bytes of the block.
HBRUSH CreateDIBPatternBrushFromBlock(const void* packedDib, std::size_t size, UINT usage);
}  // namespace compat
HGDIOBJ GetStockObject(int index);
BOOL DeleteObject(HGDIOBJ object);
BOOL UnrealizeObject(HGDIOBJ object);
// Fills the object's record (LOGPEN, EXTLOGPEN, LOGBRUSH, LOGFONTA, BITMAP, DIBSECTION, WORD count of
// a palette); with a null buffer returns the size needed. 0 for a bad handle or a small buffer.
int GetObject(HGDIOBJ object, int size, LPVOID buffer);
#define GetObjectA GetObject

DWORD GetSysColor(int index);
HBRUSH GetSysColorBrush(int index);

HPALETTE CreatePalette(const LOGPALETTE* palette);
HPALETTE CreateHalftonePalette(HDC dc);
HPALETTE SelectPalette(HDC dc, HPALETTE palette, BOOL forceBackground);
UINT RealizePalette(HDC dc);
UINT GetPaletteEntries(HPALETTE palette, UINT start, UINT count, LPPALETTEENTRY entries);
UINT SetPaletteEntries(HPALETTE palette, UINT start, UINT count, const PALETTEENTRY* entries);
UINT GetNearestPaletteIndex(HPALETTE palette, COLORREF color);
UINT GetSystemPaletteEntries(HDC dc, UINT start, UINT count, LPPALETTEENTRY entries);
COLORREF GetNearestColor(HDC dc, COLORREF color);
