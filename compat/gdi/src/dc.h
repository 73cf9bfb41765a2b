// The device context behind an HDC: its target surface, visible area, selected objects and
// attributes, saved states and the path being recorded.
#pragma once

#include "gdi_objects.h"
#include "scanfill.h"
#include "compat/gdi/printing.h"

#include <atomic>
#include <functional>
#include <memory>
#include <vector>

namespace compat::gdi {

struct DcState {
  PenObj* pen = nullptr;
  BrushObj* brush = nullptr;
  FontObj* font = nullptr;
  BitmapObj* bitmap = nullptr;  // memory DCs only
  PaletteObj* palette = nullptr;
  bool hasClip = false;
  Region clip;  // device coordinates
  int bkMode = OPAQUE;
  COLORREF bkColor = RGB(255, 255, 255);
  COLORREF textColor = RGB(0, 0, 0);
  int rop2 = R2_COPYPEN;
  POINT brushOrg{0, 0};
  int stretchMode = BLACKONWHITE;
  UINT textAlign = TA_LEFT | TA_TOP;
  int mapMode = MM_TEXT;
  POINT windowOrg{0, 0};
  POINT viewportOrg{0, 0};
  SIZE windowExt{1, 1};
  SIZE viewportExt{1, 1};
  POINT current{0, 0};  // logical
  int polyFillMode = ALTERNATE;
  int arcDirection = AD_COUNTERCLOCKWISE;
  int textCharExtra = 0;
};

struct PathFigure {
  PointList points;  // device coordinates
  bool closed = false;
};

enum class DcKind { Surface, Memory, Printer };

struct PrintJob;  // print_job.cpp: the document being written

struct DcObj {
  DcKind kind = DcKind::Surface;
  // Surface and printer DCs. Read by other threads (SurfaceHasDC) while a late DC binds it.
  mutable std::atomic<PixelSurface*> target{nullptr};
  mutable std::function<PixelSurface*()> bindTarget;  // a late DC's binder until it first runs
  std::unique_ptr<PixelSurface> ownedTarget;      // printer DCs
  POINT origin{0, 0};                             // device (0,0) on the surface
  RECT visible{0, 0, 0, 0};                       // surface pixels
  bool printing = false;
  int numColors = -1;
  int dpi = 96;                                   // LOGPIXELSX/Y
  std::shared_ptr<compat::PrinterSetup> printer;       // printer DCs made for a configured printer
  std::shared_ptr<PrintJob> job;                 // between StartDoc and EndDoc/AbortDoc
  DcState st;
  std::vector<DcState> saved;
  std::vector<PathFigure> path;
  bool pathOpen = false;
  bool pathReady = false;  // EndPath was called on a path not yet used

  PixelSurface* Surface() const {
    if (kind == DcKind::Memory) return st.bitmap ? st.bitmap->surface.get() : nullptr;
    if (bindTarget) BindTarget();
    return target.load(std::memory_order_relaxed);
  }
  void BindTarget() const;
  bool Mono() const { return kind == DcKind::Memory && st.bitmap && st.bitmap->Mono(); }
  // What is drawable now, in surface pixels: visible area, surface and clip region together.
  Region EffectiveClip() const;
  // Whether one surface pixel is drawable now: EffectiveClip().Contains without making the region.
  bool Drawable(int x, int y) const;
  // The device rectangle the DC can draw in before clipping (for ExcludeClipRect and GetClipBox).
  RECT DeviceBounds() const;
};

DcObj* FindDc(HDC dc);
// HORZRES x VERTRES of the display (the primary monitor once the window layer says so).
SIZE DisplaySize();
HDC RegisterDc(DcObj* dc);
void DestroyDc(DcObj* dc);

// Selection bookkeeping: references for the current state and for each saved state.
void HoldState(const DcState& s);
void DropState(const DcState& s);

// Device coordinates are kept within 27 bits, as GDI does: a hostile or damaged coordinate never
// reaches the rasterisers beyond that, so sums and differences of two of them fit in an int.
constexpr int kDeviceMin = -(1 << 27);
constexpr int kDeviceMax = (1 << 27) - 1;
double ClampDevice(double v);  // NaN becomes 0
int ClampDeviceInt(long long v);

// Logical -> device -> surface.
PointF LogicalToDevice(const DcObj& dc, double x, double y);
POINT LogicalToDevicePoint(const DcObj& dc, int x, int y);
inline PointF DeviceToSurface(const DcObj& dc, PointF p) { return PointF{p.x + dc.origin.x, p.y + dc.origin.y}; }
inline PointF LogicalToSurface(const DcObj& dc, double x, double y) {
  return DeviceToSurface(dc, LogicalToDevice(dc, x, y));
}
POINT LogicalToSurfacePoint(const DcObj& dc, int x, int y);
POINT DeviceToLogicalPoint(const DcObj& dc, int x, int y);
// Logical lengths in device pixels (x and y scale).
double ScaleX(const DcObj& dc);
double ScaleY(const DcObj& dc);

}  // namespace compat::gdi
