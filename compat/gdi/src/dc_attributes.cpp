// Attributes, mapping, saved states, capabilities and object selection of device contexts.
#include "dc.h"

#include "compat/gdi/dc_functions.h"
#include "compat/gdi/device.h"

#include <cmath>

using namespace compat::gdi;

namespace {

// Finds the DC and runs change on it, or returns failure when the handle has none. T is deduced
// from failure alone and change's result is converted to it, so callers cast constants such as
// GDI_ERROR to the type they return.
template <class T, class F>
T Update(HDC hdc, T failure, F change) {
  DcObj* dc = FindDc(hdc);
  return dc ? change(*dc) : failure;
}

template <class T>
T Exchange(T& slot, T value) {
  T old = slot;
  slot = value;
  return old;
}

// Must run after either extent changes. With window 100 x 100 and viewport 400 x -200 the scales
// are 4 and 2, so the viewport becomes 200 x -200; copysign keeps the direction of each axis. The
// viewport only shrinks here, so a size lost to one window extent does not come back with the
// next: set the window extent first, then the viewport.
void FixIsotropic(DcObj& dc) {
  if (dc.st.mapMode != MM_ISOTROPIC) return;
  // Keep one logical unit equally long in x and y by shrinking the larger viewport scale.
  DcState& s = dc.st;
  // The window extents divide here and must not be 0, which SetExtent and SetMapMode see to.
  double sx = std::fabs(static_cast<double>(s.viewportExt.cx) / s.windowExt.cx);
  double sy = std::fabs(static_cast<double>(s.viewportExt.cy) / s.windowExt.cy);
  if (sx > sy)
    s.viewportExt.cx = static_cast<LONG>(std::lround(std::copysign(sy * std::abs(s.windowExt.cx), s.viewportExt.cx)));
  else if (sy > sx)
    s.viewportExt.cy = static_cast<LONG>(std::lround(std::copysign(sx * std::abs(s.windowExt.cy), s.viewportExt.cy)));
}

}  // namespace

// Returns the previous mode; 0 stands for a refused mode as well as for an unknown DC.
int SetBkMode(HDC h, int mode) {
  if (mode != TRANSPARENT && mode != OPAQUE) return 0;
  return Update(h, 0, [&](DcObj& dc) { return Exchange(dc.st.bkMode, mode); });
}
int GetBkMode(HDC h) { return Update(h, 0, [](DcObj& dc) { return dc.st.bkMode; }); }
// The top byte is dropped before storing, so a colour set here can't be mistaken for CLR_INVALID
// when it is returned later.
COLORREF SetBkColor(HDC h, COLORREF c) {
  return Update(h, CLR_INVALID, [&](DcObj& dc) { return Exchange(dc.st.bkColor, c & 0xFFFFFF); });
}
COLORREF GetBkColor(HDC h) { return Update(h, CLR_INVALID, [](DcObj& dc) { return dc.st.bkColor; }); }
COLORREF SetTextColor(HDC h, COLORREF c) {
  return Update(h, CLR_INVALID, [&](DcObj& dc) { return Exchange(dc.st.textColor, c & 0xFFFFFF); });
}
COLORREF GetTextColor(HDC h) { return Update(h, CLR_INVALID, [](DcObj& dc) { return dc.st.textColor; }); }
int SetROP2(HDC h, int rop) {
  if (rop < R2_BLACK || rop > R2_WHITE) return 0;
  return Update(h, 0, [&](DcObj& dc) { return Exchange(dc.st.rop2, rop); });
}
int GetROP2(HDC h) { return Update(h, 0, [](DcObj& dc) { return dc.st.rop2; }); }
// The origin is stored as given, without passing through the mapping mode.
BOOL SetBrushOrgEx(HDC h, int x, int y, LPPOINT previous) {
  return Update(h, FALSE, [&](DcObj& dc) {
    if (previous) *previous = dc.st.brushOrg;
    dc.st.brushOrg = POINT{x, y};
    return TRUE;
  });
}
BOOL GetBrushOrgEx(HDC h, LPPOINT origin) {
  return Update(h, FALSE, [&](DcObj& dc) {
    if (origin) *origin = dc.st.brushOrg;
    return TRUE;
  });
}
// HALFTONE makes stretched colour transfers average the source area under each pixel; under the
// other modes Transfer reads a single source pixel.
int SetStretchBltMode(HDC h, int mode) {
  if (mode < BLACKONWHITE || mode > HALFTONE) return 0;
  return Update(h, 0, [&](DcObj& dc) { return Exchange(dc.st.stretchMode, mode); });
}
int GetStretchBltMode(HDC h) { return Update(h, 0, [](DcObj& dc) { return dc.st.stretchMode; }); }
// 0 is a valid alignment (TA_LEFT | TA_TOP), so failure needs GDI_ERROR. The flags are stored
// unchecked.
UINT SetTextAlign(HDC h, UINT align) {
  return Update(h, static_cast<UINT>(GDI_ERROR), [&](DcObj& dc) { return Exchange(dc.st.textAlign, align); });
}
UINT GetTextAlign(HDC h) {
  return Update(h, static_cast<UINT>(GDI_ERROR), [](DcObj& dc) { return dc.st.textAlign; });
}
int SetPolyFillMode(HDC h, int mode) {
  if (mode != ALTERNATE && mode != WINDING) return 0;
  return Update(h, 0, [&](DcObj& dc) { return Exchange(dc.st.polyFillMode, mode); });
}
int GetPolyFillMode(HDC h) { return Update(h, 0, [](DcObj& dc) { return dc.st.polyFillMode; }); }
int SetArcDirection(HDC h, int dir) {
  if (dir != AD_CLOCKWISE && dir != AD_COUNTERCLOCKWISE) return 0;
  return Update(h, 0, [&](DcObj& dc) { return Exchange(dc.st.arcDirection, dir); });
}
int GetArcDirection(HDC h) { return Update(h, 0, [](DcObj& dc) { return dc.st.arcDirection; }); }
// Zero and negative spacing are legitimate values, hence the smallest int as the failure result.
int SetTextCharacterExtra(HDC h, int extra) {
  return Update(h, static_cast<int>(0x80000000), [&](DcObj& dc) { return Exchange(dc.st.textCharExtra, extra); });
}
int GetTextCharacterExtra(HDC h) {
  return Update(h, static_cast<int>(0x80000000), [](DcObj& dc) { return dc.st.textCharExtra; });
}

// Replaces the extents to suit the new mode and leaves both origins alone. MM_ANISOTROPIC keeps
// whatever extents the previous mode had.
int SetMapMode(HDC h, int mode) {
  if (mode < MM_TEXT || mode > MM_ANISOTROPIC) return 0;
  return Update(h, 0, [&](DcObj& dc) {
    int old = Exchange(dc.st.mapMode, mode);
    DcState& s = dc.st;
    // Units per inch of the metric and English modes, at the device's pixels per inch; y grows upward there.
    int perInch = 0;
    switch (mode) {
      case MM_TEXT: s.windowExt = SIZE{1, 1}; s.viewportExt = SIZE{1, 1}; break;
      case MM_LOMETRIC: perInch = 254; break;
      case MM_HIMETRIC: perInch = 2540; break;
      case MM_LOENGLISH: perInch = 100; break;
      case MM_HIENGLISH: perInch = 1000; break;
      case MM_TWIPS: perInch = 1440; break;
      case MM_ISOTROPIC:
        // Extents survive a move between the two scalable modes; coming from a fixed mode, the
        // scale starts again at 1:1.
        if (old != MM_ANISOTROPIC && old != MM_ISOTROPIC) {
          s.windowExt = SIZE{1, 1};
          s.viewportExt = SIZE{1, 1};
        }
        break;
      default: break;
    }
    if (perInch) {
      // For example, MM_LOMETRIC at 96 dpi maps 254 units, one inch in tenths of a millimetre, to
      // 96 pixels.
      s.windowExt = SIZE{perInch, perInch};
      int dpi = dc.printing ? dc.dpi : 96;
      s.viewportExt = SIZE{dpi, -dpi};
    }
    return old;
  });
}
int GetMapMode(HDC h) { return Update(h, 0, [](DcObj& dc) { return dc.st.mapMode; }); }

namespace {

// Shared by the set, offset and get calls of both origins; member picks the origin. The old value
// is written to previous before the change.
BOOL SetPoint(HDC h, POINT DcState::*member, int x, int y, LPPOINT previous, bool offset) {
  return Update(h, FALSE, [&](DcObj& dc) {
    POINT& p = dc.st.*member;
    if (previous) *previous = p;
    p = offset ? POINT{p.x + x, p.y + y} : POINT{x, y};
    return TRUE;
  });
}

// In the fixed modes the call succeeds without changing anything. previous is filled in even then,
// and also when a 0 extent is refused.
BOOL SetExtent(HDC h, SIZE DcState::*member, int x, int y, LPSIZE previous) {
  return Update(h, FALSE, [&](DcObj& dc) {
    if (previous) *previous = dc.st.*member;
    // Extents change only in the scalable modes; 0 is refused as it would divide by zero.
    if (dc.st.mapMode != MM_ISOTROPIC && dc.st.mapMode != MM_ANISOTROPIC) return TRUE;
    if (x == 0 || y == 0) return FALSE;
    dc.st.*member = SIZE{x, y};
    FixIsotropic(dc);
    return TRUE;
  });
}

}  // namespace

BOOL SetWindowOrgEx(HDC h, int x, int y, LPPOINT prev) { return SetPoint(h, &DcState::windowOrg, x, y, prev, false); }
BOOL SetViewportOrgEx(HDC h, int x, int y, LPPOINT prev) {
  return SetPoint(h, &DcState::viewportOrg, x, y, prev, false);
}
BOOL OffsetWindowOrgEx(HDC h, int x, int y, LPPOINT prev) { return SetPoint(h, &DcState::windowOrg, x, y, prev, true); }
BOOL OffsetViewportOrgEx(HDC h, int x, int y, LPPOINT prev) {
  return SetPoint(h, &DcState::viewportOrg, x, y, prev, true);
}
// Reading is an offset by (0, 0): the origin goes out through p and stays as it was.
BOOL GetWindowOrgEx(HDC h, LPPOINT p) { return SetPoint(h, &DcState::windowOrg, 0, 0, p, true); }
BOOL GetViewportOrgEx(HDC h, LPPOINT p) { return SetPoint(h, &DcState::viewportOrg, 0, 0, p, true); }
BOOL SetWindowExtEx(HDC h, int x, int y, LPSIZE prev) { return SetExtent(h, &DcState::windowExt, x, y, prev); }
BOOL SetViewportExtEx(HDC h, int x, int y, LPSIZE prev) { return SetExtent(h, &DcState::viewportExt, x, y, prev); }
BOOL GetWindowExtEx(HDC h, LPSIZE s) {
  return Update(h, FALSE, [&](DcObj& dc) {
    if (s) *s = dc.st.windowExt;
    return TRUE;
  });
}
BOOL GetViewportExtEx(HDC h, LPSIZE s) {
  return Update(h, FALSE, [&](DcObj& dc) {
    if (s) *s = dc.st.viewportExt;
    return TRUE;
  });
}

// Converts in place. A null array or a count of 0 or less converts nothing and still succeeds.
BOOL LPtoDP(HDC h, LPPOINT points, int count) {
  return Update(h, FALSE, [&](DcObj& dc) {
    for (int i = 0; points && i < count; ++i) points[i] = LogicalToDevicePoint(dc, points[i].x, points[i].y);
    return TRUE;
  });
}

BOOL DPtoLP(HDC h, LPPOINT points, int count) {
  return Update(h, FALSE, [&](DcObj& dc) {
    for (int i = 0; points && i < count; ++i) points[i] = DeviceToLogicalPoint(dc, points[i].x, points[i].y);
    return TRUE;
  });
}

// The position is kept in logical units, so it follows later mapping changes. In an open path the
// move also starts a new figure, whose point is fixed in device coordinates now.
BOOL MoveToEx(HDC h, int x, int y, LPPOINT previous) {
  return Update(h, FALSE, [&](DcObj& dc) {
    if (previous) *previous = dc.st.current;
    dc.st.current = POINT{x, y};
    if (dc.pathOpen) dc.path.push_back(PathFigure{{LogicalToDevice(dc, x, y)}, false});
    return TRUE;
  });
}

BOOL GetCurrentPositionEx(HDC h, LPPOINT position) {
  return Update(h, FALSE, [&](DcObj& dc) {
    if (position) *position = dc.st.current;
    return TRUE;
  });
}

// Returns the new depth, 1 for the first save, which RestoreDC accepts as a level. Only DcState is
// saved: the path, the origin and the visible rectangle are not.
int SaveDC(HDC h) {
  return Update(h, 0, [](DcObj& dc) {
    // The saved copy holds its own references, so its objects outlive a later selection in the
    // current state.
    HoldState(dc.st);
    dc.saved.push_back(dc.st);
    return static_cast<int>(dc.saved.size());
  });
}

BOOL RestoreDC(HDC h, int savedDc) {
  return Update(h, FALSE, [&](DcObj& dc) {
    int depth = static_cast<int>(dc.saved.size());
    // With three saved states, -1 gives level 3 and -3 gives level 1; -4 gives 0 and is refused,
    // as is 0 itself.
    int level = savedDc < 0 ? depth + 1 + savedDc : savedDc;  // -1 is the latest
    if (level < 1 || level > depth) return FALSE;
    // States above the wanted level are discarded with their references, which leaves the wanted
    // one at the back.
    while (static_cast<int>(dc.saved.size()) > level) {
      DropState(dc.saved.back());
      dc.saved.pop_back();
    }
    // The current state's references must go before it is overwritten, or they could no longer be
    // released.
    DropState(dc.st);
    dc.st = dc.saved.back();  // its references pass to the current state
    dc.saved.pop_back();
    return TRUE;
  });
}

int GetDeviceCaps(HDC h, int index) {
  return Update(h, 0, [&](DcObj& dc) -> int {
    // A printing DC reports its page surface, which must exist here; other DCs, memory ones
    // included, report the display.
    SIZE display = dc.printing ? SIZE{dc.Surface()->Width(), dc.Surface()->Height()} : DisplaySize();
    int width = display.cx;
    int height = display.cy;
    int dpi = dc.printing ? dc.dpi : 96;
    switch (index) {
      case DRIVERVERSION: return 0x4000;
      case TECHNOLOGY: return dc.printing ? DT_RASPRINTER : DT_RASDISPLAY;
      case HORZRES: return width;
      case VERTRES: return height;
      // Millimetres in integers, 25.4 to the inch: 1920 pixels at 96 dpi give 1920 * 254 / 960 =
      // 508.
      case HORZSIZE: return width * 254 / (dpi * 10);
      case VERTSIZE: return height * 254 / (dpi * 10);
      case BITSPIXEL: return dc.Mono() ? 1 : 32;
      case PLANES: return 1;
      case NUMBRUSHES:
      case NUMPENS: return -1;
      case NUMFONTS: return 0;
      case NUMCOLORS: return dc.printing ? dc.numColors : (dc.Mono() ? 2 : -1);
      case RASTERCAPS: {
        int caps = RC_BITBLT | RC_BITMAP64 | RC_GDI20_OUTPUT | RC_DI_BITMAP | RC_DIBTODEV | RC_STRETCHBLT |
                   RC_FLOODFILL | RC_STRETCHDIB;
        // The same 3 to 256 range decides SIZEPALETTE below; keep the two in step.
        if (dc.printing && dc.numColors > 2 && dc.numColors <= 256) caps |= RC_PALETTE;
        return caps;
      }
      case SIZEPALETTE: return (dc.printing && dc.numColors > 2 && dc.numColors <= 256) ? dc.numColors : 0;
      case NUMRESERVED: return 20;
      case COLORRES: return 24;
      case LOGPIXELSX:
      case LOGPIXELSY: return dpi;
      case PHYSICALWIDTH: return dc.printing ? width : 0;
      case PHYSICALHEIGHT: return dc.printing ? height : 0;
      default: return 0;
    }
  });
}

// DC handles are tried first, then the other objects; a handle found in neither gives 0.
int GetObjectType(HGDIOBJ object) {
  if (DcObj* dc = FindDc(static_cast<HDC>(object))) return dc->kind == DcKind::Memory ? OBJ_MEMDC : OBJ_DC;
  GdiObject* o = FindObject(object);
  if (!o) return 0;
  switch (o->kind) {
    case ObjKind::Pen: return static_cast<PenObj*>(o)->extended ? OBJ_EXTPEN : OBJ_PEN;
    case ObjKind::Brush: return OBJ_BRUSH;
    case ObjKind::Font: return OBJ_FONT;
    case ObjKind::Bitmap: return OBJ_BITMAP;
    case ObjKind::Region: return OBJ_REGION;
    case ObjKind::Palette: return OBJ_PAL;
  }
  return 0;
}

namespace {

// The cast is unchecked: the caller must have matched object's kind to the slot's type.
template <class T>
HGDIOBJ Swap(T*& slot, GdiObject* object) {
  T* old = slot;
  // Taken before the old reference is released, so selecting the object already in the slot can't
  // free it in between.
  AddRef(object);
  slot = static_cast<T*>(object);
  HGDIOBJ previous = old;
  Release(old);  // a deleted object goes here; its handle is returned but is no longer valid
  return previous;
}

}  // namespace

// Returns the object replaced, except for a region, which returns the kind of the resulting clip.
// Null means an unknown handle or a refused bitmap.
HGDIOBJ SelectObject(HDC h, HGDIOBJ object) {
  DcObj* dc = FindDc(h);
  GdiObject* o = FindObject(object);
  if (!dc || !o) return nullptr;
  switch (o->kind) {
    case ObjKind::Pen: return Swap(dc->st.pen, o);
    case ObjKind::Brush: return Swap(dc->st.brush, o);
    case ObjKind::Font: return Swap(dc->st.font, o);
    case ObjKind::Palette: return Swap(dc->st.palette, o);
    case ObjKind::Bitmap: {
      auto* bitmap = static_cast<BitmapObj*>(o);
      if (dc->kind != DcKind::Memory) return nullptr;
      // Without this, reselecting the current bitmap would be refused below, since its own count
      // is already above 0.
      if (bitmap == dc->st.bitmap) return bitmap;
      // A bitmap draws in one DC at a time.
      if (bitmap->selectedIn > 0 && !bitmap->stock) return nullptr;
      ++bitmap->selectedIn;
      // Must come before Swap, which may free the old bitmap.
      --dc->st.bitmap->selectedIn;
      dc->visible = RECT{0, 0, bitmap->surface->Width(), bitmap->surface->Height()};
      return Swap(dc->st.bitmap, o);
    }
    case ObjKind::Region: {
      auto* region = static_cast<RegionObj*>(o);
      dc->st.hasClip = true;
      // The DC keeps a clip of its own, limited to its bounds, and no reference to the region
      // object.
      dc->st.clip = RegionWithin(*region, dc->DeviceBounds());
      return reinterpret_cast<HGDIOBJ>(static_cast<intptr_t>(dc->EffectiveClip().Kind()));
    }
  }
  return nullptr;
}

// Either pen type returns the selected pen, whichever kind it is. No reference is added for the
// caller, and a clip region can't be fetched this way.
HGDIOBJ GetCurrentObject(HDC h, UINT type) {
  DcObj* dc = FindDc(h);
  if (!dc) return nullptr;
  switch (type) {
    case OBJ_PEN:
    case OBJ_EXTPEN: return dc->st.pen;
    case OBJ_BRUSH: return dc->st.brush;
    case OBJ_FONT: return dc->st.font;
    case OBJ_PAL: return dc->st.palette;
    case OBJ_BITMAP: return dc->st.bitmap;
    default: return nullptr;
  }
}
