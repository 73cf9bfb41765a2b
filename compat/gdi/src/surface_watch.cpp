// The drawing watch: one begin/end pair around each outermost drawing call on a watched DC.
#include "surface_watch.h"

#include <atomic>

#include "compat/gdi/surface_watch.h"

namespace {

std::atomic<const compat::SurfaceWatch*> g_watch{nullptr};
thread_local int t_depth = 0;
thread_local const compat::SurfaceWatch* t_active = nullptr;  // the watch the outermost begin went to

}  // namespace

namespace compat {

void SetSurfaceWatch(const SurfaceWatch* watch) { g_watch.store(watch); }

}  // namespace compat

namespace compat::gdi {

bool BeginWatchedDraw(const DcObj& dc) {
  if (dc.kind != DcKind::Surface) return false;
  if (t_depth > 0) {
    ++t_depth;
    return true;
  }
  const compat::SurfaceWatch* watch = g_watch.load();
  if (watch == nullptr) return false;
  t_active = watch;
  t_depth = 1;
  watch->begin();
  return true;
}

void EndWatchedDraw(const PixelSurface* surface, const RECT& bounds) {
  if (t_depth <= 0) return;
  // The watch that heard the begin hears the rest, even if it was replaced meanwhile.
  const compat::SurfaceWatch* watch = t_active;
  if (surface != nullptr && bounds.right > bounds.left && bounds.bottom > bounds.top) watch->damaged(surface, bounds);
  if (--t_depth > 0) return;
  t_active = nullptr;
  watch->finish();
}

}  // namespace compat::gdi
