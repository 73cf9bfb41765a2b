// Region objects, region drawing and the clip region of device contexts.
#include "paint.h"

#include "compat/gdi/object_functions.h"
#include "compat/gdi/region_functions.h"

#include <algorithm>
#include <cmath>
#include <cstring>

using namespace compat::gdi;

namespace {

HRGN NewRegion(Region r) {
  auto* o = new RegionObj();
  o->rgn = std::move(r);
  return static_cast<HRGN>(RegisterObject(o));
}

RegionObj* R(HRGN h) { return Find<RegionObj>(h, ObjKind::Region); }

// Corners may come in any order: (10, 8, 2, 3) gives left 2, top 3, right 10, bottom 8.
Region RectRegion(int l, int t, int r, int b) {
  l = ClampDeviceInt(l), t = ClampDeviceInt(t), r = ClampDeviceInt(r), b = ClampDeviceInt(b);
  return Region::FromRect(std::min(l, r), std::min(t, b), std::max(l, r), std::max(t, b));
}

// Region coordinates are device coordinates: kept within 27 bits, as GDI does.
double Dev(long long v) { return static_cast<double>(ClampDeviceInt(v)); }

PointList Points(const POINT* p, int n) {
  PointList out;
  for (int i = 0; i < n; ++i) out.push_back(PointF{Dev(p[i].x), Dev(p[i].y)});
  return out;
}

HRGN NewPolygonRegion(std::vector<PointList> polygons, int mode) {
  auto* o = new RegionObj();
  SetPolygonRegion(*o, std::move(polygons), mode);
  return static_cast<HRGN>(RegisterObject(o));
}

// Whether a region box reaches beyond what is held as rows at once.
constexpr double kEagerLimit = 1 << 15;

// WholeRegion turns a kept outline into rows only inside this box, 32768 either way from zero, so
// it scans at most 65536 rows.
RECT WholeBox() {
  const int limit = static_cast<int>(kEagerLimit);
  return RECT{-limit, -limit, limit, limit};
}

// The drawable device area of a DC widened by dx, dy on every side.
RECT Widened(const RECT& r, int dx, int dy) {
  // The sums are made in long long and then clamped, because a box edge plus a large margin could
  // overflow int.
  return RECT{ClampDeviceInt(static_cast<long long>(r.left) - dx), ClampDeviceInt(static_cast<long long>(r.top) - dy),
              ClampDeviceInt(static_cast<long long>(r.right) + dx),
              ClampDeviceInt(static_cast<long long>(r.bottom) + dy)};
}

// Both corners are mapped and RectRegion sorts them again, since a mapping that mirrors an axis
// swaps left with right or top with bottom.
Region LogicalRect(const DcObj& dc, int l, int t, int r, int b) {
  POINT a = LogicalToDevicePoint(dc, l, t), c = LogicalToDevicePoint(dc, r, b);
  return RectRegion(a.x, a.y, c.x, c.y);
}

// The clip of a DC in device pixels, the whole drawable area when it has none.
Region ClipOrBounds(const DcObj& dc) { return dc.st.hasClip ? dc.st.clip : Region::FromRect(dc.DeviceBounds()); }

// Expects r in device pixels, without the DC origin. The returned kind is that of the effective
// clip, not of r itself.
int SetClip(DcObj& dc, Region r) {
  dc.st.hasClip = true;
  dc.st.clip = std::move(r);
  Region device = dc.EffectiveClip();
  return device.Kind();
}

}  // namespace

HRGN CreateRectRgn(int l, int t, int r, int b) { return NewRegion(RectRegion(l, t, r, b)); }
HRGN CreateRectRgnIndirect(const RECT* r) { return r ? CreateRectRgn(r->left, r->top, r->right, r->bottom) : nullptr; }
HRGN CreateEllipticRgn(int l, int t, int r, int b) {
  double x0 = std::min(Dev(l), Dev(r)), x1 = std::max(Dev(l), Dev(r));
  double y0 = std::min(Dev(t), Dev(b)), y1 = std::max(Dev(t), Dev(b));
  // A box less than one pixel wide or high still gives a handle, to an empty region, not null.
  if (x1 - x0 < 1 || y1 - y0 < 1) return NewRegion(Region());
  return NewPolygonRegion({EllipsePoints(x0, y0, x1, y1)}, ALTERNATE);
}
HRGN CreateEllipticRgnIndirect(const RECT* r) {
  return r ? CreateEllipticRgn(r->left, r->top, r->right, r->bottom) : nullptr;
}

// Radii are half of w and h with the sign dropped, capped at half the box so that corners cannot
// overlap: a 100 by 40 box with w = h = 60 gets rx 30 and ry 20.
HRGN CreateRoundRectRgn(int l, int t, int r, int b, int w, int h) {
  double x0 = std::min(Dev(l), Dev(r)), x1 = std::max(Dev(l), Dev(r));
  double y0 = std::min(Dev(t), Dev(b)), y1 = std::max(Dev(t), Dev(b));
  double rx = std::min(std::fabs(static_cast<double>(w)) / 2, (x1 - x0) / 2);
  double ry = std::min(std::fabs(static_cast<double>(h)) / 2, (y1 - y0) / 2);
  PointList pts;
  // Corner centres run top right, top left, bottom left, bottom right, in step with the quarter
  // turn the angle starts from. Sine is subtracted because y grows downwards. Corner 1 at i = 4
  // gives 135 degrees, the middle of the top left arc.
  const double cxs[4] = {x1 - rx, x0 + rx, x0 + rx, x1 - rx};
  const double cys[4] = {y0 + ry, y0 + ry, y1 - ry, y1 - ry};
  for (int corner = 0; corner < 4; ++corner)
    for (int i = 0; i <= 8; ++i) {
      double a = (corner + i / 8.0) * M_PI / 2;
      pts.push_back(PointF{cxs[corner] + rx * std::cos(a), cys[corner] - ry * std::sin(a)});
    }
  return NewPolygonRegion({pts}, ALTERNATE);
}

HRGN CreatePolygonRgn(const POINT* p, int count, int mode) {
  if (!p || count < 3 || (mode != ALTERNATE && mode != WINDING)) return nullptr;
  return NewPolygonRegion({Points(p, count)}, mode);
}

HRGN CreatePolyPolygonRgn(const POINT* p, const INT* counts, int polygons, int mode) {
  if (!p || !counts || polygons < 1 || (mode != ALTERNATE && mode != WINDING)) return nullptr;
  std::vector<PointList> all;
  // Index where the next polygon's points begin: counts of 4 and 3 read from p and p + 4.
  size_t at = 0;
  for (int i = 0; i < polygons; ++i) {
    if (counts[i] < 0) return nullptr;
    all.push_back(Points(p + at, counts[i]));
    at += static_cast<size_t>(counts[i]);
  }
  return NewPolygonRegion(std::move(all), mode);
}

// b is needed only when the mode is not RGN_COPY. dest must already be a region; its old shape is
// replaced.
int CombineRgn(HRGN dest, HRGN a, HRGN b, int mode) {
  RegionObj *d = R(dest), *ra = R(a), *rb = R(b);
  if (!d || !ra || mode < RGN_AND || mode > RGN_COPY || (mode != RGN_COPY && !rb)) return ERROR;
  // The result is built apart first because dest may be the same object as a or b; clearing its
  // outline earlier would lose a source.
  Region result = mode == RGN_COPY ? WholeRegion(*ra) : Region::Combine(WholeRegion(*ra), WholeRegion(*rb), mode);
  d->outline.clear();
  d->rgn = std::move(result);
  return d->rgn.Kind();
}

BOOL EqualRgn(HRGN a, HRGN b) {
  RegionObj *ra = R(a), *rb = R(b);
  return ra && rb && WholeRegion(*ra) == WholeRegion(*rb);
}

int OffsetRgn(HRGN h, int dx, int dy) {
  RegionObj* r = R(h);
  if (!r) return ERROR;
  // While an outline is kept, rgn holds no rows, so the vertices are moved instead and the kind is
  // given as COMPLEXREGION without scanning.
  if (!r->outline.empty()) {
    for (PointList& poly : r->outline)
      for (PointF& p : poly) p = PointF{ClampDevice(p.x + dx), ClampDevice(p.y + dy)};
    return COMPLEXREGION;
  }
  r->rgn.Offset(dx, dy);
  return r->rgn.Kind();
}

BOOL SetRectRgn(HRGN h, int l, int t, int r, int b) {
  RegionObj* o = R(h);
  if (!o) return FALSE;
  // A leftover outline would take precedence over the new rows in RegionWithin and WholeRegion, so
  // it has to go.
  o->outline.clear();
  o->rgn = RectRegion(l, t, r, b);
  return TRUE;
}

BOOL PtInRegion(HRGN h, int x, int y) {
  RegionObj* r = R(h);
  if (!r) return FALSE;
  if (r->outline.empty()) return r->rgn.Contains(x, y);
  // Rejecting points outside the device range first also keeps x + 1 and y + 1 from overflowing.
  // The one-pixel box then has a single row of the outline scanned, not the whole figure.
  if (x < kDeviceMin || x >= kDeviceMax || y < kDeviceMin || y >= kDeviceMax) return FALSE;
  return RegionWithin(*r, RECT{x, y, x + 1, y + 1}).Contains(x, y);
}

BOOL RectInRegion(HRGN h, const RECT* rect) {
  RegionObj* r = R(h);
  if (!r || !rect) return FALSE;
  RECT n{std::min(rect->left, rect->right), std::min(rect->top, rect->bottom), std::max(rect->left, rect->right),
         std::max(rect->top, rect->bottom)};
  if (r->outline.empty()) return r->rgn.IntersectsRect(n);
  n = RECT{ClampDeviceInt(n.left), ClampDeviceInt(n.top), ClampDeviceInt(n.right), ClampDeviceInt(n.bottom)};
  return !RegionWithin(*r, n).Empty();
}

int GetRgnBox(HRGN h, LPRECT box) {
  RegionObj* r = R(h);
  if (!r || !box) return ERROR;
  const Region& whole = WholeRegion(*r);
  *box = whole.Bounds();
  return whole.Kind();
}

// Null data asks for the size; a buffer that is too small gives 0 and is left untouched. With the
// usual 32-byte header and 16-byte RECT, two rectangles need 64 bytes.
DWORD GetRegionData(HRGN h, DWORD size, RGNDATA* data) {
  RegionObj* r = R(h);
  if (!r) return 0;
  const Region& whole = WholeRegion(*r);
  std::vector<RECT> rects = whole.Rects();
  DWORD needed = static_cast<DWORD>(sizeof(RGNDATAHEADER) + rects.size() * sizeof(RECT));
  if (!data) return needed;
  if (size < needed) return 0;
  data->rdh.dwSize = sizeof(RGNDATAHEADER);
  data->rdh.iType = 1;  // RDH_RECTANGLES
  data->rdh.nCount = static_cast<DWORD>(rects.size());
  data->rdh.nRgnSize = static_cast<DWORD>(rects.size() * sizeof(RECT));
  data->rdh.rcBound = whole.Bounds();
  if (!rects.empty()) std::memcpy(data->Buffer, rects.data(), rects.size() * sizeof(RECT));
  return needed;
}

namespace {

BOOL PaintRegion(HDC h, HRGN hr, const BrushObj* brush, int rop, bool invert) {
  DcObj* dc = FindDc(h);
  RegionObj* r = R(hr);
  if (!dc || !r) return FALSE;
  Region area = RegionWithin(*r, dc->DeviceBounds());  // regions drawn on a DC are in its device pixels
  // Region coordinates leave out the DC origin, while the painter works in surface pixels, so the
  // area is moved after it was taken for DeviceBounds.
  area.Offset(dc->origin.x, dc->origin.y);
  Painter painter(*dc);
  Ink ink;
  // Inverting needs no brush, as R2_NOT ignores the ink colour. If BrushInk yields no ink, nothing
  // is drawn but the call still succeeds.
  if (invert)
    painter.Fill(area, SolidInk(0), R2_NOT);
  else if (BrushInk(*dc, brush, ink))
    painter.Fill(area, ink, rop);
  return TRUE;
}

}  // namespace

BOOL FillRgn(HDC dc, HRGN r, HBRUSH brush) {
  BrushObj* b = Find<BrushObj>(brush, ObjKind::Brush);
  return b ? PaintRegion(dc, r, b, R2_COPYPEN, false) : FALSE;
}

BOOL PaintRgn(HDC h, HRGN r) {
  DcObj* dc = FindDc(h);
  return dc ? PaintRegion(h, r, dc->st.brush, dc->st.rop2, false) : FALSE;
}

BOOL InvertRgn(HDC dc, HRGN r) { return PaintRegion(dc, r, nullptr, R2_NOT, true); }

BOOL FrameRgn(HDC h, HRGN hr, HBRUSH brush, int width, int height) {
  RegionObj* r = R(hr);
  DcObj* dc = FindDc(h);
  if (!r || !dc || width < 1 || height < 1) return FALSE;
  width = std::min(width, 1 << 20);
  height = std::min(height, 1 << 20);
  // The frame is the region minus the region shrunk by width and height: pixels whose
  // neighbourhood reaches outside. Only the part near the drawable area matters.
  Region area = RegionWithin(*r, Widened(dc->DeviceBounds(), width + 1, height + 1));
  // Intersecting with copies moved left and right trims both sides: columns [0, 10) with width 2
  // meet [-2, 8) and [2, 12), leaving [2, 8), so the frame gets columns 0, 1, 8 and 9.
  Region shrunk = area;
  for (int dx = -width; dx <= width; dx += 2 * width) {
    Region moved = area;
    moved.Offset(dx, 0);
    shrunk = shrunk.Intersect(moved);
  }
  for (int dy = -height; dy <= height; dy += 2 * height) {
    Region moved = area;
    moved.Offset(0, dy);
    shrunk = shrunk.Intersect(moved);
  }
  // Cutting an outline to the widened box leaves a false edge there, but the margin of width + 1
  // and height + 1 keeps its frame outside the drawable area. The temporary region is deleted
  // whether or not FillRgn succeeds.
  HRGN frame = NewRegion(Region::Combine(area, shrunk, RGN_DIFF));
  BOOL ok = FillRgn(h, frame, brush);
  DeleteObject(frame);
  return ok;
}

int SelectClipRgn(HDC h, HRGN region) { return ExtSelectClipRgn(h, region, RGN_COPY); }

int ExtSelectClipRgn(HDC h, HRGN region, int mode) {
  DcObj* dc = FindDc(h);
  if (!dc) return ERROR;
  // No region with RGN_COPY removes the clip; the other modes need a region and fail.
  if (!region) {
    if (mode != RGN_COPY) return ERROR;
    dc->st.hasClip = false;
    dc->st.clip = Region();
    return SIMPLEREGION;
  }
  RegionObj* r = R(region);
  if (!r || mode < RGN_AND || mode > RGN_COPY) return ERROR;
  Region part = RegionWithin(*r, dc->DeviceBounds());
  if (mode == RGN_COPY) return SetClip(*dc, std::move(part));
  return SetClip(*dc, Region::Combine(ClipOrBounds(*dc), part, mode));
}

// The logical rectangle is turned into device pixels to match the stored clip. With no clip yet,
// the whole drawable area is the starting point, so repeated calls keep narrowing.
int IntersectClipRect(HDC h, int l, int t, int r, int b) {
  DcObj* dc = FindDc(h);
  if (!dc) return ERROR;
  return SetClip(*dc, ClipOrBounds(*dc).Intersect(LogicalRect(*dc, l, t, r, b)));
}

int ExcludeClipRect(HDC h, int l, int t, int r, int b) {
  DcObj* dc = FindDc(h);
  if (!dc) return ERROR;
  return SetClip(*dc, Region::Combine(ClipOrBounds(*dc), LogicalRect(*dc, l, t, r, b), RGN_DIFF));
}

int OffsetClipRgn(HDC h, int dx, int dy) {
  DcObj* dc = FindDc(h);
  if (!dc) return ERROR;
  if (!dc->st.hasClip) return SIMPLEREGION;
  dc->st.clip.Offset(dx, dy);
  return dc->EffectiveClip().Kind();
}

int GetClipBox(HDC h, LPRECT box) {
  DcObj* dc = FindDc(h);
  if (!dc || !box) return ERROR;
  Region visible = dc->EffectiveClip();
  RECT b = visible.Bounds();
  if (visible.Empty()) {
    *box = RECT{0, 0, 0, 0};
    return NULLREGION;
  }
  // EffectiveClip is in surface pixels, so the origin is taken off before mapping to logical
  // units; the corners are sorted again in case the mapping mirrors an axis.
  POINT a = DeviceToLogicalPoint(*dc, b.left - dc->origin.x, b.top - dc->origin.y);
  POINT c = DeviceToLogicalPoint(*dc, b.right - dc->origin.x, b.bottom - dc->origin.y);
  *box = RECT{std::min(a.x, c.x), std::min(a.y, c.y), std::max(a.x, c.x), std::max(a.y, c.y)};
  return visible.Kind();
}

// Returns -1 for a bad handle, 0 with region untouched when no clip is set, and 1 once the clip is
// stored in it.
int GetClipRgn(HDC h, HRGN region) {
  DcObj* dc = FindDc(h);
  RegionObj* r = R(region);
  if (!dc || !r) return -1;
  if (!dc->st.hasClip) return 0;
  r->outline.clear();
  r->rgn = dc->st.clip;
  return 1;
}

BOOL PtVisible(HDC h, int x, int y) {
  DcObj* dc = FindDc(h);
  if (!dc) return FALSE;
  POINT p = LogicalToSurfacePoint(*dc, x, y);
  return dc->EffectiveClip().Contains(p.x, p.y);
}

BOOL RectVisible(HDC h, const RECT* rect) {
  DcObj* dc = FindDc(h);
  if (!dc || !rect) return FALSE;
  POINT a = LogicalToSurfacePoint(*dc, rect->left, rect->top), b = LogicalToSurfacePoint(*dc, rect->right, rect->bottom);
  RECT s{std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
  return dc->EffectiveClip().IntersectsRect(s);
}

namespace compat::gdi {

// Figures whose points lie within kEagerLimit become rows here; larger ones keep their outline,
// and rows are made later for just the box asked for. A non-empty outline means rgn holds no rows
// yet.
void SetPolygonRegion(RegionObj& o, std::vector<PointList> polygons, int mode) {
  bool small = true;
  // The comparison is negated so that a NaN coordinate also counts as not small.
  for (const PointList& poly : polygons)
    for (const PointF& p : poly)
      if (!(std::fabs(p.x) <= kEagerLimit && std::fabs(p.y) <= kEagerLimit)) small = false;
  o.rgn = Region();
  o.outline.clear();
  o.outlineMode = mode;
  if (small) {
    o.rgn = FillPolygons(polygons, mode, DeviceRangeBox());
    return;
  }
  // Polygons of fewer than three points are dropped; if none is left, the object is simply an
  // empty region.
  for (PointList& poly : polygons) {
    for (PointF& p : poly) p = PointF{ClampDevice(p.x), ClampDevice(p.y)};
    if (poly.size() >= 3) o.outline.push_back(std::move(poly));
  }
}

// box limits only a kept outline; finished rows are returned whole, so callers must not count on
// the result lying inside box.
Region RegionWithin(const RegionObj& o, const RECT& box) {
  if (o.outline.empty()) return o.rgn;
  return FillPolygons(o.outline, o.outlineMode, box);
}

// Settles a kept outline for good: its rows within WholeBox are stored in the object and the
// outline is dropped. The reference points into o, so it is usable only while o exists and is
// unchanged.
const Region& WholeRegion(RegionObj& o) {
  if (!o.outline.empty()) {
    o.rgn = FillPolygons(o.outline, o.outlineMode, WholeBox());
    o.outline.clear();
  }
  return o.rgn;
}

}  // namespace compat::gdi
