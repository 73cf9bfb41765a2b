// Update regions, WM_PAINT and WM_ERASEBKGND, window device contexts and what windows show.
#include <algorithm>
#include <vector>

#include "compat/gdi/dc_functions.h"
#include "compat/gdi/device.h"
#include "compat/gdi/object_functions.h"
#include "compat/gdi/region_functions.h"
#include "compat/wnd/paint_api.h"
#include "compat/wnd/screen.h"
#include "rect_math.h"
#include "screen_state.h"
#include "window_manager.h"

using namespace compat::wnd;

namespace {

// Tracks what each window still has to paint, hands out device contexts onto the windows' own
// pixel surfaces, and composes those surfaces into pictures of a window or the screen.
// Invalidating widens a window's update rectangle and wakes its thread; a search of the window
// tree then finds it, and BeginPaint takes over the pending state and clears it. Mutex() guards
// the shared window state, and functions ending in Locked expect it to be held already. Messages
// are sent with it released, because their handlers call back into these functions.
RECT ClientBounds(const Window* window) { return RECT{0, 0, Width(window->client), Height(window->client)}; }

// A window can need WM_PAINT with no update area at all: a requested internal paint or a frame to
// redraw is enough.
bool NeedsPaint(const Window* window) {
  return window->updatePending || window->internalPaint || window->framePending;
}

// Searches depth first, so a window comes before its own children, and its whole subtree before
// the next sibling above it. A window that belongs to another queue or lies outside the filter is
// passed over, but its children are still searched.
HWND FindInTreeLocked(const std::vector<HWND>& handles, const ThreadQueue& queue, HWND filter) {
  // Bottom of the z-order first, parents before their children: what lies below paints first.
  for (auto it = handles.rbegin(); it != handles.rend(); ++it) {
    Window* window = FindLocked(*it);
    // This skips the whole subtree: children of a hidden or locked window wait along with it.
    if (window == nullptr || !IsVisibleLocked(window) || Shared().locked == *it) continue;
    bool wanted = filter == nullptr || *it == filter || IsDescendantLocked(filter, *it);
    if (wanted && window->queue.get() == &queue && NeedsPaint(window)) return *it;
    if (HWND child = FindInTreeLocked(window->children, queue, filter)) return child;
  }
  return nullptr;
}

// Copies the window's pixels onto out at (x, y), only inside clip (out's coordinates): its surface,
// or white where it has never been drawn on.
void Blit(const Window* window, compat::PixelSurface& out, int x, int y, const RECT& clip) {
  const compat::PixelSurface* src = window->surface.get();
  const int width = std::max(Width(window->rect), 0);
  const int height = std::max(Height(window->rect), 0);
  // A surface waiting for the window's size shows its kept part; the rest is white.
  const int keepWidth = src ? std::min({width, static_cast<int>(window->surfaceKeep.cx), src->Width()}) : 0;
  const int keepHeight = src ? std::min({height, static_cast<int>(window->surfaceKeep.cy), src->Height()}) : 0;
  RECT area = Intersect(RECT{x, y, x + width, y + height}, clip);
  area = Intersect(area, RECT{0, 0, out.Width(), out.Height()});
  // Columns left of keptRight come from the surface, the others turn white. With x = 10, a window
  // 100 wide and 60 columns kept, columns 10 to 69 are copied and 70 to 109 are filled.
  const int keptRight = std::min(static_cast<int>(area.right), x + keepWidth);
  for (int row = area.top; row < area.bottom; ++row) {
    std::uint32_t* to = out.WriteRow(row);
    int column = area.left;
    // Without a surface keepHeight is 0, so src is not read when it is null.
    if (row - y < keepHeight) {
      const std::uint32_t* from = src->ReadRow(row - y);
      for (; column < keptRight; ++column) to[column] = from[column - x] & 0xFFFFFF;
    }
    if (column < area.right) std::fill(to + column, to + area.right, 0xFFFFFFu);
  }
}

// Draws the window and its visible children onto out; origin is the window's top-left corner on
// out and clip bounds what it may cover. Children marked WS_EX_TRANSPARENT (group boxes) go beneath
// their siblings, so that a frame made before the controls it holds never hides them.
void ComposeLocked(const Window* window, compat::PixelSurface& out, POINT origin, const RECT& clip) {
  Blit(window, out, origin.x, origin.y, clip);
  // Children show only inside the client area, and the clip narrows further at each level of
  // nesting.
  RECT clientClip = Intersect(clip, Offset(window->client, origin.x, origin.y));
  for (bool transparentPass : {true, false}) {
    for (auto it = window->children.rbegin(); it != window->children.rend(); ++it) {
      const Window* child = FindLocked(*it);
      if (child == nullptr || (child->style & WS_VISIBLE) == 0) continue;
      if (((child->exStyle & WS_EX_TRANSPARENT) != 0) != transparentPass) continue;
      // A child's rect is relative to its parent's client area. With origin (100, 50), a client
      // corner at (4, 26) and a child at (10, 10), the child starts at (114, 86).
      POINT childOrigin{origin.x + window->client.left + child->rect.left,
                        origin.y + window->client.top + child->rect.top};
      ComposeLocked(child, out, childOrigin, clientClip);
    }
  }
}

// The window's surface at its size now, made when missing; null once the window is gone.
compat::PixelSurface* FittedSurface(HWND handle) {
  // The handle is looked up again because the window may have been destroyed since its DC was
  // made. This takes the mutex, so a caller holding it must not be the first to draw on such a DC.
  std::lock_guard<std::mutex> lock(Mutex());
  Window* window = FindLocked(handle);
  if (window == nullptr) return nullptr;
  FitSurfaceLocked(window);
  return window->surface.get();
}

// The parts of rect outside cut, appended to out.
void SubtractRect(const RECT& rect, const RECT& cut, std::vector<RECT>& out) {
  const RECT overlap = Intersect(rect, cut);
  if (IsEmpty(overlap)) {
    out.push_back(rect);
    return;
  }
  // The top and bottom strips take the full width and the side strips only the height of the
  // overlap, so no pieces overlap. Cutting {20,30,60,70} from {0,0,100,100} leaves {0,0,100,30},
  // {0,70,100,100}, {0,30,20,70} and {60,30,100,70}.
  const RECT pieces[] = {{rect.left, rect.top, rect.right, overlap.top},
                         {rect.left, overlap.bottom, rect.right, rect.bottom},
                         {rect.left, overlap.top, overlap.left, overlap.bottom},
                         {overlap.right, overlap.top, rect.right, overlap.bottom}};
  for (const RECT& piece : pieces) {
    if (!IsEmpty(piece)) out.push_back(piece);
  }
}

// Whether the window's visible children cover every pixel of area (client coordinates). Children
// drawn beneath their siblings (WS_EX_TRANSPARENT group boxes) cover nothing.
bool CoveredByChildrenLocked(const Window* window, const RECT& area) {
  std::vector<RECT> open{area}, rest;
  for (HWND handle : window->children) {
    const Window* child = FindLocked(handle);
    if (child == nullptr || (child->style & WS_VISIBLE) == 0 || (child->exStyle & WS_EX_TRANSPARENT) != 0) continue;
    rest.clear();
    // Each child cuts its rectangle from what is still open; the area is covered once nothing
    // remains, even if no single child covers it alone.
    for (const RECT& piece : open) SubtractRect(piece, child->rect, rest);
    open.swap(rest);
    if (open.empty()) return true;
  }
  return false;
}

// Makes a DC on the window's surface: the client area, or the whole window. The surface is made or
// fitted when the DC first draws: DCs made during layout or only to ask the device cost no pixels.
// A paint DC whose area is empty or lies wholly under visible children draws nothing, as a window
// clipping its children would: the frames under a layout's views need no pixels of their own.
HDC MakeWindowDc(HWND handle, bool wholeWindow, const RECT* clientClip, bool paint = false) {
  std::lock_guard<std::mutex> lock(Mutex());
  Window* window = FindLocked(handle);
  if (window == nullptr) return nullptr;
  if (paint) {
    // A paint DC needs a clientClip, which is dereferenced here without a test; the other DCs may
    // pass null for the whole client area.
    const RECT area = Intersect(*clientClip, ClientBounds(window));
    const bool covered = !IsEmpty(area) && CoveredByChildrenLocked(window, area);
    // Remembered for ExposeParentLocked: the surface now lacks these pixels, so the window must
    // paint again when a child stops covering them.
    if (covered) window->paintedUnderChildren = true;
    if (covered || IsEmpty(area)) {
      // The caller still gets a DC, so its painting code runs as usual, but there is no surface
      // behind it and its clip is empty.
      return compat::CreateLateSurfaceDC([]() -> compat::PixelSurface* { return nullptr; },
                                         POINT{window->client.left, window->client.top}, RECT{0, 0, 0, 0});
    }
  }
  auto bind = [handle] { return FittedSurface(handle); };
  if (wholeWindow) {
    return compat::CreateLateSurfaceDC(bind, POINT{0, 0}, RECT{0, 0, Width(window->rect), Height(window->rect)});
  }
  // The clip arrives in client coordinates and is moved into window coordinates, which the surface
  // uses. With the client corner at (4, 26), {10,10,50,40} becomes {14,36,54,66}.
  RECT clip = clientClip ? Intersect(*clientClip, ClientBounds(window)) : ClientBounds(window);
  return compat::CreateLateSurfaceDC(bind, POINT{window->client.left, window->client.top},
                                     Offset(clip, window->client.left, window->client.top));
}

HDC ProvideWindowDc(HWND window, bool wholeWindow) { return MakeWindowDc(window, wholeWindow, nullptr); }

// The display device measures the primary monitor, as GetSystemMetrics does.
SIZE PrimaryMonitorSize() { return SIZE{GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)}; }

// Registered when the library loads: GetDC of a window reaches its surface from then on.
[[maybe_unused]] const bool g_providerRegistered = [] {
  compat::SetWindowDcProvider(&ProvideWindowDc);
  compat::SetDisplaySizeProvider(&PrimaryMonitorSize);
  return true;
}();

void InvalidateTree(HWND handle, const RECT* rect, bool erase, bool children) {
  std::vector<HWND> below;
  {
    std::lock_guard<std::mutex> lock(Mutex());
    Window* window = FindLocked(handle);
    if (window == nullptr) return;
    InvalidateLocked(window, rect, erase);
    // The child list is copied so that the recursion runs after the lock is released; the mutex is
    // not recursive. A child destroyed in between is simply not found.
    if (children) below = window->children;
  }
  for (HWND child : below) InvalidateTree(child, nullptr, erase, true);
}

void ValidateTree(HWND handle, const RECT* rect, bool children) {
  std::vector<HWND> below;
  {
    std::lock_guard<std::mutex> lock(Mutex());
    Window* window = FindLocked(handle);
    if (window == nullptr) return;
    // Counts as a paint even if only part is validated, so that UpdateWindow sees a WM_PAINT
    // handler that validates instead of calling BeginPaint.
    ++window->paintCount;
    // The update area is a single rectangle, so it is cleared whole or kept whole. Validating
    // {0,0,50,100} of {0,0,100,100} leaves all of it pending.
    if (rect == nullptr || IsEmpty(window->update) ||
        (rect->left <= window->update.left && rect->top <= window->update.top &&
         rect->right >= window->update.right && rect->bottom >= window->update.bottom)) {
      window->updatePending = false;
      window->erasePending = false;
      window->update = RECT{0, 0, 0, 0};
    }
    if (children) below = window->children;
  }
  for (HWND child : below) ValidateTree(child, nullptr, true);
}

}  // namespace

namespace compat::wnd {

void FitSurfaceLocked(Window* window) {
  int width = std::max(Width(window->rect), 0);
  int height = std::max(Height(window->rect), 0);
  if (!window->surface) {
    window->surface = std::make_unique<compat::PixelSurface>(width, height, 0xFFFFFF);
  } else if (window->surface->Width() != width || window->surface->Height() != height ||
             window->surfaceKeep.cx < width || window->surfaceKeep.cy < height) {
    window->surface->Resize(width, height, 0xFFFFFF, window->surfaceKeep.cx, window->surfaceKeep.cy);
  }
  window->surfaceKeep = SIZE{width, height};
}

void RefitSurfaceLocked(Window* window) {
  if (!window->surface) return;
  // The kept part only shrinks here, to the smallest size the window has had since the last fit.
  // FitSurfaceLocked sets it back to the full size.
  window->surfaceKeep.cx = std::min(window->surfaceKeep.cx, static_cast<LONG>(std::max(Width(window->rect), 0)));
  window->surfaceKeep.cy = std::min(window->surfaceKeep.cy, static_cast<LONG>(std::max(Height(window->rect), 0)));
  // A surface with a DC on it must match the window now; otherwise resizing waits until a DC
  // draws, and several size changes cost one fit.
  if (compat::SurfaceHasDC(window->surface.get())) FitSurfaceLocked(window);
}

// Repaints a parent that skipped its drawing because children covered it. The flag is cleared
// first, so the parent is invalidated once until it skips drawing again.
void ExposeParentLocked(const Window* child) {
  Window* parent = child->parent ? FindLocked(child->parent) : nullptr;
  if (parent == nullptr || !parent->paintedUnderChildren) return;
  parent->paintedUnderChildren = false;
  InvalidateLocked(parent, nullptr, true);
}

// Clips the window to the virtual screen and to the client area of each ancestor, all in screen
// coordinates, then moves the result back to window coordinates. A 100 by 100 window with its left
// 30 columns beyond its parent's edge gives {30,0,100,100}; one wholly out of view gives all
// zeros.
RECT ShownPartLocked(const Window* window) {
  const POINT origin = WindowOriginLocked(window);
  const RECT whole = Offset(RECT{0, 0, Width(window->rect), Height(window->rect)}, origin.x, origin.y);
  RECT shown = Intersect(whole, VirtualScreenRect());
  for (const Window* above = FindLocked(window->parent); above != nullptr && !IsEmpty(shown);
       above = FindLocked(above->parent)) {
    const POINT client = ClientOriginLocked(above);
    shown = Intersect(shown, Offset(ClientBounds(above), client.x, client.y));
  }
  return IsEmpty(shown) ? RECT{0, 0, 0, 0} : Offset(shown, -origin.x, -origin.y);
}

bool FrameOnScreenLocked(const Window* window) {
  const RECT shown = ShownPartLocked(window);
  if (IsEmpty(shown)) return false;
  const RECT& client = window->client;
  // If what shows lies entirely within the client rectangle, no pixel of the frame can be seen.
  const bool insideClient = shown.left >= client.left && shown.top >= client.top && shown.right <= client.right &&
                            shown.bottom <= client.bottom;
  return !insideClient;
}

// Turns frame drawing that was put off while out of view into a pending paint, for the window and
// all its descendants. The lock stays held throughout the recursion.
void ExposeFramesLocked(Window* window) {
  if (window->frameOffScreen) {
    window->frameOffScreen = false;
    window->framePending = true;
    window->queue->wake.notify_all();
  }
  for (HWND handle : window->children) {
    if (Window* child = FindLocked(handle)) ExposeFramesLocked(child);
  }
}

void InvalidateLocked(Window* window, const RECT* clientRect, bool erase) {
  RECT area = clientRect ? Intersect(*clientRect, ClientBounds(window)) : ClientBounds(window);
  if (IsEmpty(area)) return;
  // The result is a bounding box: {0,0,10,10} and {90,90,100,100} join to {0,0,100,100}. The old
  // rectangle counts only while updatePending is set, because UpdateWindow can clear the flag and
  // leave the rectangle behind.
  window->update = window->updatePending ? Union(window->update, area) : area;
  window->updatePending = true;
  // Once asked for, erasing stays pending even if a later call passes false.
  window->erasePending = window->erasePending || erase;
  window->queue->wake.notify_all();
}

HWND FindWindowToPaintLocked(const ThreadQueue& queue, HWND filter) {
  return FindInTreeLocked(Shared().topLevels, queue, filter);
}

// Paints the desktop colour first and then the top-level windows from the bottom up, so that
// higher ones cover lower ones. outOrigin is the screen point shown at out's top-left corner; with
// -1280 there, a window at screen x = 0 starts in column 1280.
void ComposeScreenLocked(compat::PixelSurface& out, POINT outOrigin, const RECT& clip) {
  std::uint32_t desktop = compat::ColorRefToPixel(GetSysColor(COLOR_BACKGROUND));
  RECT area = Intersect(clip, RECT{0, 0, out.Width(), out.Height()});
  for (int row = area.top; row < area.bottom; ++row) {
    std::uint32_t* line = out.WriteRow(row);
    std::fill(line + area.left, line + area.right, desktop);
  }
  const auto& tops = Shared().topLevels;
  for (auto it = tops.rbegin(); it != tops.rend(); ++it) {
    const Window* window = FindLocked(*it);
    if (window == nullptr || (window->style & WS_VISIBLE) == 0 || (window->style & WS_MINIMIZE) != 0) continue;
    ComposeLocked(window, out, POINT{window->rect.left - outOrigin.x, window->rect.top - outOrigin.y}, area);
  }
}

}  // namespace compat::wnd

BOOL InvalidateRect(HWND window, LPCRECT rect, BOOL erase) {
  if (window == nullptr) {
    // Every window is to be repainted.
    std::vector<HWND> tops;
    {
      std::lock_guard<std::mutex> lock(Mutex());
      tops = Shared().topLevels;
    }
    for (HWND top : tops) InvalidateTree(top, nullptr, erase != FALSE, true);
    return TRUE;
  }
  if (!IsWindow(window)) return FALSE;
  InvalidateTree(window, rect, erase != FALSE, false);
  return TRUE;
}

BOOL ValidateRect(HWND window, LPCRECT rect) {
  if (!IsWindow(window)) return FALSE;
  ValidateTree(window, rect, false);
  return TRUE;
}

BOOL GetUpdateRect(HWND handle, LPRECT rect, BOOL erase) {
  bool pending = false;
  {
    std::lock_guard<std::mutex> lock(Mutex());
    Window* window = FindLocked(handle);
    if (window == nullptr) return FALSE;
    pending = window->updatePending && !IsEmpty(window->update);
    if (rect) *rect = pending ? window->update : RECT{0, 0, 0, 0};
  }
  if (pending && erase) {
    // Clips the DC to the update area when the caller passed a rectangle, and to the whole client
    // area when rect is null.
    HDC dc = MakeWindowDc(handle, false, rect);
    bool erased = SendMessage(handle, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0) != 0;
    ReleaseDC(handle, dc);
    std::lock_guard<std::mutex> lock(Mutex());
    // The window is looked up again since its handler may have destroyed it. The erase stays
    // pending when the handler returned 0, so BeginPaint asks again.
    if (Window* window = FindLocked(handle); window && erased) window->erasePending = false;
  }
  return pending ? TRUE : FALSE;
}

BOOL UpdateWindow(HWND handle) {
  unsigned paintsBefore = 0;
  {
    std::lock_guard<std::mutex> lock(Mutex());
    Window* window = FindLocked(handle);
    if (window == nullptr) return FALSE;
    if (!NeedsPaint(window) || !IsVisibleLocked(window) || Shared().locked == handle) return TRUE;
    // Cleared before sending, so that a request for another internal paint made by the handler
    // survives.
    window->internalPaint = false;
    paintsBefore = window->paintCount;
  }
  SendMessage(handle, WM_PAINT, 0, 0);
  // A handler that did not paint leaves nothing pending, as after a dispatched WM_PAINT.
  std::lock_guard<std::mutex> lock(Mutex());
  // An unchanged count means that neither BeginPaint nor a validation ran. The pending flags are
  // dropped then, or the same WM_PAINT would come up again without end.
  if (Window* window = FindLocked(handle); window && window->paintCount == paintsBefore) {
    window->updatePending = false;
    window->erasePending = false;
    window->framePending = false;
  }
  return TRUE;
}

// Applies the flags in a fixed order: invalidate, validate, the single pending flags, then
// painting or erasing at once. RDW_NOERASE therefore also cancels an erase requested by the same
// call.
BOOL RedrawWindow(HWND handle, LPCRECT rect, HRGN region, UINT flags) {
  RECT regionBox{};
  if (rect == nullptr && region != nullptr) {
    // The update area is kept as a rectangle: a region counts with its bounding box.
    if (GetRgnBox(region, &regionBox) == 0) return FALSE;
    rect = &regionBox;
  }
  if (handle == nullptr) handle = GetDesktopWindow();
  if (handle == GetDesktopWindow()) return InvalidateRect(nullptr, nullptr, (flags & RDW_ERASE) != 0);
  if (!IsWindow(handle)) return FALSE;
  bool children = (flags & RDW_ALLCHILDREN) != 0;
  if (flags & RDW_INVALIDATE) InvalidateTree(handle, rect, (flags & RDW_ERASE) != 0, children);
  if (flags & RDW_VALIDATE) ValidateTree(handle, rect, children);
  {
    std::lock_guard<std::mutex> lock(Mutex());
    if (Window* window = FindLocked(handle)) {
      if (flags & RDW_INTERNALPAINT) window->internalPaint = true;
      if (flags & RDW_NOINTERNALPAINT) window->internalPaint = false;
      if (flags & RDW_FRAME) window->framePending = true;
      if (flags & RDW_NOERASE) window->erasePending = false;
      window->queue->wake.notify_all();
    }
  }
  if (flags & RDW_UPDATENOW) {
    UpdateWindow(handle);
    if (children) {
      std::vector<HWND> below;
      {
        std::lock_guard<std::mutex> lock(Mutex());
        // The children are read only after the parent has painted, as its handler may have created
        // or destroyed some.
        if (Window* window = FindLocked(handle)) below = window->children;
      }
      // Nothing more is invalidated on the way down; each descendant just paints what it already
      // has pending.
      for (HWND child : below) RedrawWindow(child, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
    }
  } else if (flags & RDW_ERASENOW) {
    // GetUpdateRect stores the update area here and clips the erase to it; a null rectangle would
    // open the whole client area.
    RECT ignored{};
    GetUpdateRect(handle, &ignored, TRUE);
  }
  return TRUE;
}

BOOL LockWindowUpdate(HWND handle) {
  HWND unlocked = nullptr;
  {
    std::lock_guard<std::mutex> lock(Mutex());
    State& state = Shared();
    if (handle != nullptr) {
      // Only one window can be locked at a time, so a second lock fails until the first is lifted
      // with a null handle.
      if (state.locked != nullptr || FindLocked(handle) == nullptr) return FALSE;
      state.locked = handle;
      return TRUE;
    }
    unlocked = state.locked;
    state.locked = nullptr;
    if (Window* window = FindLocked(unlocked)) window->queue->wake.notify_all();
  }
  // What changed while locked shows once unlocked.
  if (unlocked != nullptr) InvalidateRect(unlocked, nullptr, TRUE);
  return TRUE;
}

// Takes the pending state in one step under the lock, then sends the frame and erase messages
// without it. The DC is clipped to the update area, so with nothing pending it draws nothing.
HDC BeginPaint(HWND handle, LPPAINTSTRUCT paint) {
  if (paint == nullptr) return nullptr;
  *paint = PAINTSTRUCT{};
  bool erase = false;
  bool frame = false;
  RECT area{};
  {
    std::lock_guard<std::mutex> lock(Mutex());
    Window* window = FindLocked(handle);
    if (window == nullptr) return nullptr;
    area = window->updatePending ? window->update : RECT{0, 0, 0, 0};
    erase = window->erasePending;
    frame = window->framePending;
    // Cleared before any message goes out, so that whatever the handlers invalidate stays pending
    // for the next paint.
    window->updatePending = false;
    window->erasePending = false;
    window->framePending = false;
    window->internalPaint = false;
    window->update = RECT{0, 0, 0, 0};
    ++window->paintCount;
  }
  // A wParam of 1 asks for the whole frame rather than a region of it.
  if (frame) SendMessage(handle, WM_NCPAINT, 1, 0);
  HDC dc = MakeWindowDc(handle, false, &area, true);
  paint->hdc = dc;
  paint->rcPaint = area;
  paint->fErase = FALSE;
  if (erase && dc != nullptr) {
    // fErase tells the painting code whether it must still draw the background: TRUE when the
    // handler returned 0.
    paint->fErase = SendMessage(handle, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0) ? FALSE : TRUE;
  }
  return dc;
}

// Only the DC is left to give back, since BeginPaint has already cleared the window's pending
// state.
BOOL EndPaint(HWND /*handle*/, const PAINTSTRUCT* paint) {
  if (paint == nullptr || paint->hdc == nullptr) return FALSE;
  DeleteDC(paint->hdc);
  return TRUE;
}

// A null region means the whole client area. Any other counts with its bounding box, so an
// L-shaped region also invalidates its missing corner.
BOOL InvalidateRgn(HWND window, HRGN region, BOOL erase) {
  if (region == nullptr) return InvalidateRect(window, nullptr, erase);
  RECT box{};
  if (GetRgnBox(region, &box) == 0) return FALSE;
  return InvalidateRect(window, &box, erase);
}

BOOL ValidateRgn(HWND window, HRGN region) {
  if (region == nullptr) return ValidateRect(window, nullptr);
  RECT box{};
  if (GetRgnBox(region, &box) == 0) return FALSE;
  return ValidateRect(window, &box);
}

HDC GetDCEx(HWND window, HRGN /*clip*/, DWORD flags) {
  return (flags & DCX_WINDOW) ? GetWindowDC(window) : GetDC(window);
}

namespace compat {

// Composes from the surfaces as they stand, without sending WM_PAINT first. Other windows lying
// over this one do not appear, and its own visibility is not checked.
bool CaptureWindow(HWND handle, PixelSurface& out) {
  std::lock_guard<std::mutex> lock(Mutex());
  Window* window = FindLocked(handle);
  if (window == nullptr) return false;
  out = PixelSurface(Width(window->rect), Height(window->rect), 0xFFFFFF);
  ComposeLocked(window, out, POINT{0, 0}, RECT{0, 0, out.Width(), out.Height()});
  return true;
}

void CaptureScreen(PixelSurface& out) {
  RECT screen = compat::wnd::VirtualScreenRect();
  std::lock_guard<std::mutex> lock(Mutex());
  // Taken after Mutex(); code that needs both locks must keep this order, or two threads can wait
  // for each other.
  std::lock_guard<std::mutex> drawing(compat::wnd::DrawLock());
  out = PixelSurface(Width(screen), Height(screen), 0);
  compat::wnd::ComposeScreenLocked(out, POINT{screen.left, screen.top}, RECT{0, 0, out.Width(), out.Height()});
}

bool SaveWindowPng(HWND window, const char* utf8Path) {
  PixelSurface picture(0, 0);
  if (utf8Path == nullptr || !CaptureWindow(window, picture)) return false;
  return picture.WritePng(utf8Path);
}

bool SaveScreenPng(const char* utf8Path) {
  if (utf8Path == nullptr) return false;
  PixelSurface picture(0, 0);
  CaptureScreen(picture);
  return picture.WritePng(utf8Path);
}

// Cuts one monitor out of a picture of the whole virtual screen; monitor counts from 0 in layout
// order.
bool SaveMonitorPng(int monitor, const char* utf8Path) {
  const std::vector<RECT> monitors = MonitorLayout();
  if (utf8Path == nullptr || monitor < 0 || static_cast<size_t>(monitor) >= monitors.size()) return false;
  PixelSurface screen(0, 0);
  CaptureScreen(screen);
  const RECT whole = compat::wnd::VirtualScreenRect();
  const RECT& part = monitors[static_cast<size_t>(monitor)];
  PixelSurface picture(part.right - part.left, part.bottom - part.top, 0);
  for (int y = 0; y < picture.Height(); ++y) {
    // Screen columns and rows start at the virtual screen's corner, not at 0. With one monitor at
    // x = -1280 and another at 0, column 0 of the second reads screen column 1280.
    const int sy = part.top - whole.top + y;
    if (sy < 0 || sy >= screen.Height()) continue;
    for (int x = 0; x < picture.Width(); ++x) {
      const int sx = part.left - whole.left + x;
      if (sx >= 0 && sx < screen.Width()) picture.WriteRow(y)[x] = screen.ReadRow(sy)[sx];
    }
  }
  return picture.WritePng(utf8Path);
}

}  // namespace compat
