// The objects behind GDI handles. A handle is the object's address; the table of live objects
// checks every handle a caller passes. An object lives while its handle is undeleted or while any
// device context (or saved state) has it selected: deleting a selected object only marks it, and
// it goes when the last device context lets it go.
#pragma once

#include "compat/gdi/constants.h"
#include "compat/gdi/records.h"
#include "compat/gdi/surface.h"
#include "scanfill.h"

#include <memory>
#include <string>
#include <vector>

namespace compat::gdi {

enum class ObjKind { Pen, Brush, Font, Bitmap, Region, Palette };

struct GdiObject {
  explicit GdiObject(ObjKind k) : kind(k) {}
  virtual ~GdiObject() = default;
  GdiObject(const GdiObject&) = delete;
  GdiObject& operator=(const GdiObject&) = delete;
  ObjKind kind;
  bool stock = false;
  bool deleted = false;  // DeleteObject was called; the handle no longer selects
  int refs = 1;          // the handle itself plus each selection
};

struct PenObj : GdiObject {
  PenObj() : GdiObject(ObjKind::Pen) {}
  UINT style = 0;                     // PS_* with cap, join and type bits
  int width = 1;                      // logical units; 0 means one pixel
  COLORREF color = 0;
  bool extended = false;              // made by ExtCreatePen
  std::vector<DWORD> userStyle;       // PS_USERSTYLE lengths
};

struct BrushObj : GdiObject {
  BrushObj() : GdiObject(ObjKind::Brush) {}
  UINT style = 0;  // BS_*
  COLORREF color = 0;
  int hatch = 0;
  std::shared_ptr<PixelSurface> pattern;  // BS_PATTERN / BS_DIBPATTERN
  bool patternMono = false;               // a monochrome pattern takes the text and background colours
};

struct FontObj : GdiObject {
  FontObj() : GdiObject(ObjKind::Font) {}
  LOGFONTA lf{};
};

struct BitmapObj : GdiObject {
  BitmapObj() : GdiObject(ObjKind::Bitmap) {}
  std::unique_ptr<PixelSurface> surface;
  int bitsPixel = 32;
  bool dibSection = false;
  bool topDown = false;
  PixelMemory dibBits;                   // the memory a DIB section hands out (zeros when made)
  std::vector<RGBQUAD> colorTable;       // for DIBs of 8 bits or less
  int selectedIn = 0;                    // device contexts holding it
  bool Mono() const { return bitsPixel == 1; }
};

struct RegionObj : GdiObject {
  RegionObj() : GdiObject(ObjKind::Region) {}
  Region rgn;
  // A polygon or ellipse region reaching beyond a sane drawing area (a damaged or hostile
  // coordinate) is kept as its outline, in device pixels, and turned into rows only where it is
  // used: the drawable area of a DC, a point, a rectangle. rgn stays empty while outline is set.
  std::vector<PointList> outline;
  int outlineMode = ALTERNATE;
};

// Sets o to the polygons filled by mode, held as rows or as an outline by their extent.
void SetPolygonRegion(RegionObj& o, std::vector<PointList> polygons, int mode);
// The rows of o within box (device pixels); all of its rows when it holds rows.
Region RegionWithin(const RegionObj& o, const RECT& box);
// The rows of o: an outline is turned into rows within +-32768 pixels, more than any surface here.
const Region& WholeRegion(RegionObj& o);

struct PaletteObj : GdiObject {
  PaletteObj() : GdiObject(ObjKind::Palette) {}
  std::vector<PALETTEENTRY> entries;
};

// Enters an object into the table and returns its handle.
void* RegisterObject(GdiObject* object);
// The object of a handle when it is live, undeleted and of that kind; otherwise null.
GdiObject* FindObject(const void* handle);
template <class T>
T* Find(const void* handle, ObjKind kind) {
  GdiObject* o = FindObject(handle);
  return (o && o->kind == kind) ? static_cast<T*>(o) : nullptr;
}
void AddRef(GdiObject* object);
void Release(GdiObject* object);
// Marks a handle deleted and drops its reference. False for unknown handles.
bool DeleteHandle(const void* handle);

GdiObject* StockObject(int index);
// A one-pixel monochrome bitmap: what a new memory device context holds.
BitmapObj* StockBitmap();

}  // namespace compat::gdi
