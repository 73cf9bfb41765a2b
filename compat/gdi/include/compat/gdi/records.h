// The GDI records the system hands to and reads from drawing calls: pens, brushes, bitmaps and
// DIB sections, text metrics, gradients, alpha blending, palettes and font enumeration.
#pragma once

#include "compat/wintypes.h"

// Lays out the plain records that GDI calls and their callers pass to one another; nothing here
// runs, apart from size checks at compile time. Larger records embed smaller ones, as DIBSECTION
// holds a BITMAP and the font enumeration records start with a LOGFONTA, so changing an inner
// record moves the fields of the outer one. Records ending in an array of one element are headers
// of longer blocks, whose real length follows from a count or size stored before the array.
typedef WORD COLOR16;

struct LOGPEN {
  UINT lopnStyle;
  POINT lopnWidth;  // only x is used
  COLORREF lopnColor;
};

struct LOGBRUSH {
  UINT lbStyle;
  COLORREF lbColor;
  ULONG_PTR lbHatch;  // hatch style, or the packed DIB of a pattern brush
};

struct EXTLOGPEN {
  DWORD elpPenStyle;
  DWORD elpWidth;
  UINT elpBrushStyle;
  COLORREF elpColor;
  ULONG_PTR elpHatch;
  DWORD elpNumEntries;
  // First of elpNumEntries dash lengths: a pen with 3 entries needs two DWORDs beyond
  // sizeof(EXTLOGPEN).
  DWORD elpStyleEntry[1];
};

struct BITMAP {
  LONG bmType;
  LONG bmWidth;
  LONG bmHeight;
  LONG bmWidthBytes;
  WORD bmPlanes;
  WORD bmBitsPixel;
  LPVOID bmBits;
};
typedef BITMAP* LPBITMAP;

struct DIBSECTION {
  BITMAP dsBm;
  BITMAPINFOHEADER dsBmih;
  DWORD dsBitfields[3];
  HANDLE dshSection;
  DWORD dsOffset;
};

struct TEXTMETRICA {
  LONG tmHeight;
  LONG tmAscent;
  LONG tmDescent;
  LONG tmInternalLeading;
  LONG tmExternalLeading;
  LONG tmAveCharWidth;
  LONG tmMaxCharWidth;
  LONG tmWeight;
  LONG tmOverhang;
  LONG tmDigitizedAspectX;
  LONG tmDigitizedAspectY;
  BYTE tmFirstChar;
  BYTE tmLastChar;
  BYTE tmDefaultChar;
  BYTE tmBreakChar;
  BYTE tmItalic;
  BYTE tmUnderlined;
  BYTE tmStruckOut;
  BYTE tmPitchAndFamily;
  BYTE tmCharSet;
};
typedef TEXTMETRICA TEXTMETRIC;
typedef TEXTMETRICA* LPTEXTMETRIC;

// Derives from TEXTMETRICA, so its address converts to the metric pointer that FONTENUMPROCA
// takes.
struct NEWTEXTMETRICA : TEXTMETRICA {
  DWORD ntmFlags;
  UINT ntmSizeEM;
  UINT ntmCellHeight;
  UINT ntmAvgWidth;
};
typedef NEWTEXTMETRICA NEWTEXTMETRIC;

struct FONTSIGNATURE {
  DWORD fsUsb[4];
  DWORD fsCsb[2];
};

struct NEWTEXTMETRICEXA {
  NEWTEXTMETRICA ntmTm;
  FONTSIGNATURE ntmFontSig;
};
typedef NEWTEXTMETRICEXA NEWTEXTMETRICEX;

#define LF_FULLFACESIZE 64
struct ENUMLOGFONTA {
  LOGFONTA elfLogFont;
  BYTE elfFullName[LF_FULLFACESIZE];
  BYTE elfStyle[LF_FACESIZE];
};
typedef ENUMLOGFONTA ENUMLOGFONT;

struct ENUMLOGFONTEXA {
  LOGFONTA elfLogFont;
  BYTE elfFullName[LF_FULLFACESIZE];
  BYTE elfStyle[LF_FACESIZE];
  BYTE elfScript[LF_FACESIZE];
};
typedef ENUMLOGFONTEXA ENUMLOGFONTEX;

typedef int(CALLBACK* FONTENUMPROCA)(const LOGFONTA* logFont, const TEXTMETRICA* metric, DWORD fontType,
                                     LPARAM param);
typedef FONTENUMPROCA FONTENUMPROC;

struct TRIVERTEX {
  LONG x;
  LONG y;
  COLOR16 Red;
  COLOR16 Green;
  COLOR16 Blue;
  COLOR16 Alpha;
};
typedef TRIVERTEX* PTRIVERTEX;

struct GRADIENT_TRIANGLE {
  ULONG Vertex1;
  ULONG Vertex2;
  ULONG Vertex3;
};

struct GRADIENT_RECT {
  ULONG UpperLeft;
  ULONG LowerRight;
};

struct BLENDFUNCTION {
  BYTE BlendOp;
  BYTE BlendFlags;
  BYTE SourceConstantAlpha;
  BYTE AlphaFormat;
};

struct PALETTEENTRY {
  BYTE peRed;
  BYTE peGreen;
  BYTE peBlue;
  BYTE peFlags;
};
typedef PALETTEENTRY* LPPALETTEENTRY;

struct LOGPALETTE {
  WORD palVersion;
  WORD palNumEntries;
  // First of palNumEntries entries: 256 colours take 8 + 255 * 4 = 1028 bytes.
  PALETTEENTRY palPalEntry[1];
};
typedef LOGPALETTE* LPLOGPALETTE;

struct RGNDATAHEADER {
  DWORD dwSize;
  DWORD iType;
  DWORD nCount;
  DWORD nRgnSize;
  RECT rcBound;
};

struct RGNDATA {
  RGNDATAHEADER rdh;
  char Buffer[1];
};

// Four LONGs and two WORDs make 20 bytes, 4 bytes of padding align the pointer at 24, and its 8
// bytes end the record at 32.
static_assert(sizeof(BITMAP) == 32, "BITMAP has the 64-bit layout");
static_assert(sizeof(TRIVERTEX) == 16 && sizeof(GRADIENT_RECT) == 8, "gradient records");
static_assert(sizeof(PALETTEENTRY) == 4 && sizeof(BLENDFUNCTION) == 4, "palette and blend records");
