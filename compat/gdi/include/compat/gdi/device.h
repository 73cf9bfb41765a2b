// How the rest of compat makes device contexts on pixel surfaces: window DCs on a window's surface,
// the screen, printer DCs for tests, and the counts that show nothing leaks.
#pragma once

#include "compat/gdi/surface.h"
#include "compat/wintypes.h"

#include <cstddef>
#include <functional>

namespace compat {

// A DC drawing into surface: device (0, 0) is origin on the surface, and nothing is drawn outside
// clip (surface pixels) or the surface. The surface must outlive the DC; free it with DeleteDC.
HDC CreateSurfaceDC(PixelSurface* surface, POINT origin, RECT clip);

// A DC like CreateSurfaceDC's whose surface is asked of bind when the DC is first drawn through
// or read (null from bind: the DC draws nothing). A window's DC made during layout, or only to ask
// the device's capabilities, so costs no surface, and the surface is made at the window's size of
// that moment. bind runs on the DC's thread with no lock of this library held.
using SurfaceBinder = std::function<PixelSurface*()>;
HDC CreateLateSurfaceDC(SurfaceBinder bind, POINT origin, RECT clip);

// A DC that reports printing (IsPrinting, DT_RASPRINTER) and the given NUMCOLORS, drawing into
// a surface of its own of the given size (white at first).
HDC CreatePrinterDC(int width, int height, int numColors);

// The surface a DC draws into now (a memory DC's selected bitmap), or null for a bad handle.
PixelSurface* SurfaceOfDC(HDC dc);
// Whether a live DC made by CreateSurfaceDC (or bound by CreateLateSurfaceDC) draws into the surface.
bool SurfaceHasDC(const PixelSurface* surface);

// The screen: a surface of the configured size (default 1920x1080) until the window layer sets its
// own. Passing null goes back to the built-in surface. Set it before DCs on the screen are made.
void SetScreenSurface(PixelSurface* surface);
PixelSurface* ScreenSurface();
// Size of the built-in screen surface; takes effect on the next use of the screen.
void SetScreenSize(int width, int height);

// GetDC/GetWindowDC of a window are answered by the window layer through this hook: it returns
// a DC (from CreateSurfaceDC) for the window, or null. ReleaseDC deletes the DC.
using WindowDcProvider = HDC (*)(HWND window, bool wholeWindow);
void SetWindowDcProvider(WindowDcProvider provider);

// The display's size as HORZRES and VERTRES of screen and memory DCs answer it: the primary monitor,
// which the window layer knows. Without a provider, the screen surface's size.
using DisplaySizeProvider = SIZE (*)();
void SetDisplaySizeProvider(DisplaySizeProvider provider);

// Live pens, brushes, fonts, bitmaps, regions and palettes (stock objects not counted), and live DCs.
std::size_t LiveGdiObjectCount();
std::size_t LiveDcCount();

// Work done by the rasterisers since the process started: scan rows, spans and line steps visited.
// Tests compare it before and after a call to show that drawing far outside a surface costs
// nothing more than drawing the part that shows.
unsigned long long RasterWorkCount();

}  // namespace compat
