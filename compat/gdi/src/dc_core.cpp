/*
 * Keeps the set of live device contexts and does the work that hangs on it: making and destroying
 * DCs, holding the objects selected into them, clipping, and mapping logical to device to surface
 * coordinates. A handle is the DcObj's own address and counts only while it is in the set, so the
 * creators here end in RegisterDc, and DeleteDC goes through FindDc to DestroyDc. g_dcMutex guards
 * the set; g_screenMutex guards the screen's surface and size. A screen DC knows its size at once
 * but gets its surface from a binder later.
 */
#include "dc.h"
#include "paint.h"

#include "compat/gdi/dc_functions.h"
#include "compat/gdi/device.h"

#include <algorithm>
#include <atomic>
#include <climits>
#include <cmath>
#include <cstring>
#include <mutex>
#include <strings.h>
#include <unordered_set>

namespace compat::gdi {

namespace {

std::mutex g_dcMutex;
std::unordered_set<const void*>* g_dcs = new std::unordered_set<const void*>();  // never destroyed

std::mutex g_screenMutex;
PixelSurface* g_screenOverride = nullptr;
std::unique_ptr<PixelSurface>* g_builtinScreen = new std::unique_ptr<PixelSurface>();
int g_screenWidth = 1920, g_screenHeight = 1080;
std::atomic<WindowDcProvider> g_windowDcProvider{nullptr};

// Right and bottom edges are exclusive. No overlap gives the all-zero rectangle instead of an
// inverted one: 0..10 with 20..30 would be left 20, right 10, and returns zeros.
RECT Intersect(const RECT& a, const RECT& b) {
  RECT r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right), std::min(a.bottom, b.bottom)};
  if (r.right <= r.left || r.bottom <= r.top) return RECT{0, 0, 0, 0};
  return r;
}

}  // namespace

// Counts the DCs destroyed: a DC found on a thread is known to be the same live DC for as long as
// none has been destroyed since, so the thread's last one is found again without the lock.
std::atomic<unsigned long long> g_dcsDestroyed{0};

// Null and handles outside the set give null, and a failed lookup leaves the thread's remembered
// DC alone. The result carries no reference, so it is good only until that DC is destroyed.
DcObj* FindDc(HDC dc) {
  if (!dc) return nullptr;
  static thread_local const void* lastFound = nullptr;
  static thread_local unsigned long long lastDestroyed = 0;
  if (dc == lastFound && lastDestroyed == g_dcsDestroyed.load(std::memory_order_acquire))
    return reinterpret_cast<DcObj*>(dc);
  std::lock_guard<std::mutex> lock(g_dcMutex);
  if (!g_dcs->count(dc)) return nullptr;
  lastFound = dc;
  // Relaxed is enough here because DestroyDc raises the count under the same mutex.
  lastDestroyed = g_dcsDestroyed.load(std::memory_order_relaxed);
  return reinterpret_cast<DcObj*>(dc);
}

HDC RegisterDc(DcObj* dc) {
  // Every DC starts with the default objects selected.
  dc->st.pen = static_cast<PenObj*>(StockObject(BLACK_PEN));
  dc->st.brush = static_cast<BrushObj*>(StockObject(WHITE_BRUSH));
  dc->st.font = static_cast<FontObj*>(StockObject(SYSTEM_FONT));
  dc->st.palette = static_cast<PaletteObj*>(StockObject(DEFAULT_PALETTE));
  if (dc->kind == DcKind::Memory) {
    dc->st.bitmap = StockBitmap();
    dc->visible = RECT{0, 0, 1, 1};
  }
  // References are taken before the handle enters the set, so a DC that can be found already holds
  // its objects.
  HoldState(dc->st);
  std::lock_guard<std::mutex> lock(g_dcMutex);
  g_dcs->insert(dc);
  return reinterpret_cast<HDC>(dc);
}

// Pairs with DropState: each state held here must be dropped once, saved states included. Only the
// bitmap may be null, as in surface and printer DCs; selectedIn counts the states that hold it.
void HoldState(const DcState& s) {
  AddRef(s.pen);
  AddRef(s.brush);
  AddRef(s.font);
  AddRef(s.palette);
  if (s.bitmap) {
    AddRef(s.bitmap);
    ++s.bitmap->selectedIn;
  }
}

void DropState(const DcState& s) {
  if (s.bitmap) {
    // Lowered before Release, which may free the bitmap if this was the last reference.
    --s.bitmap->selectedIn;
    Release(s.bitmap);
  }
  Release(s.pen);
  Release(s.brush);
  Release(s.font);
  Release(s.palette);
}

// The handle leaves the set first, so lookups fail before the objects are let go. The current
// state and each saved one hold their own references and are dropped separately.
void DestroyDc(DcObj* dc) {
  {
    std::lock_guard<std::mutex> lock(g_dcMutex);
    g_dcs->erase(dc);
    // Makes every thread's remembered DC stale. Without it, FindDc's lock-free path could return
    // this object after the delete.
    g_dcsDestroyed.fetch_add(1, std::memory_order_release);
  }
  DropState(dc->st);
  for (const DcState& s : dc->saved) DropState(s);
  delete dc;
}

void DcObj::BindTarget() const {
  // Taken out before it runs: whatever the binder does, it binds once.
  std::function<PixelSurface*()> bind = std::move(bindTarget);
  // A moved-from std::function may still hold something, so it is emptied explicitly.
  bindTarget = nullptr;
  target.store(bind(), std::memory_order_relaxed);
}

RECT DcObj::DeviceBounds() const {
  RECT v = visible;
  if (const PixelSurface* s = Surface()) v = Intersect(v, RECT{0, 0, s->Width(), s->Height()});
  return RECT{v.left - origin.x, v.top - origin.y, v.right - origin.x, v.bottom - origin.y};
}

// The result is in surface pixels, while st.clip is in device pixels and has to be moved by the
// origin first. With origin.x 100 and visible 0..120, a clip of 10..50 becomes 110..150 and leaves
// 110..120. Without a surface the region is empty.
Region DcObj::EffectiveClip() const {
  const PixelSurface* s = Surface();
  if (!s) return Region();
  RECT v = Intersect(visible, RECT{0, 0, s->Width(), s->Height()});
  if (st.hasClip && FastPaths() && st.clip.Kind() == SIMPLEREGION) {
    // A clip rectangle: the visible part is the overlap of two rectangles.
    // Moved as Region::Offset moves it, saturating at the ends of the int range.
    auto add = [](int value, int d) {
      return static_cast<int>(std::clamp<long long>(static_cast<long long>(value) + d, INT_MIN, INT_MAX));
    };
    const RECT c = st.clip.Bounds();
    return Region::FromRect(
        Intersect(v, RECT{add(c.left, origin.x), add(c.top, origin.y), add(c.right, origin.x), add(c.bottom, origin.y)}));
  }
  Region r = Region::FromRect(v);
  if (st.hasClip) {
    Region c = st.clip;
    c.Offset(origin.x, origin.y);
    r = r.Intersect(c);
  }
  return r;
}

// Answers for one surface pixel what EffectiveClip answers for the whole area, without building a
// region.
bool DcObj::Drawable(int x, int y) const {
  const PixelSurface* s = Surface();
  if (!s) return false;
  const RECT v = Intersect(visible, RECT{0, 0, s->Width(), s->Height()});
  if (x < v.left || x >= v.right || y < v.top || y >= v.bottom) return false;
  // The clip is kept in device pixels; a pixel on the surface is near enough to the origin for
  // the difference to fit.
  return !st.hasClip || st.clip.Contains(static_cast<int>(static_cast<long long>(x) - origin.x),
                                         static_cast<int>(static_cast<long long>(y) - origin.y));
}

// Device pixels per logical unit. MM_TEXT ignores the extents; otherwise a viewport extent of 200
// over a window extent of 100 gives 2.0, and extents of opposite sign mirror the axis.
double ScaleX(const DcObj& dc) {
  return dc.st.mapMode == MM_TEXT ? 1.0 : static_cast<double>(dc.st.viewportExt.cx) / dc.st.windowExt.cx;
}
double ScaleY(const DcObj& dc) {
  return dc.st.mapMode == MM_TEXT ? 1.0 : static_cast<double>(dc.st.viewportExt.cy) / dc.st.windowExt.cy;
}

// NaN is caught first because std::clamp would pass it through, and converting it to an integer
// later has no defined result.
double ClampDevice(double v) {
  if (std::isnan(v)) return 0;
  return std::clamp(v, static_cast<double>(kDeviceMin), static_cast<double>(kDeviceMax));
}

int ClampDeviceInt(long long v) {
  return static_cast<int>(std::clamp<long long>(v, kDeviceMin, kDeviceMax));
}

PointF LogicalToDevice(const DcObj& dc, double x, double y) {
  const DcState& s = dc.st;
  return PointF{ClampDevice((x - s.windowOrg.x) * ScaleX(dc) + s.viewportOrg.x),
                ClampDevice((y - s.windowOrg.y) * ScaleY(dc) + s.viewportOrg.y)};
}

// MM_TEXT is a pure shift, done in 64 bits so the sums cannot overflow before the clamp: x 10,
// window origin 5, viewport origin 20 gives 25. Other modes go through doubles and round halves
// away from zero, so 2.5 becomes 3.
POINT LogicalToDevicePoint(const DcObj& dc, int x, int y) {
  const DcState& s = dc.st;
  if (s.mapMode == MM_TEXT)
    return POINT{ClampDeviceInt(static_cast<long long>(x) - s.windowOrg.x + s.viewportOrg.x),
                 ClampDeviceInt(static_cast<long long>(y) - s.windowOrg.y + s.viewportOrg.y)};
  PointF p = LogicalToDevice(dc, x, y);
  return POINT{static_cast<LONG>(std::lround(p.x)), static_cast<LONG>(std::lround(p.y))};
}

// Adds the DC's place on its surface to the device point, then clamps again because the sum can
// leave the device range.
POINT LogicalToSurfacePoint(const DcObj& dc, int x, int y) {
  POINT p = LogicalToDevicePoint(dc, x, y);
  return POINT{ClampDeviceInt(static_cast<long long>(p.x) + dc.origin.x),
               ClampDeviceInt(static_cast<long long>(p.y) + dc.origin.y)};
}

// Undoes LogicalToDevicePoint: device 50 with viewport origin 20, scale 2 and window origin 5
// gives 30 / 2 + 5 = 20. Values are clamped before lround, whose result is unspecified when it
// does not fit.
POINT DeviceToLogicalPoint(const DcObj& dc, int x, int y) {
  const DcState& s = dc.st;
  auto toInt = [](double v) {
    if (std::isnan(v)) return 0L;
    return std::lround(std::clamp(v, static_cast<double>(INT_MIN), static_cast<double>(INT_MAX)));
  };
  double lx = (static_cast<double>(x) - s.viewportOrg.x) / ScaleX(dc) + s.windowOrg.x;
  double ly = (static_cast<double>(y) - s.viewportOrg.y) / ScaleY(dc) + s.windowOrg.y;
  return POINT{static_cast<LONG>(toInt(lx)), static_cast<LONG>(toInt(ly))};
}

}  // namespace compat::gdi

using namespace compat::gdi;

namespace compat {

// The surface is borrowed and must outlive its use through the DC. clip is in surface pixels, not
// relative to origin.
HDC CreateSurfaceDC(PixelSurface* surface, POINT origin, RECT clip) {
  if (!surface) return nullptr;
  auto* dc = new DcObj();
  dc->kind = DcKind::Surface;
  dc->target = surface;
  dc->origin = origin;
  dc->visible = clip;
  return RegisterDc(dc);
}

HDC CreateLateSurfaceDC(SurfaceBinder bind, POINT origin, RECT clip) {
  if (!bind) return nullptr;
  auto* dc = new DcObj();
  dc->kind = DcKind::Surface;
  dc->bindTarget = std::move(bind);
  dc->origin = origin;
  dc->visible = clip;
  return RegisterDc(dc);
}

// The DC owns its page through ownedTarget, so the pixels go when the DC is destroyed; target
// merely points at them.
HDC CreatePrinterDC(int width, int height, int numColors) {
  if (width <= 0 || height <= 0) return nullptr;
  auto* dc = new DcObj();
  dc->kind = DcKind::Printer;
  dc->ownedTarget = std::make_unique<PixelSurface>(width, height, 0xFFFFFF);
  dc->target = dc->ownedTarget.get();
  dc->visible = RECT{0, 0, width, height};
  dc->printing = true;
  dc->numColors = numColors;
  return RegisterDc(dc);
}

PixelSurface* SurfaceOfDC(HDC hdc) {
  DcObj* dc = FindDc(hdc);
  return dc ? dc->Surface() : nullptr;
}

// Reads target directly instead of calling Surface(), so asking does not bind a late DC. Memory
// DCs are left out.
bool SurfaceHasDC(const PixelSurface* surface) {
  std::lock_guard<std::mutex> lock(g_dcMutex);
  for (const void* handle : *g_dcs) {
    const auto* dc = static_cast<const DcObj*>(handle);
    if (dc->kind != DcKind::Memory && dc->target.load() == surface) return true;
  }
  return false;
}

void SetScreenSurface(PixelSurface* surface) {
  std::lock_guard<std::mutex> lock(g_screenMutex);
  g_screenOverride = surface;
}

// The override wins while set. SetScreenSize only records numbers; the built-in surface is made or
// remade here, on the next call that finds it missing or of another size.
PixelSurface* ScreenSurface() {
  std::lock_guard<std::mutex> lock(g_screenMutex);
  if (g_screenOverride) return g_screenOverride;
  auto& builtin = *g_builtinScreen;
  if (!builtin || builtin->Width() != g_screenWidth || builtin->Height() != g_screenHeight)
    builtin = std::make_unique<PixelSurface>(g_screenWidth, g_screenHeight, 0xFFFFFF);
  return builtin.get();
}

void SetScreenSize(int width, int height) {
  std::lock_guard<std::mutex> lock(g_screenMutex);
  // At least one pixel each way, so the built-in screen is never empty.
  g_screenWidth = std::max(width, 1);
  g_screenHeight = std::max(height, 1);
}

void SetWindowDcProvider(WindowDcProvider provider) { g_windowDcProvider = provider; }

namespace {
std::atomic<DisplaySizeProvider> g_displaySizeProvider{nullptr};
}  // namespace

void SetDisplaySizeProvider(DisplaySizeProvider provider) { g_displaySizeProvider = provider; }

// Without a provider this goes through ScreenSurface, which may have to create the pixels just to
// report their size.
SIZE gdi::DisplaySize() {
  if (DisplaySizeProvider provider = g_displaySizeProvider.load()) return provider();
  const PixelSurface* screen = ScreenSurface();
  return SIZE{screen->Width(), screen->Height()};
}

size_t LiveDcCount() {
  std::lock_guard<std::mutex> lock(g_dcMutex);
  return g_dcs->size();
}

}  // namespace compat

namespace {

// The screen's surface is made when a screen DC first draws: DCs taken only to measure text or
// ask the device cost no pixels.
HDC ScreenDC() {
  SIZE size;
  {
    // The lock covers only the size. The surface is picked when the binder runs, so it may be a
    // different one by then; DeviceBounds and EffectiveClip cut the recorded rectangle to the
    // surface they find.
    std::lock_guard<std::mutex> lock(compat::gdi::g_screenMutex);
    size = compat::gdi::g_screenOverride ? SIZE{compat::gdi::g_screenOverride->Width(), compat::gdi::g_screenOverride->Height()}
                                    : SIZE{compat::gdi::g_screenWidth, compat::gdi::g_screenHeight};
  }
  return compat::CreateLateSurfaceDC([] { return compat::ScreenSurface(); }, POINT{0, 0},
                                     RECT{0, 0, size.cx, size.cy});
}

// A null window means the screen. A real window needs a provider, and without one the result is
// null.
HDC WindowDC(HWND window, bool whole) {
  if (!window) return ScreenDC();
  compat::WindowDcProvider provider = g_windowDcProvider.load();
  return provider ? provider(window, whole) : nullptr;
}

}  // namespace

HDC GetDC(HWND window) { return WindowDC(window, false); }
HDC GetWindowDC(HWND window) { return WindowDC(window, true); }
// Releasing destroys the DC just as DeleteDC does; the window is not looked at.
int ReleaseDC(HWND, HDC dc) { return DeleteDC(dc) ? 1 : 0; }

HDC CreateDC(LPCSTR driver, LPCSTR, LPCSTR, const void*) {
  if (!driver || strcasecmp(driver, "DISPLAY") != 0) return nullptr;
  return ScreenDC();
}

HDC CreateCompatibleDC(HDC reference) {
  DcObj* ref = FindDc(reference);
  // A null reference is allowed, but a non-null handle that is not a live DC fails.
  if (reference && !ref) return nullptr;
  auto* dc = new DcObj();
  dc->kind = DcKind::Memory;
  if (ref && ref->printing) {
    dc->printing = false;  // a memory DC never prints, even when made from a printer DC
  }
  return RegisterDc(dc);
}

BOOL DeleteDC(HDC hdc) {
  DcObj* dc = FindDc(hdc);
  if (!dc) return FALSE;
  DestroyDc(dc);
  return TRUE;
}

BOOL GdiFlush() { return TRUE; }
