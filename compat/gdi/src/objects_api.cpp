// Creating pens, brushes and palettes; deleting objects and reading their records.
#include "dc.h"
#include "dib_codec.h"

#include "compat/gdi/object_functions.h"

#include <cstring>
#include <mutex>

using namespace compat::gdi;

namespace {

// Enters the object in the table and gives back its address as an untyped pointer, which each
// creator casts to its own handle type. Creators fill in the fields first, since the object can be
// found from this point on.
template <class T>
auto Handle(T* object) {
  return RegisterObject(object);
}

}  // namespace

HPEN CreatePen(int style, int width, COLORREF color) {
  int kind = style & PS_STYLE_MASK;
  // User styles need an array of dash lengths, which this call has no parameter for; ExtCreatePen
  // takes them.
  if (kind > PS_INSIDEFRAME || kind == PS_USERSTYLE) return nullptr;
  auto* pen = new PenObj();
  pen->style = static_cast<UINT>(style) & PS_STYLE_MASK;
  pen->width = width < 0 ? 0 : width;
  // Keeps the three colour bytes and drops the top byte, so 0x02123456 is stored as 0x123456.
  pen->color = color & 0xFFFFFF;
  return static_cast<HPEN>(Handle(pen));
}

HPEN CreatePenIndirect(const LOGPEN* lp) {
  if (!lp) return nullptr;
  // Only the x part of the width point is used; y is ignored.
  return CreatePen(static_cast<int>(lp->lopnStyle), lp->lopnWidth.x, lp->lopnColor);
}

HPEN ExtCreatePen(DWORD style, DWORD width, const LOGBRUSH* brush, DWORD styleCount, const DWORD* styles) {
  if (!brush) return nullptr;
  DWORD kind = style & PS_STYLE_MASK;
  bool geometric = (style & PS_TYPE_MASK) == PS_GEOMETRIC;
  if (kind > PS_ALTERNATE) return nullptr;
  if (!geometric && width != 1) return nullptr;         // cosmetic pens are one pixel wide
  if (geometric && kind == PS_ALTERNATE) return nullptr;  // alternate is cosmetic only
  // A user style needs 1 to 16 entries and an array to read them from; the next check refuses
  // entries for the other styles.
  if (kind == PS_USERSTYLE && (styleCount == 0 || styleCount > 16 || !styles)) return nullptr;
  if (kind != PS_USERSTYLE && styleCount != 0) return nullptr;
  // The cap of 1048576 also keeps the later conversion to int from turning negative.
  if (width > (1u << 20)) return nullptr;
  auto* pen = new PenObj();
  // The whole style word is kept, type bits included, whereas CreatePen stores just the line
  // style.
  pen->style = style;
  pen->width = static_cast<int>(width);
  // For the other brush styles lbColor need not be a colour (CreateBrushIndirect reads a DIB's
  // usage from it), so the pen falls back to black.
  pen->color = (brush->lbStyle == BS_SOLID || brush->lbStyle == BS_HATCHED) ? (brush->lbColor & 0xFFFFFF) : 0;
  pen->extended = true;
  // Copies the entries, so the caller may free its array after the call.
  if (kind == PS_USERSTYLE) pen->userStyle.assign(styles, styles + styleCount);
  return static_cast<HPEN>(Handle(pen));
}

HBRUSH CreateSolidBrush(COLORREF color) {
  auto* b = new BrushObj();
  b->style = BS_SOLID;
  b->color = color & 0xFFFFFF;
  return static_cast<HBRUSH>(Handle(b));
}

HBRUSH CreateHatchBrush(int hatch, COLORREF color) {
  if (hatch < HS_HORIZONTAL || hatch > HS_DIAGCROSS) return nullptr;
  auto* b = new BrushObj();
  b->style = BS_HATCHED;
  b->color = color & 0xFFFFFF;
  b->hatch = hatch;
  return static_cast<HBRUSH>(Handle(b));
}

HBRUSH CreatePatternBrush(HBITMAP bitmap) {
  auto* bmp = Find<BitmapObj>(bitmap, ObjKind::Bitmap);
  if (!bmp) return nullptr;
  auto* b = new BrushObj();
  b->style = BS_PATTERN;
  b->pattern = std::make_shared<compat::PixelSurface>(*bmp->surface);  // the brush keeps its own copy
  // A monochrome pattern has no colours of its own: BrushInk takes the DC's text and background
  // colours each time it makes an ink from the brush.
  b->patternMono = bmp->Mono();
  return static_cast<HBRUSH>(Handle(b));
}

HBRUSH CreateDIBPatternBrushPt(const void* packedDib, UINT usage) {
  DibFormat f;
  // The caller vouches for a whole packed DIB; its header says how long it is.
  if (!packedDib || !ParseDibHeader(packedDib, 1 << 20, f, usage == DIB_PAL_COLORS)) return nullptr;
  auto* b = new BrushObj();
  b->style = BS_DIBPATTERNPT;
  // The pixel rows start right after the header part, headerBytes into the block. The decoded
  // surface is handed over to the brush's shared pointer, so the caller's memory is not needed
  // afterwards.
  b->pattern = std::shared_ptr<compat::PixelSurface>(
      DecodeDib(f, static_cast<const std::uint8_t*>(packedDib) + f.headerBytes).release());
  return static_cast<HBRUSH>(Handle(b));
}

namespace compat {

// The variant for a block of known length: it checks header and rows against size before the
// unbounded function parses the same bytes again. It returns null when the block is too short.
HBRUSH CreateDIBPatternBrushFromBlock(const void* packedDib, std::size_t size, UINT usage) {
  DibFormat f;
  if (!packedDib || !ParseDibHeader(packedDib, size, f, usage == DIB_PAL_COLORS)) return nullptr;
  // The rows must lie within the block as well as the header, colour table and masks.
  if (f.headerBytes > size || size - f.headerBytes < f.ImageBytes()) return nullptr;
  return ::CreateDIBPatternBrushPt(packedDib, usage);
}

}  // namespace compat

// The meaning of lbHatch depends on the style: a hatch index, a bitmap handle or a pointer to a
// packed DIB. In the DIB case lbColor carries the usage flag instead of a colour.
HBRUSH CreateBrushIndirect(const LOGBRUSH* lb) {
  if (!lb) return nullptr;
  switch (lb->lbStyle) {
    case BS_SOLID: return CreateSolidBrush(lb->lbColor);
    case BS_HATCHED: return CreateHatchBrush(static_cast<int>(lb->lbHatch), lb->lbColor);
    // This is the shared stock brush, not a new one; passing it to DeleteObject reports success
    // and leaves it in place.
    case BS_NULL: return static_cast<HBRUSH>(GetStockObject(NULL_BRUSH));
    case BS_PATTERN: return CreatePatternBrush(reinterpret_cast<HBITMAP>(lb->lbHatch));
    case BS_DIBPATTERNPT:
      return CreateDIBPatternBrushPt(reinterpret_cast<const void*>(lb->lbHatch), static_cast<UINT>(lb->lbColor));
    default: return nullptr;
  }
}

HGDIOBJ GetStockObject(int index) { return StockObject(index); }

BOOL DeleteObject(HGDIOBJ object) { return DeleteHandle(object) ? TRUE : FALSE; }

// Nothing is reset here: the result just tells whether the handle names an object that has not
// been deleted.
BOOL UnrealizeObject(HGDIOBJ object) { return FindObject(object) ? TRUE : FALSE; }

int GetObject(HGDIOBJ object, int size, LPVOID buffer) {
  GdiObject* o = FindObject(object);
  if (!o || size < 0) return 0;
  // With no buffer this returns the record's full size, so a caller can ask how much to allocate.
  // Otherwise it copies at most size bytes, cutting the record short if need be, and returns the
  // number copied.
  auto give = [&](const void* record, int recordSize) {
    if (!buffer) return recordSize;
    int n = size < recordSize ? size : recordSize;
    std::memcpy(buffer, record, n);
    return n;
  };
  switch (o->kind) {
    case ObjKind::Pen: {
      auto* pen = static_cast<PenObj*>(o);
      if (pen->extended) {
        EXTLOGPEN ep{};
        ep.elpPenStyle = pen->style;
        ep.elpWidth = pen->width;
        ep.elpBrushStyle = BS_SOLID;
        ep.elpColor = pen->color;
        ep.elpNumEntries = static_cast<DWORD>(pen->userStyle.size());
        if (!pen->userStyle.empty()) ep.elpStyleEntry[0] = pen->userStyle[0];
        return give(&ep, sizeof ep);
      }
      LOGPEN lp{pen->style, POINT{pen->width, 0}, pen->color};
      return give(&lp, sizeof lp);
    }
    case ObjKind::Brush: {
      auto* b = static_cast<BrushObj*>(o);
      LOGBRUSH lb{b->style, b->color, static_cast<ULONG_PTR>(b->hatch)};
      return give(&lb, sizeof lb);
    }
    case ObjKind::Font: return give(&static_cast<FontObj*>(o)->lf, sizeof(LOGFONTA));
    case ObjKind::Palette: {
      // A palette's record is just its entry count, not the colours.
      WORD count = static_cast<WORD>(static_cast<PaletteObj*>(o)->entries.size());
      return give(&count, sizeof count);
    }
    case ObjKind::Region: return 0;
    case ObjKind::Bitmap: {
      auto* bmp = static_cast<BitmapObj*>(o);
      if (bmp->dibSection && bmp->bitsPixel != 32) {
        // Sections of other depths keep their pixels on a 32-bit surface: bring the memory up to date.
        DibFormat f;
        // Describes the section's own memory layout, so that all rows from 0 to the height can be
        // encoded from the surface into it. This happens on each query, which makes the bits
        // current when the caller receives their address.
        f.width = bmp->surface->Width();
        f.height = bmp->surface->Height();
        f.topDown = bmp->topDown;
        f.bitCount = bmp->bitsPixel;
        f.colors = bmp->colorTable.empty() ? DefaultColorTable(f.bitCount) : bmp->colorTable;
        // The size test keeps the encoder from writing past the end of the section's memory; if
        // the memory is too small the bits are left as they were.
        if (bmp->dibBits.size() >= f.ImageBytes()) EncodeDib(*bmp->surface, f, 0, f.height, bmp->dibBits.data());
      }
      DIBSECTION ds{};
      ds.dsBm.bmType = 0;
      ds.dsBm.bmWidth = bmp->surface->Width();
      ds.dsBm.bmHeight = bmp->surface->Height();
      int bits = bmp->bitsPixel;
      // Rows of a section are padded to 4 bytes, those of other bitmaps to 2. A section 5 pixels
      // wide at 24 bits gives (120 + 31) / 32 = 4 units, or 16 bytes; a plain bitmap 10 pixels
      // wide at 1 bit gives (10 + 15) / 16 = 1 unit, or 2 bytes.
      ds.dsBm.bmWidthBytes = bmp->dibSection ? ((ds.dsBm.bmWidth * bits + 31) / 32) * 4
                                             : ((ds.dsBm.bmWidth * bits + 15) / 16) * 2;
      ds.dsBm.bmPlanes = 1;
      ds.dsBm.bmBitsPixel = static_cast<WORD>(bits);
      // This address points into the bitmap object's own storage, so it must not be used after the
      // object is freed. Plain bitmaps report no address.
      ds.dsBm.bmBits = bmp->dibSection ? bmp->dibBits.data() : nullptr;
      // A section gives its full record only when size covers it. A size query with no buffer and
      // size 0 therefore gets the size of BITMAP, for sections too.
      if (!bmp->dibSection || size < static_cast<int>(sizeof(DIBSECTION))) {
        // Unlike the other kinds, a bitmap record is not cut short: a buffer smaller than BITMAP
        // gets 0 and stays untouched.
        if (buffer && size < static_cast<int>(sizeof(BITMAP))) return 0;
        return give(&ds.dsBm, sizeof(BITMAP));
      }
      ds.dsBmih.biSize = sizeof(BITMAPINFOHEADER);
      ds.dsBmih.biWidth = ds.dsBm.bmWidth;
      // A negative height marks rows stored from the top down; dsBm.bmHeight stays positive either
      // way.
      ds.dsBmih.biHeight = bmp->topDown ? -ds.dsBm.bmHeight : ds.dsBm.bmHeight;
      ds.dsBmih.biPlanes = 1;
      ds.dsBmih.biBitCount = static_cast<WORD>(bits);
      ds.dsBmih.biCompression = BI_RGB;
      ds.dsBmih.biSizeImage = ds.dsBm.bmWidthBytes * ds.dsBm.bmHeight;
      ds.dsBmih.biClrUsed = static_cast<DWORD>(bmp->colorTable.size());
      return give(&ds, sizeof ds);
    }
  }
  return 0;
}

DWORD GetSysColor(int index) {
  switch (index) {
    case COLOR_SCROLLBAR: return RGB(200, 200, 200);
    case COLOR_BACKGROUND: return RGB(0, 0, 0);
    case COLOR_ACTIVECAPTION: return RGB(153, 180, 209);
    case COLOR_INACTIVECAPTION: return RGB(191, 205, 219);
    case COLOR_MENU: return RGB(240, 240, 240);
    case COLOR_WINDOW: return RGB(255, 255, 255);
    case COLOR_WINDOWFRAME: return RGB(100, 100, 100);
    case COLOR_MENUTEXT: return RGB(0, 0, 0);
    case COLOR_WINDOWTEXT: return RGB(0, 0, 0);
    case COLOR_CAPTIONTEXT: return RGB(0, 0, 0);
    case COLOR_ACTIVEBORDER: return RGB(180, 180, 180);
    case COLOR_INACTIVEBORDER: return RGB(244, 247, 252);
    case COLOR_APPWORKSPACE: return RGB(171, 171, 171);
    case COLOR_HIGHLIGHT: return RGB(0, 120, 215);
    case COLOR_HIGHLIGHTTEXT: return RGB(255, 255, 255);
    case COLOR_BTNFACE: return RGB(240, 240, 240);
    case COLOR_BTNSHADOW: return RGB(160, 160, 160);
    case COLOR_GRAYTEXT: return RGB(109, 109, 109);
    case COLOR_BTNTEXT: return RGB(0, 0, 0);
    case COLOR_INACTIVECAPTIONTEXT: return RGB(0, 0, 0);
    case COLOR_BTNHIGHLIGHT: return RGB(255, 255, 255);
    case COLOR_3DDKSHADOW: return RGB(105, 105, 105);
    case COLOR_3DLIGHT: return RGB(227, 227, 227);
    case COLOR_INFOTEXT: return RGB(0, 0, 0);
    case COLOR_INFOBK: return RGB(255, 255, 225);
    case COLOR_HOTLIGHT: return RGB(0, 102, 204);
    case COLOR_GRADIENTACTIVECAPTION: return RGB(185, 209, 234);
    case COLOR_GRADIENTINACTIVECAPTION: return RGB(215, 228, 242);
    case COLOR_MENUHILIGHT: return RGB(51, 153, 255);
    case COLOR_MENUBAR: return RGB(240, 240, 240);
    // An unknown index gives the same value as black, so the result alone cannot show that the
    // index was wrong.
    default: return 0;
  }
}

HBRUSH GetSysColorBrush(int index) {
  // One brush per system colour, made once and never deleted, like the stock objects.
  static BrushObj* brushes[31] = {};
  static std::once_flag once;
  std::call_once(once, [] {
    for (int i = 0; i < 31; ++i) {
      brushes[i] = new BrushObj();
      brushes[i]->style = BS_SOLID;
      brushes[i]->color = GetSysColor(i);
      // Set before registering, so the brush stays out of the live count and DeleteHandle leaves
      // it alone while reporting success.
      brushes[i]->stock = true;
      RegisterObject(brushes[i]);
    }
  });
  return (index >= 0 && index < 31) ? static_cast<HBRUSH>(static_cast<void*>(brushes[index])) : nullptr;
}
