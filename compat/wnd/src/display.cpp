// The display setting, the presenter library and the numbered changes of what the screen shows.
#include "compat/wnd/display.h"

#include <dlfcn.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <unordered_map>

#include "compat/diag.h"
#include "compat/gdi/surface_watch.h"
#include "compat/wnd/message_api.h"
#include "compat/wnd/modal.h"
#include "compat/wnd/win_app.h"
#include "screen_state.h"
#include "rect_math.h"
#include "window_manager.h"

using namespace compat::wnd;

namespace {

struct SurfaceChange {
  const compat::PixelSurface* surface;
  RECT rect;
};

// Where a window's pixels went on the screen in the last composed frame.
struct Placed {
  const compat::PixelSurface* surface = nullptr;
  POINT origin{};  // the surface's top-left, screen coordinates
  RECT visible{};  // what of it shows, screen coordinates
  std::size_t order = 0;
};

struct Changes {
  std::mutex mutex;  // a leaf: nothing else is taken while it is held
  std::vector<SurfaceChange> surfaces;
  std::uint64_t number = 0;
  std::uint64_t presented = 0;
  std::uint64_t rectanglesPut = 0;
  std::condition_variable presentedChanged;
};

Changes& Pending() {
  static Changes* changes = new Changes;
  return *changes;
}

constexpr std::size_t kMaxPendingChanges = 256;
constexpr std::size_t kMaxFrameRects = 16;

std::mutex g_startMutex;                       // Start and Stop
std::atomic<compat::display::Presenter*> g_presenter{nullptr};
std::atomic<bool> g_presenting{false};
std::unordered_map<HWND, Placed>* g_lastPlaced = nullptr;  // presenter thread only, under Mutex()

long long Area(const RECT& r) { return IsEmpty(r) ? 0 : static_cast<long long>(r.right - r.left) * (r.bottom - r.top); }

// True when the change counts (something presents).
bool RecordSurfaceChange(const compat::PixelSurface* surface, const RECT& rect) {
  if (!g_presenting.load() || surface == nullptr || IsEmpty(rect)) return false;
  {
    std::lock_guard<std::mutex> lock(Pending().mutex);
    Changes& changes = Pending();
    // Repeated drawing into one place between two frames is one change.
    bool known = false;
    for (SurfaceChange& change : changes.surfaces) {
      if (change.surface == surface && !IsEmpty(Intersect(change.rect, rect)) && Area(Union(change.rect, rect)) <=
                                                                                    Area(change.rect) + Area(rect)) {
        change.rect = Union(change.rect, rect);
        known = true;
        break;
      }
    }
    if (!known && changes.surfaces.size() >= kMaxPendingChanges) {
      // Many scattered changes: each surface's are kept as one box, so drawing stays cheap.
      for (SurfaceChange& change : changes.surfaces) {
        if (change.surface != surface) continue;
        change.rect = Union(change.rect, rect);
        known = true;
        break;
      }
    }
    if (!known) changes.surfaces.push_back(SurfaceChange{surface, rect});
    ++changes.number;
  }
  return true;
}

void WakePresenter() {
  if (compat::display::Presenter* presenter = g_presenter.load()) presenter->Wake();
}

// Drawing into window surfaces while presenting: the presenter never reads half-drawn pixels.
void WatchBegin() { DrawLock().lock(); }
void WatchDamaged(const compat::PixelSurface* surface, const RECT& bounds) { RecordSurfaceChange(surface, bounds); }
void WatchFinish() {
  DrawLock().unlock();
  WakePresenter();
}
const compat::SurfaceWatch g_watch{&WatchBegin, &WatchDamaged, &WatchFinish};

// Lock held. Lists every shown window in the order they are composed, as ComposeLocked does.
void PlaceLocked(HWND handle, POINT origin, const RECT& clip, std::unordered_map<HWND, Placed>& placed) {
  const Window* window = FindLocked(handle);
  if (window == nullptr) return;
  RECT whole{origin.x, origin.y, origin.x + (window->rect.right - window->rect.left),
             origin.y + (window->rect.bottom - window->rect.top)};
  std::size_t order = placed.size();
  placed[handle] = Placed{window->surface.get(), origin, Intersect(whole, clip), order};
  RECT clientClip = Intersect(clip, Offset(window->client, origin.x, origin.y));
  for (bool transparentPass : {true, false}) {
    for (auto it = window->children.rbegin(); it != window->children.rend(); ++it) {
      const Window* child = FindLocked(*it);
      if (child == nullptr || (child->style & WS_VISIBLE) == 0) continue;
      if (((child->exStyle & WS_EX_TRANSPARENT) != 0) != transparentPass) continue;
      POINT childOrigin{origin.x + window->client.left + child->rect.left, origin.y + window->client.top + child->rect.top};
      PlaceLocked(*it, childOrigin, clientClip, placed);
    }
  }
}

bool SamePlace(const Placed& a, const Placed& b) {
  return a.surface == b.surface && a.origin.x == b.origin.x && a.origin.y == b.origin.y && a.order == b.order &&
         std::memcmp(&a.visible, &b.visible, sizeof(RECT)) == 0;
}

// Joins overlapping or nearly adjacent rectangles, and everything into one box when there are
// many, so a frame puts few rectangles and never a pixel twice.
std::vector<RECT> Coalesce(std::vector<RECT> rects) {
  rects.erase(std::remove_if(rects.begin(), rects.end(), IsEmpty), rects.end());
  if (rects.size() > kMaxFrameRects * 4) {
    // Joining pairs costs the cube of the count: that many is one box at once.
    RECT all{};
    for (const RECT& r : rects) all = Union(all, r);
    rects.assign(1, all);
  }
  bool merged = true;
  while (merged) {
    merged = false;
    for (std::size_t i = 0; i < rects.size() && !merged; ++i) {
      for (std::size_t j = i + 1; j < rects.size(); ++j) {
        RECT both = Union(rects[i], rects[j]);
        RECT grown{rects[j].left - 1, rects[j].top - 1, rects[j].right + 1, rects[j].bottom + 1};
        bool touch = !IsEmpty(Intersect(rects[i], grown));
        // Merging costs nothing worth saving when the box is hardly larger than the two.
        if (touch || Area(both) <= Area(rects[i]) + Area(rects[j]) + 4096) {
          rects[i] = both;
          rects.erase(rects.begin() + static_cast<std::ptrdiff_t>(j));
          merged = true;
          break;
        }
      }
    }
  }
  if (rects.size() > kMaxFrameRects) {
    RECT all{};
    for (const RECT& r : rects) all = Union(all, r);
    rects.assign(1, all);
  }
  return rects;
}

const char* DisplaySetting() {
  const char* setting = std::getenv("COMPAT_DISPLAY");
  return setting != nullptr && *setting != '\0' ? setting : "headless";
}

// The presenter library beside this one, else wherever the loader finds it.
void* OpenPresenterLibrary(std::string& reason) {
  Dl_info info{};
  if (dladdr(reinterpret_cast<void*>(&OpenPresenterLibrary), &info) != 0 && info.dli_fname != nullptr) {
    std::string path = info.dli_fname;
    std::size_t slash = path.rfind('/');
    if (slash != std::string::npos) {
      path = path.substr(0, slash + 1) + "libcompat_x11.so";
      if (void* library = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL)) return library;
    }
  }
  if (void* library = dlopen("libcompat_x11.so", RTLD_NOW | RTLD_LOCAL)) return library;
  const char* error = dlerror();
  reason = error ? error : "libcompat_x11.so not found";
  return nullptr;
}

// Shuts a presenter down and keeps the object: other threads may still be inside Wake.
void Retire(compat::display::Presenter* presenter) {
  static std::vector<compat::display::Presenter*>* retired = new std::vector<compat::display::Presenter*>;
  presenter->Shutdown();
  retired->push_back(presenter);
}

bool StartX11(std::string& error) {
  void* library = OpenPresenterLibrary(error);
  if (library == nullptr) return false;
  auto create = reinterpret_cast<compat::display::CreatePresenterProc>(dlsym(library, "CompatCreatePresenter"));
  if (create == nullptr) {
    error = "libcompat_x11.so has no presenter";
    return false;
  }
  {
    std::lock_guard<std::mutex> lock(Mutex());
    delete g_lastPlaced;
    g_lastPlaced = new std::unordered_map<HWND, Placed>;
  }
  compat::display::Presenter* presenter = create(&error);
  if (presenter == nullptr) return false;
  // One that lost its server before is done with.
  if (compat::display::Presenter* old = g_presenter.exchange(presenter)) Retire(old);
  g_presenting.store(true);
  compat::SetSurfaceWatch(&g_watch);
  compat::modal::SetInteractive(true);
  presenter->Wake();
  return true;
}

}  // namespace

namespace compat::wnd {

std::mutex& DrawLock() {
  static std::mutex* lock = new std::mutex;
  return *lock;
}

}  // namespace compat::wnd

namespace compat::display {

bool Start(std::string& error) {
  std::lock_guard<std::mutex> lock(g_startMutex);
  if (g_presenting.load()) return true;
  std::string setting = DisplaySetting();
  if (setting == "headless") return true;
  const char* display = std::getenv("DISPLAY");
  bool haveDisplay = display != nullptr && *display != '\0';
  if (setting == "auto") {
    if (!haveDisplay) return true;
    std::string reason;
    if (!StartX11(reason)) AfxTrace("display: %s; going on headless\n", reason.c_str());
    return true;
  }
  if (setting != "x11") {
    error = "COMPAT_DISPLAY must be headless, x11 or auto, not \"" + setting + "\"";
    return false;
  }
  if (!haveDisplay) {
    error = "COMPAT_DISPLAY=x11 but DISPLAY is not set";
    return false;
  }
  if (!StartX11(error)) {
    error = "cannot show the screen on X display " + std::string(display) + ": " + error;
    return false;
  }
  return true;
}

void Stop() {
  std::lock_guard<std::mutex> lock(g_startMutex);
  Presenter* presenter = g_presenter.load();
  if (presenter == nullptr) return;
  g_presenting.store(false);
  compat::SetSurfaceWatch(nullptr);
  compat::modal::SetInteractive(false);
  g_presenter.store(nullptr);
  Retire(presenter);
  std::lock_guard<std::mutex> changes(Pending().mutex);
  Pending().presentedChanged.notify_all();
}

bool IsPresenting() { return g_presenting.load(); }

std::uint64_t DamageCount() {
  std::lock_guard<std::mutex> lock(Pending().mutex);
  return Pending().number;
}

std::uint64_t PresentedCount() {
  std::lock_guard<std::mutex> lock(Pending().mutex);
  return Pending().presented;
}

std::uint64_t PutRectangleCount() {
  std::lock_guard<std::mutex> lock(Pending().mutex);
  return Pending().rectanglesPut;
}

bool WaitPresented(std::uint64_t number, unsigned timeoutMs) {
  std::unique_lock<std::mutex> lock(Pending().mutex);
  return Pending().presentedChanged.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] {
    return Pending().presented >= number || !g_presenting.load();
  }) && Pending().presented >= number;
}

void NoteWindowsChanged() {
  if (!g_presenting.load()) return;
  {
    std::lock_guard<std::mutex> lock(Pending().mutex);
    ++Pending().number;
  }
  WakePresenter();
}

void NoteSurfaceChanged(const compat::PixelSurface* surface, const RECT& rect) {
  if (RecordSurfaceChange(surface, rect)) WakePresenter();
}

void ComposeChanges(const std::vector<ComposeTarget>& targets, bool everything, ComposedFrame& frame) {
  RECT screen = compat::wnd::VirtualScreenRect();
  std::lock_guard<std::mutex> lock(Mutex());
  std::lock_guard<std::mutex> drawing(DrawLock());
  std::vector<SurfaceChange> surfaces;
  {
    std::lock_guard<std::mutex> changes(Pending().mutex);
    surfaces.swap(Pending().surfaces);
    frame.number = Pending().number;
  }
  if (g_lastPlaced == nullptr) g_lastPlaced = new std::unordered_map<HWND, Placed>;
  std::unordered_map<HWND, Placed> placed;
  const auto& tops = Shared().topLevels;
  RECT everywhere{-(1 << 28), -(1 << 28), 1 << 28, 1 << 28};
  for (auto it = tops.rbegin(); it != tops.rend(); ++it) {
    const Window* window = FindLocked(*it);
    if (window == nullptr || (window->style & WS_VISIBLE) == 0 || (window->style & WS_MINIMIZE) != 0) continue;
    PlaceLocked(*it, POINT{window->rect.left, window->rect.top}, everywhere, placed);
  }
  std::vector<RECT> damaged;  // screen coordinates
  if (everything) {
    damaged.push_back(screen);
  } else {
    for (const auto& [handle, now] : placed) {
      auto before = g_lastPlaced->find(handle);
      if (before == g_lastPlaced->end()) {
        damaged.push_back(now.visible);
      } else if (!SamePlace(before->second, now)) {
        damaged.push_back(now.visible);
        damaged.push_back(before->second.visible);
      }
    }
    for (const auto& [handle, before] : *g_lastPlaced) {
      if (placed.find(handle) == placed.end()) damaged.push_back(before.visible);
    }
    for (const SurfaceChange& change : surfaces) {
      for (const auto& [handle, now] : placed) {
        if (now.surface != change.surface) continue;
        damaged.push_back(Intersect(Offset(change.rect, now.origin.x, now.origin.y), now.visible));
      }
    }
  }
  g_lastPlaced->swap(placed);
  frame.rects.assign(targets.size(), {});
  for (RECT& rect : damaged) rect = Intersect(rect, screen);
  for (const RECT& rect : Coalesce(std::move(damaged))) {
    for (std::size_t i = 0; i < targets.size(); ++i) {
      const ComposeTarget& target = targets[i];
      RECT inTarget = Intersect(Offset(rect, -target.origin.x, -target.origin.y),
                                RECT{0, 0, target.surface->Width(), target.surface->Height()});
      if (IsEmpty(inTarget)) continue;
      ComposeScreenLocked(*target.surface, target.origin, inTarget);
      frame.rects[i].push_back(inTarget);
    }
  }
}

void CursorChanged() {
  if (Presenter* presenter = g_presenter.load(); presenter != nullptr && g_presenting.load()) presenter->CursorChanged();
}

void PointerMoved(POINT screenPoint) {
  if (Presenter* presenter = g_presenter.load(); presenter != nullptr && g_presenting.load()) {
    presenter->WarpPointer(screenPoint);
  }
}

void NotePresented(std::uint64_t number, std::size_t rectangles) {
  std::lock_guard<std::mutex> lock(Pending().mutex);
  Pending().presented = std::max(Pending().presented, number);
  Pending().rectanglesPut += rectangles;
  Pending().presentedChanged.notify_all();
}

void NotePresenterLost(const char* reason) {
  AfxTrace("display: %s; the program ends\n", reason ? reason : "the X server went away");
  g_presenting.store(false);
  compat::SetSurfaceWatch(nullptr);
  // Nobody sees the screen or gives input any more, and a station allows one runtime: the program
  // ends as when its main window closes, rather than running on where nobody can reach it. The
  // quit is queued before boxes stop waiting, so a box woken by that finds it first.
  if (CWinApp* app = AfxGetApp(); app != nullptr && app->m_nThreadID != 0) {
    ::PostThreadMessage(app->m_nThreadID, WM_QUIT, kExitScreenLost, 0);
  }
  // Boxes answer with what sends nothing from now on, so every modal loop unwinds to the quit.
  compat::modal::SetInteractive(false);
  std::lock_guard<std::mutex> lock(Pending().mutex);
  Pending().presentedChanged.notify_all();
}

}  // namespace compat::display
